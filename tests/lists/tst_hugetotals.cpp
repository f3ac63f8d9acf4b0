// Two accepted amounts of 600000000000000 whose total leaves Money's range, in every list and
// service that adds amounts up: the list still opens with its rows, the total reads as the
// overflow mark (never an engine error or an exception), and where the list deletes, each row
// can be deleted.
#include "core/Clock.h"
#include "data/DM1.h"
#include "masterdata/Products.h"
#include "masterdata/ui/TFcxsp1.h"
#include "masterdata/ui/TFsp1.h"
#include "members/Gifts.h"
#include "members/Redemptions.h"
#include "members/ui/TFduihuan1.h"
#include "members/ui/TFzp1.h"
#include "reports/Commission.h"
#include "reports/SalesDetail.h"
#include "reports/Statistics.h"
#include "reports/ui/StatisticsWindow.h"
#include "reports/ui/TFxsfx1.h"
#include "reports/ui/TFxstj2.h"
#include "stock/StockDetail.h"
#include "stock/StockLines.h"
#include "stock/ui/TFcgfx1.h"
#include "stock/ui/TFkcfx1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

// Each value is 600000000000000. Two of them add up to 1200000000000000, which the header says
// leaves Money's range, while one alone stays inside it.
QVariant huge() { return QVariant::fromValue(Money::fromString(u"600000000000000")); }
QVariant one() { return QVariant::fromValue(Money(1)); }

// Seeds sp with products P1 and P2, each with a huge stock value kcje and one unit of stock. Both
// rows together overflow the stock total; either row alone does not.
void twoProducts(Database& db) {
    for (const char* code : {"P1", "P2"})
        db.exec(QStringLiteral("insert into sp (lb,txm,ppgg,dw,kcsl,kcje,jet,ztbj) "
                               "values('饮料',?,'金条','根',?,?,?,'打折')"),
                {QString::fromLatin1(code), one(), huge(), one()});
}

// Writes two sales lines in xsfx dated Clock::todayText(), with je, cbje and maoli all set to the
// huge amount. The two rows carry different products P1/P2 and salespeople 员工1/员工2.
void twoSales(Database& db) {
    // Different products and salespeople, so each statistics row stays in range.
    for (const char* who : {"1", "2"})
        db.exec(
            QStringLiteral("insert into xsfx (dh,rq,txm,ppgg,dw,sl,jg,je,cbje,maoli,hybm,hymc,jsr) "
                           "values('XS',?,?,'金条','根',?,0,?,?,?,'0','',?)"),
            {Clock::todayText(), QStringLiteral("P") + QLatin1String(who), one(), huge(), huge(),
             huge(), QStringLiteral("员工") + QLatin1String(who)});
}

// One list under test: how to seed the database, how to build the window, and which status panel
// shows the amount total. It also says which service-level total to compare with the overflow
// mark, and whether the test deletes the rows afterwards.
struct Case {
    std::function<void(Database&)> fill;
    std::function<std::unique_ptr<RecordListWindow>(TDM1&, const OperatorSession&)> open;
    // Fills a list that does not open on its own; empty when showing it is enough.
    std::function<bool(RecordListWindow&)> run;
    int panel; // the status panel of the amount total, -1 when the list shows none
    // Empty for lists without a service total; the test then skips that comparison.
    std::function<MoneySum(TDM1&, RecordListWindow&)> serviceTotal;
    // When true, both rows are deleted one by one and the table count is checked after each
    // delete.
    bool deletes;
};

// Returns a factory that builds window type W from the data module and session, so each case can
// name its window in one expression.
template <class W> auto opener() {
    return [](TDM1& dm, const OperatorSession& s) -> std::unique_ptr<RecordListWindow> {
        return std::make_unique<W>(dm, s);
    };
}

// Built once as a function-local static. The _data function and the test both index into it, so
// its order is what ties a data row's index to its case.
const QList<std::pair<const char*, Case>>& cases() {
    static const QList<std::pair<const char*, Case>> all = {
        {"赠品资料",
         {[](Database& db) {
              // Two gifts, B1 and B2, each worth the huge amount, so the gift list's je total
              // overflows.
              for (const char* code : {"B1", "B2"})
                  db.exec(QStringLiteral(
                              "insert into zp (txm,ppgg,dw,sl,je) values(?,'金条','根',?,?)"),
                          {QString::fromLatin1(code), one(), huge()});
          },
          opener<TFzp1>(),
          {},
          4,
          [](TDM1&, RecordListWindow& w) { return Gifts::totals(w.dataset()).je; },
          true}},
        {"兑换记录",
         {[](Database& db) {
              // Two identical redemptions with huge jfjs and bcjf; the bcjf total is the one
              // compared.
              for (int i = 0; i < 2; ++i)
                  db.exec(
                      QStringLiteral("insert into duihuan (rq,hybm,txm,ppgg,dw,sl,jfjs,bcjf,shbj) "
                                     "values(?,'001','B1','金条','根',?,?,?,'')"),
                      {Clock::todayText(), one(), huge(), huge()});
          },
          opener<TFduihuan1>(),
          {},
          4,
          [](TDM1&, RecordListWindow& w) { return Redemptions::totalsOf(w.dataset()).bcjf; },
          true}},
        {"采购入库",
         {[](Database& db) {
              // Two purchase lines, each with a huge amount je; their amount total overflows.
              for (int i = 0; i < 2; ++i)
                  db.exec(QStringLiteral("insert into cgfx (rq,ghs,txm,ppgg,dw,sl,jg,je,shbj) "
                                         "values(?,'甲','P1','金条','根',?,0,?,'')"),
                          {Clock::todayText(), one(), huge()});
          },
          opener<TFcgfx1>(),
          {},
          4,
          [](TDM1&, RecordListWindow& w) { return StockLines::totalsOf(w.dataset()).amount; },
          true}},
        {"商品资料", {twoProducts, opener<TFsp1>(), {}, -1, {}, true}},
        {"库存明细",
         {twoProducts, opener<TFkcfx1>(),
          // 查询 in stock mode: the totals of the conditions come from the engine.
          [](RecordListWindow& w) {
              // Runs the query dialog in stock mode against the window. The case only proceeds if
              // the dialog ends Accepted.
              TFcxsp1 dialog(w, TFcxsp1::stockMode());
              dialog.runQuery();
              return dialog.result() == QDialog::Accepted;
          },
          4,
          [](TDM1& dm, RecordListWindow& w) {
              // The row sum comes from the loaded dataset; the engine sum comes from SQL over
              // Products::selectLine.
              const MoneySum rows = StockDetail::totalsOf(w.dataset()).value;
              const MoneySum engine =
                  Products::stockTotals(dm.db(), SqlText(Products::selectLine())).value;
              // Passes on the engine's total only when both sums agree on overflowing. Otherwise
              // it returns a default MoneySum, so the engine's mark cannot stand in for a row sum
              // that disagrees.
              return rows.overflowed() == engine.overflowed() ? engine : MoneySum();
          },
          false}},
        {"销售明细",
         {twoSales,
          opener<TFxsfx1>(),
          {},
          4,
          [](TDM1& dm, RecordListWindow&) {
              // Totals computed by SalesDetail straight from the database, independent of the rows
              // the window holds.
              return SalesDetail::totals(dm.db(), SalesDetail::todaysLines()).je;
          },
          false}},
        {"销售统计",
         {twoSales, opener<TFxstj1>(),
          [](RecordListWindow& w) {
              // Five query values with 全部 in the first box and the rest empty. The static_cast
              // assumes the window built by opener<TFxstj1> is a StatisticsWindow.
              ListQuery::Input in;
              in.values = {QStringLiteral("全部"), QString(), QString(), QString(), QString()};
              return static_cast<StatisticsWindow&>(w).run(Statistics::Grouping::None, in);
          },
          4, [](TDM1&, RecordListWindow& w) { return Statistics::totalsOf(w.dataset()).amount; },
          false}},
        {"员工提成",
         {[](Database& db) {
              // Commission statistics need both products and sales rows, so both seeders run.
              twoProducts(db);
              twoSales(db);
          },
          opener<TFxstj2>(),
          [](RecordListWindow& w) { return static_cast<TFxstj2&>(w).runStatistics(); }, 4,
          [](TDM1&, RecordListWindow& w) { return Commission::totalsOf(w.dataset()).jetc; },
          false}},
    };
    return all;
}

} // namespace

class TestHugeTotals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One data row per case, named by its caption and carrying only the index into cases().
    void markedTotalAndDeletableRows_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].first) << i;
    }

    void markedTotalAndDeletableRows() {
        QFETCH(int, index);
        const Case& c = cases()[index].second;
        // A fresh database per row. The recorder captures every message box shown during the test.
        TestDatabase t;
        MessageRecorder messages;
        c.fill(t.db());
        // An administrator session with both flags set.
        const OperatorSession admin =
            OperatorSession::of(OperatorSession::administratorName(), true, true);
        std::unique_ptr<RecordListWindow> w = c.open(t.dm(), admin);
        w->show();
        // Lists that do not fill on show must report success from their run step.
        if (c.run)
            QVERIFY(c.run(*w));
        Dataset& ds = w->dataset();
        // Both seeded rows must be loaded even though their total overflows.
        QCOMPARE(ds.count(), 2);
        const QString mark = MoneySum::overflowText();
        if (c.panel >= 0)
            QCOMPARE(w->panelText(c.panel), mark);
        if (c.serviceTotal)
            QCOMPARE(c.serviceTotal(t.dm(), *w).toShortString(), mark);
        // Any box shown must be the statistics-finished notice; an engine error or any other
        // message fails here.
        for (const Messages::Box& box : messages.boxes)
            QCOMPARE(box.text, QStringLiteral("统计完毕！"));
        if (!c.deletes)
            return;
        const QString table = ds.table();
        // left is the number of rows expected after each delete: 1, then 0. After the first
        // delete, the panel shows the single remaining amount 600000000000000. This proves the
        // total comes back in range once the overflow is gone.
        for (int left = 1; left >= 0; --left) {
            // The first row each time, which after one delete is the only row left.
            ds.setCurrentRow(0);
            QVERIFY(w->runCommand(QStringLiteral("删除")));
            QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from ") + table).toInt(), left);
            if (left == 1 && c.panel >= 0)
                QCOMPARE(w->panelText(c.panel), QStringLiteral("600000000000000"));
        }
    }
};

QTEST_MAIN(TestHugeTotals)
#include "tst_hugetotals.moc"
