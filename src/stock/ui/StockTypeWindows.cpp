/*
 * Builds the stock-in and stock-out type windows from one setup, where `in` selects the table,
 * dataset, texts and caller routes. The lists offer choosing, adding and deleting but not
 * modifying. Adding opens the shared TFtjcklx1 dialog, and a chosen `lx` is routed into Edit1 of
 * the matching entry dialog.
 */
#include "stock/ui/StockTypeWindows.h"

#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "stock/StockTypes.h"

namespace {

ValueListDialog::Setup setup(TDM1& dm, bool in) {
    const ValueList& list = in ? StockTypes::stockIn() : StockTypes::stockOut();
    const QString label = in ? QStringLiteral("入库类型") : QStringLiteral("出库类型");
    ValueListDialog::Setup s;
    s.objectName = in ? QStringLiteral("TFrklx1") : QStringLiteral("TFcklx1");
    s.title = in ? QStringLiteral("入库类型设置") : QStringLiteral("出库类型设置");
    s.dataset = in ? dm.AQrklx1 : dm.AQcklx1;
    // Texts and select line come from the StockTypes lists, so the window and the add dialog
    // report the same messages.
    s.selectLine = list.selectLine();
    s.columns = {{QStringLiteral("lx"), label}};
    s.noRowsToChoose = list.noRowsToChoose;
    s.noRowsToModify = list.noRowsToModify;
    s.noRowsToDelete = list.noRowsToDelete;
    s.deleteQuestion = list.deleteQuestion;
    s.offersModify = false;
    s.routes = in ? TFrklx1::callerRoutes() : TFcklx1::callerRoutes();
    // `dm` is captured by reference and must outlive the window. Any mode other than "新增" does
    // nothing.
    s.entry = [&dm, label](ValueListDialog& owner, const QString& mode) {
        if (mode != QStringLiteral("新增"))
            return;
        TFtjcklx1 dialog(dm, label, &owner);
        DialogRunner::exec(dialog);
    };
    return s;
}

} // namespace

// Dataset and texts are both chosen by testing the label against exactly "出库类型"; any other label
// gives stock-in for both.
TFtjcklx1::TFtjcklx1(TDM1& dm, const QString& label, QWidget* parent)
    : ValueEntryDialog(label == QStringLiteral("出库类型") ? *dm.AQcklx1 : *dm.AQrklx1,
                       StockTypes::forLabel(label),
                       {QStringLiteral("TFtjcklx1"), label, QStringLiteral("新增") + label,
                        QStringLiteral("新增") + label},
                       parent) {
    setMode(QStringLiteral("新增"));
}

const PickerRoutes& TFrklx1::callerRoutes() {
    // Caller code "tjrk" sends the chosen `lx` to Edit1 of TFtjrk1.
    static const PickerRoutes routes = {{"tjrk", "TFtjrk1", {{"lx", "Edit1"}}}};
    return routes;
}

const PickerRoutes& TFcklx1::callerRoutes() {
    static const PickerRoutes routes = {{"tjck", "TFtjck1", {{"lx", "Edit1"}}}};
    return routes;
}

TFrklx1::TFrklx1(TDM1& dm, QWidget* caller)
    : ValueListDialog(setup(dm, true), QStringLiteral("tjrk"), caller) {}

TFcklx1::TFcklx1(TDM1& dm, QWidget* caller)
    : ValueListDialog(setup(dm, false), QStringLiteral("tjck"), caller) {}
