/*
 * Applies the two stock rules to the product table `sp`. `find` reads a product's id, `kcsl`,
 * `kcjg` and `kcje`, either by stock key or by id. A moving-average or fixed-cost update then
 * changes them in memory, and `store` writes the three stock columns back. When a key has no row,
 * `create` inserts the movement as a new product and nothing else changes. No function here checks
 * what `db.exec` reports.
 */
#include "stock/StockMovements.h"

#include "data/Database.h"

#include <QVariant>

namespace StockMovements {

namespace {

// One product's stock as read from `sp`. The Money fields come from the stored raw integers.
struct Row {
    qint64 id = 0;
    Money kcsl, kcjg, kcje;
};

// Columns are read by position, so the select list must stay in the order id, kcsl, kcjg, kcje.
std::optional<Row> firstRow(const QList<QVariantList>& rows) {
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.first();
    return Row{r[0].toLongLong(), Money::fromRaw(r[1].toLongLong()),
               Money::fromRaw(r[2].toLongLong()), Money::fromRaw(r[3].toLongLong())};
}

// `order by id limit 1` picks the lowest id among rows sharing the key.
std::optional<Row> find(Database& db, const Key& key) {
    return firstRow(
        db.rows(QStringLiteral("select id,kcsl,kcjg,kcje from sp where txm=? and ppgg=? and dw=? "
                               "order by id limit 1"),
                {key.txm, key.ppgg, key.dw}));
}

std::optional<Row> find(Database& db, qint64 id) {
    return firstRow(db.rows(QStringLiteral("select id,kcsl,kcjg,kcje from sp where id=?"), {id}));
}

// The columns run kcsl, kcjg, kcje, so `p` is bound before `v`.
void create(Database& db, const Key& key, Money q, Money v, Money p) {
    // A product found by no key is discountable like any new product.
    db.exec(QStringLiteral("insert into sp (lb,txm,ppgg,dw,kcsl,kcjg,kcje,ztbj) "
                           "values (?,?,?,?,?,?,?,?)"),
            {unknownCategory(), key.txm, key.ppgg, key.dw, QVariant::fromValue(q),
             QVariant::fromValue(p), QVariant::fromValue(v), QStringLiteral("打折")});
}

// Only the three stock columns are written; key, category and flag are left as they were.
void store(Database& db, const Row& r) {
    db.exec(QStringLiteral("update sp set kcsl=?,kcjg=?,kcje=? where id=?"),
            {QVariant::fromValue(r.kcsl), QVariant::fromValue(r.kcjg), QVariant::fromValue(r.kcje),
             r.id});
}

} // namespace

QString unknownCategory() { return QStringLiteral("未知"); }

void averageCost(Database& db, const Key& key, Money q, Money v, Money p) {
    std::optional<Row> row = find(db, key);
    if (!row) {
        create(db, key, q, v, p);
        return;
    }
    Row& r = *row;
    r.kcsl += q;
    r.kcje += v;
    // Example: 4 left worth 10.00 gives unit cost 2.50. The guard keeps a zero quantity out of the
    // division.
    if (!r.kcsl.isZero() && !r.kcje.isZero())
        r.kcjg = (r.kcje / r.kcsl).rounded(2);
    // This runs after the average, so a zero value keeps the old unit cost. For example, 2.50 × 4
    // gives 10.00.
    if (!r.kcsl.isZero() && r.kcje.isZero())
        r.kcje = (r.kcjg * r.kcsl).rounded(2);
    if (r.kcsl.isZero())
        r.kcje = Money();
    store(db, r);
}

void fixedCost(Database& db, const Key& key, Money q, Money v, Money p) {
    std::optional<Row> row = find(db, key);
    if (!row) {
        create(db, key, q, v, p);
        return;
    }
    Row& r = *row;
    r.kcsl += q;
    // `v` and `p` are ignored for an existing row. For example, unit cost 2.50 with 4 − 1 = 3
    // gives 10.00 → 7.50.
    r.kcje = (r.kcjg * r.kcsl).rounded(2);
    store(db, r);
}

// It never creates a row.
bool fixedCost(Database& db, qint64 id, Money q) {
    std::optional<Row> row = find(db, id);
    if (!row)
        return false;
    Row& r = *row;
    r.kcsl += q;
    r.kcje = (r.kcjg * r.kcsl).rounded(2);
    store(db, r);
    return true;
}

} // namespace StockMovements
