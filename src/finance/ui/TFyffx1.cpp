#include "finance/ui/TFyffx1.h"

#include "finance/ui/FinanceLists.h"

TFyffx1::TFyffx1(TDM1& dm, QWidget* parent) : RecordListWindow(FinanceLists::ledger(dm, Finance::Side::Suppliers), parent) {}
