#pragma once

#include "core/Money.h"
#include "data/SqlText.h"
#include "lists/ListQuery.h"

#include <QString>

class Database;

// The sales detail list (xsfx, posted by checkout): read-only lines with quantity, amount, cost
// and gross profit, and their totals computed by the engine.
namespace SalesDetail {

// "SELECT * FROM xsfx", "where rq=?" (today), "order by id".
SqlText todaysLines();
// The query dialog TFcxxs1: type 全部/销货/退货, 会员, 编码, 商品名称, 员工 and the date range.
ListQuery::Definition queryDefinition();
// The lines the dialog asks for: "SELECT * FROM xsfx", the conditions, "order by id".
SqlText lines(const ListQuery::Input& input);

// The sums of sl, je, cbje and maoli over the lines of a query (its conditions only); a sum
// out of range is marked instead of failing the query.
struct Totals {
    MoneySum sl, je, cbje, maoli;
};
Totals totals(Database& db, const SqlText& lines);

} // namespace SalesDetail
