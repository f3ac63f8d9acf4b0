/*
 * Defines the two value lists: categories on table lb and units on table dw, each naming its
 * column the same as its table. It also holds the add and rename paths they share. add trims,
 * refuses an empty value, asks the database for an exact match, and only then appends through
 * appendRowOpening with an id-ordered select. rename trims and refuses only an empty text before
 * editRow. Each list's message texts live in its static instance, which is built once on first
 * use.
 */
#include "masterdata/ValueLists.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetWrites.h"

const ValueList& ValueList::categories() {
    static const ValueList list{
        QStringLiteral("lb"),
        QStringLiteral("lb"),
        QStringLiteral("类别不可为空！"),
        QStringLiteral("类别不可重复！"),
        QStringLiteral("没有类别可选择！"),
        QStringLiteral("没有类别可修改！"),
        QStringLiteral("没有类别可删除！"),
        QStringLiteral("确定要删除此类别么？"),
    };
    return list;
}

const ValueList& ValueList::units() {
    static const ValueList list{
        QStringLiteral("dw"),
        QStringLiteral("dw"),
        QStringLiteral("单位不可为空！"),
        QStringLiteral("单位不可重复！"),
        QStringLiteral("没有单位可选择！"),
        QStringLiteral("没有单位可修改！"),
        QStringLiteral("没有单位可删除！"),
        QStringLiteral("确定要删除此单位么？"),
    };
    return list;
}

QString ValueList::selectLine() const { return QStringLiteral("SELECT * FROM %1").arg(table); }

bool ValueList::exists(Database& db, const QString& value) const {
    // Table and field are this list's own names, never user text.
    return db.exists(QStringLiteral("select %1 from %2 where %1=?").arg(field, table), {value});
}

Outcome ValueList::add(Dataset& dataset, const QString& value) const {
    const QString v = value.trimmed();
    if (v.isEmpty())
        return Refusal::information(emptyText, field);
    // exists is given the trimmed v, the same text that will be stored, so " kg " and "kg" count
    // as one value.
    if (exists(dataset.database(), v))
        return Refusal::warning(duplicateText, field);
    appendRowOpening(dataset, SqlText(selectLine()).add(QStringLiteral("order by id")),
                     [&] { dataset.setText(field, v); });
    return {};
}

Outcome ValueList::rename(Dataset& dataset, const QString& value) const {
    const QString v = value.trimmed();
    if (v.isEmpty())
        return Refusal::information(emptyText, field);
    editRow(dataset, [&] { dataset.setText(field, v); });
    return {};
}
