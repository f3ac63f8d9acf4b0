/*
 * Owns the program's one connection, a SQLite file or a PostgreSQL server as the settings file
 * picks. Every query, exec and transaction step goes through ensureOpen(), which opens on demand
 * but refuses to reopen in the middle of a transaction. Opening checks the file or server schema,
 * upgrades it when older, and keeps the reason for any refusal in m_openErrorText. A lock file
 * beside the database is held shared while a SQLite file is open, and exclusively through
 * holdExclusively(). Transactions nest through m_depth, and a Transaction rolls back on
 * destruction unless it was committed.
 */
#include "data/Database.h"

#include "data/PgConnection.h"
#include "data/Schema.h"
#include "data/SqlText.h"
#include "data/SqliteConnection.h"
#include "data/SqliteFile.h"
#include "data/SqliteFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <utility>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

using SqliteFileCheck::canWrite;
using SqliteFileCheck::looksLikeSqlite;

QString Database::filePath(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(FileName));
}

// A missing settings file, an empty engine or "sqlite" keeps the SQLite default. Any other engine
// but postgresql, or postgresql without a connection, is kept in error. open() then refuses with
// that text as Unreachable.
Database::Settings Database::readSettings(const QString& folder) {
    Settings s;
    const QString file = QDir(folder).filePath(QString::fromLatin1(SettingsFileName));
    if (!QFileInfo::exists(file))
        return s;
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        s.error = QStringLiteral("无法读取设置文件 %1").arg(file);
        return s;
    }
    const QString engine = ini.value(QStringLiteral("database/engine")).toString().trimmed();
    // Engine names compare case-insensitively, so "SQLite" and "PostgreSQL" both match.
    if (engine.isEmpty() || engine.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        return s;
    if (engine.compare(QLatin1String("postgresql"), Qt::CaseInsensitive) != 0) {
        s.error =
            QStringLiteral("设置文件 %1 中的数据库类型 %2 无法识别（只可为 postgresql 或 sqlite）")
                .arg(file, engine);
        return s;
    }
    s.engine = Settings::Engine::Postgres;
    s.connection = ini.value(QStringLiteral("database/connection")).toString().trimmed();
    if (s.connection.isEmpty())
        s.error = QStringLiteral("设置文件 %1 中没有数据库服务器的连接（connection=）").arg(file);
    return s;
}

Database::Database(const QString& folder, QObject* parent)
    : Database(folder, readSettings(folder), parent) {}

// Only the typed pointer matching the engine, m_pg or m_sqlite, is set here. Both point into the
// one connection m_connection owns.
Database::Database(const QString& folder, const Settings& settings, QObject* parent)
    : QObject(parent), m_folder(folder), m_settings(settings) {
    if (onServer()) {
        auto pg = std::make_unique<PgConnection>();
        m_pg = pg.get();
        m_connection = std::move(pg);
    } else {
        auto sqlite = std::make_unique<SqliteConnection>(folder);
        m_sqlite = sqlite.get();
        m_connection = std::move(sqlite);
    }
}

// A server connection that describes nothing falls back to the name derived from the configured
// connection text.
QString Database::describe() const {
    if (!onServer())
        return QDir::toNativeSeparators(QFileInfo(path()).absoluteFilePath());
    const QString where = m_pg->describe();
    return QStringLiteral("数据库服务器 %1")
        .arg(where.isEmpty() ? PgConnection::nameOf(m_settings.connection) : where);
}

Connection& Database::connection() {
    ensureOpen();
    return *m_connection;
}

bool Database::isOpen() const { return m_connection->isOpen(); }

// m_exclusive is cleared first because releaseLock() keeps the lock file open while an exclusive
// hold is on.
Database::~Database() {
    close();
    m_exclusive = false;
    releaseLock();
}

Database::OpenError Database::refuse(OpenError error, const QString& text) {
    m_openErrorText = text;
    return error;
}

// Order matters: a settings error refuses before anything is touched, and a server skips the file
// lock. An existing file takes the shared lock before any check, so a compaction holding it
// exclusively makes this open wait and then refuse InUse. A refused check releases the lock again.
Database::OpenError Database::open() {
    if (isOpen())
        return OpenError::None;
    m_openErrorText.clear();
    if (!m_settings.error.isEmpty())
        return refuse(OpenError::Unreachable, m_settings.error);
    if (onServer())
        return openServer();
    // The lock is taken only when the file exists. A missing file goes straight to openChecked(),
    // which reports Missing with no text.
    if (QFileInfo(path()).isFile() && !takeSharedLock())
        return refuse(
            OpenError::InUse,
            QStringLiteral("另一个程序正在恢复或压缩数据库，请稍后再打开：%1").arg(path()));
    const OpenError e = openChecked();
    if (e != OpenError::None)
        releaseLock();
    return e;
}

// Runs the same file checks as opening without opening anything. It requires operator rows, checks
// the whole file and compares against Schema::upgrades() instead of this object's m_upgrades.
Database::FileCheck Database::checkFile(const QString& folder) {
    // A server checks its own files; its tables are checked on opening.
    if (readSettings(folder).engine == Settings::Engine::Postgres)
        return {};
    const QString file = filePath(folder);
    if (!QFileInfo(file).isFile())
        return {OpenError::Missing, QString()};
    if (!looksLikeSqlite(file))
        return {OpenError::NotADatabase, QStringLiteral("文件不是本软件的数据库：%1").arg(file)};
    int version = 0;
    const SqliteFileCheck::Verdict v = SqliteFileCheck::inspect(
        file, Schema::targetVersion(Schema::upgrades()), true, true, version);
    return {v.error, v.text};
}

Database::OpenError Database::openChecked() {
    const QString file = path();
    if (!QFileInfo(file).isFile())
        return refuse(OpenError::Missing, QString());
    if (!looksLikeSqlite(file))
        return refuse(OpenError::NotADatabase,
                      QStringLiteral("文件不是本软件的数据库：%1").arg(file));
    int version = 0;
    // std::exchange reads the flag and clears it. A skipped whole-file check therefore covers only
    // this one open, and later opens check the whole file again.
    const bool wholeFile = !std::exchange(m_skipWholeFileCheck, false);
    if (const SqliteFileCheck::Verdict v = SqliteFileCheck::inspect(
            file, Schema::targetVersion(m_upgrades), m_needOperator, wholeFile, version);
        v.error != OpenError::None)
        return refuse(v.error, v.text);
    // Every save would fail later with the engine's "readonly database": refuse now. The folder
    // must take the journal beside the file.
    if (!canWrite(file) || !canWrite(QFileInfo(file).absolutePath()))
        return refuse(OpenError::ReadOnly,
                      QStringLiteral("数据库文件或其所在文件夹不可写入：%1").arg(file));

    try {
        m_sqlite->open(file, false);
    } catch (const DbError& e) {
        return refuse(OpenError::NotADatabase,
                      QStringLiteral("无法打开数据库文件（%1）").arg(e.message()));
    }
    // The engine can still open the file read-only after canWrite() passed. Closing keeps such a
    // connection from staying open only to fail at the first save.
    if (m_sqlite->readOnly()) {
        close();
        return refuse(OpenError::ReadOnly,
                      QStringLiteral("数据库文件或其所在文件夹不可写入：%1").arg(file));
    }

    try {
        m_sqlite->setUp();
    } catch (const DbError& e) {
        close();
        return refuse(OpenError::NotADatabase,
                      QStringLiteral("无法打开数据库文件（%1）").arg(e.message()));
    }
    // Version 0 and the target version both skip the upgrade. Only an upgraded file has its tables
    // checked again, against the schema the upgrade produced.
    if (version == 0 || version == Schema::targetVersion(m_upgrades))
        return OpenError::None;
    try {
        Schema::upgrade(*this, m_upgrades);
    } catch (const DbError& e) {
        close();
        return refuse(OpenError::UpgradeFailed,
                      QStringLiteral("数据库文件升级失败（%1）：%2").arg(e.message(), file));
    }
    if (const SqliteFileCheck::Verdict v =
            SqliteFileCheck::checkTables(m_sqlite->handle(), file, m_needOperator);
        v.error != OpenError::None) {
        close();
        return refuse(v.error, v.text);
    }
    return OpenError::None;
}

// Checks in order: the schema version is present and not newer, an older version is upgraded,
// every schema table and field exists, danwei has a row and, when operators are needed, yhsz has
// one. For example, version 3 against target 5 upgrades, while version 6 against target 5 refuses
// NewerVersion. Every refusal after the connection opened closes it through refuseClosed, so the
// next open() starts over.
Database::OpenError Database::openServer() {
    const QString server = m_settings.connection;
    try {
        m_pg->open(server);
    } catch (const DbError& e) {
        return refuse(OpenError::Unreachable, e.message());
    }
    const auto refuseClosed = [this](OpenError error, const QString& text) {
        close();
        return refuse(error, text);
    };
    try {
        const int version = m_connection->schemaVersion();
        const int target = Schema::targetVersion(m_upgrades);
        const QString where = describe();
        if (version == 0)
            return refuseClosed(
                OpenError::MissingTables,
                QStringLiteral("%1 上还没有本软件的数据表，请先用 shop-initdb --connection 建立")
                    .arg(where));
        if (version > target)
            return refuseClosed(
                OpenError::NewerVersion,
                QStringLiteral("%1 来自更新版本的软件（数据库版本 %2，本软件只支持到版本 %3），"
                               "请使用新版软件")
                    .arg(where)
                    .arg(version)
                    .arg(target));
        if (version < target) {
            try {
                Schema::upgrade(*this, m_upgrades);
            } catch (const DbError& e) {
                return refuseClosed(
                    OpenError::UpgradeFailed,
                    QStringLiteral("数据库升级失败（%1）：%2").arg(e.message(), where));
            }
        }
        for (const Schema::Table& t : Schema::tables()) {
            const QStringList present = m_connection->columns(t.name);
            if (present.isEmpty())
                return refuseClosed(OpenError::MissingTables,
                                    QStringLiteral("数据库缺少数据表 %1：%2").arg(t.name, where));
            for (const Schema::Field& f : t.fields)
                if (!present.contains(f.name))
                    return refuseClosed(
                        OpenError::MissingColumns,
                        QStringLiteral("数据库缺少字段 %1.%2：%3").arg(t.name, f.name, where));
        }
        if (!exists(QStringLiteral("select 1 from danwei")))
            return refuseClosed(
                OpenError::MissingRows,
                QStringLiteral("数据库中没有店铺信息（数据表 danwei 是空的）：%1").arg(where));
        if (m_needOperator && !exists(QStringLiteral("select 1 from yhsz")))
            return refuseClosed(
                OpenError::MissingRows,
                QStringLiteral("数据库中没有操作员（数据表 yhsz 是空的），无法登录：%1")
                    .arg(where));
    } catch (const DbError& e) {
        // Any engine error while checking, outside the upgrade, is reported as the server being
        // unreachable.
        return refuseClosed(OpenError::Unreachable, e.message());
    }
    return OpenError::None;
}

// aboutToClose goes out while the connection is still open, so listeners can still use it.
// releaseLock() keeps an exclusive hold, so a compaction or restore goes on excluding other copies
// across the close.
void Database::close() {
    if (!isOpen())
        return;
    Q_EMIT aboutToClose();
    // The engine rolls back a transaction left open by a failed command.
    m_depth = 0;
    m_connection->close();
    releaseLock();
}

void Database::ensureOpen() {
    if (isOpen())
        return;
    // A server lost in the middle of a command: what the command wrote is gone with the
    // server's transaction, and nothing more of it may run on a new connection outside one.
    if (m_depth > 0)
        throw DbError(QStringLiteral("与数据库的连接在操作中途断开，本次操作没有保存，请再试一次"),
                      DbError::Reason::Lost);
    // A refusal without a text, as for a missing file, still gives a message naming the path.
    if (open() != OpenError::None)
        throw DbError(m_openErrorText.isEmpty()
                          ? QStringLiteral("无法打开数据库文件：%1").arg(path())
                          : m_openErrorText);
}

// Only a SQLite database has a handle. A server database throws even when it is open.
sqlite3* Database::handle() {
    if (!m_sqlite)
        throw DbError(QStringLiteral("数据库不是 SQLite 文件"));
    ensureOpen();
    return m_sqlite->handle();
}

QString Database::diskFullText(const QString& folder) {
    return QStringLiteral("磁盘空间已满，无法写入文件夹 %1，请先清理磁盘空间再试")
        .arg(QDir::toNativeSeparators(QDir(folder).absolutePath()));
}

QString Database::lockFileName() {
    return QStringLiteral(".") + QLatin1String(FileName) + QStringLiteral(".lock");
}

namespace {
// An open-file-description lock on the whole lock file: it belongs to the descriptor, so two
// Database objects of one process exclude each other as two processes do, and a change between
// shared and exclusive is atomic.
bool setLock(int fd, short type) {
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}
} // namespace

// Tries the shared lock up to 100 times, 50 ms apart, about five seconds in all. Then it closes
// the descriptor so nothing half-held remains.
bool Database::takeSharedLock() {
    if (m_lockFd >= 0)
        return true;
    m_lockFd = ::open(QFile::encodeName(QDir(m_folder).filePath(lockFileName())).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Without a lock file (a folder that refuses it is refused later as read-only) the copy runs
    // unlocked; only compaction and restore need the lock and refuse without it.
    if (m_lockFd < 0)
        return true;
    // A compaction or restore of another copy holds the file for a few seconds at most.
    for (int waited = 0; waited < 5000; waited += 50) {
        if (setLock(m_lockFd, F_RDLCK))
            return true;
        ::usleep(50 * 1000);
    }
    ::close(m_lockFd);
    m_lockFd = -1;
    return false;
}

// While m_exclusive is set the descriptor stays open, since closing it would also drop the
// exclusive lock.
void Database::releaseLock() {
    if (m_lockFd < 0 || m_exclusive)
        return;
    ::close(m_lockFd);
    m_lockFd = -1;
}

QString Database::holdExclusively(const QString& toDo) {
    if (m_exclusive)
        return {};
    const bool wasOpen = isOpen();
    if (m_lockFd < 0)
        m_lockFd = ::open(QFile::encodeName(QDir(m_folder).filePath(lockFileName())).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_lockFd < 0)
        return QStringLiteral("无法锁定数据库文件，不能%1").arg(toDo);
    if (!setLock(m_lockFd, F_WRLCK)) {
        if (!wasOpen)
            releaseLock();
        return QStringLiteral("另一个程序正在使用数据库，请先关闭它再%1").arg(toDo);
    }
    m_exclusive = true;
    return {};
}

// An open database steps back to a shared lock, so other copies may open again but none may
// compact. A closed one drops the lock file altogether.
void Database::releaseExclusive() {
    if (!m_exclusive)
        return;
    m_exclusive = false;
    if (isOpen())
        setLock(m_lockFd, F_RDLCK);
    else
        releaseLock();
}

Rows Database::query(const QString& sql, const QVariantList& binds) {
    ensureOpen();
    return Rows(*m_connection, sql, binds);
}

Rows Database::query(const SqlText& text) { return query(text.text(), text.binds()); }

// Steps through every row so the statement runs to its end before changes() reads the count of
// rows it wrote.
int Database::exec(const QString& sql, const QVariantList& binds) {
    Rows run = query(sql, binds);
    while (run.next()) {
    }
    return m_connection->changes();
}

int Database::exec(const SqlText& text) { return exec(text.text(), text.binds()); }

QList<QVariantList> Database::rows(const QString& sql, const QVariantList& binds) {
    Rows run = query(sql, binds);
    QList<QVariantList> out;
    while (run.next()) {
        // Columns are read after the first step, which recompiles a kept statement whose
        // tables changed.
        const int n = run.columnCount();
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << run.value(i);
        out << row;
    }
    return out;
}

// The first column of the first row, or a null QVariant when the query returns no row.
QVariant Database::scalar(const QString& sql, const QVariantList& binds) {
    Rows run = query(sql, binds);
    return run.next() ? run.value(0) : QVariant();
}

// Reads at most one row; the statement goes back to the connection when the temporary Rows is
// destroyed.
bool Database::exists(const QString& sql, const QVariantList& binds) {
    return query(sql, binds).next();
}

bool Database::exists(const SqlText& text) { return exists(text.text(), text.binds()); }

// One Money per result column, zero for a NULL column or when there is no row. The column count is
// read after the step, so it is known even for an empty result.
QList<Money> Database::sums(const SqlText& text) {
    Rows run = query(text);
    const bool row = run.next();
    QList<Money> out(run.columnCount());
    if (row)
        for (int i = 0; i < out.size(); ++i)
            out[i] = run.money(i).value_or(Money());
    return out;
}

// A NULL column keeps the default MoneySum. A value that gives no Money, or gives one whose raw
// value is below Money::MinRaw, is marked as overflow instead.
QList<MoneySum> Database::totals(const SqlText& text) {
    Rows run = query(text);
    const bool row = run.next();
    QList<MoneySum> out(run.columnCount());
    if (row)
        for (int i = 0; i < out.size(); ++i) {
            if (run.value(i).isNull())
                continue;
            const auto m = run.money(i);
            out[i] = m && m->raw() >= Money::MinRaw ? MoneySum(*m) : MoneySum::overflow();
        }
    return out;
}

qint64 Database::lastInsertId() {
    ensureOpen();
    return m_connection->lastInsertId();
}

// The level passed is m_depth + 1, so the first begin opens the transaction (level 1) and later
// ones open savepoints. The depth rises only after beginLevel() succeeded, so a failed begin
// leaves nothing to roll back.
void Database::begin() {
    ensureOpen();
    m_connection->beginLevel(m_depth + 1);
    ++m_depth;
}

// A commit without a begin does nothing. committed is emitted only when the outermost level
// commits: begin, begin, commit, commit emits it once.
void Database::commit() {
    if (m_depth == 0)
        return;
    ensureOpen();
    m_connection->commitLevel(m_depth);
    --m_depth;
    if (m_depth == 0)
        Q_EMIT committed();
}

// With the connection gone, the engine call is skipped but the depth still drops, so every
// Transaction can unwind. rolledBack is emitted only at the outermost level.
void Database::rollback() {
    if (m_depth == 0)
        return;
    if (isOpen())
        m_connection->rollbackLevel(m_depth);
    --m_depth;
    if (m_depth == 0)
        Q_EMIT rolledBack();
}

// Returns false instead of overwriting an existing file or a folder configured for a server. Any
// throw while building removes the temporary file and passes the error on.
bool Database::createNew(const QString& folder, const std::function<void(Database&)>& fill) {
    const QString file = filePath(folder);
    // A folder whose shop.ini names a server keeps no database file.
    if (QFileInfo::exists(file) || readSettings(folder).engine == Settings::Engine::Postgres)
        return false;
    QDir().mkpath(folder);
    // Build beside the target and rename into place, so a failure never leaves half a database.
    const QString temp = file + QStringLiteral(".new");
    QFile::remove(temp);
    {
        const SqliteFile made(temp, SqliteFile::Mode::Create);
        if (!made.handle())
            throw DbError(made.error());
        sqlite3_exec(made.handle(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    }
    try {
        // A fresh Database on the folder is opened directly on the temporary file, bypassing
        // open()'s checks and lock. With fill given, only the tables are made and fill supplies
        // the rows; otherwise Schema::create() builds everything.
        Database db(folder);
        // URI names let `fill` attach a file read-only.
        db.m_sqlite->open(temp, true);
        db.m_sqlite->setUp();
        if (fill) {
            Schema::createTables(db);
            fill(db);
        } else {
            Schema::create(db);
        }
        db.close();
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
    if (!QFile::rename(temp, file)) {
        QFile::remove(temp);
        throw DbError(QStringLiteral("无法创建数据库文件：%1").arg(file));
    }
    return true;
}

// Refuses, returning false, when the current schema already has any table. Functions, tables and
// rows go in within one transaction, committed only after fill returned. A throw leaves the
// Transaction to roll all of it back.
bool Database::createOnServer(const QString& connection,
                              const std::function<void(Database&)>& fill) {
    Settings settings;
    settings.engine = Settings::Engine::Postgres;
    settings.connection = connection;
    Database db(QString(), settings);
    db.m_pg->open(connection);
    if (db.scalar(QStringLiteral("select count(*) from information_schema.tables where "
                                 "table_schema = current_schema()"))
            .toLongLong() > 0)
        return false;
    Transaction tx(db);
    db.m_pg->installFunctions();
    if (fill) {
        Schema::createTables(db);
        fill(db);
    } else {
        Schema::create(db);
    }
    tx.commit();
    db.close();
    return true;
}

// The transaction begins as soon as the object is made, and the destructor rolls it back unless
// commit() ran.
Transaction::Transaction(Database& db) : m_db(db) { m_db.begin(); }

namespace {
// A function-local static, so the handler is constructed on first use whatever the order of static
// initialisation.
Database::LateFailureHandler& lateFailureHandler() {
    static Database::LateFailureHandler handler;
    return handler;
}
} // namespace

void Database::setLateFailureHandler(LateFailureHandler handler) {
    lateFailureHandler() = std::move(handler);
}

// Passes the failure to the handler when one is set; otherwise rethrows it so its text can be
// logged. Being noexcept, it also swallows anything the handler itself throws.
void Database::reportLateFailure(std::exception_ptr failure) noexcept {
    try {
        if (const LateFailureHandler& handler = lateFailureHandler()) {
            handler(failure);
            return;
        }
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    } catch (...) {
        qWarning("a failure after a rollback");
    }
}

// Runs for every Transaction not committed, including one whose commit() threw.
Transaction::~Transaction() {
    if (m_done)
        return;
    // The engine's rollback itself does not throw; the datasets reading the file again may.
    try {
        m_db.rollback();
    } catch (...) {
        Database::reportLateFailure(std::current_exception());
    }
}

// m_done is set only after the commit succeeded, so a commit that throws is still rolled back by
// the destructor.
void Transaction::commit() {
    m_db.commit();
    m_done = true;
}
