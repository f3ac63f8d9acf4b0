/*
 * Exercises the stock-line workflow against a fresh test database: saving purchase, stock-in and
 * stock-out entries, un-auditing and modifying them, and checking how the sp stock row, the book's
 * record table and its list dataset change. Every test starts from one product, keyed by code,
 * name and unit, holding 10 units at 3.00 worth 30.00. The helpers build entries, map a book name
 * to its book and dataset, and read stock or whole tables back as strings, so expectations compare
 * as text. Purchases follow the average-cost rule, while stock-in and stock-out keep the unit cost
 * fixed.
 */
#include "data/DM1.h"
#include "lists/ListQuery.h"
#include "stock/StockLines.h"
#include "stock/StockTypes.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QTest>

using StockLines::Book;
using StockLines::Entry;
using StockLines::Mode;

namespace {

// A product's stock as "kcsl/kcjg/kcje/lb" for every row of the key, in entry order.
QStringList stock(Database& db, const QString& txm, const QString& ppgg, const QString& dw) {
    QStringList out;
    // Money is read from its raw integer and formatted, with the quantity in short form and the
    // cost and value to two decimals. Ordering by id puts the first inserted row first, so a
    // duplicate key shows up as a second entry in the list.
    for (const QVariantList& r : db.rows(QStringLiteral("select kcsl,kcjg,kcje,lb from sp where "
                                                        "txm=? and ppgg=? and dw=? order by id"),
                                         {txm, ppgg, dw}))
        out << QStringLiteral("%1/%2/%3/%4")
                   .arg(Money::fromRaw(r[0].toLongLong()).toShortString(),
                        Money::fromRaw(r[1].toLongLong()).toFixed2(),
                        Money::fromRaw(r[2].toLongLong()).toFixed2(), r[3].toString());
    return out;
}

void addProduct(Database& db, const QString& txm, const QString& ppgg, const QString& dw,
                const char* kcsl, const char* kcjg, const char* kcje) {
    // The three stock figures go through moneyValue so text like "30" is stored in the database's
    // raw money form. The category 文具 distinguishes seeded rows from the 未知 rows that a movement
    // creates when no key matches.
    insertRow(db, QStringLiteral("sp"),
              {{QStringLiteral("lb"), QStringLiteral("文具")},
               {QStringLiteral("txm"), txm},
               {QStringLiteral("ppgg"), ppgg},
               {QStringLiteral("dw"), dw},
               {QStringLiteral("jj"), 0},
               {QStringLiteral("kcsl"), moneyValue(kcsl)},
               {QStringLiteral("kcjg"), moneyValue(kcjg)},
               {QStringLiteral("kcje"), moneyValue(kcje)},
               {QStringLiteral("ztbj"), QStringLiteral("打折")}});
}

const QString Code = QStringLiteral("6901");
const QString Pen = QStringLiteral("钢笔");
const QString Unit = QStringLiteral("支");

// Builds an entry for the default product with a fixed date, party, handler and remark. The amount
// is derived from price and quantity by amountText, so line("2", "5") carries an amount of 10.
Entry line(const char* price, const char* quantity, const QString& name = Pen) {
    Entry e;
    e.rq = QStringLiteral("2010-05-04");
    e.party = QStringLiteral("晨光文具");
    e.jsr = QStringLiteral("张三");
    e.txm = Code;
    e.ppgg = name;
    e.dw = Unit;
    e.jg = QString::fromUtf8(price);
    e.sl = QString::fromUtf8(quantity);
    e.je = StockLines::amountText(e.jg, e.sl);
    e.bz = QStringLiteral("备注");
    return e;
}

// Picks the list dataset by the identity of the book object, not by comparing its contents. Any
// book other than purchases or stock-in falls through to the stock-out dataset.
Dataset& datasetOf(TDM1& dm, const Book& book) {
    if (&book == &StockLines::purchases())
        return *dm.AQcgfx1;
    if (&book == &StockLines::stockIn())
        return *dm.AQrkfx1;
    return *dm.AQckfx1;
}

// Maps a table name from the data rows to its book; an unrecognised name also yields stock-out.
const Book& bookNamed(const QString& name) {
    if (name == QLatin1String("cgfx"))
        return StockLines::purchases();
    if (name == QLatin1String("rkfx"))
        return StockLines::stockIn();
    return StockLines::stockOut();
}

// Every table a save touches, whole, to compare before and after.
QString snapshot(Database& db) {
    QString out;
    for (const char* t : {"sp", "cgfx", "rkfx", "ckfx"})
        for (const QVariantList& r :
             db.rows(QStringLiteral("select * from %1 order by id").arg(QString::fromLatin1(t)))) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            // Each row becomes table:cell|cell|..., so comparing two dumps detects any inserted,
            // deleted or changed row in the four tables.
            out += QString::fromLatin1(t) + u':' + cells.join(u'|') + u'\n';
        }
    return out;
}

} // namespace

class tst_StockLines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void purchaseSaveWritesRecordAndAverageCost();
    void normalisation_data();
    void normalisation();
    void saveRefusals_data();
    void saveRefusals();
    void reverseAuditThenModifyRestoresStock();
    void reverseAuditOfRenamedProductCreatesUnknownRow();
    void deleteKeepsStock();
    void quoteInNamesIsAnOrdinaryName();
    void fixedCostLines_data();
    void fixedCostLines();
    void failureLeavesEveryTableAsBefore_data();
    void failureLeavesEveryTableAsBefore();
    void queryConditions_data();
    void queryConditions();
    void stockTypes_data();
    void stockTypes();

private:
    std::unique_ptr<TestDatabase> m_db;
};

// Runs before each test function and each data row: a new TestDatabase plus the single product 10
// @ 3.00 = 30.00 that every expected stock string starts from.
void tst_StockLines::init() {
    m_db = std::make_unique<TestDatabase>();
    addProduct(m_db->db(), Code, Pen, Unit, "10", "3", "30");
}

// Dropping the database after each run keeps rows written by one case out of the next.
void tst_StockLines::cleanup() { m_db.reset(); }

void tst_StockLines::purchaseSaveWritesRecordAndAverageCost() {
    Dataset& cgfx = *m_db->dm().AQcgfx1;
    // save returns an empty Outcome on success, hence the negation. A purchase of 5 at 2 (amount
    // 10) into 10 @ 3 = 30 gives 15 units worth 40, and 40 / 15 = 2.666… is stored as 2.67.
    QVERIFY(!StockLines::save(cgfx, StockLines::purchases(), line("2", "5"), Mode::New));
    QCOMPARE(stock(m_db->db(), Code, Pen, Unit), QStringList{"15/2.67/40.00/文具"});
    // The list's dataset shows the new row as current, audited, with every box written.
    QVERIFY(cgfx.isOpen());
    QCOMPARE(cgfx.count(), 1);
    QCOMPARE(cgfx.text(QStringLiteral("shbj")), QStringLiteral("已审核"));
    QCOMPARE(cgfx.text(QStringLiteral("rq")), QStringLiteral("2010-05-04"));
    QCOMPARE(cgfx.text(QStringLiteral("ghs")), QStringLiteral("晨光文具"));
    QCOMPARE(cgfx.text(QStringLiteral("jsr")), QStringLiteral("张三"));
    QCOMPARE(cgfx.text(QStringLiteral("bz")), QStringLiteral("备注"));
    QCOMPARE(cgfx.money(QStringLiteral("je")), m("10"));

    // A return to exactly 0 keeps the unit cost; the totals follow the rows.
    QVERIFY(!StockLines::save(cgfx, StockLines::purchases(), line("3", "-15"), Mode::New));
    // 15 - 15 = 0 units: the value goes to 0.00 and the cost stays 2.67 instead of being
    // recomputed from the -45 movement.
    QCOMPARE(stock(m_db->db(), Code, Pen, Unit), QStringList{"0/2.67/0.00/文具"});
    // Totals come from the dataset's rows, not from stock: quantities 5 + (-15) = -10 and amounts
    // 10 + (-45) = -35.
    const StockLines::Totals totals = StockLines::totalsOf(cgfx);
    QCOMPARE(totals.quantity.value(), std::optional(m("-10")));
    QCOMPARE(totals.amount.value(), std::optional(m("-35")));
}

void tst_StockLines::normalisation_data() {
    QTest::addColumn<QString>("jg");
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QString>("je"); // the amount box before the save
    QTest::addColumn<QString>("expJg");
    QTest::addColumn<QString>("expSl");
    QTest::addColumn<QString>("expJe");
    QTest::newRow("price 3.456 rounds and recomputes") << "3.456"
                                                       << "2"
                                                       << "6.91"
                                                       << "3.46"
                                                       << "2"
                                                       << "6.92";
    // 0.125 is a tie, so the price rounds to the even digit, 0.12, not 0.13.
    QTest::newRow("half to even on the typed digits") << "0.125"
                                                      << "1"
                                                      << "0.12"
                                                      << "0.12"
                                                      << "1"
                                                      << "0.12";
    QTest::newRow("quantity of only minus is 0") << "2"
                                                 << "-"
                                                 << "0"
                                                 << "2"
                                                 << "0"
                                                 << "0";
    QTest::newRow("lone point is 0") << "."
                                     << "3"
                                     << "0"
                                     << "0"
                                     << "3"
                                     << "0.00";
    QTest::newRow("minus point is 0") << "2"
                                      << "-."
                                      << "0"
                                      << "2"
                                      << "0"
                                      << "0.00";
    QTest::newRow("two decimals stay as typed") << "2.5"
                                                << "-1.25"
                                                << "-3.13"
                                                << "2.5"
                                                << "-1.25"
                                                << "-3.13";
    QTest::newRow("stored amount kept when nothing is rewritten") << "2"
                                                                  << "3"
                                                                  << "5.99"
                                                                  << "2"
                                                                  << "3"
                                                                  << "5.99";
}

// Starts from the default entry and replaces only the three boxes under test, then checks that
// normalise rewrote them in place.
void tst_StockLines::normalisation() {
    QFETCH(QString, jg);
    QFETCH(QString, sl);
    QFETCH(QString, je);
    Entry e = line("0", "0");
    e.jg = jg;
    e.sl = sl;
    e.je = je;
    StockLines::normalise(e);
    QTEST(e.jg, "expJg");
    QTEST(e.sl, "expSl");
    QTEST(e.je, "expJe");
}

// The blank column is a small encoding read by saveRefusals. A leading = sets the quantity to the
// rest, a party prefix sets the party to whatever follows (empty or a single space), jsr clears
// the handler, and anything else clears the product name. The field column is the box the refusal
// points at, which for a missing name is txm.
void tst_StockLines::saveRefusals_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("blank"); // the box left empty, or the quantity typed
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::newRow("no supplier") << "cgfx"
                                 << "party"
                                 << "厂商不可为空！"
                                 << "party";
    QTest::newRow("supplier of spaces") << "cgfx"
                                        << "party "
                                        << "厂商不可为空！"
                                        << "party";
    QTest::newRow("no stock-in type") << "rkfx"
                                      << "party"
                                      << "入库类型不可为空！"
                                      << "party";
    QTest::newRow("no stock-out type") << "ckfx"
                                       << "party"
                                       << "出库类型不可为空！"
                                       << "party";
    QTest::newRow("no handler") << "cgfx"
                                << "jsr"
                                << "经办人不可为空！"
                                << "jsr";
    QTest::newRow("no product") << "rkfx"
                                << "ppgg"
                                << "商品不可为空！"
                                << "txm";
    QTest::newRow("quantity 0") << "cgfx"
                                << "=0"
                                << "数量不可为0！"
                                << "sl";
    QTest::newRow("quantity only minus") << "cgfx"
                                         << "=-"
                                         << "数量不可为0！"
                                         << "sl";
    QTest::newRow("quantity lone point") << "ckfx"
                                         << "=."
                                         << "数量不可为0！"
                                         << "sl";
    QTest::newRow("quantity minus point") << "cgfx"
                                          << "=-."
                                          << "数量不可为0！"
                                          << "sl";
    // 0.004 rounds to 0 at two places, so it is refused exactly like a typed 0.
    QTest::newRow("quantity rounds to 0") << "cgfx"
                                          << "=0.004"
                                          << "数量不可为0！"
                                          << "sl";
}

void tst_StockLines::saveRefusals() {
    QFETCH(QString, book);
    QFETCH(QString, blank);
    Entry e = line("2", "5");
    if (blank.startsWith(u'='))
        e.sl = blank.mid(1);
    else if (blank.startsWith(QLatin1String("party")))
        e.party = blank.mid(5);
    else if (blank == QLatin1String("jsr"))
        e.jsr.clear();
    else
        e.ppgg.clear();
    // A refusal must leave every table unchanged, so the whole database is dumped before the save
    // and compared after it.
    const QString before = snapshot(m_db->db());
    const Outcome r =
        StockLines::save(datasetOf(m_db->dm(), bookNamed(book)), bookNamed(book), e, Mode::New);
    // A refusal comes back as a non-empty Outcome of kind Information, carrying the message and
    // the box to focus.
    QVERIFY(r);
    QTEST(r->text, "text");
    QTEST(r->field, "field");
    QCOMPARE(r->kind, Refusal::Kind::Information);
    QCOMPARE(snapshot(m_db->db()), before);
}

void tst_StockLines::reverseAuditThenModifyRestoresStock() {
    Dataset& cgfx = *m_db->dm().AQcgfx1;
    const Book& book = StockLines::purchases();
    QVERIFY(!StockLines::save(cgfx, book, line("2", "5"), Mode::New));
    // A saved row is audited, so a modify request is refused with a warning until the row is
    // un-audited.
    QCOMPARE(StockLines::checkModify(cgfx),
             Outcome(Refusal::warning(QStringLiteral("审核数据不可修改，请先反审！"))));

    // Un-auditing takes the purchase back out: 15 units worth 40 minus 5 units worth 10 returns to
    // exactly 10 @ 3.00 = 30.00, and the row is marked unaudited.
    QVERIFY(!StockLines::reverseAudit(cgfx, book));
    QCOMPARE(stock(m_db->db(), Code, Pen, Unit), QStringList{"10/3.00/30.00/文具"});
    QCOMPARE(cgfx.text(QStringLiteral("shbj")), QStringLiteral("未审核"));
    // A second un-audit would take the effect out twice.
    QCOMPARE(StockLines::reverseAudit(cgfx, book),
             Outcome(Refusal::warning(QStringLiteral("数据已经反审！"))));
    QCOMPARE(stock(m_db->db(), Code, Pen, Unit), QStringList{"10/3.00/30.00/文具"});

    // Modify with the values as the dialog shows them: audited again, stock restored.
    QVERIFY(!StockLines::checkModify(cgfx));
    // fromCurrentRow rebuilds the entry from the dataset's current row, with the amount as
    // two-decimal text. Saving it in Modify mode reapplies the movement and re-audits the same row
    // instead of adding one, which the two counts below confirm.
    const Entry shown = StockLines::fromCurrentRow(cgfx, book);
    QCOMPARE(shown.je, QStringLiteral("10.00"));
    QVERIFY(!StockLines::save(cgfx, book, shown, Mode::Modify));
    QCOMPARE(stock(m_db->db(), Code, Pen, Unit), QStringList{"15/2.67/40.00/文具"});
    QCOMPARE(cgfx.count(), 1);
    QCOMPARE(cgfx.text(QStringLiteral("shbj")), QStringLiteral("已审核"));
    QCOMPARE(m_db->db().scalar(QStringLiteral("select count(*) from cgfx")).toInt(), 1);

    // Empty and closed lists are refused with the list's guards.
    cgfx.close();
    QCOMPARE(StockLines::checkReverseAudit(cgfx),
             Outcome(Refusal::warning(QStringLiteral("数据表未打开，请先查询！"))));
    // Opening with where 1=0 gives an open but empty dataset, which has its own refusal text,
    // separate from the closed case.
    cgfx.open(SqlText(QStringLiteral("SELECT * FROM cgfx")).add(QStringLiteral("where 1=0")));
    QCOMPARE(StockLines::checkReverseAudit(cgfx),
             Outcome(Refusal::warning(QStringLiteral("没有数据可反审，请先查询！"))));
    QCOMPARE(StockLines::checkModify(cgfx),
             Outcome(Refusal::warning(QStringLiteral("没有数据可修改，请先查询！"))));
}

void tst_StockLines::reverseAuditOfRenamedProductCreatesUnknownRow() {
    Dataset& cgfx = *m_db->dm().AQcgfx1;
    QVERIFY(!StockLines::save(cgfx, StockLines::purchases(), line("2", "5"), Mode::New));
    const QString renamed = QStringLiteral("钢笔（新）");
    // Renaming the stock row behind the audited record means the un-audit's key no longer matches
    // it.
    m_db->db().exec(QStringLiteral("update sp set ppgg=? where ppgg=?"), {renamed, Pen});
    // The un-audit then creates a 未知 row holding the reversed movement: -5 units at the line's
    // price 2.00, worth -10.00. The renamed row keeps 15/2.67/40.00.
    QVERIFY(!StockLines::reverseAudit(cgfx, StockLines::purchases()));
    QCOMPARE(stock(m_db->db(), Code, renamed, Unit), QStringList{"15/2.67/40.00/文具"});
    QCOMPARE(stock(m_db->db(), Code, Pen, Unit), QStringList{"-5/2.00/-10.00/未知"});
}

void tst_StockLines::deleteKeepsStock() {
    Dataset& cgfx = *m_db->dm().AQcgfx1;
    QVERIFY(!StockLines::save(cgfx, StockLines::purchases(), line("2", "5"), Mode::New));
    QVERIFY(!StockLines::save(cgfx, StockLines::purchases(), line("2", "1"), Mode::New));
    // Removing the first record (5 @ 2) leaves stock alone at 10 + 5 + 1 = 16 units worth 30 + 10
    // + 2 = 42. The cost 42 / 16 = 2.625 ties and rounds half to even to 2.62.
    cgfx.first();
    cgfx.remove();
    QCOMPARE(stock(m_db->db(), Code, Pen, Unit), QStringList{"16/2.62/42.00/文具"});
    // Totals follow only the remaining row: quantity 1, amount 2.
    QCOMPARE(StockLines::totalsOf(cgfx).quantity.value(), std::optional(m("1")));
    QCOMPARE(StockLines::totalsOf(cgfx).amount.value(), std::optional(m("2")));
}

void tst_StockLines::quoteInNamesIsAnOrdinaryName() {
    const QString odd = QStringLiteral("O'Neil 钢笔");
    // A second product whose name contains an apostrophe, seeded as 1 @ 1 = 1.
    addProduct(m_db->db(), Code, odd, Unit, "1", "1", "1");
    Entry e = line("1", "1", odd);
    // The party text contains quotes and an or clause. The save must store it verbatim as the type
    // lx and change only the named product.
    e.party = QStringLiteral("x' or '1'='1");
    QVERIFY(!StockLines::save(*m_db->dm().AQrkfx1, StockLines::stockIn(), e, Mode::New));
    // Stock-in keeps the existing cost: 1 + 1 = 2 units at 1.00, worth 2.00.
    QCOMPARE(stock(m_db->db(), Code, odd, Unit), QStringList{"2/1.00/2.00/文具"});
    QCOMPARE(stock(m_db->db(), Code, Pen, Unit), QStringList{"10/3.00/30.00/文具"});
    QCOMPARE(m_db->dm().AQrkfx1->text(QStringLiteral("lx")), e.party);
    // The key is compared exactly: a trailing blank is another product.
    QVERIFY(!StockLines::save(*m_db->dm().AQrkfx1, StockLines::stockIn(),
                              line("1", "1", Pen + u' '), Mode::New));
    QCOMPARE(stock(m_db->db(), Code, Pen, Unit), QStringList{"10/3.00/30.00/文具"});
    QCOMPARE(stock(m_db->db(), Code, Pen + u' ', Unit), QStringList{"1/1.00/1.00/未知"});
}

// Stock-in and stock-out keep the stock row's unit cost. Putting 5 into 10 @ 3.00 gives 15 worth
// 45.00 even at a price of 9.99; taking 4 out gives 6 worth 18.00; taking 12 out gives -2 worth
// -6.00. Un-auditing restores 10/3.00/30.00 each time.
void tst_StockLines::fixedCostLines_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("jg");
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QString>("afterSave");
    QTest::addColumn<QString>("afterReverse");
    QTest::newRow("stock-in 5 into 10 @ 3.00, whatever the price") << "rkfx"
                                                                   << "9.99"
                                                                   << "5"
                                                                   << "15/3.00/45.00/文具"
                                                                   << "10/3.00/30.00/文具";
    QTest::newRow("stock-out 4 from 10") << "ckfx"
                                         << "3"
                                         << "4"
                                         << "6/3.00/18.00/文具"
                                         << "10/3.00/30.00/文具";
    QTest::newRow("stock-out 12 from 10 goes below zero") << "ckfx"
                                                          << "3"
                                                          << "12"
                                                          << "-2/3.00/-6.00/文具"
                                                          << "10/3.00/30.00/文具";
}

void tst_StockLines::fixedCostLines() {
    QFETCH(QString, book);
    QFETCH(QString, jg);
    QFETCH(QString, sl);
    const Book& b = bookNamed(book);
    Dataset& ds = datasetOf(m_db->dm(), b);
    // The party is a type value for both books. The quantity is typed positive, and the book
    // decides whether it adds to stock or takes from it.
    Entry e = line("0", "0");
    e.party = QStringLiteral("盘盈");
    e.jg = jg;
    e.sl = sl;
    e.je = StockLines::amountText(jg, sl);
    QVERIFY(!StockLines::save(ds, b, e, Mode::New));
    QTEST(stock(m_db->db(), Code, Pen, Unit).join(u','), "afterSave");
    QCOMPARE(ds.text(QStringLiteral("lx")), QStringLiteral("盘盈"));
    QCOMPARE(ds.money(QStringLiteral("sl")), Money::fromString(sl)); // stored positive
    QVERIFY(!StockLines::reverseAudit(ds, b));
    QTEST(stock(m_db->db(), Code, Pen, Unit).join(u','), "afterReverse");

    // A product with no stock row is created in "未知" holding the movement itself.
    const QString other = QStringLiteral("墨水");
    QVERIFY(!StockLines::save(ds, b, line("2", "3", other), Mode::New));
    // The new row takes the line's price 2 as its cost and the quantity signed by the book's
    // direction: +3 for stock-in, -3 for stock-out.
    QCOMPARE(stock(m_db->db(), Code, other, Unit),
             QStringList{b.direction > 0 ? QStringLiteral("3/2.00/6.00/未知")
                                         : QStringLiteral("-3/2.00/-6.00/未知")});
}

// Each row first saves one line, then installs a trigger that aborts the next update or insert on
// sp. The insert case uses a new product name, so the stock step has to insert a row.
void tst_StockLines::failureLeavesEveryTableAsBefore_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QString>("trigger"); // what fails: the stock row's update or a new row
    QTest::addColumn<bool>("newProduct");
    QTest::addColumn<bool>("reverse"); // un-audit instead of a save
    QTest::newRow("purchase: stock update fails") << "cgfx"
                                                  << "update" << false << false;
    QTest::newRow("purchase: new stock row fails") << "cgfx"
                                                   << "insert" << true << false;
    QTest::newRow("stock-in: stock update fails") << "rkfx"
                                                  << "update" << false << false;
    QTest::newRow("stock-out: stock update fails") << "ckfx"
                                                   << "update" << false << false;
    QTest::newRow("purchase un-audit: stock update fails") << "cgfx"
                                                           << "update" << false << true;
    QTest::newRow("stock-out un-audit: stock update fails") << "ckfx"
                                                            << "update" << false << true;
}

void tst_StockLines::failureLeavesEveryTableAsBefore() {
    QFETCH(QString, book);
    QFETCH(QString, trigger);
    QFETCH(bool, newProduct);
    QFETCH(bool, reverse);
    const Book& b = bookNamed(book);
    Dataset& ds = datasetOf(m_db->dm(), b);
    // A first successful save gives an audited row to un-audit and a known state to compare
    // against.
    QVERIFY(!StockLines::save(ds, b, line("2", "5"), Mode::New));
    const QString before = snapshot(m_db->db());
    const int rowsBefore = ds.count();
    // The record is written first; the stock step then fails.
    m_db->db().exec(QStringLiteral("create temp trigger boom before %1 on sp "
                                   "begin select raise(abort,'磁盘已满'); end")
                        .arg(trigger));
    // The error must escape save or reverseAudit as a DbError; returning normally fails the test.
    try {
        if (reverse)
            (void)StockLines::reverseAudit(ds, b);
        else
            (void)StockLines::save(ds, b, line("2", "5", newProduct ? QStringLiteral("新品") : Pen),
                                   Mode::New);
        QFAIL("the failure did not come through");
    } catch (const DbError& e) {
        QVERIFY(e.message().contains(QStringLiteral("磁盘已满")));
    }
    m_db->db().exec(QStringLiteral("drop trigger boom"));
    // The record written before the failing step must also be gone, and no transaction may be left
    // open, so the whole save or un-audit is undone as one.
    QCOMPARE(snapshot(m_db->db()), before);
    QCOMPARE(m_db->db().transactionDepth(), 0);
    // The list shows the rows as they are.
    QCOMPARE(ds.count(), rowsBefore);
    // The dataset is back in Browse with the earlier row still audited, not left in an edit state.
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.text(QStringLiteral("shbj")), QStringLiteral("已审核"));
}

// Values are ordered choice, party, code, name, employee, and dates turns on the range set in
// queryConditions, which excludes the first line. For cgfx the three lines are 5, -1 and -2, so
// returns only gives 2 rows summing -3. For rkfx the signs are dropped, every party becomes 盘盈 and
// the first row is un-audited, so audited gives 1 + 2 = 3 and unaudited gives the 5.
void tst_StockLines::queryConditions_data() {
    QTest::addColumn<QString>("book");
    QTest::addColumn<QStringList>("values"); // choice, party, code, name, employee
    QTest::addColumn<bool>("dates");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("sum");
    QTest::newRow("returns only") << "cgfx" << QStringList{"退货", "", "", "", ""} << false << 2
                                  << "-3";
    QTest::newRow("purchases only")
        << "cgfx" << QStringList{"进货", "", "", "", ""} << false << 1 << "5";
    QTest::newRow("supplier part")
        << "cgfx" << QStringList{"全部", "晨光", "", "", ""} << false << 2 << "4";
    QTest::newRow("date range") << "cgfx" << QStringList{"全部", "", "", "", ""} << true << 2
                                << "-3";
    // A typed quote is matched as an ordinary character, so it finds no rows.
    QTest::newRow("quote typed") << "cgfx" << QStringList{"全部", "'", "", "", ""} << false << 0
                                 << "0";
    QTest::newRow("audited stock-in")
        << "rkfx" << QStringList{"已审核", "", "", "", ""} << false << 2 << "3";
    QTest::newRow("unaudited stock-in")
        << "rkfx" << QStringList{"未审核", "", "", "", ""} << false << 1 << "5";
    QTest::newRow("stock-in type part")
        << "rkfx" << QStringList{"全部", "盘", "", "", ""} << false << 3 << "8";
}

void tst_StockLines::queryConditions() {
    QFETCH(QString, book);
    QFETCH(QStringList, values);
    QFETCH(bool, dates);
    const Book& b = bookNamed(book);
    Dataset& ds = datasetOf(m_db->dm(), b);
    struct L {
        const char *rq, *party, *sl;
    };
    // Three lines with dates, parties and signed quantities; only the first lies before the start
    // of the date range.
    const L lines[] = {{"2010-05-01", "晨光文具", "5"},
                       {"2010-05-03", "晨光文具", "-1"},
                       {"2010-05-04", "盘点", "-2"}};
    for (const L& l : lines) {
        Entry e = line("1", l.sl);
        e.rq = QString::fromUtf8(l.rq);
        e.party = QString::fromUtf8(l.party);
        // Books that add stock and reject negative quantities get the sign stripped and the party
        // replaced, so the same three lines can be saved there.
        if (b.direction > 0 && !b.negativeQuantity)
            e.sl = e.sl.remove(u'-'), e.party = QStringLiteral("盘盈");
        e.je = StockLines::amountText(e.jg, e.sl);
        QVERIFY(!StockLines::save(ds, b, e, Mode::New));
    }
    // For books without negative quantities, the first row is un-audited, leaving one unaudited
    // and two audited rows to filter.
    if (!b.negativeQuantity) {
        ds.first();
        QVERIFY(!StockLines::reverseAudit(ds, b));
    }
    // The definition's object name identifies the query form: TFcxcg1 for books allowing negative
    // quantities, TFcxrk1 otherwise.
    const ListQuery::Definition d = StockLines::queryDefinition(b);
    QCOMPARE(d.objectName,
             b.negativeQuantity ? QStringLiteral("TFcxcg1") : QStringLiteral("TFcxrk1"));
    ListQuery::Input in;
    in.values = values;
    in.dateRangeOn = dates;
    in.from = QDate(2010, 5, 2);
    in.to = QDate(2010, 5, 4);
    // selectLine gives the base select, and appendConditions adds the clauses built from the
    // input. The dataset is reopened in id order, so count and total cover only the matching rows.
    SqlText q(StockLines::selectLine(b));
    ListQuery::appendConditions(q, d, in);
    ds.open(SqlText(q).add(QStringLiteral("order by id")));
    QTEST(ds.count(), "rows");
    QTEST(ds.total(QStringLiteral("sl")).toShortString(), "sum");
}

void tst_StockLines::stockTypes_data() {
    QTest::addColumn<QString>("label");
    QTest::newRow("stock-in types") << "入库类型";
    QTest::newRow("stock-out types") << "出库类型";
}

void tst_StockLines::stockTypes() {
    QFETCH(QString, label);
    const ValueList& list = StockTypes::forLabel(label);
    // forLabel maps each label to the table its values live in, and the test checks both labels.
    const QString table = list.table;
    QCOMPARE(table,
             label == QStringLiteral("入库类型") ? QStringLiteral("rklx") : QStringLiteral("cklx"));
    Dataset& types = table == QLatin1String("rklx") ? *m_db->dm().AQrklx1 : *m_db->dm().AQcklx1;
    const int before =
        m_db->db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();

    // Blank input trims to empty and is refused as information pointing at lx.
    QCOMPARE(list.add(types, QStringLiteral("   ")),
             Outcome(Refusal::information(QStringLiteral("类型不可为空！"), QStringLiteral("lx"))));
    QVERIFY(!list.add(types, QStringLiteral(" 样品' "))); // stored trimmed
    QCOMPARE(types.text(QStringLiteral("lx")), QStringLiteral("样品'"));
    QCOMPARE(types.count(), before + 1);
    // The stored 样品' is matched again and refused as a warning, while 样品 without the quote is a
    // different type and is accepted.
    const Outcome twice = list.add(types, QStringLiteral("样品'"));
    QVERIFY(twice);
    QCOMPARE(twice->text, QStringLiteral("类型不可重复！"));
    QCOMPARE(twice->kind, Refusal::Kind::Warning);
    QVERIFY(!list.add(types, QStringLiteral("样品")));
    // Exactly two rows were added: the quoted name and the plain one.
    QCOMPARE(m_db->db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(),
             before + 2);
    // The other table is untouched.
    const QString other =
        table == QLatin1String("rklx") ? QStringLiteral("cklx") : QStringLiteral("rklx");
    QVERIFY(!m_db->db().exists(QStringLiteral("select lx from %1 where lx=?").arg(other),
                               {QStringLiteral("样品")}));
}

// QTEST_MAIN generates main for the test object, and the moc include supplies the meta-code for a
// Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(tst_StockLines)
#include "tst_stocklines.moc"
