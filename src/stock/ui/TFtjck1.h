#pragma once

#include "stock/ui/StockLineDialog.h"
