/*
 * Builds the SQL of the sales detail list over xsfx: today's lines on opening, the dialog's
 * filtered lines ordered by id, and engine-side sums over the same conditions with the select
 * swapped for msum aggregates.
 */
#include "reports/SalesDetail.h"

#include "data/Database.h"

namespace SalesDetail {

SqlText todaysLines() { return ListQuery::todaysRows(QStringLiteral("xsfx")); }

ListQuery::Definition queryDefinition() {
    using ListQuery::Field;
    ListQuery::Definition d;
    d.objectName = QStringLiteral("TFcxxs1");
    d.dateRange = ListQuery::DateRange{};
    d.fields = {
        Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("类型"),
                      {{QStringLiteral("全部"), {}},
                       {QStringLiteral("销货"), QStringLiteral("and sl>0")},
                       {QStringLiteral("退货"), QStringLiteral("and sl<0")}}),
        Field::text(QStringLiteral("Edit4"), QStringLiteral("会员"),
                    QStringLiteral("where hybm like ?")),
    };
    d.fields += ListQuery::lineFields(QStringLiteral("商品名称"));
    d.focus = QStringLiteral("Edit1");
    return d;
}

SqlText lines(const ListQuery::Input& input) {
    SqlText q(QStringLiteral("SELECT * FROM xsfx"));
    ListQuery::appendConditions(q, queryDefinition(), input);
    q.add(QStringLiteral("order by id"));
    return q;
}

Totals totals(Database& db, const SqlText& lines) {
    const QList<MoneySum> s = db.totals(lines.withSelect(
        QStringLiteral("SELECT msum(sl),msum(je),msum(cbje),msum(maoli) FROM xsfx")));
    // The sums come back in select order; QList::value yields a default MoneySum for any position
    // the result lacks.
    return {s.value(0), s.value(1), s.value(2), s.value(3)};
}

} // namespace SalesDetail
