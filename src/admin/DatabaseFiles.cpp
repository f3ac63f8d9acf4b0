/*
 * Checks, replaces and tidies database files on disk. A candidate file goes through inspect()
 * first: the header is checked against the length, then an integrity check runs and files with
 * triggers are refused. After that, checkShopTables() and rowCounts() compare it with the schema
 * on connections of their own. replace() renames a finished copy over its target and syncs the
 * folder. HeldFile, temporaryPathBeside() and the two sweeps share one rule: a copy being written
 * is held under an exclusive flock. A sweep removes only files that nobody holds and whose names
 * match the patterns the writers use.
 */
#include "admin/DatabaseFiles.h"

#include "data/DM1.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace DatabaseFiles {

namespace {

// Rows of a statement as texts, at most maxRows of them. False (with the engine's text) on an
// error.
bool query(sqlite3* h, const QString& sql, const QStringList& binds, QList<QStringList>& out,
           QString& error, int maxRows = 1000) {
    // A failed prepare may leave stmt null; finalizing a null statement does nothing in SQLite.
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(h));
        sqlite3_finalize(stmt);
        return false;
    }
    for (int i = 0; i < binds.size(); ++i) {
        const QByteArray b = binds[i].toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the text, because b is freed at the end of each
        // pass.
        sqlite3_bind_text(stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Rows past maxRows are dropped but stepping goes on, so an error in a later row still
        // makes the call return false.
        if (out.size() >= maxRows)
            continue;
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                     sqlite3_column_bytes(stmt, c));
        out << row;
    }
    // Only SQLITE_DONE counts as success; any other code from the last step is reported with the
    // engine's message.
    const bool ok = rc == SQLITE_DONE;
    if (!ok)
        error = QString::fromUtf8(sqlite3_errmsg(h));
    sqlite3_finalize(stmt);
    return ok;
}

// Reads an unsigned big-endian number, most significant byte first. For example, the bytes 0x10
// 0x00 give 4096. The caller must make sure at + bytes is within b; checkHeader does this by
// checking that 100 bytes were read.
quint32 bigEndian(const QByteArray& b, int at, int bytes) {
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The file's header against its length: a copy cut short is refused before the engine sees it.
Problem checkHeader(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取文件：%1").arg(f.errorString());
    const qint64 size = f.size();
    if (size == 0)
        return QStringLiteral("文件是空的");
    const QByteArray header = f.read(100);
    // The magic string is checked before the length, so a short file of another kind reads as not
    // a database rather than as cut short.
    if (!header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return QStringLiteral("不是数据库文件");
    if (header.size() < 100)
        return QStringLiteral("文件不完整（可能被截断）");
    // Offset 16 holds the page size. In SQLite's format, the value 1 stands for 65536.
    quint32 pageSize = bigEndian(header, 16, 2);
    if (pageSize == 1)
        pageSize = 65536;
    // The page size must be a power of two from 512 to 65536. For example, 4096 & 4095 is 0, while
    // 3000 & 2999 is not.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return QStringLiteral("数据库文件头已损坏");
    // The length must be a whole number of pages. With 4096-byte pages, a file of 10000 bytes
    // fails here.
    if (size % pageSize != 0)
        return QStringLiteral("文件不完整（可能被截断）");
    // The page count in the header is valid while the two change counters agree.
    const quint32 pages = bigEndian(header, 28, 4);
    // Offset 28 is the page count, and offsets 24 and 92 are the two change counters. For example,
    // 10 pages of 4096 bytes need 40960 bytes, so a 36864-byte file is refused.
    if (pages > 0 && bigEndian(header, 24, 4) == bigEndian(header, 92, 4) &&
        qint64(pages) * pageSize > size)
        return QStringLiteral("文件不完整（可能被截断）");
    return {};
}

std::filesystem::path fsPath(const QString& p) {
    // encodeName gives the same bytes QFile uses to open the path, so both reach the same file.
    return std::filesystem::path(QFile::encodeName(p).toStdString());
}

} // namespace

Problem inspect(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("文件不存在");
    if (!info.isFile())
        return QStringLiteral("不是文件");
    if (Problem p = checkHeader(path); !p.isEmpty())
        return p;

    ReadOnlyConnection c(path);
    if (!c.handle())
        return QStringLiteral("无法打开数据库：%1").arg(c.error());
    QList<QStringList> rows;
    QString error;
    // The check returns at most 20 problem rows. A healthy file gives a single row "ok", and the
    // first row becomes the reason.
    if (!query(c.handle(), QStringLiteral("PRAGMA integrity_check(20)"), {}, rows, error))
        return QStringLiteral("数据库文件已损坏：%1").arg(error);
    if (rows.isEmpty() || rows.first().value(0) != QStringLiteral("ok"))
        return QStringLiteral("数据库文件已损坏：%1")
            .arg(rows.isEmpty() ? QString() : rows.first().value(0));

    rows.clear();
    if (!query(c.handle(),
               QStringLiteral("select count(*) from sqlite_master where type='trigger'"), {}, rows,
               error))
        return QStringLiteral("数据库文件已损坏：%1").arg(error);
    // A single trigger is enough to refuse the file.
    if (rows.value(0).value(0).toInt() > 0)
        return QStringLiteral("不是本系统的数据库（含有触发器）");
    return {};
}

Problem checkShopTables(const QString& path) {
    ReadOnlyConnection c(path);
    if (!c.handle())
        return QStringLiteral("无法打开数据库：%1").arg(c.error());
    for (const Schema::Table& t : Schema::tables()) {
        QList<QStringList> rows;
        QString error;
        if (!query(c.handle(), QStringLiteral("select name from pragma_table_info(?)"), {t.name},
                   rows, error))
            return QStringLiteral("数据库文件已损坏：%1").arg(error);
        if (rows.isEmpty())
            return QStringLiteral("不是本系统的数据库（缺少数据表 %1）").arg(t.name);
        QStringList present;
        for (const QStringList& r : rows)
            present << r.value(0);
        for (const Schema::Field& f : t.fields)
            if (!present.contains(f.name))
                return QStringLiteral("不是本系统的数据库（数据表 %1 缺少字段 %2）")
                    .arg(t.name, f.name);
    }
    return {};
}

// Counts rows table by table in schema order. The first failing query makes the whole result an
// empty hash, so a partial count is never returned.
QHash<QString, qint64> rowCounts(sqlite3* connection) {
    QHash<QString, qint64> counts;
    for (const Schema::Table& t : Schema::tables()) {
        QList<QStringList> rows;
        QString error;
        // Table names come from the schema, never from the file.
        if (!query(connection, QStringLiteral("select count(*) from \"%1\"").arg(t.name), {}, rows,
                   error))
            return {};
        counts.insert(t.name, rows.value(0).value(0).toLongLong());
    }
    return counts;
}

QHash<QString, qint64> rowCounts(const QString& path) {
    ReadOnlyConnection c(path);
    // A file that cannot be opened also yields an empty hash.
    return c.handle() ? rowCounts(c.handle()) : QHash<QString, qint64>();
}

bool sync(const QString& path) {
    // Opening read-only is enough for fsync. It works on a folder as well, which replace() relies
    // on.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

Problem replace(const QString& source, const QString& target) {
    std::error_code ec;
    // The rename puts a complete file in place in one step, replacing any existing target. Both
    // paths must be on one file system, which temporaryPathBeside() ensures by naming copies in
    // the target's folder.
    std::filesystem::rename(fsPath(source), fsPath(target), ec);
    if (ec == std::errc::no_space_on_device)
        return Database::diskFullText(QFileInfo(target).absolutePath());
    if (ec)
        return QStringLiteral("无法替换文件：%1").arg(QString::fromLocal8Bit(ec.message().c_str()));
    // The rename itself reaches the disk only with the folder's entries.
    sync(QFileInfo(target).absolutePath());
    return {};
}

bool hasCompanionFiles(const QString& databasePath) {
    return QFileInfo::exists(databasePath + QStringLiteral("-journal")) ||
           QFileInfo::exists(databasePath + QStringLiteral("-wal"));
}

void refreshOpenDatasets(TDM1& dm) {
    for (Dataset* d : dm.datasets()) {
        // Any dataset not in Browse state is cancelled first, so an unposted change is not carried
        // over to the new data.
        if (d->state() != Dataset::State::Browse)
            d->cancel();
        // Closed datasets stay closed; only open ones query again.
        if (!d->isOpen())
            continue;
        try {
            d->requery();
        } catch (const DbError&) {
            // A text that no longer runs on the new file: the window shows an empty list.
            d->close();
        }
    }
}

HeldFile::HeldFile(const QString& path) {
    // O_EXCL fails when the name already exists. The non-blocking exclusive lock then marks the
    // file as held, and closing the descriptor in the destructor releases it. abandoned() tests
    // for this lock.
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

HeldFile::~HeldFile() {
    if (m_fd >= 0)
        ::close(m_fd);
}

namespace {

// True when nobody holds the file: the process that wrote it is gone.
bool abandoned(const QString& path) {
    // Opening through a symlink, or failing to open at all, counts as held, so the file is kept.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // A successful lock means no writer holds the file. The lock is released again straight away
    // by close.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

} // namespace

void sweepBackupCopies(const QString& folder, const QString& target) {
    // Matches the target's name, a dot, 8 lowercase hex digits and ".tmp", with an optional
    // "-journal". This is what temporaryPathBeside() produces with the suffix ".tmp". For
    // "x.bak.0f3a9c21.tmp-journal", capture 1 is "x.bak" and capture 2 is "-journal".
    static const QRegularExpression copy(QStringLiteral("^(.+)\\.[0-9a-f]{8}\\.tmp(-journal)?$"));
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = copy.match(f.fileName());
        if (!m.hasMatch() || f.isSymLink())
            continue;
        // An empty target sweeps leftover copies of any target in the folder.
        if (!target.isEmpty() && m.captured(1) != QFileInfo(target).fileName())
            continue;
        // A journal goes with its copy; the copy itself only when no backup holds it.
        const QString main = m.captured(2).isEmpty()
                                 ? f.absoluteFilePath()
                                 : f.absoluteFilePath().chopped(int(qstrlen("-journal")));
        // A journal whose copy is gone is removed; a journal whose copy is still held is kept.
        if (QFileInfo::exists(main) && !abandoned(main))
            continue;
        // A copy is a database file, or still empty when the backup died before writing.
        if (m.captured(2).isEmpty() && f.size() > 0) {
            QFile file(f.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly) ||
                file.read(16) != QByteArray("SQLite format 3\0", 16))
                continue;
        }
        QFile::remove(f.absoluteFilePath());
    }
}

void sweepDatabaseLeftovers(const QString& databaseFolder) {
    const QDir dir(databaseFolder);
    const QString db = QString::fromLatin1(Database::FileName);
    // The compaction copy and its journal have fixed names, so they are removed without any lock
    // test.
    for (const QString& name : {db + QStringLiteral(".tmp"), db + QStringLiteral(".tmp-journal")}) {
        const QFileInfo f(dir.filePath(name));
        if (f.isFile() && !f.isSymLink())
            QFile::remove(f.absoluteFilePath());
    }
    // Restore staging folders are named ".restore-" followed by 6 letters or digits.
    static const QRegularExpression stage(QStringLiteral("^\\.restore-[A-Za-z0-9]{6}$"));
    const QSet<QString> written{db, db + QStringLiteral("-journal"), db + QStringLiteral(".new"),
                                db + QStringLiteral(".new-journal"), Database::lockFileName()};
    for (const QFileInfo& f : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!stage.match(f.fileName()).hasMatch() || f.isSymLink())
            continue;
        QDir folder(f.absoluteFilePath());
        const QFileInfoList inside = folder.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                          QDir::System | QDir::NoDotAndDotDot);
        // all_of is true for an empty list, so an empty stage folder goes too. A single foreign,
        // non-file or symlinked entry keeps the whole folder.
        const bool ours = std::all_of(inside.begin(), inside.end(), [&](const QFileInfo& e) {
            return e.isFile() && !e.isSymLink() && written.contains(e.fileName());
        });
        if (!ours)
            continue;
        for (const QFileInfo& e : inside)
            QFile::remove(e.absoluteFilePath());
        // rmdir only succeeds once the folder is empty.
        dir.rmdir(f.fileName());
    }
}

QString temporaryPathBeside(const QString& near, const QString& suffix) {
    const QFileInfo info(near);
    // Id128 gives 32 lowercase hex digits without braces. Taking the first 8 matches the pattern
    // the sweep looks for.
    return info.absoluteDir().filePath(info.fileName() + u'.' +
                                       QUuid::createUuid().toString(QUuid::Id128).left(8) + suffix);
}

} // namespace DatabaseFiles
