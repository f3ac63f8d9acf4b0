/*
 * Implements the stock detail list over the sp dataset. The two settings are exact text
 * comparisons, and the queries are built from the products' select line. Each adjustment runs its
 * check first and then writes inside one Transaction that is committed only at its end, so a
 * refusal inside returns before any commit. Afterwards the grid is brought up to date in a
 * different way for each: zeroShown reads its rows again, replenish copies the stored stock into
 * the grid, and convert reopens the list on the target's key.
 */
#include "stock/StockDetail.h"
#include "stock/StockLines.h"

#include "data/Database.h"
#include "data/DatasetWrites.h"
#include "data/RowChecks.h"
#include "masterdata/Products.h"
#include "stock/StockMovements.h"

#include <algorithm>
#include <vector>

namespace StockDetail {

namespace {

// Text that does not parse counts as zero, e.g. "abc" gives Money().
Money number(const QString& text) { return Money::parse(text.trimmed()).value_or(Money()); }

// Shows the row's stored stock in the grid without reading every row again.
void showStored(Dataset& sp, qint64 id) {
    // kcsl and kcje are stored as raw integers and turned back into Money with fromRaw. A row no
    // longer in the table leaves the grid as it is.
    const auto rows =
        sp.database().rows(QStringLiteral("select kcsl,kcje from sp where id=?"), {id});
    if (rows.isEmpty())
        return;
    editRow(sp, [&] {
        sp.setMoney(QStringLiteral("kcsl"), Money::fromRaw(rows.first().at(0).toLongLong()));
        sp.setMoney(QStringLiteral("kcje"), Money::fromRaw(rows.first().at(1).toLongLong()));
    });
}

} // namespace

// Exact comparisons with no trimming, so " 归零" does not grant the right.
bool mayZero(const QString& STkcsc) { return STkcsc == QStringLiteral("归零"); }
bool showsPrices(const QString& STkcjg) { return STkcjg == QStringLiteral("显示价格"); }

QString allCategories() { return QStringLiteral("全部类别"); }

SqlText openingQuery() {
    return SqlText(Products::selectLine()).add(QStringLiteral("order by id"));
}

SqlText categoryQuery(const QString& node) {
    // The root's name is passed on as an empty category.
    return Products::categoryQuery(node == allCategories() ? QString() : node);
}

Totals totalsOf(const Dataset& sp) {
    return {sp.total(QStringLiteral("kcsl")), sp.total(QStringLiteral("kcje"))};
}

QString valueTotalText(const MoneySum& value, const QString& STkcjg) {
    return showsPrices(STkcjg) ? value.toShortString() : QString();
}

Outcome checkZero(const Dataset& sp, const QString& STkcsc) {
    if (!mayZero(STkcsc))
        return Refusal::warning(QStringLiteral("你无权归零库存！"));
    return RowChecks::current(sp, QStringLiteral("没有数据可归零，请先查询！"));
}

Outcome zeroShown(Dataset& sp, const QString& STkcsc) {
    if (Outcome r = checkZero(sp, STkcsc))
        return r;
    // Every row of the query, also those of a list reading on demand not yet scrolled to.
    sp.fetchAll();
    std::vector<qint64> ids;
    ids.reserve(size_t(sp.count()));
    for (int row = 0; row < sp.count(); ++row)
        ids.push_back(sp.id(row));
    // Sorting puts neighbouring ids next to each other, so a run can be found in one pass.
    std::sort(ids.begin(), ids.end());
    // Runs of consecutive ids: a run holds exactly the ids shown, so a whole list or a
    // category entered together is one statement, never one per row.
    Database& db = sp.database();
    Transaction t(db);
    const QString update = QStringLiteral("update sp set kcsl=0,kcje=0 where id>=? and id<=?");
    for (size_t i = 0; i < ids.size();) {
        size_t j = i;
        // A run grows while the next id is equal to or one more than the last. For example ids
        // 9,3,5,4,5 sort to 3,4,5,5,9 and give two updates: 3..5 and 9..9.
        while (j + 1 < ids.size() && ids[j + 1] <= ids[j] + 1)
            ++j;
        db.exec(update, {ids[i], ids[j]});
        i = j + 1;
    }
    t.commit();
    // Reads the rows again so the grid shows the zeros.
    sp.requery();
    return {};
}

Outcome checkReplenish(const Dataset& sp) {
    return RowChecks::current(sp, QStringLiteral("没有数据可补货，请先查询！"));
}

Outcome checkConvert(const Dataset& sp) {
    return RowChecks::current(sp, QStringLiteral("没有数据可换算，请先查询！"));
}

Outcome replenish(Dataset& sp, const QString& quantity) {
    if (Outcome r = checkReplenish(sp))
        return r;
    // typedNumber rounds the text first and throws for a number out of range. Text without a digit
    // becomes "0", which is refused just below.
    const Money q = number(StockLines::typedNumber(quantity));
    if (q.isZero())
        return Refusal::information(QStringLiteral("补货数量不可为0！"), QStringLiteral("sl"));
    Database& db = sp.database();
    // The id is taken from the selected row before the transaction, and both the write and
    // showStored use it.
    const qint64 id = sp.id(sp.currentRow());
    Transaction t(db);
    // The selected row itself: another row may share its stock key.
    if (!StockMovements::fixedCost(db, id, q))
        return Refusal::warning(QStringLiteral("没有数据可补货，请先查询！"));
    showStored(sp, id);
    t.commit();
    return {};
}

QString convertedTotal(const QString& base, const QString& quantity) {
    // Both texts go through number(), e.g. "2" and "3.5" give "7.00"; a text that does not parse
    // makes the total "0.00".
    return (number(base) * number(quantity)).toFixed2();
}

SqlText keyQuery(const QString& txm, const QString& ppgg, const QString& dw) {
    return SqlText(Products::selectLine())
        .add(QStringLiteral("where txm=?"), txm)
        .add(QStringLiteral("and ppgg=?"), ppgg)
        .add(QStringLiteral("and dw=?"), dw);
}

Outcome convert(Dataset& sp, Conversion c) {
    if (Outcome r = checkConvert(sp))
        return r;
    // The texts are normalised before parsing, so the total is computed from the rounded values,
    // e.g. base "2.5" and quantity "4" give "10.00".
    c.base = StockLines::typedNumber(c.base);
    c.quantity = StockLines::typedNumber(c.quantity);
    const Money base = number(c.base);
    const Money quantity = number(c.quantity);
    const Money total = number(convertedTotal(c.base, c.quantity));
    if (c.ppgg.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("换算商品不可为空！"), QStringLiteral("Edit5"));
    // Compares the current row's unit with the target's, both trimmed.
    if (sp.text(QStringLiteral("dw")).trimmed() == c.dw.trimmed())
        return Refusal::information(QStringLiteral("计量单位相同，不可转换！"),
                                    QStringLiteral("Edit3"));
    if (base.isZero())
        return Refusal::information(QStringLiteral("换算基数不可为0！"), QStringLiteral("Edit8"));
    if (quantity.isZero())
        return Refusal::information(QStringLiteral("换算数量不可为0！"), QStringLiteral("Edit9"));
    Database& db = sp.database();
    Transaction t(db);
    // The source is addressed by its row id, and the target below by its txm/ppgg/dw key.
    if (!StockMovements::fixedCost(db, sp.id(sp.currentRow()), -quantity))
        return Refusal::warning(QStringLiteral("没有数据可换算，请先查询！"));
    // A new target row starts at unit cost 0: value is not carried over.
    StockMovements::fixedCost(db, {c.txm, c.ppgg, c.dw}, total, Money(), Money());
    t.commit();
    // The list now shows only the target's key, not the rows it showed before.
    sp.open(keyQuery(c.txm, c.ppgg, c.dw));
    return {};
}

} // namespace StockDetail
