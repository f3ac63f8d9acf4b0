/*
 * Opens a record list window on FinanceLists' supplier-side settlements definition.
 */
#include "finance/ui/TFfkfx1.h"

#include "finance/ui/FinanceLists.h"

TFfkfx1::TFfkfx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, FinanceLists::settlements(dm, Finance::Side::Suppliers),
                       parent) {}
