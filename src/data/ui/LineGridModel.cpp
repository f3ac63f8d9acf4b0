/*
 * Keeps each line as a vector of variants in column order; a column's Kind picks the variant
 * alternative when the line is appended, and every typed read or write goes through at(), which
 * checks row and field and throws. A write emits dataChanged for the whole line, so the row colour
 * rule is asked again, and the Qt model methods read the same storage for display text, alignment
 * and colour.
 */
#include "data/ui/LineGridModel.h"

#include <stdexcept>

LineGridModel::LineGridModel(QList<Column> columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

int LineGridModel::column(const QString& field) const {
    // Linear search; when two columns share a field name, the first wins.
    for (int c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].field == field)
            return c;
    return -1;
}

int LineGridModel::appendLine() {
    // The new line's index is the old count: with 3 lines it returns 3.
    const int row = count();
    std::vector<Value> line;
    line.reserve(size_t(m_columns.size()));
    for (const Column& c : m_columns)
        line.push_back(c.kind == Kind::Money ? Value(Money()) : Value(QString()));
    // QAbstractTableModel requires the insert to be bracketed so attached views update their rows.
    beginInsertRows({}, row, row);
    m_rows.push_back(std::move(line));
    endInsertRows();
    return row;
}

void LineGridModel::removeLine(int row) {
    // A bad row throws instead of being ignored.
    if (row < 0 || row >= count())
        throw std::out_of_range("no such line");
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void LineGridModel::clear() {
    // A reset tells views to drop every row at once instead of one removal per line.
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

const LineGridModel::Value& LineGridModel::at(int row, const QString& field) const {
    // The row is checked before the field, so a bad row is reported even when the field is also
    // unknown.
    if (row < 0 || row >= count())
        throw std::out_of_range("no such line");
    const int c = column(field);
    if (c < 0)
        throw std::invalid_argument("not a column of the lines: " + field.toStdString());
    return m_rows[size_t(row)][size_t(c)];
}

LineGridModel::Value& LineGridModel::at(int row, const QString& field) {
    // The non-const overload reuses the const checks; the object itself is non-const here.
    return const_cast<Value&>(static_cast<const LineGridModel*>(this)->at(row, field));
}

QString LineGridModel::text(int row, const QString& field) const {
    // get_if yields null when the cell holds the other alternative.
    if (const auto* t = std::get_if<QString>(&at(row, field)))
        return *t;
    throw std::invalid_argument("not a text column: " + field.toStdString());
}

Money LineGridModel::money(int row, const QString& field) const {
    if (const auto* m = std::get_if<Money>(&at(row, field)))
        return *m;
    throw std::invalid_argument("not a money column: " + field.toStdString());
}

void LineGridModel::setText(int row, const QString& field, const QString& text) {
    auto* t = std::get_if<QString>(&at(row, field));
    if (!t)
        throw std::invalid_argument("not a text column: " + field.toStdString());
    *t = text;
    // Signalled after the value is stored, so views and the colour rule read the new value.
    changed(row, field);
}

void LineGridModel::setMoney(int row, const QString& field, Money value) {
    auto* m = std::get_if<Money>(&at(row, field));
    if (!m)
        throw std::invalid_argument("not a money column: " + field.toStdString());
    *m = value;
    changed(row, field);
}

void LineGridModel::changed(int row, const QString&) {
    // A field may decide the colour of the whole line.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

Money LineGridModel::total(const QString& field) const {
    Money sum;
    for (int r = 0; r < count(); ++r)
        sum += money(r, field);
    return sum;
}

void LineGridModel::setRowColour(RowColour rule) {
    m_rowColour = std::move(rule);
    // An empty model emits nothing, since index(-1, …) would be invalid; only the foreground role
    // is announced.
    if (count() > 0)
        emit dataChanged(index(0, 0), index(count() - 1, columnCount() - 1), {Qt::ForegroundRole});
}

int LineGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : count();
}

int LineGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant LineGridModel::data(const QModelIndex& index, int role) const {
    // Indexes past the stored data return an empty variant instead of reading out of bounds.
    if (!index.isValid() || index.row() >= count() || index.column() >= columnCount())
        return {};
    const Value& v = m_rows[size_t(index.row())][size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        if (const auto* m = std::get_if<Money>(&v))
            return m->toDisplayString();
        // Every cell that is not Money holds QString, so std::get cannot throw here.
        return std::get<QString>(v);
    case Qt::TextAlignmentRole:
        if (std::holds_alternative<Money>(v))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // The rule is called once per cell, so once for each column of a row; a rule that yields
        // nullopt leaves the view's default colour.
        if (m_rowColour)
            if (const auto colour = m_rowColour(*this, index.row()))
                return *colour;
        return {};
    default:
        return {};
    }
}

QVariant LineGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headers come from the captions; row numbers and other roles fall
    // back to Qt's defaults.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < columnCount())
        return m_columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}
