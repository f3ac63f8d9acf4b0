/*
 * Builds the SQL of the sales and purchase statistics: the conditions dialog, the grouped run over
 * xsfx or cgfx, and the detail query behind one result row. The anonymous helpers map a Source to
 * its table and party column, and a Grouping to the column fenzu is taken from. run and detail use
 * the same mapping, so a row's fenzu value is matched against the column that produced it.
 * currentKey reads the current row back into a RowKey for detail, and totalsOf sums the aliased
 * result columns.
 */
#include "reports/Statistics.h"

#include "data/Dataset.h"

namespace Statistics {

namespace {

QString table(Source s) {
    return s == Source::Sales ? QStringLiteral("xsfx") : QStringLiteral("cgfx");
}

QString partyField(Source s) {
    return s == Source::Sales ? QStringLiteral("hybm") : QStringLiteral("ghs");
}

// None yields an empty name, which run and detail both take as not grouped.
QString groupField(Source s, Grouping g) {
    switch (g) {
    case Grouping::None:
        return {};
    case Grouping::Party:
        return partyField(s);
    case Grouping::Employee:
        return QStringLiteral("jsr");
    }
    return {};
}

} // namespace

ListQuery::Definition conditions(Source source) {
    using ListQuery::Field;
    const bool sales = source == Source::Sales;
    ListQuery::Definition d;
    d.title = QStringLiteral("按条件统计");
    d.objectName = sales ? QStringLiteral("TFcxxstj1") : QStringLiteral("TFcxcgtj1");
    d.dateRange = ListQuery::DateRange{};
    // The party box filters on hybm for sales and ghs for purchases, e.g. "where ghs like ?"; the
    // type choice adds a sign condition on sl, and 全部 adds none.
    d.fields = {
        Field::choice(
            QStringLiteral("ComboBox1"), QStringLiteral("类型"),
            {{QStringLiteral("全部"), {}},
             {sales ? QStringLiteral("销货") : QStringLiteral("进货"), QStringLiteral("and sl>0")},
             {QStringLiteral("退货"), QStringLiteral("and sl<0")}}),
        Field::text(QStringLiteral("Edit4"),
                    sales ? QStringLiteral("会员") : QStringLiteral("厂商"),
                    QStringLiteral("where %1 like ?").arg(partyField(source))),
    };
    d.fields += ListQuery::lineFields(QStringLiteral("商品名称"));
    d.focus = QStringLiteral("Edit1");
    return d;
}

SqlText run(Source source, Grouping grouping, const ListQuery::Input& input) {
    const QString group = groupField(source, grouping);
    QString select = QStringLiteral("select ");
    if (!group.isEmpty())
        select += group + QStringLiteral(" as fenzu,");
    select += QStringLiteral("txm,ppgg,dw,sum(sl)as zsl,sum(je)as zje");
    if (source == Source::Sales)
        select += QStringLiteral(",sum(cbje)as zcb,sum(maoli)as zmaoli");
    select += QStringLiteral(" from ") + table(source);
    SqlText q(select);
    ListQuery::appendConditions(q, conditions(source), input);
    // The group column is selected, so it must lead the group by; e.g. sales by employee gives
    // "group by jsr,txm,ppgg,dw" and "order by jsr".
    if (group.isEmpty()) {
        q.add(QStringLiteral("group by txm,ppgg,dw"));
        q.add(QStringLiteral("order by txm"));
    } else {
        q.add(QStringLiteral("group by %1,txm,ppgg,dw").arg(group));
        q.add(QStringLiteral("order by %1").arg(group));
    }
    return q;
}

QString groupTitle(Source source, Grouping grouping) {
    switch (grouping) {
    case Grouping::None:
        return QStringLiteral("分组");
    case Grouping::Party:
        return source == Source::Sales ? QStringLiteral("会员卡号") : QStringLiteral("厂商");
    case Grouping::Employee:
        return QStringLiteral("经办人");
    }
    return {};
}

SqlText detail(Source source, Grouping grouping, const RowKey& row) {
    SqlText q(QStringLiteral("SELECT * FROM ") + table(source));
    q.add(QStringLiteral("where ppgg=?"), row.ppgg);
    q.add(QStringLiteral("and txm=?"), row.txm);
    q.add(QStringLiteral("and dw=?"), row.dw);
    const QString group = groupField(source, grouping);
    if (!group.isEmpty())
        q.add(QStringLiteral("and %1=?").arg(group), row.fenzu);
    return q;
}

RowKey currentKey(const Dataset& ds) {
    RowKey k{ds.text(QStringLiteral("txm")),
             ds.text(QStringLiteral("ppgg")),
             ds.text(QStringLiteral("dw")),
             {}};
    // An ungrouped result has no fenzu column, so fenzu stays empty, and detail does not use it
    // then.
    if (ds.fieldIndex(QStringLiteral("fenzu")) >= 0)
        k.fenzu = ds.text(QStringLiteral("fenzu"));
    return k;
}

Totals totalsOf(const Dataset& ds) {
    // A closed dataset gives default, all-zero totals.
    if (!ds.isOpen())
        return {};
    // A field the result lacks (cost and profit of purchases) adds up to 0.
    const auto sumOf = [&ds](const char* field) { return ds.total(QString::fromLatin1(field)); };
    return {sumOf("zsl"), sumOf("zje"), sumOf("zcb"), sumOf("zmaoli")};
}

} // namespace Statistics
