#include "finance/ui/TFszfx1.h"

#include "finance/ui/FinanceLists.h"

TFszfx1::TFszfx1(TDM1& dm, QWidget* parent) : RecordListWindow(FinanceLists::otherIncome(dm), parent) {}
