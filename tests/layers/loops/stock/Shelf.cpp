#include "stock/Shelf.h"

#include "core/Amount.h"
#include "sales/Till.h"
