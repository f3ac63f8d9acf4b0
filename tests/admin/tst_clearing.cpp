/*
 * Tests Clearing::clear, which empties groups of tables according to the six flags of
 * Clearing::Choice. fillEveryTable puts two rows into every schema table, plus an extra operator,
 * permission and member level, and counts snapshots the row count of each table that exists so
 * tests can compare before and after. The tests check which tables each flag empties, which
 * default rows remain, that one failing statement undoes the whole clear, and that open datasets
 * show the cleared state.
 */
#include "admin/Clearing.h"
#include "data/DM1.h"
#include "data/Dataset.h"
#include "data/Schema.h"
#include "support/TestDatabase.h"

#include <QTest>

namespace {

const QString Admin = QStringLiteral("系统管理员");
const QString WalkIn = QStringLiteral("无卡顾客");

// Two rows in every table (beside the default rows), a second operator with permissions and a
// second member level.
void fillEveryTable(Database& db) {
    // All the inserts share one transaction, committed at the end.
    Transaction tx(db);
    for (const Schema::Table& t : Schema::tables()) {
        QStringList names;
        QStringList marks;
        QVariantList values;
        for (const Schema::Field& f : t.fields) {
            names << f.name;
            marks << QStringLiteral("?");
            // Money fields get Money(3) and every other field gets the same date text, whatever it
            // means.
            values << (f.kind == Schema::Kind::Money ? QVariant::fromValue(Money(3))
                                                     : QVariant(QStringLiteral("2010-05-04")));
        }
        for (int i = 0; i < 2; ++i)
            db.exec(QStringLiteral("insert into %1 (%2) values(%3)")
                        .arg(t.name, names.join(u','), marks.join(u',')),
                    values);
    }
    db.exec(QStringLiteral("insert into yhsz (yhmc,yhmm) values('张三','')"));
    db.exec(QStringLiteral("insert into quanxian (yh,qx) values('张三','销售管理')"));
    db.exec(QStringLiteral("insert into dj (dj,zk) values('金卡',9000)"));
    tx.commit();
}

QHash<QString, int> counts(Database& db) {
    QHash<QString, int> c;
    for (const Schema::Table& t : Schema::tables()) {
        // Tables absent from the file, such as the one dropped in aFailureClearsNothing, are left
        // out of the hash instead of making the count query fail.
        if (!db.exists(QStringLiteral("select 1 from sqlite_master where name=?"), {t.name}))
            continue;
        c.insert(t.name, db.scalar(QStringLiteral("select count(*) from %1").arg(t.name)).toInt());
    }
    return c;
}

int count(Database& db, const QString& sql, const QVariantList& binds = {}) {
    return db.scalar(sql, binds).toInt();
}

} // namespace

class TestClearing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void eachBoxEmptiesOnlyItsTables_data();
    void eachBoxEmptiesOnlyItsTables();
    void whatAlwaysStays();
    void aFailureClearsNothing();
    void openListsFollow();
};

// Each row gives a box number and the tables that box must empty.
void TestClearing::eachBoxEmptiesOnlyItsTables_data() {
    QTest::addColumn<int>("box");
    QTest::addColumn<QStringList>("emptied");
    QTest::newRow("CB1 basic data")
        << 1 << QStringList{"ghs", "yg", "sp", "lb", "dw", "rklx", "cklx", "szxm"};
    QTest::newRow("CB0 member data") << 0 << QStringList{"kh", "zp", "duihuan"};
    QTest::newRow("CB2 purchase data") << 2 << QStringList{"cgfx", "cgtj1"};
    QTest::newRow("CB3 sales data") << 3 << QStringList{"xsglz", "xsglc", "xsfx", "xstj1", "xstj2"};
    QTest::newRow("CB4 stock data") << 4 << QStringList{"rkfx", "ckfx"};
    QTest::newRow("CB5 finance data") << 5 << QStringList{"yffx", "ysfx", "fkfx", "skfx", "szfx"};
}

void TestClearing::eachBoxEmptiesOnlyItsTables() {
    QFETCH(int, box);
    QFETCH(QStringList, emptied);
    TestDatabase t;
    fillEveryTable(t.db());
    const QHash<QString, int> before = counts(t.db());

    Clearing::Choice c;
    c.memberData = box == 0;
    c.basicData = box == 1;
    c.purchaseData = box == 2;
    c.salesData = box == 3;
    c.stockData = box == 4;
    c.financeData = box == 5;
    Clearing::clear(t.dm(), c);

    const QHash<QString, int> after = counts(t.db());
    for (const Schema::Table& table : Schema::tables()) {
        const QString& name = table.name;
        int expected = before.value(name);
        // CB1 leaves one operator row and a full permission set, and CB0 leaves one member level,
        // as whatAlwaysStays also checks; every other table must be unchanged.
        if (emptied.contains(name))
            expected = 0;
        else if (box == 1 && name == QStringLiteral("yhsz"))
            expected = 1;
        else if (box == 1 && name == QStringLiteral("quanxian"))
            expected = Schema::permissionNames().size();
        else if (box == 0 && name == QStringLiteral("dj"))
            expected = 1;
        // Every table had rows beforehand, so an emptied table can be told apart from one that was
        // never filled.
        QVERIFY(before.value(name) > 0);
        QCOMPARE(after.value(name), expected);
    }
    // Stock figures go with the stock data; the products stay.
    const int products = after.value(QStringLiteral("sp"));
    const int zeroed =
        count(t.db(), QStringLiteral("select count(*) from sp where kcsl=0 and kcje=0"));
    // All product rows have zero stock only after CB4 or CB1. For CB1, sp is empty, so the checks
    // read 0 == 0 and hold.
    QCOMPARE(zeroed == products, box == 4 || box == 1);
    // For CB4 the products must remain, so that the zero-stock check actually covers rows.
    if (box == 4)
        QVERIFY(products > 0);
}

void TestClearing::whatAlwaysStays() {
    TestDatabase t;
    fillEveryTable(t.db());
    const QString shop = t.db().scalar(QStringLiteral("select mczc from danwei")).toString();
    const int shopRows = count(t.db(), QStringLiteral("select count(*) from danwei"));
    // Every flag is set, whatever the order of the fields.
    Clearing::Choice all{true, true, true, true, true, true};
    Clearing::clear(t.dm(), all);

    QCOMPARE(count(t.db(), QStringLiteral("select count(*) from yhsz")), 1);
    QCOMPARE(count(t.db(), QStringLiteral("select count(*) from yhsz where yhmc=?"), {Admin}), 1);
    QCOMPARE(count(t.db(), QStringLiteral("select count(*) from quanxian where yh=?"), {Admin}),
             Schema::permissionNames().size());
    QCOMPARE(count(t.db(), QStringLiteral("select count(*) from quanxian")),
             Schema::permissionNames().size());
    QCOMPARE(count(t.db(), QStringLiteral("select count(*) from dj")), 1);
    // The one remaining member level is 无卡顾客.
    QCOMPARE(t.db().scalar(QStringLiteral("select dj from dj")).toString(), WalkIn);
    QCOMPARE(count(t.db(), QStringLiteral("select count(*) from danwei")), shopRows);
    QCOMPARE(t.db().scalar(QStringLiteral("select mczc from danwei")).toString(), shop);
    // Nothing ticked clears nothing.
    fillEveryTable(t.db());
    const QHash<QString, int> before = counts(t.db());
    // An empty Choice must leave every count as it was.
    Clearing::clear(t.dm(), {});
    QCOMPARE(counts(t.db()), before);
}

void TestClearing::aFailureClearsNothing() {
    TestDatabase t;
    fillEveryTable(t.db());
    // The third statement of the sales data fails.
    t.db().exec(QStringLiteral("drop table xsfx"));
    const QHash<QString, int> before = counts(t.db());
    Clearing::Choice c;
    c.basicData = true;
    c.salesData = true;
    QVERIFY_THROWS_EXCEPTION(DbError, Clearing::clear(t.dm(), c));
    QCOMPARE(counts(t.db()), before);
    QCOMPARE(t.db().transactionDepth(), 0);
}

void TestClearing::openListsFollow() {
    TestDatabase t;
    fillEveryTable(t.db());
    // Both datasets are open before the clear, to check that they are refreshed afterwards.
    t.dm().AQsp1->open(SqlText(QStringLiteral("select * from sp")));
    t.dm().AQxsfx1->open(SqlText(QStringLiteral("select * from xsfx")));
    Clearing::Choice c;
    c.stockData = true;
    c.salesData = true;
    Clearing::clear(t.dm(), c);
    QCOMPARE(t.dm().AQxsfx1->count(), 0);
    // The two product rows remain visible in the dataset, with kcsl reading as an empty Money.
    QCOMPARE(t.dm().AQsp1->count(), 2);
    QCOMPARE(t.dm().AQsp1->money(QStringLiteral("kcsl")), Money());
}

QTEST_MAIN(TestClearing)
#include "tst_clearing.moc"
