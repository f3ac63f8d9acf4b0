/*
 * Defines the 销售明细表 list over AQxsfx1: today's xsfx lines on opening, SalesDetail's query dialog,
 * and the columns and totals. Cost and gross profit are present only as hidden columns, and are
 * left out of the totals, when the session does not see cost.
 */
#include "reports/ui/TFxsfx1.h"

#include "data/DM1.h"
#include "lists/RowStyles.h"
#include "reports/SalesDetail.h"

namespace {
const QColor LightCyan(0xe0, 0xff, 0xff);
} // namespace

TFxsfx1::TFxsfx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm, session), parent) {}

ListDefinition TFxsfx1::listDefinition(TDM1& dm, const OperatorSession& session) {
    const bool cost = session.seesCost();
    ListDefinition d;
    d.objectName = QStringLiteral("TFxsfx1");
    d.title = QStringLiteral("销售明细表");
    d.dataset = dm.AQxsfx1;
    d.showTodayOf(QStringLiteral("xsfx"));
    // Builds a column, visible by default, optionally on the light cyan background used for
    // quantity, amount, cost and profit.
    const auto column = [](const char* field, bool visible = true, bool cyan = false) {
        GridColumn c{QString::fromLatin1(field)};
        c.visible = visible;
        if (cyan)
            c.background = LightCyan;
        return c;
    };
    d.columns = {column("rq"),
                 column("txm"),
                 column("ppgg"),
                 column("dw"),
                 column("sl", true, true),
                 column("jg"),
                 column("je", true, true),
                 column("cbje", cost, true),
                 column("maoli", cost, true),
                 column("hybm"),
                 column("hymc"),
                 column("jsr"),
                 column("bz"),
                 column("dh")};
    // The last column, dh, gets the document-number width.
    d.columns.last().width = GridColumn::DocumentNumber;
    d.rowStyle = RowStyles::redWhenAtMostZero(QStringLiteral("sl"));
    d.legend = {{RowStyles::red(), QStringLiteral("数量＜0：销售退货")}};
    d.totals = {{QStringLiteral("sl"), QStringLiteral("数量")},
                {QStringLiteral("je"), QStringLiteral("金额")}};
    // Cost and profit totals are added only with cost, so otherwise the list shows two totals.
    if (cost)
        d.totals += {{QStringLiteral("cbje"), QStringLiteral("成本")},
                     {QStringLiteral("maoli"), QStringLiteral("毛利")}};
    d.note = QStringLiteral("默认当天数据");
    d.toolBar = ListDefinition::commands(
        {ListAction::Query, ListAction::Print, ListAction::Export, ListAction::Close},
        ButtonNames::Numbered);
    // These lines have no double-click action.
    d.doubleClick.reset();
    d.query = SalesDetail::queryDefinition();
    d.print = {QStringLiteral("TFdycgfx1"), QStringLiteral("销售明细表")};
    return d;
}
