/*
 * Opens a record list window on the other-income definition from FinanceLists.
 */
#include "finance/ui/TFszfx1.h"

#include "finance/ui/FinanceLists.h"

TFszfx1::TFszfx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, FinanceLists::otherIncome(dm), parent) {}
