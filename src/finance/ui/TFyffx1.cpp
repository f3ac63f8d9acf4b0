/*
 * Opens a record list window on the supplier-side ledger definition from FinanceLists.
 */
#include "finance/ui/TFyffx1.h"

#include "finance/ui/FinanceLists.h"

TFyffx1::TFyffx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, FinanceLists::ledger(dm, Finance::Side::Suppliers), parent) {}
