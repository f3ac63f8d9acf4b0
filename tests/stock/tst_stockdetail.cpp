/*
 * Tests the stock-detail operations: zeroing the listed stock, replenishing a row, and converting
 * stock into another unit. Each test gets a fresh test database from init, seeded with five
 * products whose categories are interleaved. A test opens the dataset returned by sp() with a
 * StockDetail query, calls one operation, then compares the whole sp table through products()
 * along with the dataset's current row and totals. An empty Outcome means success, and a set one
 * carries the refusal. Failure tests add a temporary trigger that raises an abort. They check that
 * the table is unchanged and that no transaction is left open.
 */
#include "data/DM1.h"
#include "stock/StockDetail.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QTest>

using StockDetail::Conversion;

namespace {

// Every product as "ppgg dw kcsl/kcjg/kcje lb", in entry order.
QStringList products(Database& db) {
    // Renders quantity in short form and price and value with two decimals from raw Money.
    // Comparing the whole list shows any write to a row the test did not target.
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select ppgg,dw,kcsl,kcjg,kcje,lb from sp order by id")))
        out << QStringLiteral("%1 %2 %3/%4/%5 %6")
                   .arg(r[0].toString(), r[1].toString(),
                        Money::fromRaw(r[2].toLongLong()).toShortString(),
                        Money::fromRaw(r[3].toLongLong()).toFixed2(),
                        Money::fromRaw(r[4].toLongLong()).toFixed2(), r[5].toString());
    return out;
}

// Inserts one product with value = quantity × price rounded to two decimals, e.g. 10 × 24 gives
// 240.00. Insertion order fixes the id order that products() lists by.
void add(Database& db, const char* lb, const char* txm, const char* ppgg, const char* dw,
         const char* kcsl, const char* kcjg) {
    const Money sl = m(kcsl), jg = m(kcjg);
    db.exec(QStringLiteral("insert into sp (lb,txm,ppgg,dw,kcsl,kcjg,kcje,ztbj) "
                           "values(?,?,?,?,?,?,?,'打折')"),
            {QString::fromUtf8(lb), QString::fromUtf8(txm), QString::fromUtf8(ppgg),
             QString::fromUtf8(dw), QVariant::fromValue(sl), QVariant::fromValue(jg),
             QVariant::fromValue((sl * jg).rounded(2))});
}

// The setting text that permits zeroing; any test that passes 不归零 expects a refusal instead.
const QString MayZero = QStringLiteral("归零");

} // namespace

class tst_StockDetail : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void zeroTouchesOnlyTheRowsShown();
    void zeroRefusals();
    void zeroFailureWritesNothing();
    void replenish_data();
    void replenish();
    void convertBoxesIntoPieces();
    void convertIntoExistingTarget();
    void convertRefusals_data();
    void convertRefusals();
    void convertFailureWritesNothing();
    void actOnTheSelectedRowOfASharedKey();
    void settings();

private:
    // The dataset belongs to the current test database, so it starts closed and empty in every
    // test.
    Dataset& sp() { return *m_db->dm().AQkcfx1; }
    std::unique_ptr<TestDatabase> m_db;
};

// Ids 1 to 5 in this order. 橙汁 starts at -1, so zeroing must also clear negative stock.
void tst_StockDetail::init() {
    m_db = std::make_unique<TestDatabase>();
    Database& db = m_db->db();
    // Categories interleaved, so a category's ids are not one run.
    add(db, "饮料", "6901", "可乐", "箱", "10", "24");
    add(db, "零食", "7001", "薯片", "袋", "5", "3");
    add(db, "饮料", "6902", "雪碧", "瓶", "7", "2");
    add(db, "饮料", "6903", "橙汁", "瓶", "-1", "4");
    add(db, "零食", "7002", "饼干", "盒", "3", "6");
}

void tst_StockDetail::cleanup() { m_db.reset(); }

// Zeroing a category query touches only its three 饮料 rows; the 零食 rows keep 5 and 3. The dataset
// still lists the three rows, now with zero totals.
void tst_StockDetail::zeroTouchesOnlyTheRowsShown() {
    sp().open(StockDetail::categoryQuery(QStringLiteral("饮料")));
    QCOMPARE(sp().count(), 3);
    QVERIFY(!StockDetail::zeroShown(sp(), MayZero));
    QCOMPARE(products(m_db->db()), (QStringList{
                                       "可乐 箱 0/24.00/0.00 饮料",
                                       "薯片 袋 5/3.00/15.00 零食",
                                       "雪碧 瓶 0/2.00/0.00 饮料",
                                       "橙汁 瓶 0/4.00/0.00 饮料",
                                       "饼干 盒 3/6.00/18.00 零食",
                                   }));
    // The list shows the zeroed rows.
    QCOMPARE(sp().count(), 3);
    // The totals are summed from the dataset's own rows, so they show that it was refreshed after
    // the write, not just the table.
    QCOMPARE(StockDetail::totalsOf(sp()).quantity.value(), std::optional(Money()));
    QCOMPARE(StockDetail::totalsOf(sp()).value.value(), std::optional(Money()));

    // The root node is every product.
    sp().open(StockDetail::categoryQuery(StockDetail::allCategories()));
    QCOMPARE(sp().count(), 5);
    QVERIFY(!StockDetail::zeroShown(sp(), MayZero));
    QCOMPARE(m_db->db()
                 .scalar(QStringLiteral("select count(*) from sp where kcsl<>0 or kcje<>0"))
                 .toInt(),
             0);

    // Read on demand, the rows not yet scrolled to are of the query too.
    m_db->db().exec(QStringLiteral("update sp set kcsl=10000,kcje=10000"));
    // Adds enough rows that an on-demand fetch leaves some unread, as hasUnreadRows confirms.
    // Zeroing must still reach every row the query selects.
    for (int i = 0; i < 300; ++i)
        m_db->db().exec(QStringLiteral("insert into sp (lb,txm,ppgg,dw,kcsl,kcje) "
                                       "values ('饮料',?,'水','瓶',10000,10000)"),
                        {QString::number(8000 + i)});
    SqlText all = StockDetail::categoryQuery(StockDetail::allCategories());
    all.add(QStringLiteral("order by id"));
    sp().open(all, Dataset::Fetch::OnDemand);
    QVERIFY(sp().hasUnreadRows());
    QVERIFY(!StockDetail::zeroShown(sp(), MayZero));
    QCOMPARE(m_db->db()
                 .scalar(QStringLiteral("select count(*) from sp where kcsl<>0 or kcje<>0"))
                 .toInt(),
             0);
}

// Refusals come in this order: a closed dataset (init leaves it closed), an empty result, then a
// setting that forbids zeroing. The last one must leave every row as it was.
void tst_StockDetail::zeroRefusals() {
    QCOMPARE(StockDetail::zeroShown(sp(), MayZero),
             Outcome(Refusal::warning(QStringLiteral("数据表未打开，请先查询！"))));
    sp().open(StockDetail::categoryQuery(QStringLiteral("无此类别")));
    QCOMPARE(StockDetail::zeroShown(sp(), MayZero),
             Outcome(Refusal::warning(QStringLiteral("没有数据可归零，请先查询！"))));
    sp().open(StockDetail::openingQuery());
    const QStringList before = products(m_db->db());
    QCOMPARE(StockDetail::zeroShown(sp(), QStringLiteral("不归零")),
             Outcome(Refusal::warning(QStringLiteral("你无权归零库存！"))));
    QCOMPARE(products(m_db->db()), before);
}

// The trigger aborts the update of 橙汁, the last 饮料 row by id. The DbError must leave a transaction
// depth of 0, so nothing stays open.
void tst_StockDetail::zeroFailureWritesNothing() {
    sp().open(StockDetail::categoryQuery(QStringLiteral("饮料")));
    const QStringList before = products(m_db->db());
    // The last run fails: the runs before it must not stay zeroed.
    m_db->db().exec(
        QStringLiteral("create temp trigger boom before update on sp when old.ppgg='橙汁' "
                       "begin select raise(abort,'磁盘已满'); end"));
    QVERIFY_THROWS_EXCEPTION(DbError, StockDetail::zeroShown(sp(), MayZero));
    QCOMPARE(products(m_db->db()), before);
    QCOMPARE(m_db->db().transactionDepth(), 0);
}

// Each case types a quantity for row 2, 雪碧 with 7 at 2.00. For example, 5 gives 12 and a value of
// 24.00. 0.125 counts as 0.12, giving 7.12 and 14.24. Zero, a lone point and empty text are all
// refused as 0, and the row is unchanged.
void tst_StockDetail::replenish_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("after"); // the 雪碧 row
    QTest::newRow("5 onto 7 at 2.00") << "5"
                                      << ""
                                      << "雪碧 瓶 12/2.00/24.00 饮料";
    QTest::newRow("more than two decimals rounded") << "0.125"
                                                    << ""
                                                    << "雪碧 瓶 7.12/2.00/14.24 饮料";
    QTest::newRow("0 refused") << "0"
                               << "补货数量不可为0！"
                               << "雪碧 瓶 7/2.00/14.00 饮料";
    QTest::newRow("lone point refused as 0") << "."
                                             << "补货数量不可为0！"
                                             << "雪碧 瓶 7/2.00/14.00 饮料";
    QTest::newRow("empty refused as 0") << ""
                                        << "补货数量不可为0！"
                                        << "雪碧 瓶 7/2.00/14.00 饮料";
}

// A refusal here is of kind Information. Afterwards the current row must still be 2 and show the
// stored quantity. The totals must equal the sums over the whole table, since the opening query
// lists every product.
void tst_StockDetail::replenish() {
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    sp().open(StockDetail::openingQuery());
    sp().setCurrentRow(2);
    const Outcome r = StockDetail::replenish(sp(), typed);
    if (refusal.isEmpty()) {
        QVERIFY(!r);
    } else {
        QVERIFY(r);
        QCOMPARE(r->text, refusal);
        QCOMPARE(r->kind, Refusal::Kind::Information);
    }
    QTEST(products(m_db->db()).at(2), "after");
    // The grid's row shows the stored stock, so the totals follow the change.
    QCOMPARE(sp().currentRow(), 2);
    QCOMPARE(sp().text(QStringLiteral("ppgg")), QStringLiteral("雪碧"));
    // The third space-separated part is "quantity/price/value"; its first slash part is the
    // quantity.
    const QString shown = products(m_db->db()).at(2).section(u' ', 2, 2);
    QCOMPARE(sp().money(QStringLiteral("kcsl")).toShortString(), shown.section(u'/', 0, 0));
    QCOMPARE(StockDetail::totalsOf(sp()).quantity.value(),
             std::optional(Money::fromRaw(
                 m_db->db().scalar(QStringLiteral("select sum(kcsl) from sp")).toLongLong())));
    QCOMPARE(StockDetail::totalsOf(sp()).value.value(),
             std::optional(Money::fromRaw(
                 m_db->db().scalar(QStringLiteral("select sum(kcje) from sp")).toLongLong())));
}

// 2 boxes at base 12 make 24 bottles. No 6901/可乐/瓶 product exists, so a new one is created with
// price 0.00 and category 未知. The source drops from 10 to 8, valued 8 × 24 = 192.00.
void tst_StockDetail::convertBoxesIntoPieces() {
    sp().open(StockDetail::openingQuery());
    sp().setCurrentRow(0); // 可乐, 10 boxes at 24.00
    Conversion c;
    c.txm = QStringLiteral("6901");
    c.ppgg = QStringLiteral("可乐");
    c.dw = QStringLiteral("瓶");
    c.base = QStringLiteral("12");
    c.quantity = QStringLiteral("2");
    QCOMPARE(StockDetail::convertedTotal(c.base, c.quantity), QStringLiteral("24.00"));
    QVERIFY(!StockDetail::convert(sp(), c));
    const QStringList after = products(m_db->db());
    QCOMPARE(after.at(0), QStringLiteral("可乐 箱 8/24.00/192.00 饮料"));
    QCOMPARE(after.last(), QStringLiteral("可乐 瓶 24/0.00/0.00 未知"));
    // The list shows the target's row.
    QCOMPARE(sp().count(), 1);
    QCOMPARE(sp().text(QStringLiteral("dw")), QStringLiteral("瓶"));
    QCOMPARE(sp().money(QStringLiteral("kcsl")), m("24"));
}

void tst_StockDetail::convertIntoExistingTarget() {
    sp().open(StockDetail::openingQuery());
    sp().setCurrentRow(0); // 可乐 箱 10 -> 雪碧 瓶 (any product with another unit)
    Conversion c{QStringLiteral("6902"), QStringLiteral("雪碧"), QStringLiteral("瓶"),
                 QStringLiteral("1.5"), QStringLiteral("0.333")};
    // An existing product matches, so no row is added and the table keeps five rows.
    QVERIFY(!StockDetail::convert(sp(), c));
    const QStringList after = products(m_db->db());
    // 0.333 is taken as 0.33; the total 1.5 x 0.33 = 0.495 as "0.00" gives 0.50.
    QCOMPARE(after.at(0), QStringLiteral("可乐 箱 9.67/24.00/232.08 饮料"));
    // 7 + 0.50 = 7.5, and at 2.00 that is valued 15.00; the source is 10 - 0.33 = 9.67, and 9.67 ×
    // 24 = 232.08.
    QCOMPARE(after.at(2), QStringLiteral("雪碧 瓶 7.5/2.00/15.00 饮料"));
    QCOMPARE(after.size(), 5);
}

// Each case names the refusal text and the field the refusal points at. The unit is compared after
// trimming, and a quantity of 0.001 is below two decimals and counts as 0.
void tst_StockDetail::convertRefusals_data() {
    QTest::addColumn<QString>("ppgg");
    QTest::addColumn<QString>("dw");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("no target") << ""
                               << ""
                               << "12"
                               << "2"
                               << "换算商品不可为空！"
                               << "Edit5";
    QTest::newRow("same unit, other product") << "饼干"
                                              << "箱"
                                              << "12"
                                              << "2"
                                              << "计量单位相同，不可转换！"
                                              << "Edit3";
    QTest::newRow("same unit after trimming") << "可乐"
                                              << " 箱 "
                                              << "12"
                                              << "2"
                                              << "计量单位相同，不可转换！"
                                              << "Edit3";
    QTest::newRow("base 0") << "可乐"
                            << "瓶"
                            << "0"
                            << "2"
                            << "换算基数不可为0！"
                            << "Edit8";
    QTest::newRow("base not a number") << "可乐"
                                       << "瓶"
                                       << "."
                                       << "2"
                                       << "换算基数不可为0！"
                                       << "Edit8";
    QTest::newRow("quantity 0") << "可乐"
                                << "瓶"
                                << "12"
                                << "0.001"
                                << "换算数量不可为0！"
                                << "Edit9";
}

// The source code is 6901 for every case. A refusal must write nothing and keep all five rows
// listed.
void tst_StockDetail::convertRefusals() {
    QFETCH(QString, ppgg);
    QFETCH(QString, dw);
    QFETCH(QString, base);
    QFETCH(QString, quantity);
    sp().open(StockDetail::openingQuery());
    const QStringList before = products(m_db->db());
    const Outcome r =
        StockDetail::convert(sp(), {QStringLiteral("6901"), ppgg, dw, base, quantity});
    QVERIFY(r);
    QTEST(r->text, "text");
    QTEST(r->field, "field");
    QCOMPARE(products(m_db->db()), before);
    QCOMPARE(sp().count(), 5);
}

// 可乐 瓶 does not exist yet, so the conversion has to insert it, and the trigger aborts that insert.
// The listed current row must still read 10, not the lowered value.
void tst_StockDetail::convertFailureWritesNothing() {
    sp().open(StockDetail::openingQuery());
    const QStringList before = products(m_db->db());
    // The source is lowered first; creating the target then fails.
    m_db->db().exec(QStringLiteral("create temp trigger boom before insert on sp "
                                   "begin select raise(abort,'磁盘已满'); end"));
    QVERIFY_THROWS_EXCEPTION(
        DbError, StockDetail::convert(sp(), {QStringLiteral("6901"), QStringLiteral("可乐"),
                                             QStringLiteral("瓶"), QStringLiteral("12"),
                                             QStringLiteral("2")}));
    QCOMPARE(products(m_db->db()), before);
    QCOMPARE(sp().count(), 5);
    QCOMPARE(sp().money(QStringLiteral("kcsl")), m("10"));
}

// Each operation must change only the selected row, index 5, and not the first row that shares its
// key.
void tst_StockDetail::actOnTheSelectedRowOfASharedKey() {
    // A second row with the stock key of 雪碧 (editing a product may make one).
    add(m_db->db(), "饮料", "6902", "雪碧", "瓶", "4", "3");
    sp().open(StockDetail::openingQuery());
    sp().setCurrentRow(5);
    // 4 + 3 = 7 at 3.00 gives 21.00 on row 5. Row 2 still reads 7 both in the table and in the
    // dataset.
    QVERIFY(!StockDetail::replenish(sp(), QStringLiteral("3")));
    QStringList after = products(m_db->db());
    QCOMPARE(after.at(2), QStringLiteral("雪碧 瓶 7/2.00/14.00 饮料"));
    QCOMPARE(after.at(5), QStringLiteral("雪碧 瓶 7/3.00/21.00 饮料"));
    QCOMPARE(sp().currentRow(), 5);
    QCOMPARE(sp().money(QStringLiteral("kcsl")), m("7"));
    QCOMPARE(sp().money(QStringLiteral("kcje")), m("21"));
    QCOMPARE(sp().money(2, sp().fieldIndex(QStringLiteral("kcsl"))), m("7"));

    // The conversion's source is the selected row too.
    sp().setCurrentRow(5);
    // 2 bottles at base 0.5 make 1 box. Row 5 drops to 5 (15.00), and a new 雪碧 箱 row appears with
    // category 未知.
    QVERIFY(!StockDetail::convert(sp(), {QStringLiteral("6902"), QStringLiteral("雪碧"),
                                         QStringLiteral("箱"), QStringLiteral("0.5"),
                                         QStringLiteral("2")}));
    after = products(m_db->db());
    QCOMPARE(after.at(2), QStringLiteral("雪碧 瓶 7/2.00/14.00 饮料"));
    QCOMPARE(after.at(5), QStringLiteral("雪碧 瓶 5/3.00/15.00 饮料"));
    QCOMPARE(after.at(6), QStringLiteral("雪碧 箱 1/0.00/0.00 未知"));
}

// Each setting is enabled only by its own exact text. A value of 12.50 is shown as "12.5" when
// prices are shown, and as empty text otherwise.
void tst_StockDetail::settings() {
    QVERIFY(StockDetail::mayZero(QStringLiteral("归零")));
    QVERIFY(!StockDetail::mayZero(QStringLiteral("不归零")));
    QVERIFY(StockDetail::showsPrices(QStringLiteral("显示价格")));
    QVERIFY(!StockDetail::showsPrices(QStringLiteral("不显价格")));
    QCOMPARE(StockDetail::valueTotalText(m("12.50"), QStringLiteral("显示价格")),
             QStringLiteral("12.5"));
    QCOMPARE(StockDetail::valueTotalText(m("12.50"), QStringLiteral("不显价格")), QString());
}

QTEST_MAIN(tst_StockDetail)
#include "tst_stockdetail.moc"
