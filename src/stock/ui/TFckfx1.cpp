/*
 * Builds the other stock-out list from the shared stock line definition over the stock-out lines.
 * Its entry commands open a TFtjck1 dialog set to the chosen mode and run it through the list.
 */
#include "stock/ui/TFckfx1.h"

#include "stock/ui/StockLineDialog.h"
#include "stock/ui/StockLineList.h"

TFckfx1::TFckfx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {
    resize(900, 520);
}

ListDefinition TFckfx1::listDefinition(TDM1& dm) {
    TDM1* data = &dm;
    return StockLineList::definition(
        dm, StockLines::stockOut(),
        {QStringLiteral("TFckfx1"), QStringLiteral("其他出库"), QStringLiteral("其他出库明细表")},
        [data](RecordListWindow& list, const QString& mode) {
            TFtjck1 dialog(*data, list);
            dialog.setMode(mode);
            list.runEntryDialog(dialog);
        });
}
