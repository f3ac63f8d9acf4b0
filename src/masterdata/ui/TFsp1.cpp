/*
 * The product list window. Its ListDefinition sets the grid columns, red rows for a ztbj equal to
 * the no-discount text, a popup with delete and two flag changes, the entry and query dialogs,
 * import and print. The constructor adds the category tree beside the grid, and tree clicks go to
 * showCategory, which reopens the dataset with the category query and refreshes the status.
 * markDiscount changes the flag on the current row and shows any refusal returned.
 */
#include "masterdata/ui/TFsp1.h"

#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Messages.h"
#include "lists/RowStyles.h"
#include "masterdata/Products.h"
#include "masterdata/ui/CategoryTree.h"
#include "masterdata/ui/TFcxsp1.h"
#include "masterdata/ui/TFtjsp1.h"

TFsp1::TFsp1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {
    resize(980, 560);
    // The tree goes at the left of the grid; its root shows every product.
    m_tree = CategoryTree::forList(this, dm, QString(),
                                   [this](const QString& category) { showCategory(category); });
    addSidePanel(m_tree, 820);
}

ListDefinition TFsp1::listDefinition(TDM1& dm) {
    ListDefinition d;
    d.objectName = QStringLiteral("TFsp1");
    d.title = QStringLiteral("商品资料");
    d.dataset = dm.AQsp1;
    d.selectLine = Products::selectLine();
    // A shop may keep a hundred thousand products.
    d.readOnDemand = true;
    d.columns = {{QStringLiteral("txm")},  {QStringLiteral("ppgg")}, {QStringLiteral("dw")},
                 {QStringLiteral("jj")},   {QStringLiteral("xj")},   {QStringLiteral("kcsl")},
                 {QStringLiteral("kcjg")}, {QStringLiteral("kcje")}, {QStringLiteral("slt")},
                 {QStringLiteral("jet")},  {QStringLiteral("jfjs")}, {QStringLiteral("ms")},
                 {QStringLiteral("bz")},   {QStringLiteral("ztbj")}, {QStringLiteral("lb")}};
    d.rowStyle = RowStyles::redWhenText(QStringLiteral("ztbj"), Products::noDiscount());
    d.legend = {{RowStyles::red(), QStringLiteral("不打折商品")}};
    d.gridEnter = DatasetView::EnterKey::MovesOn;
    d.toolBar = ListDefinition::recordBar(ListAction::Import);
    d.popup = {
        {ListAction::Delete, QStringLiteral("删除"), QStringLiteral("N1")},
        {ListAction::Own,
         QStringLiteral("改标记：不打折"),
         QStringLiteral("N2"),
         {},
         [](RecordListWindow& w) { static_cast<TFsp1&>(w).markDiscount(false); }},
        {ListAction::Own,
         QStringLiteral("改标记：打折"),
         QStringLiteral("N3"),
         {},
         [](RecordListWindow& w) { static_cast<TFsp1&>(w).markDiscount(true); }},
    };
    d.deleteQuestion = QStringLiteral("确定要删除此商品么？\n\n一旦删除，对应的库存资料也会删除  ");
    // The entry callback captures dm by reference, so the data module must outlive the window.
    d.entry = [&dm](RecordListWindow& w, const QString& mode) {
        TFtjsp1 dialog(dm, &w);
        dialog.setMode(mode);
        DialogRunner::exec(dialog);
    };
    d.queryDialog = [](RecordListWindow& w) {
        // Product mode makes the dialog's conditions go to this list's runQuery.
        TFcxsp1 dialog(w, TFcxsp1::productsMode());
        DialogRunner::exec(dialog);
    };
    d.import = {QStringLiteral("导入商品资料"), QStringLiteral("sp"),
                QStringLiteral("数据导入模版/商品资料.xls")};
    d.print = {QStringLiteral("TFdysp1"), QStringLiteral("商品价格表")};
    return d;
}

bool TFsp1::showCategory(const QString& category) {
    return runCommand(this, [&] {
        dataset().open(Products::categoryQuery(category));
        refreshStatus();
    });
}

void TFsp1::markDiscount(bool discountApplies) {
    Outcome refusal;
    // The refusal is shown only when the command itself succeeded. After an engine error,
    // runCommand reports it and refusal keeps its default state.
    if (runCommand(this, [&] { refusal = Products::setDiscount(dataset(), discountApplies); }) &&
        refusal)
        showRefusal(this, *refusal);
}
