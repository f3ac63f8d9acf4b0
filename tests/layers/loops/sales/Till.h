#pragma once

#include "stock/Shelf.h"
