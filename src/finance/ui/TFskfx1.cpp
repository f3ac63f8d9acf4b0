/*
 * Opens a record list window on the member-side settlements definition from FinanceLists.
 */
#include "finance/ui/TFskfx1.h"

#include "finance/ui/FinanceLists.h"

TFskfx1::TFskfx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, FinanceLists::settlements(dm, Finance::Side::Members), parent) {
}
