#pragma once

#include "reports/Sums.h"
