/*
 * The purchase-line list window. Its definition comes from the shared StockLineList builder with
 * purchase names. Its entry opens TFtjcg1 in the requested mode and runs it through the list.
 */
#include "stock/ui/TFcgfx1.h"

#include "stock/ui/StockLineDialog.h"
#include "stock/ui/StockLineList.h"

TFcgfx1::TFcgfx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {
    resize(900, 520);
}

ListDefinition TFcgfx1::listDefinition(TDM1& dm) {
    // A pointer is captured so the lambda copies it; `dm` must outlive the window.
    TDM1* data = &dm;
    return StockLineList::definition(
        dm, StockLines::purchases(),
        {QStringLiteral("TFcgfx1"), QStringLiteral("采购入库"), QStringLiteral("采购明细表")},
        [data](RecordListWindow& list, const QString& mode) {
            TFtjcg1 dialog(*data, list);
            dialog.setMode(mode);
            list.runEntryDialog(dialog);
        });
}
