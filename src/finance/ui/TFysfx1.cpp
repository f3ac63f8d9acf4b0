#include "finance/ui/TFysfx1.h"

#include "finance/ui/FinanceLists.h"

TFysfx1::TFysfx1(TDM1& dm, QWidget* parent) : RecordListWindow(FinanceLists::ledger(dm, Finance::Side::Members), parent) {}
