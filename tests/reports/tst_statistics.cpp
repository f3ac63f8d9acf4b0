// Sales detail, sales and purchase statistics and employee commission against small hand-made
// sets of posted lines.
#include "data/DM1.h"
#include "reports/Commission.h"
#include "reports/SalesDetail.h"
#include "reports/Statistics.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QTest>

namespace {

// One posted sales line as text; the money fields are parsed with m().
struct SaleLine {
    const char* rq;
    const char* txm;
    const char* ppgg;
    const char* dw;
    const char* sl;
    const char* je;
    const char* cbje;
    const char* hybm;
    const char* jsr;
};

void addSale(Database& db, const SaleLine& l) {
    // The price is derived as je / sl, so 3 units for 7.5 store 2.5. A zero quantity stores a zero
    // price instead of dividing. Gross profit is je minus cbje.
    const Money sl = m(l.sl), je = m(l.je), cb = m(l.cbje);
    db.exec(
        QStringLiteral("insert into xsfx (dh,rq,txm,ppgg,dw,sl,jg,je,cbje,maoli,hybm,hymc,jsr,bz) "
                       "values ('XS',?,?,?,?,?,?,?,?,?,?,'',?,'')"),
        {QString::fromUtf8(l.rq), QString::fromUtf8(l.txm), QString::fromUtf8(l.ppgg),
         QString::fromUtf8(l.dw), QVariant::fromValue(sl),
         QVariant::fromValue(sl.isZero() ? Money() : je / sl), QVariant::fromValue(je),
         QVariant::fromValue(cb), QVariant::fromValue(je - cb), QString::fromUtf8(l.hybm),
         QString::fromUtf8(l.jsr)});
}

// Cola sold to member 001 and partly returned, sold to walk-in customers (card 0) with biscuits,
// and biscuits sold in April.
void addSales(Database& db) {
    // In May, A01 nets 3 - 1 + 2 = 4 units for 7.5 - 2.5 + 5 = 10, with cost 6. B02 adds 1 unit
    // for 10 in May and again in April.
    addSale(db, {"2010-05-01", "A01", "可乐", "瓶", "3", "7.5", "4.5", "001", "张三"});
    addSale(db, {"2010-05-02", "A01", "可乐", "瓶", "-1", "-2.5", "-1.5", "001", "张三"});
    addSale(db, {"2010-05-03", "A01", "可乐", "瓶", "2", "5", "3", "0", "李四"});
    addSale(db, {"2010-05-03", "B02", "饼干", "包", "1", "10", "6", "0", "李四"});
    addSale(db, {"2010-04-01", "B02", "饼干", "包", "1", "10", "6", "002", "张三"});
}

// The date range 2010-05-01 to 05-04 is always filled but only applies when dateRangeOn is set.
// The second value is the party condition and the last three are empty.
ListQuery::Input input(const QString& type = QStringLiteral("全部"), const QString& party = {},
                       bool mayOnly = false) {
    ListQuery::Input in;
    in.values = {type, party, QString(), QString(), QString()};
    in.dateRangeOn = mayOnly;
    in.from = QDate(2010, 5, 1);
    in.to = QDate(2010, 5, 4);
    return in;
}

// Each result row as "fenzu|txm|zsl|zje[|zcb|zmaoli]".
QStringList rowsOf(Dataset& ds) {
    // Fields the result lacks are skipped. Ungrouped rows therefore have no group value, and
    // purchase rows end at the amount.
    QStringList out;
    const QStringList fields = {"fenzu", "txm", "zsl", "zje", "zcb", "zmaoli"};
    for (int r = 0; r < ds.count(); ++r) {
        QStringList cells;
        for (const QString& f : fields) {
            const int c = ds.fieldIndex(f);
            if (c >= 0)
                cells << ds.text(r, c);
        }
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

class TestStatistics : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void salesStatistics_data();
    void salesStatistics();
    void salesDetailBehindARow_data();
    void salesDetailBehindARow();
    void salesDetailQueryAndTotals();
    void typedQuotesAreValues();
    void purchaseStatistics();
    void commission();
    void commissionConditions();
};

void TestStatistics::salesStatistics_data() {
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("mayOnly");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("groupTitle");
    using G = Statistics::Grouping;
    // The return nets into A01's May row: 3 - 1 + 2 units.
    QTest::newRow("ungrouped, May: sold and returned net to one row")
        << int(G::None) << "全部" << true
        << QStringList{"A01|4.00|10.00|6.00|4.00", "B02|1.00|10.00|6.00|4.00"} << "分组";
    QTest::newRow("ungrouped, all dates")
        << int(G::None) << "全部" << false
        << QStringList{"A01|4.00|10.00|6.00|4.00", "B02|2.00|20.00|12.00|8.00"} << "分组";
    // Member 001's A01 row is 3 - 1 = 2 units for 7.5 - 2.5 = 5.
    QTest::newRow("by member: walk-in customers under card 0")
        << int(G::Party) << "全部" << true
        << QStringList{"0|A01|2.00|5.00|3.00|2.00", "0|B02|1.00|10.00|6.00|4.00",
                       "001|A01|2.00|5.00|3.00|2.00"}
        << "会员卡号";
    // Over all dates, 张三 has the net A01 sale and the April biscuits, and 李四 has the May 3 lines.
    QTest::newRow("by employee") << int(G::Employee) << "全部" << false
                                 << QStringList{"张三|A01|2.00|5.00|3.00|2.00",
                                                "张三|B02|1.00|10.00|6.00|4.00",
                                                "李四|A01|2.00|5.00|3.00|2.00",
                                                "李四|B02|1.00|10.00|6.00|4.00"}
                                 << "经办人";
    // 退货 keeps only the -1 line. Its profit is -2.5 - -1.5 = -1.
    QTest::newRow("returns only") << int(G::None) << "退货" << false
                                  << QStringList{"A01|-1.00|-2.50|-1.50|-1.00"} << "分组";
    // 销货 drops the return: A01 is 3 + 2 units for 7.5 + 5.
    QTest::newRow("sales only") << int(G::None) << "销货" << true
                                << QStringList{"A01|5.00|12.50|7.50|5.00",
                                               "B02|1.00|10.00|6.00|4.00"}
                                << "分组";
}

void TestStatistics::salesStatistics() {
    QFETCH(int, grouping);
    QFETCH(QString, type);
    QFETCH(bool, mayOnly);
    QFETCH(QStringList, rows);
    QFETCH(QString, groupTitle);
    TestDatabase t;
    addSales(t.db());
    const auto g = Statistics::Grouping(grouping);
    Dataset& ds = *t.dm().AQxstj1;
    ds.open(Statistics::run(Statistics::Source::Sales, g, input(type, {}, mayOnly)));
    QStringList got = rowsOf(ds);
    // The engine orders only by the group value; compare the rows within a group as a set.
    got.sort();
    rows.sort();
    QCOMPARE(got, rows);
    QCOMPARE(Statistics::groupTitle(Statistics::Source::Sales, g), groupTitle);
    // Sums zsl over the shown rows, so the quantity total must equal the rows' own sum.
    Money q;
    for (int r = 0; r < ds.count(); ++r)
        q += ds.money(r, ds.fieldIndex("zsl"));
    QCOMPARE(Statistics::totalsOf(ds).quantity.value(), std::optional(q));
}

void TestStatistics::salesDetailBehindARow_data() {
    QTest::addColumn<int>("grouping");
    QTest::addColumn<QString>("fenzu");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("quantity");
    using G = Statistics::Grouping;
    // The run's conditions (May only) never narrow the detail.
    QTest::newRow("ungrouped: every line of the product") << int(G::None) << "" << 2 << "2";
    // Only the April line carries card 002.
    QTest::newRow("member 002, over all dates") << int(G::Party) << "002" << 1 << "1";
    // Card 0 holds only the May 3 biscuits.
    QTest::newRow("walk-in customers") << int(G::Party) << "0" << 1 << "1";
    // 张三's only biscuit line is the April one; 李四's May line is left out.
    QTest::newRow("employee 张三, April included") << int(G::Employee) << "张三" << 1 << "1";
}

void TestStatistics::salesDetailBehindARow() {
    QFETCH(int, grouping);
    QFETCH(QString, fenzu);
    QFETCH(int, lines);
    QFETCH(QString, quantity);
    TestDatabase t;
    addSales(t.db());
    const SqlText q = Statistics::detail(
        Statistics::Source::Sales, Statistics::Grouping(grouping),
        {QStringLiteral("B02"), QStringLiteral("饼干"), QStringLiteral("包"), fenzu});
    Dataset& xsfx = *t.dm().AQxsfx1;
    xsfx.open(q);
    QCOMPARE(xsfx.count(), lines);
    QCOMPARE(SalesDetail::totals(t.db(), q).sl.value(), std::optional(Money::fromString(quantity)));
}

void TestStatistics::salesDetailQueryAndTotals() {
    TestDatabase t;
    addSales(t.db());
    Dataset& xsfx = *t.dm().AQxsfx1;
    ListQuery::Input in;
    // With the type 退货 and A0 as the third value, only the A01 return line is left.
    in.values = {QStringLiteral("退货"), QString(), QStringLiteral("A0"), QString(), QString()};
    const SqlText q = SalesDetail::lines(in);
    xsfx.open(q);
    QCOMPARE(xsfx.count(), 1);
    const SalesDetail::Totals s = SalesDetail::totals(t.db(), q);
    QCOMPARE(s.sl.value(), std::optional(m("-1")));
    QCOMPARE(s.je.value(), std::optional(m("-2.5")));
    QCOMPARE(s.cbje.value(), std::optional(m("-1.5")));
    // Profit of the return: -2.5 minus -1.5.
    QCOMPARE(s.maoli.value(), std::optional(m("-1")));

    // Today (2010-05-04) has no lines: the list opens empty with zero totals.
    xsfx.open(SalesDetail::todaysLines());
    QCOMPARE(xsfx.count(), 0);
    QCOMPARE(SalesDetail::totals(t.db(), SalesDetail::todaysLines()).je.value(),
             std::optional(Money()));
}

void TestStatistics::typedQuotesAreValues() {
    TestDatabase t;
    addSales(t.db());
    // Quotes in the code, name and card must be matched as characters.
    addSale(t.db(), {"2010-05-03", "C'3", "O'Brien", "个", "1", "1", "0", "0'1", "李四"});
    Dataset& ds = *t.dm().AQxstj1;
    ds.open(Statistics::run(Statistics::Source::Sales, Statistics::Grouping::Party,
                            input(QStringLiteral("全部"), QStringLiteral("0'"))));
    QCOMPARE(rowsOf(ds), QStringList{"0'1|C'3|1.00|1.00|0.00|1.00"});
    t.dm().AQxsfx1->open(Statistics::detail(Statistics::Source::Sales, Statistics::Grouping::Party,
                                            Statistics::currentKey(ds)));
    QCOMPARE(t.dm().AQxsfx1->count(), 1);
}

void TestStatistics::purchaseStatistics() {
    TestDatabase t;
    Database& db = t.db();
    const auto add = [&db](const char* rq, const char* ghs, const char* sl, const char* je) {
        // Each purchase line is entered as audited, at price 2 and by employee 王五.
        db.exec(QStringLiteral("insert into cgfx (rq,ghs,txm,ppgg,dw,sl,jg,je,jsr,shbj) "
                               "values (?,?,'A01','可乐','瓶',?,2,?,'王五','已审核')"),
                {QString::fromLatin1(rq), QString::fromUtf8(ghs), QVariant::fromValue(m(sl)),
                 QVariant::fromValue(m(je))});
    };
    add("2010-05-01", "甲厂", "10", "20");
    add("2010-05-02", "甲厂", "-2", "-4");
    add("2010-03-01", "乙厂", "5", "10");

    Dataset& ds = *t.dm().AQcgtj1;
    ds.open(Statistics::run(Statistics::Source::Purchases, Statistics::Grouping::Party, input()));
    // 甲厂 nets 10 - 2 units for 20 - 4; 乙厂's March line counts because no date range is set. Rows
    // come in group order, with 乙厂 first.
    QCOMPARE(rowsOf(ds), (QStringList{"乙厂|A01|5.00|10.00", "甲厂|A01|8.00|16.00"}));
    QCOMPARE(Statistics::groupTitle(Statistics::Source::Purchases, Statistics::Grouping::Party),
             QStringLiteral("厂商"));
    const Statistics::Totals tot = Statistics::totalsOf(ds);
    QCOMPARE(tot.quantity.value(), std::optional(m("13")));
    // All suppliers: 5 + 8 units and 10 + 16.
    QCOMPARE(tot.amount.value(), std::optional(m("26")));

    ds.open(Statistics::run(Statistics::Source::Purchases, Statistics::Grouping::None,
                            input(QStringLiteral("进货"), {}, true)));
    // 进货 within May keeps only the 10-unit line.
    QCOMPARE(rowsOf(ds), QStringList{"A01|10.00|20.00"});

    // 明细 of the supplier row 甲厂: its purchase and its return, whatever the run's dates.
    ds.open(Statistics::run(Statistics::Source::Purchases, Statistics::Grouping::Party, input()));
    // Row 1 is 甲厂, following the order checked above.
    ds.setCurrentRow(1);
    Dataset& cgfx = *t.dm().AQcgfx1;
    cgfx.open(Statistics::detail(Statistics::Source::Purchases, Statistics::Grouping::Party,
                                 Statistics::currentKey(ds)));
    QCOMPARE(cgfx.count(), 2);
}

// Lines of 王五 earn on cola (slt 0.5, jet 0.02); 赵六 sold a product renamed since; 孙七 sold a
// product whose stock key two product rows share; 周八 sold cola and took one back.
void TestStatistics::commission() {
    TestDatabase t;
    Database& db = t.db();
    const auto product = [&db](const char* txm, const char* ppgg, const char* slt,
                               const char* jet) {
        db.exec(
            QStringLiteral(
                "insert into sp (lb,txm,ppgg,dw,slt,jet,ztbj) values ('饮料',?,?,'瓶',?,?,'打折')"),
            {QString::fromUtf8(txm), QString::fromUtf8(ppgg), QVariant::fromValue(m(slt)),
             QVariant::fromValue(m(jet))});
    };
    // A01 earns 0.5 per unit and 0.02 of the amount. D04 is entered twice under the same code.
    product("A01", "可乐", "0.5", "0.02");
    product("C03", "新名", "1", "0.1");
    product("D04", "雪碧", "1", "0");
    product("D04", "雪碧", "1", "0");
    addSale(db, {"2010-05-01", "A01", "可乐", "瓶", "3", "30", "0", "0", "王五"});
    // This line keeps the old name 旧名 while the product is now 新名, and 赵六 gets no row.
    addSale(db, {"2010-05-01", "C03", "旧名", "瓶", "3", "30", "0", "0", "赵六"});
    addSale(db, {"2010-05-01", "D04", "雪碧", "瓶", "1", "10", "0", "0", "孙七"});
    addSale(db, {"2010-05-01", "A01", "可乐", "瓶", "3", "30", "0", "0", "周八"});
    // 周八 nets 3 - 1 = 2 units for 20, giving 1.00 + 0.40.
    addSale(db, {"2010-05-02", "A01", "可乐", "瓶", "-1", "-10", "0", "0", "周八"});

    Dataset& ds = *t.dm().AQxstj2;
    ds.open(Commission::query({}));
    QStringList got;
    for (int r = 0; r < ds.count(); ++r)
        got << QStringList{ds.text(r, ds.fieldIndex("yuangong")), ds.text(r, ds.fieldIndex("sltc")),
                           ds.text(r, ds.fieldIndex("jetc")), ds.text(r, ds.fieldIndex("ztc"))}
                   .join(u'|');
    got.sort();
    // 王五 earns 3 × 0.5 and 30 × 0.02. 孙七's single unit at 1 gives 2.00 because both D04 rows match
    // it.
    QStringList expected{"王五|1.50|0.60|2.10", "孙七|2.00|0.00|2.00", "周八|1.00|0.40|1.40"};
    expected.sort();
    QCOMPARE(got, expected);
    const Commission::Totals tot = Commission::totalsOf(ds);
    QCOMPARE(tot.sltc.value(), std::optional(m("4.5")));
    QCOMPARE(tot.jetc.value(), std::optional(m("1")));
    // 2.10 + 2.00 + 1.40.
    QCOMPARE(tot.ztc.value(), std::optional(m("5.5")));
}

void TestStatistics::commissionConditions() {
    TestDatabase t;
    Database& db = t.db();
    db.exec(QStringLiteral(
                "insert into sp (lb,txm,ppgg,dw,slt,jet) values ('饮料','A01','可乐','瓶',?,?)"),
            {QVariant::fromValue(m("0.5")), QVariant::fromValue(m("0.02"))});
    // 王五 sells 3 units on May 1 and 1 unit on April 30; 王小五 sells on May 4.
    addSale(db, {"2010-05-01", "A01", "可乐", "瓶", "3", "30", "0", "0", "王五"});
    addSale(db, {"2010-04-30", "A01", "可乐", "瓶", "1", "10", "0", "0", "王五"});
    addSale(db, {"2010-05-04", "A01", "可乐", "瓶", "1", "10", "0", "0", "王小五"});

    Dataset& ds = *t.dm().AQxstj2;
    // The arguments are the name text, the date switch and the range. 王 with May selects 王五's May
    // 1 line and 王小五: 2.10 + 0.70 = 2.8.
    ds.open(Commission::query({QStringLiteral("王"), true, QDate(2010, 5, 1), QDate(2010, 5, 4)}));
    QCOMPARE(ds.count(), 2);
    QCOMPARE(Commission::totalsOf(ds).ztc.value(), std::optional(m("2.8")));
    // A typed quote is matched as a character and finds no employee.
    ds.open(Commission::query({QStringLiteral("五'"), false, {}, {}}));
    QCOMPARE(ds.count(), 0);
    // Without dates, 王五 covers both of his lines, 4 units for 40: 2 + 0.8. 王小五 does not match.
    ds.open(Commission::query({QStringLiteral("王五"), false, {}, {}}));
    QCOMPARE(ds.count(), 1);
    QCOMPARE(ds.money("ztc"), m("2.8"));
}

// Only data modules and queries are used, so no widget application is started.
QTEST_GUILESS_MAIN(TestStatistics)
#include "tst_statistics.moc"
