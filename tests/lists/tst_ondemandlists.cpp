// The record lists that read their rows on demand: with more rows than the first page, the list
// opens on one page while its status bar covers every row, before and after a delete.
#include "core/Clock.h"
#include "data/DM1.h"
#include "finance/ui/TFfkfx1.h"
#include "finance/ui/TFskfx1.h"
#include "finance/ui/TFszfx1.h"
#include "finance/ui/TFyffx1.h"
#include "finance/ui/TFysfx1.h"
#include "masterdata/ui/TFsp1.h"
#include "members/ui/TFduihuan1.h"
#include "stock/ui/TFcgfx1.h"
#include "stock/ui/TFckfx1.h"
#include "stock/ui/TFrkfx1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QTest>

#include <functional>
#include <memory>

namespace {

constexpr int ListRows = 450;
constexpr int FirstPage = 200;

using Opener = std::function<std::unique_ptr<RecordListWindow>(TDM1&, const OperatorSession&)>;

template <class W> Opener opener() {
    return [](TDM1& dm, const OperatorSession& s) -> std::unique_ptr<RecordListWindow> {
        return std::make_unique<W>(dm, s);
    };
}

struct Case {
    const char* insert; // columns and values of one row; ?1 is today, n the row number
    Opener open;
    int panel; // the status panel that counts or adds up every row (1 for the row amount)
};

const QList<std::pair<const char*, Case>>& cases() {
    // Every row adds 1 to the total shown, so a total over the first page reads 200.
    static const QList<std::pair<const char*, Case>> all = {
        {"采购入库",
         {"cgfx (rq,ghs,txm,ppgg,dw,sl,jg,je,shbj) select ?1,'甲','P'||n,'货','个',10000,0,"
          "10000,'已审核'",
          opener<TFcgfx1>(), 4}},
        {"其他入库",
         {"rkfx (rq,lx,txm,ppgg,dw,sl,jg,je,shbj) select ?1,'赠送','P'||n,'货','个',10000,0,"
          "10000,'已审核'",
          opener<TFrkfx1>(), 4}},
        {"其他出库",
         {"ckfx (rq,lx,txm,ppgg,dw,sl,jg,je,shbj) select ?1,'报损','P'||n,'货','个',10000,0,"
          "10000,'已审核'",
          opener<TFckfx1>(), 4}},
        {"采购应付",
         {"yffx (dh,kdrq,rq,ghs,qk) select 'D'||n,?1,?1,'甲',10000", opener<TFyffx1>(), 2}},
        {"销售应收",
         {"ysfx (dh,kdrq,rq,hybm,hymc,qk) select 'D'||n,?1,?1,'001','乙',10000", opener<TFysfx1>(),
          2}},
        {"采购付款",
         {"fkfx (rq,dh,ghs,je,shbj) select ?1,'D'||n,'甲',10000,'已审核'", opener<TFfkfx1>(), 2}},
        {"销售收款",
         {"skfx (rq,dh,hybm,hymc,je,shbj) select ?1,'D'||n,'001','乙',10000,'已审核'",
          opener<TFskfx1>(), 2}},
        {"其他收支",
         {"szfx (rq,lb,xm,se,ze) select ?1,'收入','房租',20000,10000", opener<TFszfx1>(), 6}},
        {"兑换赠品",
         {"duihuan (rq,hybm,hymc,txm,ppgg,dw,sl,jfjs,bcjf,shbj) select ?1,'001','乙','Z'||n,"
          "'杯','个',10000,0,10000,'已审核'",
          opener<TFduihuan1>(), 4}},
        {"商品资料",
         {"sp (lb,txm,ppgg,dw,ztbj) select '饮料','P'||n,'货'||n,'个','打折'", opener<TFsp1>(), 1}},
    };
    return all;
}

} // namespace

class TestOnDemandLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstPageShownStatusCoversAll_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < cases().size(); ++i)
            QTest::newRow(cases()[i].first) << i;
    }

    void firstPageShownStatusCoversAll() {
        QFETCH(int, index);
        const Case& c = cases()[index].second;
        TestDatabase t;
        MessageRecorder messages;
        const QString insert = QString::fromUtf8(c.insert);
        t.db().exec(QStringLiteral("with recursive seq(n) as (select 1 union all select n+1 from "
                                   "seq where n<%1) insert into %2 from seq")
                        .arg(ListRows)
                        .arg(insert),
                    insert.contains(QLatin1String("?1")) ? QVariantList{Clock::todayText()}
                                                         : QVariantList{});
        const OperatorSession admin =
            OperatorSession::of(OperatorSession::administratorName(), true, true);
        std::unique_ptr<RecordListWindow> w = c.open(t.dm(), admin);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        Dataset& ds = w->dataset();
        QCOMPARE(ds.count(), FirstPage);
        QVERIFY(ds.hasUnreadRows());
        QCOMPARE(w->panelText(c.panel), QString::number(ListRows));
        // A refresh (a dialog closed without a write) adds up in SQL and reads nothing more.
        w->refreshStatus();
        QVERIFY(ds.hasUnreadRows());
        QCOMPARE(w->panelText(c.panel), QString::number(ListRows));

        // A delete before the rest is read still leaves the status on every row.
        ds.setCurrentRow(0);
        QVERIFY(w->runCommand(QStringLiteral("删除")));
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from ") + ds.table()).toInt(),
                 ListRows - 1);
        QCOMPARE(w->panelText(c.panel), QString::number(ListRows - 1));
        // Only the delete question was asked: no engine error on the way.
        QCOMPARE(messages.boxes.size(), 1);
    }
};

QTEST_MAIN(TestOnDemandLists)
#include "tst_ondemandlists.moc"
