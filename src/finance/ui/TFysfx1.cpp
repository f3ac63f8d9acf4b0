/*
 * Opens a record list window on the member-side ledger definition from FinanceLists.
 */
#include "finance/ui/TFysfx1.h"

#include "finance/ui/FinanceLists.h"

TFysfx1::TFysfx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, FinanceLists::ledger(dm, Finance::Side::Members), parent) {}
