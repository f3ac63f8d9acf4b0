#include "data/DM1.h"
#include "data/DatasetWrites.h"
#include "data/ui/DatasetView.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

void addSupplier(Dataset& ds, const QString& name, const QString& contact = QString()) {
    ds.append();
    ds.setText(QStringLiteral("mc"), name);
    if (!contact.isNull())
        ds.setText(QStringLiteral("lxr"), contact);
    ds.post();
}

} // namespace

class TestDataset : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsAsSelectAllOfItsTable() {
        TestDatabase t;
        QCOMPARE(t.dm().AQsp1->sql().lines(), QStringList{QStringLiteral("select*from sp")});
        QCOMPARE(t.dm().AQkcfx1->table(), QStringLiteral("sp"));
        QCOMPARE(t.dm().AQxsz1->table(), QStringLiteral("xsglz"));
        QCOMPARE(t.dm().datasets().size(), 30);
        QVERIFY(t.dm().ATdanwei1->isOpen());
    }

    void appendIsVisibleAtOnceInEntryOrder() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQghs1;
        ds.open(SqlText(QStringLiteral("SELECT * FROM ghs")).add(QStringLiteral("order by id")));
        QSignalSpy inserted(&ds, &QAbstractItemModel::rowsInserted);
        addSupplier(ds, QStringLiteral("乙厂"));
        addSupplier(ds, QStringLiteral("甲厂"));
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(ds.count(), 2);
        QCOMPARE(ds.currentRow(), 1);
        QCOMPARE(ds.text(QStringLiteral("mc")), QStringLiteral("甲厂"));
        // A field never set reads as missing, a number field as its default 0.
        QVERIFY(ds.isNull(QStringLiteral("lxr")));
        ds.requery();
        QCOMPARE(column(ds, QStringLiteral("mc")),
                 (QStringList{QStringLiteral("乙厂"), QStringLiteral("甲厂")}));
    }

    void editPostAndRemove() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQsp1;
        ds.open();
        ds.append();
        ds.setText(QStringLiteral("ppgg"), QStringLiteral("矿泉水 550ml"));
        ds.setText(QStringLiteral("kcsl"), QStringLiteral("3"));
        ds.setMoney(QStringLiteral("kcjg"), Money::fromString(u"2.56"));
        ds.post();
        QCOMPARE(ds.money(QStringLiteral("kcsl")), Money(3));
        QCOMPARE(ds.text(QStringLiteral("kcjg")), QStringLiteral("2.56"));
        QCOMPARE(ds.money(QStringLiteral("kcje")), Money()); // number fields default to 0

        ds.edit();
        ds.setMoney(QStringLiteral("kcje"),
                    ds.money(QStringLiteral("kcsl")) * ds.money(QStringLiteral("kcjg")));
        // The edit buffer is what reads see until post.
        QCOMPARE(ds.text(QStringLiteral("kcje")), QStringLiteral("7.68"));
        ds.post();
        QCOMPARE(t.db().scalar(QStringLiteral("select kcje from sp")).toLongLong(), 76800);

        ds.edit();
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 ds.setText(QStringLiteral("kcsl"), QStringLiteral("3件")));
        ds.cancel();
        QCOMPARE(ds.money(QStringLiteral("kcsl")), Money(3));

        ds.remove();
        QCOMPARE(ds.count(), 0);
        QCOMPARE(ds.currentRow(), -1);
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from sp")).toInt(), 0);
    }

    // A row the engine refuses is dropped whole: what was set for it never reaches the next row
    // edited, and the error still reaches the caller.
    void aRefusedRowWriteLeavesNothingBehind() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQghs1;
        ds.open(SqlText(QStringLiteral("SELECT * FROM ghs")).add(QStringLiteral("order by id")));
        addSupplier(ds, QStringLiteral("甲厂"), QStringLiteral("张"));
        addSupplier(ds, QStringLiteral("乙厂"), QStringLiteral("李"));
        t.db().exec(QStringLiteral("create trigger refuse before update on ghs "
                                   "begin select raise(abort, 'refused'); end"));
        ds.first();
        QVERIFY_THROWS_EXCEPTION(
            DbError, editRow(ds, [&] { ds.setText(QStringLiteral("lxr"), QStringLiteral("王")); }));
        QCOMPARE(ds.state(), Dataset::State::Browse);
        QCOMPARE(ds.text(QStringLiteral("lxr")), QStringLiteral("张"));

        t.db().exec(QStringLiteral("drop trigger refuse"));
        ds.setCurrentRow(1);
        editRow(ds, [&] { ds.setText(QStringLiteral("bz"), QStringLiteral("月结")); });
        ds.requery();
        QCOMPARE(column(ds, QStringLiteral("lxr")),
                 (QStringList{QStringLiteral("张"), QStringLiteral("李")}));
        QCOMPARE(column(ds, QStringLiteral("bz")),
                 (QStringList{QString(), QStringLiteral("月结")}));
    }

    void userTextIsBoundNotSpliced() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        addSupplier(ds, QStringLiteral("O'Brien 商行"));
        addSupplier(ds, QStringLiteral("百分百%食品"));
        addSupplier(ds, QStringLiteral("华联"));

        SqlText q(QStringLiteral("SELECT * FROM ghs"));
        q.add(QStringLiteral("where mc like ?"), SqlText::contains(QStringLiteral("'")));
        q.add(QStringLiteral("order by id"));
        ds.open(q);
        QCOMPARE(column(ds, QStringLiteral("mc")), QStringList{QStringLiteral("O'Brien 商行")});

        // An attempt to change the statement is just text that matches nothing.
        SqlText evil(QStringLiteral("SELECT * FROM ghs"));
        evil.add(QStringLiteral("where mc like ?"),
                 SqlText::contains(QStringLiteral("x' or '1'='1")));
        ds.open(evil);
        QCOMPARE(ds.count(), 0);

        // Wildcards a person types still work.
        SqlText wild(QStringLiteral("SELECT * FROM ghs"));
        wild.add(QStringLiteral("where mc like ?"), SqlText::contains(QStringLiteral("百%食")));
        ds.open(wild);
        QCOMPARE(ds.count(), 1);
    }

    void emptyLikeBoxMatchesRowsWhoseFieldIsPresent() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        addSupplier(ds, QStringLiteral("甲厂"), QStringLiteral("张三"));
        addSupplier(ds, QStringLiteral("乙厂"), QStringLiteral(""));
        addSupplier(ds, QStringLiteral("丙厂")); // contact missing altogether
        SqlText q(QStringLiteral("SELECT * FROM ghs"));
        q.cond(QStringLiteral("mc like ?"), SqlText::contains(QString()));
        q.cond(QStringLiteral("lxr like ?"), SqlText::contains(QString()));
        q.add(QStringLiteral("order by id"));
        QCOMPARE(
            q.lines(),
            (QStringList{QStringLiteral("SELECT * FROM ghs"), QStringLiteral("where mc like ?"),
                         QStringLiteral("and lxr like ?"), QStringLiteral("order by id")}));
        ds.open(q);
        QCOMPARE(column(ds, QStringLiteral("mc")),
                 (QStringList{QStringLiteral("甲厂"), QStringLiteral("乙厂")}));
    }

    void totalsQueryTakesTheSameConditions() {
        SqlText q(QStringLiteral("SELECT * FROM cgfx"));
        q.add(QStringLiteral("where ghs like ?"), SqlText::contains(QStringLiteral("甲")));
        q.add(QStringLiteral("and rq>=? and rq<=?"),
              {QStringLiteral("2010-05-01"), QStringLiteral("2010-05-04")});
        q.add(QStringLiteral("order by id"));
        const SqlText sums = q.withSelect(QStringLiteral("SELECT sum(sl),sum(je) FROM cgfx"));
        QCOMPARE(sums.lines(), (QStringList{QStringLiteral("SELECT sum(sl),sum(je) FROM cgfx"),
                                            QStringLiteral("where ghs like ?"),
                                            QStringLiteral("and rq>=? and rq<=?")}));
        QCOMPARE(sums.binds(), (QVariantList{QStringLiteral("%甲%"), QStringLiteral("2010-05-01"),
                                             QStringLiteral("2010-05-04")}));
    }

    void clientSortTogglesAndKeepsTheCurrentRecord() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQsp1;
        ds.open();
        const struct {
            const char* name;
            const char* qty;
        } rows[] = {{"b", "2"}, {"a", "-1"}, {"c", "2"}, {"a", "10"}};
        for (const auto& r : rows) {
            ds.append();
            ds.setText(QStringLiteral("ppgg"), QString::fromUtf8(r.name));
            ds.setText(QStringLiteral("kcsl"), QString::fromUtf8(r.qty));
            ds.post();
        }
        ds.setCurrentRow(2); // "c"
        ds.setSortOrder(QStringLiteral("ppgg ASC"));
        QCOMPARE(column(ds, QStringLiteral("ppgg")), (QStringList{"a", "a", "b", "c"}));
        // Equal names keep entry order.
        QCOMPARE(column(ds, QStringLiteral("kcsl")),
                 (QStringList{"-1.00", "10.00", "2.00", "2.00"}));
        QCOMPARE(ds.text(QStringLiteral("ppgg")), QStringLiteral("c"));
        ds.setSortOrder(QStringLiteral("kcsl DESC"));
        QCOMPARE(column(ds, QStringLiteral("kcsl")),
                 (QStringList{"10.00", "2.00", "2.00", "-1.00"}));
        QCOMPARE(column(ds, QStringLiteral("ppgg")), (QStringList{"a", "b", "c", "a"}));
        // A new query returns the query's order.
        ds.requery();
        QCOMPARE(column(ds, QStringLiteral("ppgg")), (QStringList{"b", "a", "c", "a"}));
        QVERIFY(ds.sortOrder().isEmpty());
    }

    void textSortsInPinyinOrder() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        const QStringList contacts{QStringLiteral("李"), QStringLiteral("王"), QStringLiteral("赵"),
                                   QStringLiteral("陈")};
        for (const QString& c : contacts)
            addSupplier(ds, c + QStringLiteral("记"), c);
        addSupplier(ds, QStringLiteral("无名")); // no contact: first
        addSupplier(ds, QStringLiteral("李二"), QStringLiteral("李"));
        ds.setSortOrder(QStringLiteral("lxr ASC"));
        QCOMPARE(column(ds, QStringLiteral("lxr")),
                 (QStringList{QString(), QStringLiteral("陈"), QStringLiteral("李"),
                              QStringLiteral("李"), QStringLiteral("王"), QStringLiteral("赵")}));
        ds.setSortOrder(QStringLiteral("lxr DESC"));
        QCOMPARE(column(ds, QStringLiteral("lxr")),
                 (QStringList{QStringLiteral("赵"), QStringLiteral("王"), QStringLiteral("李"),
                              QStringLiteral("李"), QStringLiteral("陈"), QString()}));
        // Equal texts keep the query's order both ways.
        QCOMPARE(column(ds, QStringLiteral("mc")).mid(2, 2),
                 (QStringList{QStringLiteral("李记"), QStringLiteral("李二")}));
    }

    // Every kind of flag or count a window may bind matches the integer the file holds.
    void boundFlagsMatchRowsAsIntegers_data() {
        QTest::addColumn<QVariant>("flag");
        QTest::newRow("bool") << QVariant(true);
        QTest::newRow("unsigned") << QVariant(1u);
        QTest::newRow("unsigned 64-bit") << QVariant(quint64(1));
        QTest::newRow("int") << QVariant(1);
    }

    void boundFlagsMatchRowsAsIntegers() {
        QFETCH(QVariant, flag);
        TestDatabase t;
        Dataset& ds = *t.dm().AQkh1;
        ds.open(SqlText({QStringLiteral("SELECT * FROM kh"), QStringLiteral("where (bm='0')=?")},
                        {flag}));
        QCOMPARE(ds.count(), 1);
        QCOMPARE(t.db()
                     .scalar(QStringLiteral("select count(*) from kh where (bm='0')=?"), {flag})
                     .toInt(),
                 1);
    }

    // What the engine cannot take as a search is refused in Chinese before it runs.
    void searchTextsTheEngineCannotTakeAreRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("starts with NUL") << QString(QChar(0)) + QStringLiteral("abc");
        QTest::newRow("100,000 characters") << QString(100000, u'a');
    }

    void searchTextsTheEngineCannotTakeAreRefused() {
        QFETCH(QString, text);
        TestDatabase t;
        Dataset& ds = *t.dm().AQkh1;
        SqlText q(QStringLiteral("SELECT * FROM kh"));
        q.add(QStringLiteral("where mc like ?"), SqlText::contains(text));
        try {
            ds.open(q);
            QFAIL("the search must be refused");
        } catch (const DbError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("输入的文字")), qPrintable(e.message()));
        }
        QVERIFY(!ds.isOpen());
        // A text of sensible length still searches.
        ds.open(SqlText({QStringLiteral("SELECT * FROM kh"), QStringLiteral("where mc like ?")},
                        {SqlText::contains(QString(Statement::MaxTextLength - 2, u'x'))}));
        QCOMPARE(ds.count(), 0);
    }

    void totalsOfRowsMarkAnOverflow() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQzp1;
        ds.open();
        for (int i = 0; i < 2; ++i) {
            ds.append();
            ds.setText(QStringLiteral("ppgg"), QStringLiteral("礼品"));
            ds.setText(QStringLiteral("je"), QStringLiteral("600000000000000"));
            ds.post();
        }
        QVERIFY(ds.total(QStringLiteral("je")).overflowed());
        QCOMPARE(ds.total(QStringLiteral("sl")).toShortString(), QStringLiteral("0"));
        // The sum query of the list: a marked total instead of the engine's error.
        const QList<MoneySum> sums = t.db().totals(
            SqlText(QStringLiteral("SELECT msum(sl),msum(je),msum(je-sl),msum(sl-je-je) FROM zp")));
        QCOMPARE(sums.size(), 4);
        QCOMPARE(sums[0].value(), Money());
        QVERIFY(sums[1].overflowed());
        QVERIFY(sums[2].overflowed());
        QVERIFY(sums[3].overflowed());
        QCOMPARE(
            t.db().totals(SqlText(QStringLiteral("SELECT msum(je) FROM zp where id<0")))[0].value(),
            Money());
        ds.remove();
        QCOMPARE(ds.total(QStringLiteral("je")).value(), Money::fromString(u"600000000000000"));
    }

    void titleClicksSortAscDescAsc() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQghs1;
        DatasetView view;
        view.setDataset(&ds);
        view.clickTitle(0); // closed: nothing happens
        QVERIFY(ds.sortOrder().isEmpty());
        ds.open();
        addSupplier(ds, QStringLiteral("b"));
        addSupplier(ds, QStringLiteral("a"));
        const int mc = ds.fieldIndex(QStringLiteral("mc"));
        const int lxr = ds.fieldIndex(QStringLiteral("lxr"));
        const QStringList expected{QStringLiteral("mc ASC"), QStringLiteral("mc DESC"),
                                   QStringLiteral("mc ASC")};
        for (const QString& order : expected) {
            view.clickTitle(mc);
            QCOMPARE(ds.sortOrder(), order);
        }
        QCOMPARE(ds.headerData(mc, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(), true);
        view.clickTitle(lxr);
        QCOMPARE(ds.sortOrder(), QStringLiteral("lxr ASC"));
        QVERIFY(!ds.headerData(mc, Qt::Horizontal, Qt::FontRole).isValid());
        // The bold title stays across a new query.
        ds.requery();
        QCOMPARE(ds.headerData(lxr, Qt::Horizontal, Qt::FontRole).value<QFont>().bold(), true);
    }

    // A grid bound to a dataset that holds another window's rows lays out its own columns: the
    // designed width stays, and a column without one is fitted to the grid's own query.
    void gridWidthsFollowItsOwnRows() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        addSupplier(ds, QString(200, QChar(u'长')), QString(200, QChar(u'长')));
        DatasetView view;
        view.resize(600, 300);
        view.setDataset(&ds);
        view.setColumns(
            {{QStringLiteral("mc"), QString(), true, std::nullopt, 90}, {QStringLiteral("lxr")}});
        view.show();
        ds.open(SqlText(QStringLiteral("select * from ghs where id<0")));
        addSupplier(ds, QStringLiteral("甲"), QStringLiteral("李"));
        QCoreApplication::processEvents();
        QCOMPARE(view.columnWidth(ds.fieldIndex(QStringLiteral("mc"))), 90);
        const int lxr = view.columnWidth(ds.fieldIndex(QStringLiteral("lxr")));
        QVERIFY2(lxr < 150, qPrintable(QString::number(lxr)));
        // A width the person sets is kept across queries; the designed one gives way to it.
        view.horizontalHeader()->resizeSection(ds.fieldIndex(QStringLiteral("mc")), 140);
        ds.requery();
        QCOMPARE(view.columnWidth(ds.fieldIndex(QStringLiteral("mc"))), 140);
    }

    // The row numbers' header is as wide as Qt measures it on a plain table, whatever the
    // number of rows, the queries before it and the font (each section's size is remembered);
    // both headers follow the grid's font.
    void rowNumberHeaderHasQtsWidth() {
        TestDatabase t;
        {
            Transaction tx(t.db());
            for (int i = 0; i < 1200; ++i)
                t.db().exec(QStringLiteral("insert into ghs (mc) values(?)"),
                            {QStringLiteral("厂商%1").arg(i)});
            tx.commit();
        }
        Dataset& ds = *t.dm().AQghs1;
        DatasetView view;
        QTableView plain;
        view.setDataset(&ds);
        plain.setModel(&ds);
        view.show();
        plain.show();
        for (const int pointSize : {0, 17}) {
            if (pointSize) {
                QFont f = view.font();
                f.setPointSize(pointSize);
                view.setFont(f);
                plain.setFont(f);
            }
            for (const int rows : {0, 9, 10, 99, 100, 150, 1000, 1200, 150}) {
                ds.open(SqlText(QStringLiteral("select * from ghs"))
                            .add(QStringLiteral("where id<=?"), rows));
                QCOMPARE(ds.count(), rows);
                QVERIFY2(view.verticalHeader()->sizeHint() == plain.verticalHeader()->sizeHint(),
                         qPrintable(QStringLiteral("%1 pt, %2 rows").arg(pointSize).arg(rows)));
            }
        }
        QCOMPARE(view.horizontalHeader()->font().pointSize(), 17);
        QCOMPARE(view.verticalHeader()->font().pointSize(), 17);
        QVERIFY(view.verticalHeader()->sizeHint().width() >
                QFontMetrics(view.font()).horizontalAdvance(QStringLiteral("150")));
    }

    void cursorWalksTheVisibleRows() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQdw1;
        ds.open(SqlText(QStringLiteral("select*from dw")).add(QStringLiteral("order by id")));
        QStringList seen;
        for (ds.first(); !ds.eof(); ds.next())
            seen << ds.text(QStringLiteral("dw"));
        QCOMPARE(seen.size(), ds.count());
        QCOMPARE(seen.first(), QStringLiteral("个"));
        ds.close();
        QVERIFY(ds.eof());
        QCOMPARE(ds.count(), 0);
        QCOMPARE(ds.columnCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, ds.text(QStringLiteral("dw")));
        QCOMPARE(ds.total(QStringLiteral("dw")).value(), std::optional(Money()));
    }

    void twoViewsShareRowsAndCurrentRow() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQdw1;
        ds.open();
        DatasetView a;
        DatasetView b;
        a.setDataset(&ds);
        b.setDataset(&ds);
        QCOMPARE(a.model(), b.model());
        ds.setCurrentRow(3);
        QCOMPARE(a.currentIndex().row(), 3);
        QCOMPARE(b.currentIndex().row(), 3);
        a.setCurrentIndex(ds.index(1, 0));
        QCOMPARE(ds.currentRow(), 1);
        QCOMPARE(b.currentIndex().row(), 1);
    }

    // A reopen keeps the column layout only while the statement's columns are the same.
    void reopenFollowsTheColumnsOfItsStatement() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        addSupplier(ds, QStringLiteral("甲厂"), QStringLiteral("李"));
        const qint64 id = ds.id(0);
        ds.open(SqlText(QStringLiteral("select lxr,id from ghs")));
        QCOMPARE(ds.fieldNames(), (QStringList{QStringLiteral("lxr"), QStringLiteral("id")}));
        QCOMPARE(ds.id(0), id);
        ds.open(SqlText(QStringLiteral("select id,mc from ghs")));
        QCOMPARE(ds.fieldIndex(QStringLiteral("lxr")), -1);
        QCOMPARE(ds.text(QStringLiteral("mc")), QStringLiteral("甲厂"));
        QCOMPARE(ds.id(0), id);
        // The same text after the table changed: the kept statement gives the new columns.
        const SqlText all(QStringLiteral("select * from ghs"));
        ds.open(all);
        t.db().exec(QStringLiteral("alter table ghs add column extra text"));
        t.db().exec(QStringLiteral("update ghs set extra='x'"));
        ds.open(all);
        QCOMPARE(ds.text(QStringLiteral("extra")), QStringLiteral("x"));
        QCOMPARE(ds.id(0), id);
    }

    void closingTheConnectionThenOpeningADatasetReopensIt() {
        TestDatabase t;
        t.dm().AQdw1->open();
        t.db().close();
        t.dm().AQlb1->open();
        QVERIFY(t.dm().AQlb1->count() > 0);
    }
};

QTEST_MAIN(TestDataset)
#include "tst_dataset.moc"
