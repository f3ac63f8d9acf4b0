/*
 * Builds the other stock-in list from the shared stock line definition over the stock-in lines.
 * Its entry commands open a TFtjrk1 dialog set to the chosen mode and run it through the list.
 */
#include "stock/ui/TFrkfx1.h"

#include "stock/ui/StockLineDialog.h"
#include "stock/ui/StockLineList.h"

TFrkfx1::TFrkfx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {
    resize(900, 520);
}

ListDefinition TFrkfx1::listDefinition(TDM1& dm) {
    TDM1* data = &dm;
    return StockLineList::definition(
        dm, StockLines::stockIn(),
        {QStringLiteral("TFrkfx1"), QStringLiteral("其他入库"), QStringLiteral("其他入库明细表")},
        [data](RecordListWindow& list, const QString& mode) {
            TFtjrk1 dialog(*data, list);
            dialog.setMode(mode);
            list.runEntryDialog(dialog);
        });
}
