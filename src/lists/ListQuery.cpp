/*
 * Builds the SQL condition lines for the list query dialogs into a SqlText, always binding user
 * text as values. appendConditions walks the text fields, then the choice fields, then the date
 * range. Each line passes through addLine, which turns a leading "and" into "where" while the text
 * has no condition yet. The other functions supply stock pieces: today's filter, today's rows of a
 * table, the three document-line boxes, and the stock and audit choices.
 */
#include "lists/ListQuery.h"

#include "core/Clock.h"

namespace ListQuery {

namespace {

// Example: with no condition yet, "  and txm like ?" becomes "where txm like ?". The rewrite needs
// whitespace after "and", so a line like "and(x)" is kept as given.
void addLine(SqlText& text, QString line, const QVariantList& values) {
    if (!text.hasCondition()) {
        const QString t = line.trimmed();
        if (t.size() > 3 && t.startsWith(QLatin1String("and"), Qt::CaseInsensitive) &&
            t.at(3).isSpace())
            line = QStringLiteral("where") + t.mid(3);
    }
    text.add(line, values);
}

} // namespace

// This adds "where" unconditionally, so it must come before any other condition line.
void whereToday(SqlText& text) { text.add(QStringLiteral("where rq=?"), Clock::todayText()); }

SqlText todaysRows(const QString& table, const QString& dateField, const QString& orderField) {
    SqlText q(QStringLiteral("SELECT * FROM ") + table);
    // The query is new, so this "where" is always its first condition.
    q.add(QStringLiteral("where %1=?").arg(dateField), Clock::todayText());
    q.add(QStringLiteral("order by ") + orderField);
    return q;
}

QList<Field> lineFields(const QString& nameLabel) {
    return {
        Field::text(QStringLiteral("Edit1"), QStringLiteral("编码"),
                    QStringLiteral("and txm like ?")),
        Field::text(QStringLiteral("Edit2"), nameLabel, QStringLiteral("and ppgg like ?")),
        Field::text(QStringLiteral("Edit3"), QStringLiteral("员工"),
                    QStringLiteral("and jsr like ?")),
    };
}

QList<Choice> stockChoices(const QString& field) {
    // The first entry's empty line makes appendConditions add nothing for it.
    return {
        {QStringLiteral("全部"), {}},
        {QStringLiteral("库存＞0"), QStringLiteral("and %1>0").arg(field)},
        {QStringLiteral("库存＝0"), QStringLiteral("and %1=0").arg(field)},
        {QStringLiteral("库存＜0"), QStringLiteral("and %1<0").arg(field)},
    };
}

QList<Choice> auditChoices() {
    return {
        {QStringLiteral("全部"), {}},
        {QStringLiteral("未审核"), QStringLiteral("and shbj='未审核'")},
        {QStringLiteral("已审核"), QStringLiteral("and shbj='已审核'")},
    };
}

void appendConditions(SqlText& text, const Definition& definition, const Input& input) {
    for (int i = 0; i < definition.fields.size(); ++i) {
        const Field& f = definition.fields[i];
        if (f.kind != Field::Kind::Text)
            continue;
        // value() returns an empty string past the end of the list, so missing inputs count as
        // empty text.
        const QString value = input.values.value(i);
        if (f.onlyWhenNotEmpty && value.trimmed().isEmpty())
            continue;
        // Each "?" of the line takes the text ("(hybm like ? or hymc like ?)").
        addLine(text, f.line, QVariantList(f.line.count(u'?'), SqlText::contains(value)));
    }
    for (int i = 0; i < definition.fields.size(); ++i) {
        const Field& f = definition.fields[i];
        if (f.kind != Field::Kind::Choice)
            continue;
        const QString value = input.values.value(i);
        for (const Choice& c : f.choices) {
            // Matching uses the exact entry text, and the first match wins. A value that matches
            // no entry adds nothing.
            if (c.text != value)
                continue;
            if (!c.line.isEmpty())
                addLine(text, c.line, c.values ? c.values() : QVariantList());
            break;
        }
    }
    // A range is added only when the definition offers one and the user ticked its box.
    if (definition.dateRange && input.dateRangeOn) {
        const QString fmt = QStringLiteral("yyyy-MM-dd");
        // The yyyy-MM-dd format makes text comparison of dates follow date order.
        addLine(text, definition.dateRange->line,
                {input.from.toString(fmt), input.to.toString(fmt)});
    }
}

} // namespace ListQuery
