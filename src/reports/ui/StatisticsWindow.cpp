/*
 * Runs the sales and purchase statistics windows, one statistics dataset each. The tool bar
 * commands cast the window back and call askAndRun, showDetail or printStatistics; askAndRun hands
 * run and groupingChosen to a modal StatisticsDialog. m_grouping and the fenzu column's caption
 * and visibility are kept in step with the result. This matters because showDetail builds its
 * query from m_grouping, and printStatistics titles the form from it.
 */
#include "reports/ui/StatisticsWindow.h"

#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Messages.h"
#include "lists/RowStyles.h"
#include "print/PrintForms.h"
#include "print/ui/TFdyPreview1.h"
#include "reports/ui/ListOpener.h"
#include "reports/ui/StatisticsDialog.h"

#include <QLabel>

namespace {

using Statistics::Grouping;
using Statistics::Source;

// Valid because these commands are only placed on StatisticsWindow's own definitions.
StatisticsWindow& self(RecordListWindow& w) { return static_cast<StatisticsWindow&>(w); }

} // namespace

ListDefinition StatisticsWindow::listDefinition(TDM1& dm, const OperatorSession& session,
                                                Source source) {
    const bool sales = source == Source::Sales;
    // Cost and profit columns and totals appear only for sales in a session that sees cost;
    // purchases have no such columns.
    const bool cost = sales && session.seesCost();
    ListDefinition d;
    d.objectName = sales ? QStringLiteral("TFxstj1") : QStringLiteral("TFcgtj1");
    d.title = sales ? QStringLiteral("销售统计表") : QStringLiteral("采购统计表");
    d.dataset = sales ? dm.AQxstj1 : dm.AQcgtj1;
    d.openOnShow = false;
    d.statistics = true;
    d.totalsFromRows = true;
    d.orderLine.clear();
    for (const char* f : {"txm", "ppgg", "dw", "zsl", "zje"})
        d.columns << GridColumn{QString::fromLatin1(f)};
    if (sales) {
        GridColumn zcb{QStringLiteral("zcb")}, zmaoli{QStringLiteral("zmaoli")};
        zcb.visible = zmaoli.visible = cost;
        d.columns << zcb << zmaoli;
    }
    // fenzu starts hidden; showGroupColumn shows it for a grouped run.
    GridColumn group{QStringLiteral("fenzu"), QStringLiteral("分组")};
    group.visible = false;
    d.columns << group;
    d.rowStyle = RowStyles::redWhenNegative(QStringLiteral("zsl"));
    d.legend = {{RowStyles::red(), sales ? QStringLiteral("数量＜0：销售退货")
                                         : QStringLiteral("数量＜0：采购退货")}};
    d.totals = {{QStringLiteral("zsl"), QStringLiteral("数量")},
                {QStringLiteral("zje"), QStringLiteral("金额")}};
    if (cost)
        d.totals += {{QStringLiteral("zcb"), QStringLiteral("成本")},
                     {QStringLiteral("zmaoli"), QStringLiteral("毛利")}};
    const ListCommand detail{ListAction::Own,
                             QStringLiteral("明细"),
                             QStringLiteral("SB77"),
                             {},
                             [](RecordListWindow& w) { self(w).showDetail(); }};
    d.toolBar = {{ListAction::Own,
                  QStringLiteral("统计"),
                  QStringLiteral("SB66"),
                  {},
                  [](RecordListWindow& w) { self(w).askAndRun(); }},
                 detail,
                 ListDefinition::command(ListAction::Print, ButtonNames::Numbered,
                                         [](RecordListWindow& w) { self(w).printStatistics(); })};
    d.toolBar +=
        ListDefinition::commands({ListAction::Export, ListAction::Close}, ButtonNames::Numbered);
    d.doubleClick = detail;
    return d;
}

StatisticsWindow::StatisticsWindow(TDM1& dm, const OperatorSession& session, Source source,
                                   QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm, session, source), parent), m_source(source) {
    // The caption until showGroupColumn replaces it with the grouping's title.
    definition().dataset->setCaption(QStringLiteral("fenzu"), QStringLiteral("分组"));
    clearTotals();
}

void StatisticsWindow::clearTotals() {
    // Sales totals stand empty until a run; purchase totals show 0.
    if (m_source == Source::Purchases) {
        setTotals({Money(), Money()});
        return;
    }
    // Clears every second panel from index 2; printing reads the total texts from panels 2 and 4.
    for (int i = 2; i < panelCount(); i += 2)
        if (QLabel* p = panel(i))
            p->clear();
}

void StatisticsWindow::showGroupColumn(Grouping grouping) {
    dataset().setCaption(QStringLiteral("fenzu"), Statistics::groupTitle(m_source, grouping));
    // A copy of the definition's columns is changed, so the definition itself keeps fenzu hidden.
    QList<GridColumn> columns = definition().columns;
    for (GridColumn& c : columns)
        if (c.field == QLatin1String("fenzu"))
            c.visible = grouping != Grouping::None;
    grid()->setColumns(columns);
}

void StatisticsWindow::groupingChosen(Grouping grouping) {
    // Closing first means a result never stands under another grouping's caption or key, and
    // showDetail finds nothing open until the next run.
    dataset().close();
    m_grouping = grouping;
    showGroupColumn(grouping);
    clearTotals();
}

void StatisticsWindow::askAndRun() {
    // The dialog lives only during exec, so its callbacks that capture this end with this call.
    StatisticsDialog dialog(
        m_source, [this](Grouping g, const ListQuery::Input& in) { return run(g, in); },
        [this](Grouping g) { groupingChosen(g); }, this);
    DialogRunner::exec(dialog);
}

bool StatisticsWindow::run(Grouping grouping, const ListQuery::Input& input) {
    // Grouping and column are set before the query, so a failed run still leaves them matching the
    // dialog's choice.
    m_grouping = grouping;
    showGroupColumn(grouping);
    // runCommand returns false when the work fails; no message is shown then.
    const bool done = runCommand(this, [&] {
        dataset().open(Statistics::run(m_source, grouping, input));
        refreshStatus();
    });
    if (!done)
        return false;
    Messages::information(this, QStringLiteral("统计完毕！"));
    return true;
}

void StatisticsWindow::showDetail() {
    if (!checkOpen())
        return;
    if (dataset().isEmpty())
        return;
    // The key comes from the current row and m_grouping, which matches the shown result because
    // any grouping change closes it.
    const SqlText lines =
        Statistics::detail(m_source, m_grouping, Statistics::currentKey(dataset()));
    // Sales rows open 销售明细表 through N402 (TFxsfx1), which hides cost and profit by its own session
    // check; purchase rows open TFcgfx1 through N301.
    const bool sales = m_source == Source::Sales;
    // The purchase records list works on the lines it shows: its audit commands included.
    if (RecordListWindow* list =
            ListOpener::open(this, sales ? QStringLiteral("N402") : QStringLiteral("N301"),
                             sales ? QStringLiteral("TFxsfx1") : QStringLiteral("TFcgfx1")))
        list->runQuery(lines);
}

void StatisticsWindow::printStatistics() {
    if (!checkRows(QStringLiteral("没有数据可打印，请先统计！")))
        return;
    const bool sales = m_source == Source::Sales;
    std::optional<PrintForm> form =
        PrintForms::find(sales ? QStringLiteral("TFdyxstj1") : QStringLiteral("TFdycgtj1"));
    if (!form)
        return;
    // An ungrouped result prints the fenzu column blank; otherwise it takes the title shown in the
    // grid.
    if (m_grouping == Grouping::None)
        form->setBlank(QStringLiteral("fenzu"), true);
    else
        form->setCaption(QStringLiteral("fenzu"), Statistics::groupTitle(m_source, m_grouping));
    runCommand(this, [&] {
        // The texts of panels 2 and 4 go to the form as its totals.
        TFdyPreview1::printList(this, dm(), *form, dataset(), {panelText(2), panelText(4)});
    });
}
