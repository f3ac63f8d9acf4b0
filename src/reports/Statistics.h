#pragma once

#include "core/Money.h"
#include "data/SqlText.h"
#include "lists/ListQuery.h"

#include <QString>

class Dataset;

// Sales statistics (xsfx) and purchase statistics (cgfx): one grouped query per run, totalling
// quantity and amount (and, for sales, cost and gross profit) per product stock key, optionally
// split by a group value `fenzu`. Nothing is stored; the run's rows are the result.
namespace Statistics {

enum class Source { Sales, Purchases };
// Party: the member card hybm for sales, the supplier ghs for purchases.
enum class Grouping { None, Party, Employee };

// The conditions dialog (TFcxxstj1 / TFcxcgtj1) without its grouping: type, party, code,
// name, employee and the date range, in that box order.
ListQuery::Definition conditions(Source source);

// The run: "select [group as fenzu,]txm,ppgg,dw,sum(sl)as zsl,sum(je)as zje[,...] from xsfx",
// the conditions, "group by [group,]txm,ppgg,dw" and "order by" the group (or txm).
SqlText run(Source source, Grouping grouping, const ListQuery::Input& input);

// The group column's title: "分组" when not grouped, else "会员卡号" / "厂商" / "经办人".
QString groupTitle(Source source, Grouping grouping);

// The lines behind one statistics row, over all dates and whatever the run's conditions were:
// the product's exact stock key and, when grouped, the group value.
struct RowKey {
    QString txm, ppgg, dw;
    QString fenzu;
};
// "SELECT * FROM xsfx" (or cgfx), "where ppgg=?", "and txm=?", "and dw=?" and the group
// condition; the list that shows them adds its own order.
SqlText detail(Source source, Grouping grouping, const RowKey& row);
// The key of the dataset's current statistics row.
RowKey currentKey(const Dataset& statistics);

// Sums over the result rows (zsl, zje, zcb, zmaoli; the last two stay 0 for purchases).
struct Totals {
    MoneySum quantity, amount, cost, profit;
};
Totals totalsOf(const Dataset& statistics);

} // namespace Statistics
