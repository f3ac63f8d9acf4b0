/*
 * Turns one query's result into a table model that views, reports and services read through a
 * cursor. The result is stored column by column: integer and money columns as int64 values and
 * text columns as offset/length references into one shared byte buffer, with sentinels marking
 * NULL. Rows keep their read position as their physical index, and m_order maps each visible row
 * to one, so sorting and deleting only rearrange or shorten m_order. A fetch on demand can read
 * the first page only and load more as the cursor moves on. Edits collect in m_buffer until post()
 * writes them through the Database and reads the row back; a rollback of a transaction this
 * dataset wrote in makes it read the result again.
 */
#include "data/Dataset.h"

#include "data/Database.h"
#include "data/PinyinOrder.h"
#include "data/Schema.h"

#include <QBrush>
#include <QCollator>
#include <QFont>

#include <algorithm>
#include <climits>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

Dataset::Dataset(Database& db, const QString& name, const QString& table, QObject* parent)
    : QAbstractTableModel(parent), m_db(db), m_name(name), m_table(table),
      m_sql(QStringLiteral("select*from ") + table), m_selection(this) {
    setObjectName(name);
    // A view moving the selection moves the cursor; m_syncing makes the handler ignore changes
    // that syncSelection() makes itself, so the cursor is not set and signalled twice.
    connect(&m_selection, &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_syncing || !current.isValid())
                    return;
                m_current = current.row();
                m_eof = false;
                Q_EMIT currentRowChanged(m_current);
            });
    // Rows written inside a transaction that was rolled back are gone from the file: show the
    // file as it is again.
    connect(&m_db, &Database::rolledBack, this, [this] {
        // Only a dataset that wrote inside the rolled-back transaction reads again; any edit in
        // progress is dropped, since the row it edits may be gone.
        if (m_wroteInTransaction && m_open) {
            m_state = State::Browse;
            m_buffer.clear();
            requery();
        }
        // Cleared in every case, so the next transaction starts unmarked.
        m_wroteInTransaction = false;
    });
    // A committed write is in the file, so a later rollback no longer concerns it.
    connect(&m_db, &Database::committed, this, [this] { m_wroteInTransaction = false; });
}

Dataset::~Dataset() = default;

// ---------------------------------------------------------------------------------------------
// open / close

void Dataset::open(const SqlText& text) {
    m_sql = text;
    openWith(Fetch::All);
}

void Dataset::open(const SqlText& text, Fetch fetch) {
    m_sql = text;
    openWith(fetch);
}

void Dataset::open() { openWith(Fetch::All); }

void Dataset::openWith(Fetch fetch, bool keepPageSort) {
    // A fresh open forgets any engine-side sort; swapping with empty vectors gives their memory
    // back, which clear() would keep.
    if (!keepPageSort) {
        m_pageSortField.clear();
        m_pageSortText = false;
        std::vector<std::pair<int64_t, int64_t>>().swap(m_sortKeys);
        std::vector<int64_t>().swap(m_pageIds);
    }
    // Paging needs both the OnDemand mode and a text that pagedText() accepts; otherwise the whole
    // text runs with its own binds.
    const bool paged = fetch == Fetch::OnDemand && pagedText();
    const QString text = paged ? pageText(true) : m_sql.text();
    const QVariantList binds = paged ? pageBinds(true, FirstPage) : m_sql.binds();
    // Given back before the signals below, whose slots may run the same text.
    std::optional<Rows> run(m_db.query(text, binds));
    if (!run->hasStatement())
        throw DbError(QStringLiteral("数据集 %1 的查询为空").arg(m_name));

    beginResetModel();
    // Keeps the column definitions and buffers, so setColumns() can reuse them when the columns
    // are unchanged.
    resetRows(true);
    m_open = false;
    int phys = 0;
    try {
        // Step before reading the columns: a kept statement recompiles on its first step when
        // the tables changed since it was prepared, and only then gives its present columns.
        bool row = run->next();
        setColumns(*run);
        for (; row; row = run->next())
            loadRow(*run, phys++);
    } catch (...) {
        resetRows();
        endResetModel();
        throw;
    }
    run.reset();
    m_fetch = fetch;
    // More pages are pending only when the first page came back full and rows can be told apart by
    // id: exactly FirstPage rows may mean more follow, while fewer means the result ended.
    m_pending = paged && phys == FirstPage && m_idColumn >= 0;
    if (m_pending)
        notePageEnd(phys - 1);
    m_physicalRows = phys;
    // Straight after reading, visible row i is physical row i.
    m_order.resize(size_t(phys));
    for (int i = 0; i < phys; ++i)
        m_order[size_t(i)] = i;
    // Only a complete result is trimmed; a pending one will still grow.
    if (!m_pending)
        trimStorage();
    m_open = true;
    m_sortOrder.clear();
    // The cursor starts on the first row, or -1 when the result is empty.
    m_current = phys > 0 ? 0 : -1;
    m_eof = false;
    endResetModel();
    syncSelection();
    Q_EMIT opened();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::setColumns(const Rows& run) {
    const int n = run.columnCount();
    // Columns are rebuilt only when their names or count changed; otherwise the earlier kinds and
    // indexes stand.
    if (!sameColumns(run)) {
        m_columns.clear();
        m_columnIndex.clear();
        m_idColumn = -1;
        m_columns.reserve(size_t(n));
        const Schema::Table* table = Schema::table(m_table);
        for (int c = 0; c < n; ++c) {
            const std::string_view utf8 = run.columnName(c);
            const QString colName = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
            // Only "id" is read as an integer and only the schema's money columns as money; every
            // other column, numeric ones included, is kept as text.
            Kind kind = Kind::Text;
            if (colName == QLatin1String("id"))
                kind = Kind::Integer;
            else if (Schema::isMoneyColumn(colName))
                kind = Kind::Money;
            // inTable marks the columns that rereadRow() can fetch back from the table by id.
            const bool inTable =
                colName == QLatin1String("id") || (table && table->field(colName) != nullptr);
            m_columns.push_back({colName, std::string(utf8), kind, inTable});
            // With duplicate names, lookups by name find the first column; m_idColumn is likewise
            // the first "id".
            if (!m_columnIndex.contains(colName))
                m_columnIndex.insert(colName, c);
            if (colName == QLatin1String("id") && m_idColumn < 0)
                m_idColumn = c;
        }
    }
    // Resizing keeps the buffers of columns that already existed, so their memory is reused.
    m_data.resize(size_t(n));
}

// Appends one value to each column; NULL is stored as NullNumber or as a text reference of
// NullLength.
void Dataset::loadRow(const Rows& run, int phys) {
    for (size_t c = 0; c < m_columns.size(); ++c) {
        ColumnData& d = m_data[c];
        const int ci = int(c);
        switch (m_columns[c].kind) {
        case Kind::Money: {
            const auto m = run.money(ci);
            d.numbers.push_back(m ? m->raw() : NullNumber);
            break;
        }
        case Kind::Integer:
            d.numbers.push_back(run.integer(ci).value_or(NullNumber));
            break;
        case Kind::Text:
            storeText(ci, phys, run.text(ci));
            break;
        }
    }
}

// Cuts every column back to `rows` entries so all columns hold the same number of rows.
void Dataset::dropPartialRow(int rows) {
    // A row read in part leaves its columns uneven.
    for (ColumnData& d : m_data) {
        if (d.numbers.size() > size_t(rows))
            d.numbers.resize(size_t(rows));
        if (d.texts.size() > size_t(rows))
            d.texts.resize(size_t(rows));
    }
}

void Dataset::storeText(int column, int phys, std::optional<std::string_view> value) {
    // The bytes go to the end of m_text; a reference that is overwritten leaves its old bytes in
    // the buffer until the next reset.
    TextRef ref{uint32_t(m_text.size()), value ? uint32_t(value->size()) : NullLength};
    if (value)
        m_text.append(*value);
    auto& texts = m_data[size_t(column)].texts;
    // An existing physical row (a reread) has its reference replaced; a new one is appended.
    if (size_t(phys) < texts.size())
        texts[size_t(phys)] = ref;
    else
        texts.push_back(ref);
}

// Same count and the same UTF-8 names in the same order.
bool Dataset::sameColumns(const Rows& run) const {
    const int count = run.columnCount();
    if (size_t(count) != m_columns.size())
        return false;
    for (int c = 0; c < count; ++c)
        if (m_columns[size_t(c)].utf8Name != run.columnName(c))
            return false;
    return true;
}

void Dataset::resetRows(bool keepStorage) {
    // Any pending pages and any edit in progress are dropped with the rows.
    dropPending();
    if (!keepStorage) {
        m_columns.clear();
        m_columnIndex.clear();
        m_idColumn = -1;
    }
    if (keepStorage) {
        // Reopening refills the same buffers: fresh memory costs a page fault per page, which
        // for a long list costs as much as reading its rows from the engine.
        for (ColumnData& d : m_data) {
            d.numbers.clear();
            d.texts.clear();
        }
        m_text.clear();
        m_order.clear();
    } else {
        std::vector<ColumnData>().swap(m_data);
        std::string().swap(m_text);
        std::vector<int>().swap(m_order);
    }
    m_physicalRows = 0;
    m_current = -1;
    m_eof = false;
    m_state = State::Browse;
    m_buffer.clear();
}

// Example: capacity 10000 for 3000 used exceeds 2*3000+1024 = 7024 and shrinks; capacity 1200 for
// 100 used does not exceed 1224 and stays, so small buffers are never shrunk.
void Dataset::trimStorage() {
    // Buffers kept from a longer earlier result give back what this one does not use; a buffer
    // that grew while reading is never more than twice its contents.
    const auto trim = [](auto& v) {
        if (v.capacity() > 2 * v.size() + 1024)
            v.shrink_to_fit();
    };
    for (ColumnData& d : m_data) {
        trim(d.numbers);
        trim(d.texts);
    }
    trim(m_text);
    trim(m_order);
}

void Dataset::close() {
    // Closing an already closed dataset with no columns does nothing and emits nothing.
    if (!m_open && m_columns.empty())
        return;
    beginResetModel();
    resetRows();
    m_open = false;
    endResetModel();
    Q_EMIT closed();
    Q_EMIT currentRowChanged(-1);
}

// Reopens in the same fetch mode, reads enough pages to reach the old cursor row, then clamps it:
// with the cursor on row 50 and 40 rows now, it lands on row 39. openWith() clears the in-memory
// sort order, so the new result is in the query's order.
void Dataset::requery() {
    const int keep = m_current;
    openWith(m_fetch);
    if (keep >= count() && m_pending)
        fetchRows(keep + 1 - count());
    if (keep >= 0 && !m_order.empty())
        setCurrentRow(std::min(keep, count() - 1));
}

// ---------------------------------------------------------------------------------------------
// cursor

void Dataset::syncSelection() {
    // Guards the selection handler from treating this change as the user's.
    m_syncing = true;
    if (m_current >= 0 && !m_columns.empty())
        m_selection.setCurrentIndex(index(m_current, 0), QItemSelectionModel::ClearAndSelect |
                                                             QItemSelectionModel::Rows);
    else
        m_selection.clear();
    m_syncing = false;
}

void Dataset::setCurrentRow(int row) {
    // A row past the loaded ones first loads enough rows to reach it; a row still out of range
    // leaves the cursor where it was.
    if (row >= count() && m_pending)
        fetchRows(row + 1 - count());
    if (row < 0 || row >= count())
        return;
    m_current = row;
    m_eof = false;
    syncSelection();
    Q_EMIT currentRowChanged(m_current);
}

void Dataset::first() {
    // Clears the end flag even when there are no rows.
    m_eof = false;
    if (!m_order.empty())
        setCurrentRow(0);
}

void Dataset::next() {
    // At the last loaded row, one more page is loaded first; when no row follows, the cursor stays
    // and only the end flag is set.
    if (m_current + 1 >= count() && m_pending)
        fetchRows(NextPage);
    if (m_current + 1 < count())
        setCurrentRow(m_current + 1);
    else
        m_eof = true;
}

void Dataset::last() {
    // Only with every row read is the last one known.
    ensureAll();
    if (!m_order.empty())
        setCurrentRow(count() - 1);
}

void Dataset::requireOpen(const char* what) const {
    if (!m_open)
        throw DbError(QStringLiteral("%1：数据集 %2 未打开").arg(QLatin1String(what), m_name));
}

void Dataset::requireCurrent(const char* what) const {
    requireOpen(what);
    if (m_current < 0 || m_current >= count())
        throw DbError(
            QStringLiteral("%1：数据集 %2 没有当前记录").arg(QLatin1String(what), m_name));
}

int Dataset::requireColumn(const QString& field) const {
    const int c = fieldIndex(field);
    if (c < 0)
        throw DbError(QStringLiteral("数据集 %1 中没有字段 %2").arg(m_name, field));
    return c;
}

// Reads a physical row's cell as display text; NULL gives an empty string, money its display
// string.
QString Dataset::cellText(int phys, int column) const {
    const Column& col = m_columns[size_t(column)];
    const ColumnData& d = m_data[size_t(column)];
    if (col.kind == Kind::Text) {
        const TextRef r = d.texts[size_t(phys)];
        if (r.length == NullLength)
            return {};
        return QString::fromUtf8(m_text.data() + r.offset, qsizetype(r.length));
    }
    const int64_t v = d.numbers[size_t(phys)];
    if (v == NullNumber)
        return {};
    if (col.kind == Kind::Integer)
        return QString::number(v);
    return Money::fromRaw(v).toDisplayString();
}

// Only an edit or insert has buffered values; the pointer stays valid until the buffer changes.
const QVariant* Dataset::buffered(const QString& field) const {
    if (m_state == State::Browse)
        return nullptr;
    auto it = m_buffer.constFind(field);
    return it == m_buffer.constEnd() ? nullptr : &it.value();
}

// A buffered value wins; a row being inserted has no stored values, so its unset fields read as
// null. Otherwise the current row gives a QString, a qint64 or a Money by the column's kind.
QVariant Dataset::value(const QString& field) const {
    if (const QVariant* b = buffered(field))
        return *b;
    if (m_state == State::Inserting)
        return {};
    requireCurrent("读取字段");
    const int c = requireColumn(field);
    const int phys = physical(m_current);
    if (isNull(m_current, c))
        return {};
    if (m_columns[size_t(c)].kind == Kind::Text)
        return cellText(phys, c);
    const int64_t v = m_data[size_t(c)].numbers[size_t(phys)];
    if (m_columns[size_t(c)].kind == Kind::Integer)
        return QVariant(qint64(v));
    return QVariant::fromValue(Money::fromRaw(v));
}

QString Dataset::text(const QString& field) const {
    const QVariant v = value(field);
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toDisplayString();
    return v.toString();
}

// Text values are parsed; NULL reads as zero money, and text that does not parse throws.
Money Dataset::money(const QString& field) const {
    const QVariant v = value(field);
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    if (v.isNull())
        return {};
    if (auto m = Money::parse(v.toString()))
        return *m;
    throw DbError(QStringLiteral("“%1”不是有效的数值").arg(v.toString()));
}

bool Dataset::isNull(const QString& field) const { return value(field).isNull(); }

QString Dataset::text(int row, int column) const { return cellText(physical(row), column); }

// Unlike money(field), unparsable text reads as zero here. An integer is multiplied by
// Money::Scale to become a raw money value.
Money Dataset::money(int row, int column) const {
    const Column& col = m_columns[size_t(column)];
    const int phys = physical(row);
    if (col.kind == Kind::Text)
        return Money::parse(cellText(phys, column)).value_or(Money());
    const int64_t v = m_data[size_t(column)].numbers[size_t(phys)];
    if (v == NullNumber)
        return {};
    return col.kind == Kind::Money ? Money::fromRaw(v) : Money::fromRaw(v * Money::Scale);
}

bool Dataset::isNull(int row, int column) const {
    const int phys = physical(row);
    if (m_columns[size_t(column)].kind == Kind::Text)
        return m_data[size_t(column)].texts[size_t(phys)].length == NullLength;
    return m_data[size_t(column)].numbers[size_t(phys)] == NullNumber;
}

// Throws without an id column; a NULL id comes back as NullNumber.
qint64 Dataset::id(int row) const {
    if (m_idColumn < 0)
        throw DbError(QStringLiteral("数据集 %1 没有 id 字段").arg(m_name));
    return m_data[size_t(m_idColumn)].numbers[size_t(physical(row))];
}

QStringList Dataset::fieldNames() const {
    QStringList l;
    for (const Column& c : m_columns)
        l << c.name;
    return l;
}

bool Dataset::isMoneyField(int column) const {
    return column >= 0 && column < int(m_columns.size()) &&
           m_columns[size_t(column)].kind == Kind::Money;
}

// Compares display texts, so a money column matches its display string; returns the first visible
// row that matches, after reading every row.
int Dataset::find(const QString& field, const QString& textValue) const {
    ensureAll();
    const int c = fieldIndex(field);
    if (c < 0)
        return -1;
    for (int r = 0; r < count(); ++r)
        if (!isNull(r, c) && text(r, c) == textValue)
            return r;
    return -1;
}

// Sums every non-NULL cell through money(row, column), so text cells that do not parse add zero.
MoneySum Dataset::total(const QString& field) const {
    ensureAll();
    const int c = fieldIndex(field);
    MoneySum total;
    if (c < 0)
        return total;
    for (int r = 0; r < count(); ++r)
        if (!isNull(r, c))
            total += money(r, c);
    return total;
}

// ---------------------------------------------------------------------------------------------
// writing

void Dataset::noteWrite() {
    if (m_db.transactionDepth() > 0)
        m_wroteInTransaction = true;
}

void Dataset::append() {
    requireOpen("新增记录");
    // The posted row goes to the end, after every row of the result, and a statement still
    // reading the table could meet it again.
    ensureAll();
    // An unposted edit or insert is dropped, not posted.
    if (m_state != State::Browse)
        cancel();
    m_state = State::Inserting;
    m_buffer.clear();
}

void Dataset::edit() {
    requireCurrent("修改记录");
    ensureAll();
    // A second edit() keeps the values already buffered; from an insert it switches to editing and
    // drops the insert's values.
    if (m_state == State::Editing)
        return;
    m_state = State::Editing;
    m_buffer.clear();
}

void Dataset::setText(const QString& field, const QString& v) {
    if (m_state == State::Browse)
        throw DbError(QStringLiteral("数据集 %1 不在编辑状态").arg(m_name));
    // The field must belong to the schema's table; money text is parsed now, so a bad number
    // throws before post().
    const Schema::Table* t = Schema::table(m_table);
    const Schema::Field* f = t ? t->field(field) : nullptr;
    if (!f)
        throw DbError(QStringLiteral("表 %1 中没有字段 %2").arg(m_table, field));
    if (f->kind == Schema::Kind::Money) {
        QString why;
        const auto m = Money::parse(v, &why);
        if (!m)
            throw DbError(QStringLiteral("“%1”不是有效的数值").arg(v));
        m_buffer.insert(field, QVariant::fromValue(*m));
    } else {
        m_buffer.insert(field, v);
    }
}

void Dataset::setMoney(const QString& field, Money v) {
    if (m_state == State::Browse)
        throw DbError(QStringLiteral("数据集 %1 不在编辑状态").arg(m_name));
    const Schema::Table* t = Schema::table(m_table);
    const Schema::Field* f = t ? t->field(field) : nullptr;
    if (!f)
        throw DbError(QStringLiteral("表 %1 中没有字段 %2").arg(m_table, field));
    // A money value given to a non-money field is stored as its short string.
    if (f->kind == Schema::Kind::Money)
        m_buffer.insert(field, QVariant::fromValue(v));
    else
        m_buffer.insert(field, v.toShortString());
}

void Dataset::setNull(const QString& field) {
    if (m_state == State::Browse)
        throw DbError(QStringLiteral("数据集 %1 不在编辑状态").arg(m_name));
    // Not checked against the schema: an unknown field fails only when post() writes it.
    m_buffer.insert(field, QVariant());
}

void Dataset::post() {
    if (m_state == State::Browse)
        return;
    QStringList names;
    QVariantList values;
    // Names and values come out of the buffer in the same order, so each value meets its own
    // placeholder.
    for (auto it = m_buffer.cbegin(); it != m_buffer.cend(); ++it) {
        names << it.key();
        values << it.value();
    }
    if (m_state == State::Inserting) {
        QString sql;
        // With no field set, the engine fills the row from the table's defaults.
        if (names.isEmpty())
            sql = QStringLiteral("insert into %1 default values").arg(m_table);
        else
            sql = QStringLiteral("insert into %1 (%2) values(%3)")
                      .arg(m_table, names.join(u','),
                           QStringList(names.size(), QStringLiteral("?")).join(u','));
        m_db.exec(sql, values);
        const qint64 newId = m_db.lastInsertId();
        noteWrite();
        // The new row takes the next physical index and is shown at the end of the visible rows,
        // whatever the sort order.
        const int phys = m_physicalRows;
        const int row = count();
        beginInsertRows({}, row, row);
        // Every column gets a NULL placeholder first, so all columns stay the same length before
        // rereadRow() fills in what the file holds.
        for (size_t c = 0; c < m_columns.size(); ++c) {
            if (m_columns[c].kind == Kind::Text)
                storeText(int(c), phys, std::nullopt);
            else
                m_data[c].numbers.push_back(NullNumber);
        }
        ++m_physicalRows;
        m_order.push_back(phys);
        m_state = State::Browse;
        m_buffer.clear();
        // endInsertRows() runs even when the reread fails, so the model's insert bracket is always
        // closed.
        try {
            rereadRow(phys, newId);
        } catch (...) {
            endInsertRows();
            throw;
        }
        endInsertRows();
        setCurrentRow(row);
    } else {
        const int row = m_current;
        const qint64 rowId = id(row);
        if (!names.isEmpty()) {
            QStringList sets;
            for (const QString& n : names)
                sets << n + QStringLiteral("=?");
            // The id goes last to match the placeholder of the where clause.
            values << QVariant(rowId);
            m_db.exec(QStringLiteral("update %1 set %2 where id=?").arg(m_table, sets.join(u',')),
                      values);
            noteWrite();
        }
        // With nothing buffered no update is written, but the row is still read back from the
        // file.
        m_state = State::Browse;
        m_buffer.clear();
        rereadRow(physical(row), rowId);
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    Q_EMIT rowsChanged();
}

// Reads back only the columns that belong to the table, by id; the others keep their values, which
// for a new row are NULLs. When no row has that id, nothing changes.
void Dataset::rereadRow(int phys, qint64 rowId) {
    QStringList cols;
    std::vector<int> which;
    for (size_t c = 0; c < m_columns.size(); ++c)
        if (m_columns[c].inTable) {
            cols << m_columns[c].name;
            which.push_back(int(c));
        }
    if (cols.isEmpty())
        return;
    Rows run =
        m_db.query(QStringLiteral("select %1 from %2 where id=?").arg(cols.join(u','), m_table),
                   {QVariant(rowId)});
    if (!run.next())
        return;
    for (size_t i = 0; i < which.size(); ++i) {
        const int c = which[i];
        const int si = int(i);
        switch (m_columns[size_t(c)].kind) {
        case Kind::Money: {
            const auto m = run.money(si);
            m_data[size_t(c)].numbers[size_t(phys)] = m ? m->raw() : NullNumber;
            break;
        }
        case Kind::Integer:
            m_data[size_t(c)].numbers[size_t(phys)] = run.integer(si).value_or(NullNumber);
            break;
        case Kind::Text:
            storeText(c, phys, run.text(si));
            break;
        }
    }
}

void Dataset::cancel() {
    m_state = State::Browse;
    m_buffer.clear();
}

void Dataset::remove() {
    requireCurrent("删除记录");
    if (m_state != State::Browse)
        cancel();
    const int row = m_current;
    // The row is deleted by its id; only its m_order entry goes, while its physical data stays
    // until the next reset.
    m_db.exec(QStringLiteral("delete from %1 where id=?").arg(m_table), {QVariant(id(row))});
    noteWrite();
    beginRemoveRows({}, row, row);
    m_order.erase(m_order.begin() + row);
    endRemoveRows();
    // The cursor stays at the same position, moves up when the last row was removed, and becomes
    // -1 when none are left.
    m_current = m_order.empty() ? -1 : std::min(row, count() - 1);
    syncSelection();
    Q_EMIT currentRowChanged(m_current);
    Q_EMIT rowsChanged();
}

// ---------------------------------------------------------------------------------------------
// sort

void Dataset::setSortOrder(const QString& order) {
    // A result read on demand is sorted without reading every row while rows are unread
    // (reading them all costs more than the sort), and once its rows come in such an order,
    // from then on.
    if (m_open && m_fetch == Fetch::OnDemand && m_idColumn >= 0 && pagedText() &&
        (m_pending || !m_pageSortField.isEmpty())) {
        sortInEngine(order.trimmed());
        return;
    }
    // Sorted in memory like every list: the whole result is read first.
    ensureAll();
    m_sortOrder = order.trimmed();
    applySort();
}

void Dataset::applySort() {
    if (!m_open)
        return;
    // The cursor follows its physical row through the sort.
    const int keepPhys = m_current >= 0 ? physical(m_current) : -1;
    // Start again from the query's order, so equal keys keep it.
    std::vector<int> live = m_order;
    // Physical indexes follow reading order, rows appended by post() last, so sorting them
    // ascending restores the query's order.
    std::sort(live.begin(), live.end());
    int column = -1;
    bool descending = false;
    if (!m_sortOrder.isEmpty()) {
        const QStringList parts = m_sortOrder.split(u' ', Qt::SkipEmptyParts);
        column = fieldIndex(parts.value(0));
        // Only a second word of DESC, in any case, sorts descending; an unknown field throws
        // before the model is reset.
        descending = parts.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        if (column < 0)
            throw DbError(QStringLiteral("数据集 %1 中没有字段 %2").arg(m_name, parts.value(0)));
    }
    beginResetModel();
    if (column >= 0) {
        const Column& col = m_columns[size_t(column)];
        const ColumnData& d = m_data[size_t(column)];
        if (col.kind == Kind::Text) {
            // The order a Chinese reader expects: Han characters by pinyin, through the
            // collator's sort keys. A column of hundreds of thousands of lines holds a few
            // thousand distinct texts (product names, members): each distinct text is keyed and
            // ranked once, then the rows are placed by rank, keeping the query's order among
            // equal texts. NULL ranks below every text.
            std::unordered_map<std::string_view, int> distinctOf;
            std::vector<std::string_view> distinct;
            std::vector<int> rowDistinct(live.size(), -1);
            for (size_t i = 0; i < live.size(); ++i) {
                const TextRef r = d.texts[size_t(live[i])];
                if (r.length == NullLength)
                    continue;
                const std::string_view text(m_text.data() + r.offset, r.length);
                const auto [it, added] = distinctOf.try_emplace(text, int(distinct.size()));
                if (added)
                    distinct.push_back(text);
                rowDistinct[i] = it->second;
            }
            // Rank 0 is NULL; `ranks` counts the ranks, NULL's included.
            const std::vector<int> rankOf = PinyinOrder::ranks(distinct);
            const int ranks =
                1 + (rankOf.empty() ? 0 : *std::max_element(rankOf.begin(), rankOf.end()));
            // Counting sort by rank: stable, and linear in the rows.
            std::vector<int> start(size_t(ranks) + 1, 0);
            auto rankAt = [&](size_t i) {
                const int r = rowDistinct[i] < 0 ? 0 : rankOf[size_t(rowDistinct[i])];
                return descending ? ranks - 1 - r : r;
            };
            for (size_t i = 0; i < live.size(); ++i)
                ++start[size_t(rankAt(i)) + 1];
            for (size_t r = 1; r < start.size(); ++r)
                start[r] += start[r - 1];
            std::vector<int> sorted(live.size());
            for (size_t i = 0; i < live.size(); ++i)
                sorted[size_t(start[size_t(rankAt(i))]++)] = live[i];
            live = std::move(sorted);
        } else {
            // NullNumber is the smallest int64, so NULL sorts first as for texts.
            if (descending)
                std::stable_sort(live.begin(), live.end(), [&](int a, int b) {
                    return d.numbers[size_t(a)] > d.numbers[size_t(b)];
                });
            else
                std::stable_sort(live.begin(), live.end(), [&](int a, int b) {
                    return d.numbers[size_t(a)] < d.numbers[size_t(b)];
                });
        }
    }
    m_order = std::move(live);
    if (keepPhys >= 0) {
        // The cursor row is found again by its physical index.
        const auto it = std::find(m_order.begin(), m_order.end(), keepPhys);
        m_current = int(it - m_order.begin());
    }
    endResetModel();
    syncSelection();
    Q_EMIT currentRowChanged(m_current);
    Q_EMIT rowsChanged();
}

// ---------------------------------------------------------------------------------------------
// model

void Dataset::setRowStyle(RowStyle style) {
    // Every row may change colour, so all cells are marked changed.
    m_rowStyle = std::move(style);
    if (count() > 0)
        Q_EMIT dataChanged(index(0, 0), index(count() - 1, columnCount() - 1));
}

void Dataset::setCaption(const QString& field, const QString& caption) {
    m_captions.insert(field, caption);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

void Dataset::setBoldTitle(const QString& field) {
    m_boldTitle = field;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

QString Dataset::caption(int column) const { return caption(m_columns[size_t(column)].name); }

QString Dataset::caption(const QString& field) const {
    auto it = m_captions.constFind(field);
    return it != m_captions.constEnd() ? *it : Schema::caption(m_table, field);
}

int Dataset::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int Dataset::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant Dataset::data(const QModelIndex& idx, int role) const {
    // Display and edit roles both give the cell's text; numbers are right-aligned; the row style
    // is asked once for each cell and role.
    if (!idx.isValid() || idx.row() >= count() || idx.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cellText(physical(idx.row()), idx.column());
    case Qt::TextAlignmentRole:
        return m_columns[size_t(idx.column())].kind == Kind::Text
                   ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter))
                   : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    case Qt::ForegroundRole:
        if (m_rowStyle)
            if (auto c = m_rowStyle(*this, idx.row()).text)
                return QBrush(*c);
        return {};
    case Qt::BackgroundRole:
        if (m_rowStyle)
            if (auto c = m_rowStyle(*this, idx.row()).background)
                return QBrush(*c);
        return {};
    default:
        return {};
    }
}

QVariant Dataset::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal headers of existing columns are answered here: a set caption or the
    // schema's, centred, and bold for the chosen field.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role == Qt::FontRole && !m_boldTitle.isEmpty() &&
        m_columns[size_t(section)].name == m_boldTitle) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

// Counts capacities rather than sizes, so buffers kept for reuse after a shorter result count too.
size_t Dataset::memoryUsage() const {
    size_t bytes = m_text.capacity() + m_order.capacity() * sizeof(int);
    for (const ColumnData& d : m_data)
        bytes += d.numbers.capacity() * sizeof(int64_t) + d.texts.capacity() * sizeof(TextRef);
    return bytes;
}
