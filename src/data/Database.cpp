#include "data/Database.h"

#include "data/MoneyFunctions.h"
#include "data/PinyinOrder.h"
#include "data/Schema.h"
#include "data/SqlText.h"
#include "data/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <utility>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

QString errorText(sqlite3* h) {
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("数据库未连接");
}

// An SQLite file starts with this header; anything else is not a database of ours.
bool looksLikeSqlite(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Bytes 18 and 19 of the header are 2 for a file in WAL mode.
bool isWalMode(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(20);
    return h.size() == 20 && (h[18] == 2 || h[19] == 2);
}

// Checked as the effective user, the one the engine will write as.
bool canWrite(const QString& path) {
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// A raw connection for the checks before the file is accepted.
// The first table or "table.column" of the schema that the file lacks; empty when none.
QString missingPart(sqlite3* h, bool& table) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "select name from pragma_table_info(?)", -1, &st, nullptr) !=
        SQLITE_OK)
        return QStringLiteral("sqlite_master");
    QString missing;
    for (const Schema::Table& t : Schema::tables()) {
        const QByteArray name = t.name.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        QSet<QString> columns;
        while (sqlite3_step(st) == SQLITE_ROW)
            columns.insert(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
        sqlite3_reset(st);
        if (columns.isEmpty()) {
            table = true;
            missing = t.name;
            break;
        }
        for (const Schema::Field& f : t.fields)
            if (!columns.contains(f.name)) {
                table = false;
                missing = t.name + u'.' + f.name;
                break;
            }
        if (!missing.isEmpty())
            break;
    }
    sqlite3_finalize(st);
    return missing;
}

// The first column of every row of a statement (with one text bound when it takes one), as texts;
// empty when it cannot be read.
QStringList firstColumn(sqlite3* h, const char* sql, const QString& bind) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
        return out;
    const QByteArray b = bind.toUtf8();
    if (sqlite3_bind_parameter_count(st) > 0)
        sqlite3_bind_text(st, 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

// What in the file's schema would break the program's writes, in Chinese; empty when nothing.
// The program's own tables have no views, triggers, CHECK or UNIQUE constraints; their money
// fields are NOT NULL with a default, their texts take NULL. Anything beyond that came from
// elsewhere: a view named like a table refuses writes, an extra NOT NULL column without a default
// or a CHECK refuses inserts, a trigger runs on every write.
QString foreignSchema(sqlite3* h) {
    static const QRegularExpression check(QStringLiteral("\\bCHECK\\s*\\("),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const Schema::Table& t : Schema::tables()) {
        sqlite3_stmt* st = nullptr;
        QString type, sql;
        if (sqlite3_prepare_v2(h,
                               "select type, sql from sqlite_master where name=? collate nocase "
                               "and type in ('table','view')",
                               -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray name = t.name.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            }
        }
        sqlite3_finalize(st);
        if (type != QLatin1String("table"))
            return QStringLiteral("数据表 %1 是视图，不是数据表").arg(t.name);
        if (sql.contains(check))
            return QStringLiteral("数据表 %1 含有本软件没有的约束（CHECK）").arg(t.name);
        st = nullptr;
        if (sqlite3_prepare_v2(h,
                               "select name, \"notnull\", dflt_value is not null, pk from "
                               "pragma_table_info(?)",
                               -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray name = t.name.toUtf8();
            sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
            QString problem;
            while (problem.isEmpty() && sqlite3_step(st) == SQLITE_ROW) {
                const QString column =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                const bool notNull = sqlite3_column_int(st, 1) != 0;
                const bool hasDefault = sqlite3_column_int(st, 2) != 0;
                if (sqlite3_column_int(st, 3) != 0 || !notNull)
                    continue;
                const Schema::Field* f = t.field(column);
                // A text of the program may be written empty (NULL); anything else needs a
                // default for the inserts that leave it out.
                if ((f && f->kind != Schema::Kind::Money) || !hasDefault)
                    problem = QStringLiteral("数据表 %1 的字段 %2 不可为空，本软件无法写入")
                                  .arg(t.name, column);
            }
            sqlite3_finalize(st);
            if (!problem.isEmpty())
                return problem;
        }
        const QStringList unique = firstColumn(
            h, "select name from pragma_index_list(?) where \"unique\" and origin<>'pk'", t.name);
        if (!unique.isEmpty())
            return QStringLiteral("数据表 %1 含有本软件没有的唯一约束（%2）")
                .arg(t.name, unique.first());
    }
    const QStringList triggers =
        firstColumn(h, "select name from sqlite_master where type='trigger'", QString());
    if (!triggers.isEmpty())
        return QStringLiteral("数据库文件含有本软件没有的触发器（%1）").arg(triggers.first());
    return {};
}

// The rows the program cannot run without; empty when they are there.
QString missingRows(sqlite3* h, bool needOperator) {
    if (firstColumn(h, "select 1 from danwei limit 1", QString()).isEmpty())
        return QStringLiteral("数据库文件中没有店铺信息（数据表 danwei 是空的）");
    if (needOperator && firstColumn(h, "select 1 from yhsz limit 1", QString()).isEmpty())
        return QStringLiteral("数据库文件中没有操作员（数据表 yhsz 是空的），无法登录");
    return {};
}

struct Verdict {
    Database::OpenError error = Database::OpenError::None;
    QString text;
};

Verdict refusal(Database::OpenError error, const QString& text) { return {error, text}; }

Verdict contentsVerdict(sqlite3* h, const QString& file, bool needOperator) {
    if (const QString p = foreignSchema(h); !p.isEmpty())
        return {Database::OpenError::ForeignSchema, QStringLiteral("%1：%2").arg(p, file)};
    if (const QString p = missingRows(h, needOperator); !p.isEmpty())
        return {Database::OpenError::MissingRows, QStringLiteral("%1：%2").arg(p, file)};
    return {};
}

// The checks on a read-only connection: nothing here writes to the file, its journal or its -wal.
// `version` receives the file's schema version. Without `wholeFile` the file is not read through
// (PRAGMA quick_check): the caller checked it moments ago.
Verdict inspectFile(const QString& file, int target, bool needOperator, bool wholeFile,
                    int& version) {
    using OpenError = Database::OpenError;
    for (int attempt = 0;; ++attempt) {
        // A WAL file is not ours (we keep a rollback journal): look at it as it lies on disk,
        // without touching the -wal or making a -shm.
        const QString name =
            QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded()) +
            (isWalMode(file) ? QStringLiteral("?immutable=1") : QStringLiteral("?mode=ro"));
        const SqliteFile c(name, SqliteFile::Mode::ReadOnly, SqliteFile::Schema::Trusted, true);
        if (!c.handle())
            return refusal(OpenError::NotADatabase,
                           QStringLiteral("无法打开数据库文件（%1）").arg(c.error()));
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(
            c.handle(),
            wholeFile ? "PRAGMA quick_check(1)"
                      : "select 'ok' where (select count(*) from sqlite_master) >= 0",
            -1, &st, nullptr);
        QString verdict;
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW)
                verdict =
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        sqlite3_finalize(st);
        const int code = sqlite3_extended_errcode(c.handle());
        if (code == SQLITE_READONLY_ROLLBACK && attempt == 0) {
            // A command cut short by a power failure left its journal: the engine rolls it back
            // on the first read-write access, which is what makes the file whole again.
            if (!canWrite(file) || !canWrite(QFileInfo(file).absolutePath()))
                return refusal(OpenError::ReadOnly,
                               QStringLiteral("数据库文件或其所在文件夹不可写入：%1").arg(file));
            const SqliteFile rw(file, SqliteFile::Mode::ReadWrite);
            if (rw.handle())
                sqlite3_exec(rw.handle(), "select count(*) from sqlite_master", nullptr, nullptr,
                             nullptr);
            continue;
        }
        if (rc != SQLITE_ROW) {
            if ((code & 0xff) == SQLITE_NOTADB)
                return refusal(OpenError::NotADatabase,
                               QStringLiteral("文件不是本软件的数据库：%1").arg(file));
            if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
                return refusal(OpenError::NotADatabase,
                               QStringLiteral("数据库文件正被其他程序使用：%1").arg(file));
            return refusal(OpenError::Damaged,
                           QStringLiteral("数据库文件已损坏（%1），请从备份恢复：%2")
                               .arg(errorText(c.handle()), file));
        }
        if (verdict != QLatin1String("ok"))
            return refusal(
                OpenError::Damaged,
                QStringLiteral("数据库文件已损坏（%1），请从备份恢复：%2").arg(verdict, file));

        st = nullptr;
        version = 0;
        if (sqlite3_prepare_v2(c.handle(), "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        if (version > target)
            return refusal(
                OpenError::NewerVersion,
                QStringLiteral(
                    "数据库文件来自更新版本的软件（数据库版本 %1，本软件只支持到版本 %2），"
                    "请使用新版软件打开")
                    .arg(version)
                    .arg(target));
        // An older shop file gets its tables from the upgrades; it is checked after them.
        if (version == 0 || version == target) {
            bool table = false;
            const QString missing = missingPart(c.handle(), table);
            if (!missing.isEmpty())
                return table ? refusal(
                                   OpenError::MissingTables,
                                   QStringLiteral("数据库文件缺少数据表 %1：%2").arg(missing, file))
                             : refusal(
                                   OpenError::MissingColumns,
                                   QStringLiteral("数据库文件缺少字段 %1：%2").arg(missing, file));
            if (Verdict v = contentsVerdict(c.handle(), file, needOperator);
                v.error != OpenError::None)
                return v;
        }
        return {};
    }
}

} // namespace

bool DbError::diskFull() const { return m_code == SQLITE_FULL; }

QString Database::filePath(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(FileName));
}

Database::Database(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder) {}

Database::~Database() {
    close();
    m_exclusive = false;
    releaseLock();
}

void Database::connectTo(const QString& file, bool uri) {
    SqliteFile f(file, SqliteFile::Mode::ReadWrite, SqliteFile::Schema::Trusted, uri);
    if (!f.handle())
        throw DbError(f.error());
    m_handle = f.release();
}

Database::OpenError Database::refuse(OpenError error, const QString& text) {
    m_openErrorText = text;
    return error;
}

Database::OpenError Database::open() {
    if (isOpen())
        return OpenError::None;
    m_openErrorText.clear();
    if (QFileInfo(path()).isFile() && !takeSharedLock())
        return refuse(
            OpenError::InUse,
            QStringLiteral("另一个程序正在恢复或压缩数据库，请稍后再打开：%1").arg(path()));
    const OpenError e = openChecked();
    if (e != OpenError::None)
        releaseLock();
    return e;
}

Database::OpenError Database::inspect(const QString& file, int& version) {
    const bool wholeFile = !std::exchange(m_skipWholeFileCheck, false);
    const Verdict v =
        inspectFile(file, Schema::targetVersion(m_upgrades), m_needOperator, wholeFile, version);
    return v.error == OpenError::None ? OpenError::None : refuse(v.error, v.text);
}

Database::FileCheck Database::checkFile(const QString& folder) {
    const QString file = filePath(folder);
    if (!QFileInfo(file).isFile())
        return {OpenError::Missing, QString()};
    if (!looksLikeSqlite(file))
        return {OpenError::NotADatabase, QStringLiteral("文件不是本软件的数据库：%1").arg(file)};
    int version = 0;
    const Verdict v =
        inspectFile(file, Schema::targetVersion(Schema::upgrades()), true, true, version);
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
    if (const OpenError e = inspect(file, version); e != OpenError::None)
        return e;
    // Every save would fail later with the engine's "readonly database": refuse now. The folder
    // must take the journal beside the file.
    if (!canWrite(file) || !canWrite(QFileInfo(file).absolutePath()))
        return refuse(OpenError::ReadOnly,
                      QStringLiteral("数据库文件或其所在文件夹不可写入：%1").arg(file));

    try {
        connectTo(file, false);
    } catch (const DbError& e) {
        return refuse(OpenError::NotADatabase,
                      QStringLiteral("无法打开数据库文件（%1）").arg(e.message()));
    }
    if (sqlite3_db_readonly(handle(), "main") == 1) {
        close();
        return refuse(OpenError::ReadOnly,
                      QStringLiteral("数据库文件或其所在文件夹不可写入：%1").arg(file));
    }

    try {
        // The file is one file at all times (backup copies it), a committed sale survives a
        // power cut, and like patterns match the case as stored.
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA case_sensitive_like=ON"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        registerMoneyFunctions(handle());
        PinyinOrder::registerCollation(handle());
    } catch (const DbError& e) {
        close();
        return refuse(OpenError::NotADatabase,
                      QStringLiteral("无法打开数据库文件（%1）").arg(e.message()));
    }
    if (version == 0 || version == Schema::targetVersion(m_upgrades))
        return OpenError::None;
    try {
        Schema::upgrade(*this, m_upgrades);
    } catch (const DbError& e) {
        close();
        return refuse(OpenError::UpgradeFailed,
                      QStringLiteral("数据库文件升级失败（%1）：%2").arg(e.message(), file));
    }
    bool table = false;
    const QString missing = missingPart(handle(), table);
    if (!missing.isEmpty()) {
        close();
        return table ? refuse(OpenError::MissingTables,
                              QStringLiteral("数据库文件缺少数据表 %1：%2").arg(missing, file))
                     : refuse(OpenError::MissingColumns,
                              QStringLiteral("数据库文件缺少字段 %1：%2").arg(missing, file));
    }
    if (const OpenError e = checkContents(handle(), file); e != OpenError::None) {
        close();
        return e;
    }
    return OpenError::None;
}

Database::OpenError Database::checkContents(sqlite3* h, const QString& file) {
    const Verdict v = contentsVerdict(h, file, m_needOperator);
    return v.error == OpenError::None ? OpenError::None : refuse(v.error, v.text);
}

void Database::close() {
    if (!isOpen())
        return;
    Q_EMIT aboutToClose();
    // A transaction left open by a failed command must not survive the connection.
    if (m_depth > 0) {
        m_depth = 0;
        sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // A connection closes only once its statements are finalized.
    finalizeStatements();
    ++m_connectionSerial;
    sqlite3_close_v2(std::exchange(m_handle, nullptr));
    releaseLock();
}

void Database::ensureOpen() {
    if (isOpen())
        return;
    if (open() != OpenError::None)
        throw DbError(m_openErrorText.isEmpty()
                          ? QStringLiteral("无法打开数据库文件：%1").arg(path())
                          : m_openErrorText);
}

sqlite3* Database::handle() {
    ensureOpen();
    return m_handle;
}

void Database::fail(const QString& what) { throw DbError(what); }

void Database::failEngine() {
    sqlite3* h = handle();
    const int code = sqlite3_errcode(h) & 0xff;
    if (code == SQLITE_FULL)
        throw DbError(diskFullText(m_folder), code);
    throw DbError(errorText(h), code);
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

void Database::releaseExclusive() {
    if (!m_exclusive)
        return;
    m_exclusive = false;
    if (isOpen())
        setLock(m_lockFd, F_RDLCK);
    else
        releaseLock();
}

sqlite3_stmt* Database::takeStatement(const QByteArray& sql) {
    for (size_t i = m_statements.size(); i-- > 0;) {
        if (m_statements[i].sql == sql) {
            sqlite3_stmt* stmt = m_statements[i].stmt;
            m_statements.erase(m_statements.begin() + qsizetype(i));
            return stmt;
        }
    }
    sqlite3* h = handle();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(h, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                           nullptr) != SQLITE_OK)
        failEngine();
    return stmt;
}

void Database::giveBackStatement(const QByteArray& sql, sqlite3_stmt* stmt, quint64 connection) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    // A statement of a connection closed meanwhile is not kept.
    if (connection != m_connectionSerial || !isOpen()) {
        sqlite3_finalize(stmt);
        return;
    }
    m_statements.push_back({sql, stmt});
    if (m_statements.size() > MaxKeptStatements) {
        sqlite3_finalize(m_statements.front().stmt);
        m_statements.erase(m_statements.begin());
    }
}

void Database::finalizeStatements() {
    for (const KeptStatement& k : m_statements)
        sqlite3_finalize(k.stmt);
    m_statements.clear();
}

CachedStatement::CachedStatement(Database& db, const QString& sql) : m_db(db), m_sql(sql.toUtf8()) {
    m_stmt = m_db.takeStatement(m_sql);
    m_connection = m_db.m_connectionSerial;
}

CachedStatement::~CachedStatement() {
    if (m_stmt) // null for a text without a statement (blank or only a comment)
        m_db.giveBackStatement(m_sql, m_stmt, m_connection);
}

void Database::bindValues(sqlite3_stmt* stmt, const QVariantList& binds, const QString& sql) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != binds.size())
        throw DbError(QStringLiteral("参数个数不符（需要 %1 个，给出 %2 个）：%3")
                          .arg(expected)
                          .arg(binds.size())
                          .arg(sql));
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt, at);
        } else if (v.metaType() == QMetaType::fromType<Money>()) {
            rc = sqlite3_bind_int64(stmt, at, v.value<Money>().raw());
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::ULong:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
                break;
            case QMetaType::ULongLong:
                if (v.toULongLong() > quint64(INT64_MAX))
                    throw DbError(QStringLiteral("数值超出范围"));
                rc = sqlite3_bind_int64(stmt, at, qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, at, v.toDouble());
                break;
            default: {
                const QString text = v.toString();
                // A NUL would end the text inside the engine (a search for it would match
                // every row); nothing a person types needs one.
                if (text.contains(QChar(0)))
                    throw DbError(QStringLiteral("输入的文字含有无效字符"));
                if (text.size() > MaxTextLength)
                    throw DbError(
                        QStringLiteral("输入的文字太长（不可超过 %1 个字）").arg(MaxTextLength));
                const QByteArray t = text.toUtf8();
                rc = sqlite3_bind_text(stmt, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(errorText(sqlite3_db_handle(stmt)));
    }
}

int Database::exec(const QString& sql, const QVariantList& binds) {
    CachedStatement g(*this, sql);
    bindValues(g.get(), binds, sql);
    int rc;
    while ((rc = sqlite3_step(g.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        failEngine();
    return sqlite3_changes(handle());
}

int Database::exec(const SqlText& text) { return exec(text.text(), text.binds()); }

namespace {
QVariant columnValue(sqlite3_stmt* s, int i) {
    switch (sqlite3_column_type(s, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(s, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, i));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)),
                                 sqlite3_column_bytes(s, i));
    }
}
} // namespace

QList<QVariantList> Database::rows(const QString& sql, const QVariantList& binds) {
    CachedStatement g(*this, sql);
    bindValues(g.get(), binds, sql);
    QList<QVariantList> out;
    // Columns are read after the first step, which recompiles a kept statement whose tables
    // changed.
    int rc = sqlite3_step(g.get());
    const int n = sqlite3_column_count(g.get());
    for (; rc == SQLITE_ROW; rc = sqlite3_step(g.get())) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << columnValue(g.get(), i);
        out << row;
    }
    if (rc != SQLITE_DONE)
        failEngine();
    return out;
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds) {
    CachedStatement g(*this, sql);
    bindValues(g.get(), binds, sql);
    const int rc = sqlite3_step(g.get());
    if (rc == SQLITE_ROW)
        return columnValue(g.get(), 0);
    if (rc != SQLITE_DONE)
        failEngine();
    return {};
}

bool Database::exists(const QString& sql, const QVariantList& binds) {
    CachedStatement g(*this, sql);
    bindValues(g.get(), binds, sql);
    const int rc = sqlite3_step(g.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        failEngine();
    return rc == SQLITE_ROW;
}

bool Database::exists(const SqlText& text) { return exists(text.text(), text.binds()); }

QList<Money> Database::sums(const SqlText& text) {
    CachedStatement g(*this, text.text());
    bindValues(g.get(), text.binds(), text.text());
    const int rc = sqlite3_step(g.get());
    const int n = sqlite3_column_count(g.get());
    QList<Money> out(n);
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < n; ++i)
            out[i] = moneyFromColumn(g.get(), i).value_or(Money());
    } else if (rc != SQLITE_DONE) {
        failEngine();
    }
    return out;
}

QList<MoneySum> Database::totals(const SqlText& text) {
    CachedStatement g(*this, text.text());
    bindValues(g.get(), text.binds(), text.text());
    const int rc = sqlite3_step(g.get());
    const int n = sqlite3_column_count(g.get());
    QList<MoneySum> out(n);
    if (rc == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(g.get(), i) == SQLITE_NULL)
                continue;
            const auto m = moneyFromColumn(g.get(), i);
            out[i] = m && m->raw() >= Money::MinRaw ? MoneySum(*m) : MoneySum::overflow();
        }
    } else if (rc != SQLITE_DONE) {
        failEngine();
    }
    return out;
}

qint64 Database::lastInsertId() { return sqlite3_last_insert_rowid(handle()); }

void Database::begin() {
    exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth + 1));
    ++m_depth;
}

void Database::commit() {
    if (m_depth == 0)
        return;
    exec(QStringLiteral("RELEASE SAVEPOINT sp%1").arg(m_depth));
    --m_depth;
    if (m_depth == 0)
        Q_EMIT committed();
}

void Database::rollback() {
    if (m_depth == 0 || !isOpen())
        return;
    const QString name = QStringLiteral("sp%1").arg(m_depth);
    --m_depth;
    // Rolling back to a savepoint keeps it open; release it too so the nesting stays balanced.
    sqlite3* h = handle();
    sqlite3_exec(h, QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(name).toUtf8().constData(),
                 nullptr, nullptr, nullptr);
    sqlite3_exec(h, QStringLiteral("RELEASE SAVEPOINT %1").arg(name).toUtf8().constData(), nullptr,
                 nullptr, nullptr);
    if (m_depth == 0)
        Q_EMIT rolledBack();
}

bool Database::createNew(const QString& folder, const std::function<void(Database&)>& fill) {
    const QString file = filePath(folder);
    if (QFileInfo::exists(file))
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
        Database db(folder);
        // URI names let `fill` attach a file read-only.
        db.connectTo(temp, true);
        db.exec(QStringLiteral("PRAGMA synchronous=FULL"));
        registerMoneyFunctions(db.handle());
        PinyinOrder::registerCollation(db.handle());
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

Transaction::Transaction(Database& db) : m_db(db) { m_db.begin(); }

namespace {
Database::LateFailureHandler& lateFailureHandler() {
    static Database::LateFailureHandler handler;
    return handler;
}
} // namespace

void Database::setLateFailureHandler(LateFailureHandler handler) {
    lateFailureHandler() = std::move(handler);
}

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

void Transaction::commit() {
    m_db.commit();
    m_done = true;
}
