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
        }
        QCOMPARE(ds.count(), Lines);
        QVERIFY(!ds.hasUnreadRows());
    }

    // A title click on a result with unread rows lets the engine sort and reads its first page
    // in the new order; the pages after it follow on. Every row comes once, in the order the
    // sort in memory gives the whole result: pinyin for texts, NULL first ascending and last
    // descending, numbers by value, equal keys by id.
    void sortWithUnreadRowsIsTheEngines_data() {
        QTest::addColumn<QString>("order");
        for (const char* o : {"ppgg ASC", "ppgg DESC", "hymc ASC", "bz DESC", "je ASC", "je DESC",
                              "txm ASC", "dh DESC"})
            QTest::newRow(o) << QString::fromLatin1(o);
    }
    void sortWithUnreadRowsIsTheEngines() {
        QFETCH(QString, order);
        TestDatabase t;
        const QStringList names{
            QStringLiteral("张三"), QStringLiteral("阿姨"),  QStringLiteral("北京烤鸭"),
            QStringLiteral("北京"), QStringLiteral("bb"),    QStringLiteral("Ab"),
            QStringLiteral("长城"), QStringLiteral(""),      QStringLiteral("重庆"),
            QStringLiteral("银行"), QStringLiteral("行李"),  QStringLiteral("10"),
            QStringLiteral("9"),    QStringLiteral("ａ全角")};
        {
            Transaction tx(t.db());
            for (int i = 1; i <= Lines; ++i) {
                // Runs of equal keys longer than a page, NULLs among them.
                const int k = (i * 7) % 17;
                const QVariant name = k == 16 ? QVariant() : QVariant(names[k % names.size()]);
                const QVariant money = QVariant::fromValue(units((i * 31) % 41 - 20));
                t.db().exec(QStringLiteral("insert into xsfx (dh,rq,txm,ppgg,dw,sl,je,hymc,bz) "
                                           "values(?,'2010-05-04',?,?,'个',1,?,?,?)"),
                            {QStringLiteral("XS%1").arg(i % 50), QStringLiteral("%1").arg(i % 97),
                             name, money, names[(i / 3) % names.size()],
                             i % 5 == 0 ? QVariant(names[i % 3]) : QVariant()});
            }
            tx.commit();
        }
        const auto ids = [](Dataset& ds) {
            QList<qint64> l;
            for (int r = 0; r < ds.count(); ++r)
                l << ds.id(r);
            return l;
        };
        Dataset& whole = *t.dm().AQxsfx1;
        whole.open(allLines());
        whole.setSortOrder(order);
        const QList<qint64> expected = ids(whole);
        QCOMPARE(expected.size(), Lines);

        Dataset& ds = *t.dm().AQxsfx1;
        ds.open(allLines(), Dataset::Fetch::OnDemand);
        ds.setSortOrder(order);
        QCOMPARE(ds.sortOrder(), order);
        QVERIFY(ds.hasUnreadRows());
        QVERIFY(ds.count() < Lines);
        while (ds.canFetchMore({}))
            ds.fetchMore({});
        QCOMPARE(ids(ds), expected);

        // Once sorted by the engine, the next click sorts there again, read whole or not.
        const QString other =
            order.endsWith(QLatin1String("ASC"))
                ? QString(order).replace(QLatin1String("ASC"), QLatin1String("DESC"))
                : QString(order).replace(QLatin1String("DESC"), QLatin1String("ASC"));
        whole.open(allLines());
        whole.setSortOrder(other);
        const QList<qint64> reversed = ids(whole);
        ds.open(allLines(), Dataset::Fetch::OnDemand);
        ds.setSortOrder(order);
        ds.setSortOrder(other);
        ds.fetchAll();
        QCOMPARE(ids(ds), reversed);
        // The query's order again.
        ds.setSortOrder(QString());
        ds.fetchAll();
        QCOMPARE(ds.text(0, ds.fieldIndex(QStringLiteral("id"))), QStringLiteral("1"));
        QCOMPARE(ds.id(Lines - 1), qint64(Lines));
    }

    // The current row stays on its line when it is among the rows the sorted page holds.
    void engineSortKeepsTheCurrentLine() {
        TestDatabase t;
        addLines(t.db());
        Dataset& ds = *t.dm().AQxsfx1;
        ds.open(allLines(), Dataset::Fetch::OnDemand);
        ds.setCurrentRow(5);
        ds.setSortOrder(QStringLiteral("je ASC"));
        QCOMPARE(ds.text(QStringLiteral("dh")), QStringLiteral("XS6"));
        ds.setSortOrder(QStringLiteral("je DESC"));
        QCOMPARE(ds.text(0, ds.fieldIndex(QStringLiteral("dh"))),
                 QStringLiteral("XS%1").arg(Lines));
        QCOMPARE(ds.currentRow(), 0); // XS6 is not among the first rows now
    }

    // A text sort reads its pages by the ids it put in order: a line deleted since the click is
    // left out of the later pages, and the current line stays current when it is within reach
    // of the first pages.
    void textSortReadsPagesByIds() {
        TestDatabase t;
        addLines(t.db());
        Dataset& ds = *t.dm().AQxsfx1;
        ds.open(allLines(), Dataset::Fetch::OnDemand);
        ds.setCurrentRow(150); // 品151
        ds.setSortOrder(QStringLiteral("ppgg DESC"));
        // "品<n>" descending by text: 品999, 品998, … so 品151 lies deeper than the first page.
        QCOMPARE(ds.text(0, ds.fieldIndex(QStringLiteral("ppgg"))), QStringLiteral("品999"));
        QCOMPARE(ds.text(QStringLiteral("ppgg")), QStringLiteral("品151"));
        QVERIFY(ds.hasUnreadRows());
        const int held = ds.count();
        QVERIFY(held < Lines);
        t.db().exec(QStringLiteral("delete from xsfx where ppgg='品1'"));
        ds.fetchAll();
        QCOMPARE(ds.count(), Lines - 1);
        for (int r = 0; r < ds.count(); ++r)
            QVERIFY(ds.text(r, ds.fieldIndex(QStringLiteral("ppgg"))) != QStringLiteral("品1"));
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
        QCOMPARE(ds.text(Lines - 1, ds.fieldIndex(QStringLiteral("dh"))),
                 QStringLiteral("XS%1").arg(Lines));

        // A text in another order than by id is read whole.
        ds.open(
            SqlText(QStringLiteral("SELECT * FROM xsfx")).add(QStringLiteral("order by je desc")),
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
        // A title click orders the whole result: the engine sorts, the rows come in its order
        // and the totals stay those of every row.
        w.grid()->clickTitle(ds.fieldIndex(QStringLiteral("sl")));
        QVERIFY(ds.hasUnreadRows());
        QCOMPARE(ds.text(0, ds.fieldIndex(QStringLiteral("sl"))), QStringLiteral("-1.00"));
        QCOMPARE(w.panelText(4), expectedSum([](int i) { return i; }).toShortString());
        ds.fetchAll();
        QCOMPARE(ds.count(), Lines);
        QCOMPARE(ds.text(Lines - 1, ds.fieldIndex(QStringLiteral("sl"))), QStringLiteral("5.00"));
    }
};

QTEST_MAIN(TestOnDemand)
#include "tst_ondemand.moc"
