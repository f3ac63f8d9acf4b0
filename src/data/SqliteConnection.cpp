/*
 * Implements Connection on top of SQLite. open() takes a handle from SqliteFile, and setUp() must
 * follow before use. take() prepares SQL as a SqliteStatement, or reuses one from the m_kept cache
 * keyed by its UTF-8 text, and giveBack() resets it and returns it to that cache. Every statement
 * records m_serial at preparation. close() raises m_serial, so statements handed back after a
 * close are finalized instead of kept. Engine failures go through fail(), which throws DbError,
 * and nested transactions are savepoints named by their level.
 */
#include "data/SqliteConnection.h"

#include "data/Database.h"
#include "data/MoneyFunctions.h"
#include "data/PinyinOrder.h"
#include "data/SqliteFile.h"

#include <sqlite3.h>

#include <utility>

namespace {

// A null handle has no engine message, so a fixed "not connected" text stands in.
QString engineText(sqlite3* h) {
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("数据库未连接");
}

// Owns one prepared statement and finalizes it on destruction. It keeps a reference to its
// connection only so errors go through fail().
class SqliteStatement final : public Statement {
public:
    SqliteStatement(const SqliteConnection& connection, QByteArray sql, sqlite3_stmt* stmt,
                    quint64 serial)
        : Statement(std::move(sql)), m_connection(connection), m_stmt(stmt), m_serial(serial) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    quint64 serial() const { return m_serial; }
    // Reset alone would keep the old bound values, so clearing them as well makes a reused
    // statement start with every parameter NULL.
    void reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

    void bind(const QVariantList& values) override;
    // Returns true per row and false at the end. Any other result code throws through fail().
    bool step() override {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            m_connection.fail(rc);
        return false;
    }
    int columnCount() const override { return sqlite3_column_count(m_stmt); }
    std::string_view columnName(int column) const override {
        const char* name = sqlite3_column_name(m_stmt, column);
        return name ? std::string_view(name) : std::string_view();
    }
    // A NULL column gives nullopt, not 0, so callers can tell empty from zero.
    std::optional<qint64> integer(int column) const override {
        if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_int64(m_stmt, column);
    }
    // The length is taken after the text call, so it counts the UTF-8 bytes actually returned.
    std::optional<std::string_view> text(int column) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        if (!p)
            return std::nullopt;
        return std::string_view(p, size_t(sqlite3_column_bytes(m_stmt, column)));
    }
    std::optional<Money> money(int column) const override {
        return moneyFromColumn(m_stmt, column);
    }
    // TEXT and BLOB columns both fall to the default branch and come back as UTF-8 text.
    QVariant value(int column) const override {
        switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(m_stmt, column));
        case SQLITE_NULL:
            return QVariant();
        default:
            return QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                sqlite3_column_bytes(m_stmt, column));
        }
    }

private:
    const SqliteConnection& m_connection;
    sqlite3_stmt* m_stmt;
    quint64 m_serial;
};

// The count must match exactly; a mismatch throws with the SQL text. SQLite numbers parameters
// from 1, hence at = i + 1. SQLITE_TRANSIENT makes the engine copy the bytes, since b dies at the
// end of each iteration.
void SqliteStatement::bind(const QVariantList& values) {
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (expected != values.size())
        throw DbError(QStringLiteral("参数个数不符（需要 %1 个，给出 %2 个）：%3")
                          .arg(expected)
                          .arg(values.size())
                          .arg(QString::fromUtf8(sql())));
    for (int i = 0; i < values.size(); ++i) {
        const BindValue b = BindValue::of(values[i]);
        const int at = i + 1;
        int rc = SQLITE_OK;
        switch (b.type) {
        case BindValue::Type::Null:
            rc = sqlite3_bind_null(m_stmt, at);
            break;
        case BindValue::Type::Integer:
            rc = sqlite3_bind_int64(m_stmt, at, b.integer);
            break;
        case BindValue::Type::Real:
            rc = sqlite3_bind_double(m_stmt, at, b.real);
            break;
        case BindValue::Type::Text:
            rc = sqlite3_bind_text(m_stmt, at, b.text.constData(), int(b.text.size()),
                                   SQLITE_TRANSIENT);
            break;
        }
        if (rc != SQLITE_OK)
            m_connection.fail(rc);
    }
}

} // namespace

SqliteConnection::SqliteConnection(QString folder) : m_folder(std::move(folder)) {}

SqliteConnection::~SqliteConnection() { close(); }

// Any earlier connection is closed first. release() takes the handle out of the SqliteFile, so its
// destructor does not close it.
void SqliteConnection::open(const QString& file, bool uri) {
    close();
    SqliteFile f(file, SqliteFile::Mode::ReadWrite, SqliteFile::Schema::Trusted, uri);
    if (!f.handle())
        throw DbError(f.error());
    m_handle = f.release();
}

// sqlite3_db_readonly gives 1, 0 or -1 (no such database), so only 1 counts as read-only.
bool SqliteConnection::readOnly() const {
    return m_handle && sqlite3_db_readonly(m_handle, "main") == 1;
}

// Any failure closes the connection, so a half-configured handle is never left open.
void SqliteConnection::setUp() {
    try {
        run("PRAGMA journal_mode=DELETE");
        run("PRAGMA synchronous=FULL");
        run("PRAGMA case_sensitive_like=ON");
        run("PRAGMA foreign_keys=OFF");
        registerMoneyFunctions(m_handle);
        PinyinOrder::registerCollation(m_handle);
    } catch (...) {
        close();
        throw;
    }
}

void SqliteConnection::run(const char* sql) {
    const int rc = sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

void SqliteConnection::close() {
    if (!m_handle)
        return;
    // A transaction left open by a failed command must not survive the connection.
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
    // A connection closes only once its statements are finalized; one still running is
    // finalized when it comes back, and the engine closes then.
    m_kept.clear();
    // Raising the serial marks every statement still out as stale for giveBack(). sqlite3_close_v2
    // defers the real close until those statements are finalized.
    ++m_serial;
    sqlite3_close_v2(std::exchange(m_handle, nullptr));
}

// Masking with 0xff turns an extended code into its primary one, e.g. SQLITE_IOERR_WRITE 778 &
// 0xff = 10, SQLITE_IOERR. A full disk throws with Reason::DiskFull and names m_folder.
void SqliteConnection::fail(int rc) const {
    const int code = rc & 0xff;
    if (code == SQLITE_FULL)
        throw DbError(Database::diskFullText(m_folder), DbError::Reason::DiskFull);
    // The connection's message belongs to the last call; a code without one is told by name.
    QString text = engineText(m_handle);
    // When the handle's last error differs from rc, its message belongs to some other call, so the
    // generic text for rc is used.
    if (m_handle && (sqlite3_errcode(m_handle) & 0xff) != code)
        text = QString::fromUtf8(sqlite3_errstr(rc));
    throw DbError(text);
}

// An identical statement waiting in the cache is handed out before any check of the handle.
// SQLITE_PREPARE_PERSISTENT tells the engine the statement will live long.
std::unique_ptr<Statement> SqliteConnection::take(const QString& sql) {
    QByteArray text = sql.toUtf8();
    if (std::unique_ptr<Statement> kept = m_kept.take(text))
        return kept;
    if (!m_handle)
        throw DbError(engineText(nullptr));
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(m_handle, text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    // SQL that is empty or holds only comments prepares to a null statement, and callers then
    // receive nullptr.
    if (!stmt)
        return nullptr;
    return std::make_unique<SqliteStatement>(*this, std::move(text), stmt, m_serial);
}

// The cast assumes the statement came from take(). The reset happens even when the statement is
// discarded; the unique_ptr then finalizes it on return.
void SqliteConnection::giveBack(std::unique_ptr<Statement> statement) noexcept {
    auto* s = static_cast<SqliteStatement*>(statement.get());
    s->reset();
    // A statement of a connection closed meanwhile is not kept.
    if (s->serial() != m_serial || !m_handle)
        return;
    m_kept.keep(std::move(statement));
}

// Both counters report 0 without a handle instead of throwing.
int SqliteConnection::changes() { return m_handle ? sqlite3_changes(m_handle) : 0; }

qint64 SqliteConnection::lastInsertId() {
    return m_handle ? sqlite3_last_insert_rowid(m_handle) : 0;
}

// Savepoints are named sp plus the level, e.g. level 2 gives sp2. The outermost one starts the
// transaction.
void SqliteConnection::beginLevel(int level) {
    run(QStringLiteral("SAVEPOINT sp%1").arg(level).toUtf8().constData());
}

void SqliteConnection::commitLevel(int level) {
    run(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(level).toUtf8().constData());
}

// Errors are ignored because this may run while another exception is already unwinding.
void SqliteConnection::rollbackLevel(int level) noexcept {
    if (!m_handle)
        return;
    // Rolling back to a savepoint keeps it open; release it too so the nesting stays balanced.
    const QByteArray name = QByteArrayLiteral("sp") + QByteArray::number(level);
    sqlite3_exec(m_handle, ("ROLLBACK TO SAVEPOINT " + name).constData(), nullptr, nullptr,
                 nullptr);
    sqlite3_exec(m_handle, ("RELEASE SAVEPOINT " + name).constData(), nullptr, nullptr, nullptr);
}

// AUTOINCREMENT keeps the ids of deleted rows from being handed out again.
QString SqliteConnection::idColumn() const {
    return QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT");
}

// Money is stored as integer ten-thousandths; NOT NULL DEFAULT 0 lets inserts leave it out.
QString SqliteConnection::moneyColumn() const {
    return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
}

// A file that was never stamped reads as version 0, and so does a missing row.
int SqliteConnection::schemaVersion() {
    Rows run(*this, QStringLiteral("PRAGMA user_version"), {});
    return run.next() ? int(run.integer(0).value_or(0)) : 0;
}

void SqliteConnection::setSchemaVersion(int version) {
    run(QStringLiteral("PRAGMA user_version=%1").arg(version).toUtf8().constData());
}

// A missing table yields an empty list, not an error.
QStringList SqliteConnection::columns(const QString& table) {
    QStringList out;
    Rows run(*this, QStringLiteral("select name from pragma_table_info(?)"), {table});
    while (run.next())
        out << run.value(0).toString();
    return out;
}

QString SqliteConnection::textColumn() const { return QStringLiteral("TEXT"); }
