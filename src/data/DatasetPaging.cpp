// The reading of a long list on demand: pages keyed by id or by (field, id), and a title click
// on it, sorted by the engine or by the ids of every row in pinyin order.
#include "data/Dataset.h"

#include "data/Database.h"
#include "data/PinyinOrder.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <string_view>
#include <unordered_map>

namespace {
// The list's text without its last line "order by id", to select its rows in another order.
QString unorderedText(const SqlText& sql) {
    QStringList lines = sql.lines();
    lines.removeLast();
    return lines.join(u'\n');
}
} // namespace

bool Dataset::pagedText() const {
    return !m_sql.lines().isEmpty() && m_sql.lines().last().simplified().compare(
                                           QLatin1String("order by id"), Qt::CaseInsensitive) == 0;
}

QString Dataset::pageText(bool first) const {
    const QString from = QStringLiteral("SELECT * FROM (\n%1\n) AS q").arg(unorderedText(m_sql));
    if (m_pageSortField.isEmpty())
        return from + QStringLiteral(" WHERE id>? ORDER BY id LIMIT ?");
    const QString key = QLatin1Char('"') +
                        QString(m_pageSortField).replace(u'"', QStringLiteral("\"\"")) +
                        QLatin1Char('"');
    // NULL comes first ascending and last descending, as in the sort in memory; equal keys go
    // by id either way.
    const QString order =
        QStringLiteral(" ORDER BY %1 %2, id LIMIT ?")
            .arg(key, m_pageSortDescending ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    if (first)
        return from + order;
    const bool lastNull = !m_lastKey.isValid();
    QString after;
    if (!m_pageSortDescending)
        after = lastNull ? QStringLiteral("(%1 IS NULL AND id>?) OR %1 IS NOT NULL")
                         : QStringLiteral("%1>? OR (%1=? AND id>?)");
    else
        after = lastNull ? QStringLiteral("%1 IS NULL AND id>?")
                         : QStringLiteral("%1<? OR (%1=? AND id>?) OR %1 IS NULL");
    return from + QStringLiteral(" WHERE ") + after.arg(key) + order;
}

QVariantList Dataset::pageBinds(bool first, int rows) const {
    QVariantList binds = m_sql.binds();
    if (m_pageSortField.isEmpty()) {
        binds << QVariant(first ? qint64(INT64_MIN) : m_lastId);
    } else if (!first) {
        if (m_lastKey.isValid())
            binds << m_lastKey << m_lastKey;
        binds << QVariant(m_lastId);
    }
    binds << QVariant(rows);
    return binds;
}

void Dataset::notePageEnd(int lastPhys) {
    m_lastId = m_data[size_t(m_idColumn)].numbers[size_t(lastPhys)];
    m_lastKey = QVariant();
    const int c = m_pageSortField.isEmpty() ? -1 : fieldIndex(m_pageSortField);
    if (c < 0)
        return;
    const int64_t v = m_data[size_t(c)].numbers[size_t(lastPhys)];
    if (v != NullNumber)
        m_lastKey = QVariant(qint64(v));
}

void Dataset::readTextSortKeys(const QString& field) {
    const QString text =
        QStringLiteral("SELECT id, \"%1\" FROM (\n%2\n) AS q")
            .arg(QString(field).replace(u'"', QStringLiteral("\"\"")), unorderedText(m_sql));
    Rows run = m_db.query(text, m_sql.binds());
    if (!run.hasStatement())
        throw DbError(QStringLiteral("数据集 %1 的查询为空").arg(m_name));
    // A long list repeats a few thousand texts: each distinct text is kept and keyed once.
    std::deque<std::string> texts;
    std::unordered_map<std::string_view, int64_t> distinctOf;
    std::vector<std::pair<int64_t, int64_t>> rows; // (distinct text + 1, 0 for NULL; id)
    while (run.next()) {
        int64_t d = 0;
        if (const std::optional<std::string_view> t = run.text(1)) {
            const auto it = distinctOf.find(*t);
            if (it != distinctOf.end()) {
                d = it->second;
            } else {
                d = int64_t(texts.size()) + 1;
                distinctOf.emplace(std::string_view(texts.emplace_back(*t)), d);
            }
        }
        rows.emplace_back(d, run.integer(0).value_or(0));
    }
    // Rank 0 is NULL.
    std::vector<int64_t> rankOf(texts.size() + 1, 0);
    int64_t rank = 0;
    {
        const std::vector<int> ranks = PinyinOrder::ranks({texts.begin(), texts.end()});
        for (size_t k = 0; k < ranks.size(); ++k) {
            rankOf[k + 1] = ranks[k];
            rank = std::max(rank, int64_t(ranks[k]));
        }
    }
    // Equal texts keep the query's order, by id: the rows in id order (a date range comes in
    // date order), then placed by rank, a counting sort that keeps that order.
    const auto byId = [](const auto& a, const auto& b) { return a.second < b.second; };
    if (!std::is_sorted(rows.begin(), rows.end(), byId))
        std::sort(rows.begin(), rows.end(), byId);
    std::vector<size_t> start(size_t(rank) + 2, 0);
    for (auto& [key, id] : rows) {
        key = rankOf[size_t(key)];
        ++start[size_t(key) + 1];
    }
    for (size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    std::vector<std::pair<int64_t, int64_t>> sorted(rows.size());
    for (const auto& row : rows)
        sorted[start[size_t(row.first)]++] = row;
    m_sortKeys = std::move(sorted);
}

void Dataset::orderPageIds() {
    m_pageIds.clear();
    m_pageIds.reserve(m_sortKeys.size());
    if (!m_pageSortDescending) {
        for (const auto& k : m_sortKeys)
            m_pageIds.push_back(k.second);
        return;
    }
    // Descending by rank, ascending by id among equal texts, as the sort in memory.
    size_t end = m_sortKeys.size();
    while (end > 0) {
        size_t begin = end - 1;
        while (begin > 0 && m_sortKeys[begin - 1].first == m_sortKeys[end - 1].first)
            --begin;
        for (size_t i = begin; i < end; ++i)
            m_pageIds.push_back(m_sortKeys[i].second);
        end = begin;
    }
}

void Dataset::readIdPages(int rows, std::vector<int>& added) {
    const QString from =
        QStringLiteral("SELECT * FROM (\n%1\n) AS q WHERE id IN (").arg(unorderedText(m_sql));
    // Pages of at most a thousand ids: the same few statement texts, well within the engine's
    // limit of bound values.
    constexpr size_t Chunk = 1000;
    size_t left = rows < 0 ? m_pageIds.size() - m_nextId : size_t(rows);
    std::unordered_map<int64_t, int> physOf;
    while (left > 0 && m_nextId < m_pageIds.size()) {
        const size_t n = std::min({left, Chunk, m_pageIds.size() - m_nextId});
        QString text = from;
        text.reserve(from.size() + qsizetype(n) * 2 + 1);
        for (size_t i = 0; i < n; ++i)
            text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
        text += u')';
        QVariantList binds = m_sql.binds();
        for (size_t i = 0; i < n; ++i)
            binds << QVariant(qint64(m_pageIds[m_nextId + i]));
        Rows run = m_db.query(text, binds);
        if (run.columnCount() != int(m_columns.size()))
            throw DbError(QStringLiteral("数据集 %1 的列已改变，请重新查询").arg(m_name));
        // The engine gives the rows in its own order; they are placed in the sort's.
        physOf.clear();
        try {
            while (run.next()) {
                loadRow(run, m_physicalRows);
                physOf.emplace(m_data[size_t(m_idColumn)].numbers[size_t(m_physicalRows)],
                               m_physicalRows);
                ++m_physicalRows;
            }
        } catch (...) {
            dropPartialRow(m_physicalRows);
            throw;
        }
        // A row deleted since the sort is left out.
        for (size_t i = 0; i < n; ++i) {
            const auto it = physOf.find(m_pageIds[m_nextId + i]);
            if (it != physOf.end())
                added.push_back(it->second);
        }
        m_nextId += n;
        left -= n;
        m_pending = m_nextId < m_pageIds.size();
    }
}

void Dataset::fetchRows(int rows) {
    if (!m_pending)
        return;
    if (m_pageSortText) {
        std::vector<int> added;
        QString why;
        try {
            readIdPages(rows, added);
        } catch (const DbError& e) {
            why = e.message();
        } catch (const std::exception&) {
            why = QStringLiteral("数据集 %1 读取失败").arg(m_name);
        }
        if (!added.empty()) {
            const int row = count();
            beginInsertRows({}, row, row + int(added.size()) - 1);
            m_order.insert(m_order.end(), added.begin(), added.end());
            endInsertRows();
        }
        if (!why.isEmpty())
            throw DbError(why);
        return;
    }
    const int first = m_physicalRows;
    int phys = first;
    QString why;
    while (m_pending && (rows < 0 || phys - first < rows)) {
        // Reading everything goes in large pages: each page is one more statement.
        const int want = rows < 0 ? 50000 : rows - (phys - first);
        const int pageStart = phys;
        int got = 0;
        try {
            Rows run = m_db.query(pageText(false), pageBinds(false, want));
            while (run.next()) {
                loadRow(run, phys);
                ++phys;
                ++got;
            }
        } catch (const DbError& e) {
            why = e.message();
        } catch (const std::exception&) {
            why = QStringLiteral("数据集 %1 读取失败").arg(m_name);
        }
        // The next page starts after the last whole row read.
        if (phys > pageStart)
            notePageEnd(phys - 1);
        if (!why.isEmpty()) {
            dropPartialRow(phys);
            break;
        }
        if (got < want)
            m_pending = false;
    }
    if (phys > first) {
        const int row = count();
        beginInsertRows({}, row, row + (phys - first) - 1);
        m_physicalRows = phys;
        for (int p = first; p < phys; ++p)
            m_order.push_back(p);
        endInsertRows();
    }
    if (!why.isEmpty())
        throw DbError(why);
}

void Dataset::fetchAll() { fetchRows(-1); }

void Dataset::ensureAll() const {
    // Reading on is not a visible change of the dataset's contents, only of how much of them
    // is held, so const readers may do it.
    if (m_pending)
        const_cast<Dataset*>(this)->fetchRows(-1);
}

void Dataset::dropPending() { m_pending = false; }

int Dataset::countAll() const {
    if (!m_pending)
        return count();
    const QString text = QStringLiteral("select count(*) from (%1) AS q").arg(m_sql.text());
    Rows run = m_db.query(text, m_sql.binds());
    if (!run.next())
        throw DbError(QStringLiteral("数据集 %1 的查询为空").arg(m_name));
    return int(run.integer(0).value_or(0));
}

bool Dataset::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_pending;
}

void Dataset::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // Called by the grid while painting or scrolling: a failure must not leave the event
    // handler; the rows read stay and the next scroll tries again.
    try {
        fetchRows(NextPage);
    } catch (...) {
    }
}

void Dataset::sortInEngine(const QString& order) {
    QString field;
    bool descending = false;
    int column = -1;
    if (!order.isEmpty()) {
        const QStringList parts = order.split(u' ', Qt::SkipEmptyParts);
        field = parts.value(0);
        descending = parts.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        column = fieldIndex(field);
        if (column < 0)
            throw DbError(QStringLiteral("数据集 %1 中没有字段 %2").arg(m_name, field));
    }
    const qint64 keepId = m_current >= 0 && m_current < count() ? id(m_current) : -1;
    if (column >= 0 && m_columns[size_t(column)].kind == Kind::Text) {
        sortTextByIds(field, descending, keepId);
        m_sortOrder = order;
        Q_EMIT rowsChanged();
        return;
    }
    m_pageSortField = field;
    m_pageSortDescending = descending;
    m_pageSortText = false;
    std::vector<std::pair<int64_t, int64_t>>().swap(m_sortKeys);
    std::vector<int64_t>().swap(m_pageIds);
    openWith(Fetch::OnDemand, true);
    m_sortOrder = order;
    // The current record stays current when it is among the rows read.
    for (int r = 0; keepId >= 0 && r < count(); ++r)
        if (id(r) == keepId) {
            setCurrentRow(r);
            break;
        }
    Q_EMIT rowsChanged();
}

void Dataset::sortTextByIds(const QString& field, bool descending, qint64 keepId) {
    // The engine's sort of a text reads the text of every row anyway and then collates it at
    // each comparison; reading only the ids and the texts and ranking each distinct text once
    // costs less, and the reverse click and the pages after the first need no sort at all.
    // While rows are unread the order read for this field still holds: a write reads every
    // row first.
    if (!(m_pageSortText && m_pending && m_pageSortField == field))
        readTextSortKeys(field); // throws before anything changed
    m_pageSortField = field;
    m_pageSortDescending = descending;
    m_pageSortText = true;
    orderPageIds();
    m_nextId = 0;
    beginResetModel();
    resetRows(true);
    m_pending = !m_pageIds.empty();
    endResetModel();
    fetchRows(FirstPage);
    // The current record stays current when it comes within the first pages; further down,
    // the first row becomes current.
    constexpr size_t KeepWithin = 10000;
    size_t at = m_pageIds.size();
    for (size_t i = 0; keepId >= 0 && i < std::min(m_pageIds.size(), KeepWithin); ++i)
        if (m_pageIds[i] == keepId) {
            at = i;
            break;
        }
    int row = count() > 0 ? 0 : -1;
    if (at < m_pageIds.size()) {
        if (at >= size_t(count()))
            fetchRows(int(at) + 1 - count());
        for (int r = 0; r < count(); ++r)
            if (id(r) == keepId) {
                row = r;
                break;
            }
    }
    m_current = row;
    m_eof = false;
    syncSelection();
    Q_EMIT currentRowChanged(m_current);
}
