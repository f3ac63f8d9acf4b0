/*
 * Describes the gift list window as data rather than code. listDefinition fills a ListDefinition
 * on AQzp1 that RecordListWindow consumes: columns, red row style, legend, totals, toolbar, popup,
 * import and print settings. queryDefinition supplies the fields of the condition dialog. The
 * entry hook opens TFtjzp1 in whatever mode the window passes. The query hook runs Gifts::query
 * with the three values the condition dialog collects.
 */
#include "members/ui/TFzp1.h"

#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "lists/RowStyles.h"
#include "lists/ui/QueryDialog.h"
#include "members/Gifts.h"
#include "members/ui/TFtjzp1.h"

// The definition is built from the same dm that the base receives.
TFzp1::TFzp1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {}

ListQuery::Definition TFzp1::queryDefinition() {
    using ListQuery::Field;
    ListQuery::Definition q;
    q.objectName = QStringLiteral("TFcxzp1");
    // The dialog asks for the code first; the lines put the name first (Gifts::query).
    q.fields = {
        Field::text(QStringLiteral("Edit1"), QStringLiteral("编码"),
                    QStringLiteral("and txm like ?")),
        Field::text(QStringLiteral("Edit2"), QStringLiteral("赠品名称"),
                    QStringLiteral("where ppgg like ?")),
        Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("库存数量"),
                      ListQuery::stockChoices(QStringLiteral("sl"))),
    };
    q.focus = QStringLiteral("Edit1");
    return q;
}

ListDefinition TFzp1::listDefinition(TDM1& dm) {
    ListDefinition d;
    d.objectName = QStringLiteral("TFzp1");
    d.title = QStringLiteral("赠品资料");
    d.dataset = dm.AQzp1;
    d.selectLine = QStringLiteral("SELECT * FROM zp");
    // The grid shows these seven fields in this order.
    for (const char* f : {"txm", "ppgg", "dw", "sl", "jg", "je", "jfjs"})
        d.columns << GridColumn{QString::fromLatin1(f)};
    // A row is red when sl is 0 or below, for example 0 or -3, but not 0.5.
    d.rowStyle = RowStyles::redWhenAtMostZero(QStringLiteral("sl"));
    d.legend = {{RowStyles::red(), QStringLiteral("数量＜＝0：不正常库存")}};
    d.totals = {{QStringLiteral("sl"), QStringLiteral("数量")},
                {QStringLiteral("je"), QStringLiteral("金额")}};
    d.note = QStringLiteral("默认显示全部库存");
    // The entry dialog's saves post on the same dataset; the totals follow them.
    d.statusFollowsWrites = true;
    d.toolBar = ListDefinition::recordBar(ListAction::Import);
    d.popup = {{ListAction::Delete, QStringLiteral("删除"), QStringLiteral("N1")}};
    d.deleteQuestion = QStringLiteral("确定要删除此赠品么？");
    // The stored function captures a pointer to dm, so the TDM1 must outlive the definition.
    TDM1* data = &dm;
    d.entry = [data](RecordListWindow& w, const QString& mode) {
        TFtjzp1 dialog(*data, &w);
        dialog.setMode(mode);
        DialogRunner::exec(dialog);
    };
    d.query = queryDefinition();
    d.queryDialog = [](RecordListWindow& w) {
        // The pointer is still null when the callback is built and is set just before exec. The
        // callback can therefore read the dialog's own input once it runs.
        const QueryDialog* asked = nullptr;
        QueryDialog dialog(
            w.definition().query, w.definition().selectLine,
            [&](const SqlText&) {
                // The SqlText argument is ignored. values 0, 1 and 2 follow the order of q.fields:
                // code, name, then the stock choice.
                const ListQuery::Input in = asked->input();
                return w.runQuery(
                    Gifts::query(in.values.value(0), in.values.value(1), in.values.value(2)));
            },
            &w);
        asked = &dialog;
        DialogRunner::exec(dialog);
    };
    d.import = {QStringLiteral("导入赠品资料"), QStringLiteral("zp"),
                QStringLiteral("数据导入模版/赠品资料.xls")};
    d.print = {QStringLiteral("TFdyzp1"), QStringLiteral("赠品库存表")};
    return d;
}
