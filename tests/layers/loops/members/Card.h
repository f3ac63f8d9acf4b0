#pragma once

#include "finance/Ledger.h"
