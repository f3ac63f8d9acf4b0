/*
 * Tests the two stock-update rules directly on the sp table, without records or datasets.
 * averageCost recomputes the unit cost from the new quantity and value, while fixedCost keeps the
 * cost and derives the value from it. Each case builds its own TestDatabase, seeds product rows
 * keyed by code, name and unit, applies movements and reads every matching row back as Money. The
 * cases cover rounding, zero quantity and zero value, creating a 未知 row when no key matches, and
 * moving only the first of duplicate rows.
 */
#include "data/Database.h"
#include "stock/StockMovements.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QTest>

using StockMovements::Key;

namespace {

// The key shared by the cases; a stock row must match all three parts exactly to be moved.
const Key Pen{QStringLiteral("690001"), QStringLiteral("钢笔"), QStringLiteral("支")};

// One stock row as read back: quantity, unit cost, value and category.
struct Stock {
    Money kcsl, kcjg, kcje;
    QString lb;
};

// Returns every row for the key in insertion order, so duplicates and missing rows show up in the
// list's size.
QList<Stock> stockOf(Database& db, const Key& key) {
    QList<Stock> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select kcsl,kcjg,kcje,lb from sp where txm=? and ppgg=? and dw=? "
                                "order by id"),
                 {key.txm, key.ppgg, key.dw}))
        out << Stock{Money::fromRaw(r[0].toLongLong()), Money::fromRaw(r[1].toLongLong()),
                     Money::fromRaw(r[2].toLongLong()), r[3].toString()};
    return out;
}

void addProduct(Database& db, const Key& key, const QString& kcsl, const QString& kcjg,
                const QString& kcje) {
    insertRow(db, QStringLiteral("sp"),
              {{QStringLiteral("lb"), QStringLiteral("文具")},
               {QStringLiteral("txm"), key.txm},
               {QStringLiteral("ppgg"), key.ppgg},
               {QStringLiteral("dw"), key.dw},
               {QStringLiteral("kcsl"), QVariant::fromValue(m(kcsl))},
               {QStringLiteral("kcjg"), QVariant::fromValue(m(kcjg))},
               {QStringLiteral("kcje"), QVariant::fromValue(m(kcje))}});
}

} // namespace

class StockMovementsTest : public QObject {
    Q_OBJECT
private slots:
    void update_data();
    void update();
    void missingKeyCreatesUnknownProduct_data();
    void missingKeyCreatesUnknownProduct();
    void keyIsExactAndMovesFirstRowOnly();
};

// Columns give the starting stock, the movement's quantity q and value v, and the expected stock.
// Average cost: 10 @ 3 = 30 plus 5 for 10 gives 15 worth 40 at 40 / 15 = 2.67, and a return of -4
// for -20 gives 6 worth 10 at 1.67.
void StockMovementsTest::update_data() {
    QTest::addColumn<bool>("average"); // average-cost rule, else fixed-cost
    QTest::addColumn<QString>("kcsl");
    QTest::addColumn<QString>("kcjg");
    QTest::addColumn<QString>("kcje");
    QTest::addColumn<QString>("q");
    QTest::addColumn<QString>("v");
    QTest::addColumn<QString>("expSl");
    QTest::addColumn<QString>("expJg");
    QTest::addColumn<QString>("expJe");

    QTest::newRow("average: 10 @ 3.00 + 5 for 10.00") << true << "10"
                                                      << "3"
                                                      << "30"
                                                      << "5"
                                                      << "10"
                                                      << "15"
                                                      << "2.67"
                                                      << "40";
    QTest::newRow("average: return at its own price") << true << "10"
                                                      << "3"
                                                      << "30"
                                                      << "-4"
                                                      << "-20"
                                                      << "6"
                                                      << "1.67"
                                                      << "10";
    // A quantity of exactly 0 zeroes the value and keeps the cost at 3 rather than dividing by
    // zero.
    QTest::newRow("average: back to exactly 0 keeps the cost, zeroes the value") << true << "10"
                                                                                 << "3"
                                                                                 << "30"
                                                                                 << "-10"
                                                                                 << "-25"
                                                                                 << "0"
                                                                                 << "3"
                                                                                 << "0";
    // 10 - 5 = 5 units with 30 - 30 = 0 value: the value is recomputed at the old cost as 5 × 3 =
    // 15.
    QTest::newRow("average: value 0 with quantity left revalues at the old cost") << true << "10"
                                                                                  << "3"
                                                                                  << "30"
                                                                                  << "-5"
                                                                                  << "-30"
                                                                                  << "5"
                                                                                  << "3"
                                                                                  << "15";
    // 1 / 8 = 0.125 is a tie, which rounds half to even to 0.12.
    QTest::newRow("average: half-even on the unit cost (0.125 -> 0.12)") << true << "0"
                                                                         << "0"
                                                                         << "0"
                                                                         << "8"
                                                                         << "1"
                                                                         << "8"
                                                                         << "0.12"
                                                                         << "1";
    // Fixed cost ignores v: 15 × 3 = 45, although the movement's value was 99.
    QTest::newRow("fixed: stock-in 5 into 10 @ 3.00 whatever the price") << false << "10"
                                                                         << "3"
                                                                         << "30"
                                                                         << "5"
                                                                         << "99"
                                                                         << "15"
                                                                         << "3"
                                                                         << "45";
    QTest::newRow("fixed: stock-out below zero allowed") << false << "10"
                                                         << "3"
                                                         << "30"
                                                         << "-12"
                                                         << "-36"
                                                         << "-2"
                                                         << "3"
                                                         << "-6";
    // 1 × 0.125 = 0.125 ties and rounds to 0.12, while the unit cost keeps its three decimals.
    QTest::newRow("fixed: value rounded half-even to two places") << false << "0"
                                                                  << "0.125"
                                                                  << "0"
                                                                  << "1"
                                                                  << "0"
                                                                  << "1"
                                                                  << "0.125"
                                                                  << "0.12";
}

void StockMovementsTest::update() {
    QFETCH(bool, average);
    QFETCH(QString, kcsl);
    QFETCH(QString, kcjg);
    QFETCH(QString, kcje);
    QFETCH(QString, q);
    QFETCH(QString, v);
    QFETCH(QString, expSl);
    QFETCH(QString, expJg);
    QFETCH(QString, expJe);

    TestDatabase t;
    addProduct(t.db(), Pen, kcsl, kcjg, kcje);
    // The last argument only matters when no row matches (see missingKeyCreatesUnknownProduct).
    // Here a row exists, so none of the expected values depends on the 9.
    if (average)
        StockMovements::averageCost(t.db(), Pen, m(q), m(v), m("9"));
    else
        StockMovements::fixedCost(t.db(), Pen, m(q), m(v), m("9"));
    const QList<Stock> s = stockOf(t.db(), Pen);
    // Exactly one row: the rule updates the seeded row rather than adding another.
    QCOMPARE(s.size(), 1);
    QCOMPARE(s[0].kcsl, m(expSl));
    QCOMPARE(s[0].kcjg, m(expJg));
    QCOMPARE(s[0].kcje, m(expJe));
}

void StockMovementsTest::missingKeyCreatesUnknownProduct_data() {
    QTest::addColumn<bool>("average");
    QTest::newRow("average") << true;
    QTest::newRow("fixed") << false;
}

void StockMovementsTest::missingKeyCreatesUnknownProduct() {
    QFETCH(bool, average);
    TestDatabase t;
    // With an empty database no row matches, so either rule inserts a 未知 row with the movement's
    // quantity and value and takes the last argument as its unit cost.
    if (average)
        StockMovements::averageCost(t.db(), Pen, m("-3"), m("-7.5"), m("2.5"));
    else
        StockMovements::fixedCost(t.db(), Pen, m("-3"), m("-7.5"), m("2.5"));
    const QList<Stock> s = stockOf(t.db(), Pen);
    QCOMPARE(s.size(), 1);
    QCOMPARE(s[0].lb, QStringLiteral("未知"));
    QCOMPARE(s[0].kcsl, m("-3"));
    QCOMPARE(s[0].kcjg, m("2.5"));
    QCOMPARE(s[0].kcje, m("-7.5"));
}

void StockMovementsTest::keyIsExactAndMovesFirstRowOnly() {
    TestDatabase t;
    addProduct(t.db(), Pen, "1", "1", "1");
    addProduct(t.db(), Pen, "1", "1", "1");
    // Two keys that differ from Pen only by a trailing blank or by a name containing a quote.
    const Key spaced{Pen.txm, Pen.ppgg + QLatin1Char(' '), Pen.dw};
    const Key quoted{Pen.txm, QStringLiteral("O'Neil"), Pen.dw};
    // Value and price are empty Money. The 2 units go into the first of the two identical Pen
    // rows, giving 1 + 2 = 3, while the second row stays at 1.
    StockMovements::fixedCost(t.db(), Pen, m("2"), {}, {});
    StockMovements::fixedCost(t.db(), spaced, m("5"), {}, {});
    StockMovements::fixedCost(t.db(), quoted, m("5"), {}, {});

    const QList<Stock> s = stockOf(t.db(), Pen);
    QCOMPARE(s.size(), 2);
    QCOMPARE(s[0].kcsl, m("3"));
    QCOMPARE(s[1].kcsl, m("1"));
    // Neither near-miss key matches Pen, so each gets a new row of its own.
    QCOMPARE(stockOf(t.db(), spaced).size(), 1);
    QCOMPARE(stockOf(t.db(), quoted).size(), 1);
}

QTEST_MAIN(StockMovementsTest)
#include "tst_stockmovements.moc"
