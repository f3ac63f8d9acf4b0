/*
 * Helpers that turn test text into money, read datasets and stored points back, and insert rows
 * without hand-written SQL.
 */
#include "support/TestValues.h"

#include "data/Database.h"
#include "data/Dataset.h"

Money m(const char* text) { return Money::fromString(QString::fromUtf8(text)); }

Money m(const QString& text) { return Money::fromString(text); }

QVariant moneyValue(const char* text) { return QVariant::fromValue(m(text)); }

QStringList column(const Dataset& ds, const QString& field) {
    QStringList out;
    const int c = ds.fieldIndex(field);
    for (int r = 0; r < ds.count(); ++r)
        out << ds.text(r, c);
    return out;
}

Money memberPoints(Database& db, const QString& card) {
    // The stored integer is taken as raw money; a card with no row gives an empty value, which
    // reads as 0.
    return Money::fromRaw(
        db.scalar(QStringLiteral("select zjf from kh where bm=?"), {card}).toLongLong());
}

void insertRow(Database& db, const QString& table,
               const QList<std::pair<QString, QVariant>>& fields) {
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (const auto& [name, value] : fields) {
        names << name;
        marks << QStringLiteral("?");
        values << value;
    }
    // Only the values are bound; the table and field names go into the text, so
    // {{"txm",…},{"kcsl",…}} for sp gives "insert into sp (txm,kcsl) values(?,?)".
    db.exec(QStringLiteral("insert into %1 (%2) values(%3)")
                .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            values);
}
