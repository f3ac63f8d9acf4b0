#include "finance/ui/TFskfx1.h"

#include "finance/ui/FinanceLists.h"

TFskfx1::TFskfx1(TDM1& dm, QWidget* parent) : RecordListWindow(FinanceLists::settlements(dm, Finance::Side::Members), parent) {}
