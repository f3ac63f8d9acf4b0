// Datasets that read their rows on demand: the lists of a year of sales lines and the product
// picker. Rows appear as they are read; everything that needs the whole result reads the rest.
#include "core/OperatorSession.h"
#include "data/DM1.h"
#include "data/Database.h"
#include "reports/ui/TFxsfx1.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace {

constexpr int Lines = 2600; // more than the first page and two further pages

Money units(int n) { return Money::fromRaw(int64_t(n) * Money::Scale); }

// Lines numbered 1..Lines: ppgg "品<n>", sl n mod 7 - 1 (some returns), je n.
void addLines(Database& db) {
    Transaction tx(db);
    for (int i = 1; i <= Lines; ++i)
        db.exec(QStringLiteral("insert into xsfx (dh,rq,txm,ppgg,dw,sl,je,cbje,maoli) "
                               "values(?,?,?,?,?,?,?,?,?)"),
                {QStringLiteral("XS%1").arg(i), QStringLiteral("2010-05-04"),
                 QStringLiteral("69%1").arg(i, 6, 10, QLatin1Char('0')),
                 QStringLiteral("品%1").arg(i), QStringLiteral("个"),
                 QVariant::fromValue(units(i % 7 - 1)), QVariant::fromValue(units(i)),
                 QVariant::fromValue(units(1)), QVariant::fromValue(units(i - 1))});
    tx.commit();
}

SqlText allLines() {
    return SqlText(QStringLiteral("SELECT * FROM xsfx")).add(QStringLiteral("order by id"));
}

Money expectedSum(int (*f)(int)) {
    Money m;
    for (int i = 1; i <= Lines; ++i)
        m += units(f(i));
    return m;
}

} // namespace

class TestOnDemand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsAreReadAsTheyAreReached() {
        TestDatabase t;
        addLines(t.db());
        Dataset& ds = *t.dm().AQxsfx1;
        ds.open(allLines(), Dataset::Fetch::OnDemand);
        QVERIFY(ds.count() < Lines);
        QVERIFY(ds.hasUnreadRows());
        QVERIFY(ds.canFetchMore({}));
        QCOMPARE(ds.countAll(), Lines);

        // The grid scrolling to the end reads a page, announced as inserted rows.
        QSignalSpy inserted(&ds, &QAbstractItemModel::rowsInserted);
        const int before = ds.count();
        ds.fetchMore({});
        QCOMPARE(inserted.count(), 1);
        QVERIFY(ds.count() > before);

        // A row beyond what was read becomes current by reading on to it.
        ds.setCurrentRow(Lines - 100);
        QCOMPARE(ds.currentRow(), Lines - 100);
        QCOMPARE(ds.text(QStringLiteral("ppgg")), QStringLiteral("品%1").arg(Lines - 99));

        // Walking with next() passes every row once, in the query's order.
        ds.first();
        int n = 0;
        bool ordered = true;
        for (; !ds.eof(); ds.next()) {
            ++n;
            ordered = ordered && ds.text(QStringLiteral("dh")) == QStringLiteral("XS%1").arg(n);
        }
        QCOMPARE(n, Lines);
        QVERIFY(ordered);
        QVERIFY(!ds.hasUnreadRows());
        QVERIFY(!ds.canFetchMore({}));
        QCOMPARE(ds.countAll(), Lines);

        // A plain open afterwards reads everything again, as before.
        ds.open(allLines());
        QCOMPARE(ds.count(), Lines);
        QCOMPARE(ds.fetchMode(), Dataset::Fetch::All);
    }

    void wholeResultReadersReadTheRest_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("sum") << "sum";
        QTest::newRow("total") << "total";
        QTest::newRow("find") << "find";
        QTest::newRow("last") << "last";
        QTest::newRow("sort") << "sort";
    }
    void wholeResultReadersReadTheRest() {
        QFETCH(QString, what);
        TestDatabase t;
        addLines(t.db());
        Dataset& ds = *t.dm().AQxsfx1;
        ds.open(allLines(), Dataset::Fetch::OnDemand);
        const Money je = expectedSum([](int i) { return i; });
        if (what == QLatin1String("sum")) {
            QCOMPARE(ds.total(QStringLiteral("je")).value(), std::optional(je));
        } else if (what == QLatin1String("total")) {
            QCOMPARE(ds.total(QStringLiteral("je")).toShortString(), je.toShortString());
        } else if (what == QLatin1String("find")) {
            QCOMPARE(ds.find(QStringLiteral("dh"), QStringLiteral("XS%1").arg(Lines)), Lines - 1);
        } else if (what == QLatin1String("last")) {
            ds.last();
            QCOMPARE(ds.text(QStringLiteral("dh")), QStringLiteral("XS%1").arg(Lines));
        } else {
            // The current row stays on its line; numbers sort by value, not as texts.
            ds.setCurrentRow(5);
            const QString current = ds.text(QStringLiteral("dh"));
            ds.setSortOrder(QStringLiteral("je DESC"));
            QCOMPARE(ds.text(QStringLiteral("dh")), current);
            QCOMPARE(ds.text(0, ds.fieldIndex(QStringLiteral("dh"))), QStringLiteral("XS%1").arg(Lines));
            QCOMPARE(ds.text(Lines - 1, ds.fieldIndex(QStringLiteral("dh"))), QStringLiteral("XS1"));
        }
        QCOMPARE(ds.count(), Lines);
        QVERIFY(!ds.hasUnreadRows());
    }

    void writesAndRollbacksStayConsistent() {
        TestDatabase t;
        addLines(t.db());
        Dataset& ds = *t.dm().AQxsfx1;
        ds.open(allLines(), Dataset::Fetch::OnDemand);
        {
            // A line added inside a command that fails: the rows are the file's again, each once,
            // still read on demand, the current row as near the posted one as the rows allow.
            Transaction tx(t.db());
            ds.append();
            ds.setText(QStringLiteral("dh"), QStringLiteral("XS-NEW"));
            ds.post();
            QCOMPARE(ds.count(), Lines + 1);
            QCOMPARE(ds.text(QStringLiteral("dh")), QStringLiteral("XS-NEW"));
        }
        QCOMPARE(ds.fetchMode(), Dataset::Fetch::OnDemand);
        QCOMPARE(ds.currentRow(), Lines - 1);
        QCOMPARE(ds.text(QStringLiteral("dh")), QStringLiteral("XS%1").arg(Lines));
        QCOMPARE(ds.countAll(), Lines);
        ds.fetchAll();
        QCOMPARE(ds.count(), Lines);
        QCOMPARE(ds.find(QStringLiteral("dh"), QStringLiteral("XS-NEW")), -1);

        // A rollback of someone else's write while rows are unread: nothing lost or doubled.
        ds.open(allLines(), Dataset::Fetch::OnDemand);
        ds.setCurrentRow(1500);
        {
            Transaction tx(t.db());
            t.db().exec(QStringLiteral("delete from xsfx where dh=?"), {QStringLiteral("XS2000")});
        }
        QCOMPARE(ds.currentRow(), 1500);
        QCOMPARE(ds.text(QStringLiteral("dh")), QStringLiteral("XS1501"));
        ds.fetchAll();
        QCOMPARE(ds.count(), Lines);

        // No statement is held between pages: the connection may close (a backup does) and the
        // next page reopens it.
        ds.open(allLines(), Dataset::Fetch::OnDemand);
        t.db().close();
        QVERIFY(ds.hasUnreadRows());
        ds.fetchAll();
        QCOMPARE(ds.count(), Lines);
        QCOMPARE(ds.text(Lines - 1, ds.fieldIndex(QStringLiteral("dh"))), QStringLiteral("XS%1").arg(Lines));

        // A text in another order than by id is read whole.
        ds.open(SqlText(QStringLiteral("SELECT * FROM xsfx")).add(QStringLiteral("order by je desc")),
                Dataset::Fetch::OnDemand);
        QCOMPARE(ds.count(), Lines);
        QVERIFY(!ds.hasUnreadRows());
    }

    void salesDetailListTotalsComeFromSql() {
        TestDatabase t;
        addLines(t.db());
        const OperatorSession admin =
            OperatorSession::of(OperatorSession::administratorName(), false, true);
        TFxsfx1 w(t.dm(), admin);
        QVERIFY(w.runQuery(SqlText(QStringLiteral("SELECT * FROM xsfx"))
                               .add(QStringLiteral("where rq=?"), QStringLiteral("2010-05-04"))));
        Dataset& ds = w.dataset();
        QVERIFY(ds.hasUnreadRows());
        // "总计", "数量：", sl, "金额：", je, "成本：", cbje, "毛利：", maoli
        QCOMPARE(w.panelText(2), expectedSum([](int i) { return i % 7 - 1; }).toShortString());
        QCOMPARE(w.panelText(4), expectedSum([](int i) { return i; }).toShortString());
        QCOMPARE(w.panelText(6), units(Lines).toShortString());
        QCOMPARE(w.panelText(8), expectedSum([](int i) { return i - 1; }).toShortString());
        // Sorting by a title click orders the whole result.
        w.grid()->clickTitle(ds.fieldIndex(QStringLiteral("sl")));
        QCOMPARE(ds.count(), Lines);
        QCOMPARE(ds.text(0, ds.fieldIndex(QStringLiteral("sl"))), QStringLiteral("-1.00"));
        QCOMPARE(ds.text(Lines - 1, ds.fieldIndex(QStringLiteral("sl"))), QStringLiteral("5.00"));
    }
};

QTEST_MAIN(TestOnDemand)
#include "tst_ondemand.moc"
