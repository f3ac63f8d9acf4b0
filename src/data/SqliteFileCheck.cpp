#include "data/SqliteFileCheck.h"

#include "data/Schema.h"
#include "data/SqliteFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace SqliteFileCheck {

namespace {

QString errorText(sqlite3* h) {
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("数据库未连接");
}

// Bytes 18 and 19 of the header are 2 for a file in WAL mode.
bool isWalMode(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray h = f.read(20);
    return h.size() == 20 && (h[18] == 2 || h[19] == 2);
}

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

Verdict refusal(Database::OpenError error, const QString& text) { return {error, text}; }

Verdict contents(sqlite3* h, const QString& file, bool needOperator) {
    if (const QString p = foreignSchema(h); !p.isEmpty())
        return {Database::OpenError::ForeignSchema, QStringLiteral("%1：%2").arg(p, file)};
    if (const QString p = missingRows(h, needOperator); !p.isEmpty())
        return {Database::OpenError::MissingRows, QStringLiteral("%1：%2").arg(p, file)};
    return {};
}

} // namespace

// An SQLite file starts with this header; anything else is not a database of ours.
bool looksLikeSqlite(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Checked as the effective user, the one the engine will write as.
bool canWrite(const QString& path) {
    return faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
}

// The checks on a read-only connection: nothing here writes to the file, its journal or its -wal.
// `version` receives the file's schema version. Without `wholeFile` the file is not read through
// (PRAGMA quick_check): the caller checked it moments ago.
Verdict inspect(const QString& file, int target, bool needOperator, bool wholeFile, int& version) {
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
        if (version == 0 || version == target)
            if (Verdict v = checkTables(c.handle(), file, needOperator); v.error != OpenError::None)
                return v;
        return {};
    }
}

Verdict checkTables(sqlite3* h, const QString& file, bool needOperator) {
    bool table = false;
    const QString missing = missingPart(h, table);
    if (!missing.isEmpty())
        return table ? refusal(Database::OpenError::MissingTables,
                               QStringLiteral("数据库文件缺少数据表 %1：%2").arg(missing, file))
                     : refusal(Database::OpenError::MissingColumns,
                               QStringLiteral("数据库文件缺少字段 %1：%2").arg(missing, file));
    return contents(h, file, needOperator);
}

} // namespace SqliteFileCheck
