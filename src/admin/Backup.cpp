#include "admin/Backup.h"

#include "admin/DatabaseFiles.h"
#include "data/DM1.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/SqliteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>

namespace Backup {

namespace {

QString sameFileKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString runLong(const LongWork& longWork, const std::function<QString(const Progress&)>& part,
                bool& cancelled) {
    QString problem;
    const auto body = [&](const Progress& progress) { problem = part(progress); };
    if (longWork)
        cancelled = !longWork(body);
    else
        body(Progress());
    return problem;
}

bool goOn(const Progress& progress, qint64 done, qint64 total) {
    return !progress || progress(done, total);
}

// The engine's online backup of the committed state of the live file, read on `source`, into a
// new file; the program's connection stays open and usable. Empty when done, else why not;
// `cancelled` when the progress asked to stop.
QString copyOnline(sqlite3* source, const QString& target, const Progress& progress,
                   bool& cancelled) {
    SqliteFile file(target, SqliteFile::Mode::Create);
    if (!file.handle())
        return QStringLiteral("无法写入备份文件：%1").arg(file.error());
    // Closed here, where a failing close is a failed backup.
    sqlite3* const dest = file.release();
    sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(dest));
        sqlite3_close(dest);
        return QStringLiteral("无法备份：%1").arg(why);
    }
    int rc;
    int waits = 0;
    do {
        rc = sqlite3_backup_step(backup, 1024);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            // Another connection is writing; give it up to ten seconds in all.
            if (++waits > 500)
                break;
            sqlite3_sleep(20);
        }
        const int total = sqlite3_backup_pagecount(backup);
        if (!goOn(progress, total - sqlite3_backup_remaining(backup), total)) {
            cancelled = true;
            break;
        }
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    sqlite3_backup_finish(backup);
    QString problem;
    if (cancelled)
        problem = QStringLiteral("已取消");
    else if ((rc & 0xff) == SQLITE_FULL)
        problem = Database::diskFullText(QFileInfo(target).absolutePath());
    else if (rc != SQLITE_DONE)
        problem = QStringLiteral("备份未完成：%1").arg(QString::fromUtf8(sqlite3_errstr(rc)));
    if (sqlite3_close(dest) != SQLITE_OK && problem.isEmpty())
        problem = QStringLiteral("无法写入备份文件");
    return problem;
}

// VACUUM INTO from the read-only connection `source`; the pages written so far are the size of
// the new file.
QString vacuumInto(sqlite3* source, const QString& target, const Progress& progress,
                   bool& cancelled) {
    qint64 pageSize = 4096;
    qint64 pages = 0;
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(source,
                               "select page_size, page_count - freelist_count from "
                               "pragma_page_size, pragma_page_count, pragma_freelist_count",
                               -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            pageSize = std::max<qint64>(512, sqlite3_column_int64(stmt, 0));
            pages = sqlite3_column_int64(stmt, 1);
        }
        sqlite3_finalize(stmt);
    }
    struct Watch {
        const Progress* progress;
        QString target;
        qint64 pageSize, pages;
        bool cancelled = false;
    } watch{&progress, target, pageSize, pages};
    sqlite3_progress_handler(
        source, 10000,
        [](void* p) -> int {
            auto* w = static_cast<Watch*>(p);
            const qint64 done = std::min(w->pages, QFileInfo(w->target).size() / w->pageSize);
            w->cancelled = !goOn(*w->progress, done, w->pages);
            return w->cancelled ? 1 : 0;
        },
        &watch);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(source, "VACUUM INTO ?", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray name = target.toUtf8();
        sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(stmt);
    }
    const QString why = QString::fromUtf8(sqlite3_errmsg(source));
    sqlite3_finalize(stmt);
    sqlite3_progress_handler(source, 0, nullptr, nullptr);
    if (watch.cancelled) {
        cancelled = true;
        return QStringLiteral("已取消");
    }
    if ((rc & 0xff) == SQLITE_FULL)
        return Database::diskFullText(QFileInfo(target).absolutePath());
    if (rc != SQLITE_DONE)
        return QStringLiteral("压缩未完成：%1").arg(why);
    goOn(progress, pages, pages);
    return {};
}

// A copy must hold exactly the rows of the file it was made from.
QString compareRows(const QHash<QString, qint64>& live, const QString& copy) {
    const QHash<QString, qint64> copied = DatabaseFiles::rowCounts(copy);
    if (live.isEmpty() || copied != live)
        return QStringLiteral("副本与数据库的数据不一致");
    return {};
}

// Checks a fresh copy fully: complete, sound, the shop's tables, the same rows as the live file.
QString checkCopy(const QString& copy, const QHash<QString, qint64>& liveRows) {
    if (!DatabaseFiles::sync(copy))
        return errno == ENOSPC ? Database::diskFullText(QFileInfo(copy).absolutePath())
                               : QStringLiteral("无法写入文件");
    if (QString p = DatabaseFiles::inspect(copy); !p.isEmpty())
        return p;
    if (QString p = DatabaseFiles::checkShopTables(copy); !p.isEmpty())
        return p;
    return compareRows(liveRows, copy);
}

QString openErrorText(Database::OpenError e) {
    switch (e) {
    case Database::OpenError::None:
        return {};
    case Database::OpenError::Missing:
        return QStringLiteral("文件不存在");
    case Database::OpenError::MissingTables:
        return QStringLiteral("不是本系统的数据库（缺少数据表）");
    default:
        return QStringLiteral("不是数据库文件或文件已损坏");
    }
}

// Swaps the checked file `replacement` in as the live database: the connection is closed for the
// rename only, and open again afterwards whatever happened.
QString swapIn(TDM1& dm, const QString& replacement) {
    Database& db = dm.db();
    const QString live = db.path();
    // A read makes the engine finish any journal left by a crash before the file is let go.
    db.scalar(QStringLiteral("select count(*) from sqlite_master"));
    db.close();
    QString problem;
    if (DatabaseFiles::hasCompanionFiles(live))
        problem = QStringLiteral("数据库文件正在使用中");
    else
        problem = DatabaseFiles::replace(replacement, live);
    const Database::OpenError reopened = db.open();
    if (problem.isEmpty() && reopened != Database::OpenError::None)
        problem = QStringLiteral("无法打开新的数据库：%1").arg(openErrorText(reopened));
    DatabaseFiles::refreshOpenDatasets(dm);
    return problem;
}

// The columns of a table of the attached backup; empty when it has no such table or view.
QStringList backupColumns(Database& fresh, const QString& table) {
    QStringList columns;
    for (const QVariantList& r :
         fresh.rows(QStringLiteral("select name from pragma_table_info(?, 'backup')"), {table}))
        columns << r.value(0).toString();
    return columns;
}

QString quoted(const QString& name) { return u'"' + name + u'"'; }

// What is wrong with a column's values for the program: money and the id are whole numbers
// (ten-thousandths), never empty; texts are texts. Empty when every row is right. One pass over
// the table finds the first bad column; a second names what is wrong with it.
QString badValues(Database& fresh, const Schema::Table& t, const QStringList& present) {
    QStringList tests;
    QStringList names;
    const QString numberTest =
        QStringLiteral("max(typeof(%1)<>'integer' or %1=-9223372036854775807-1)");
    tests << numberTest.arg(QStringLiteral("id"));
    names << QStringLiteral("id");
    for (const Schema::Field& f : t.fields) {
        if (!present.contains(f.name))
            continue;
        tests << (f.kind == Schema::Kind::Money
                      ? numberTest.arg(quoted(f.name))
                      : QStringLiteral("max(typeof(%1)='blob')").arg(quoted(f.name)));
        names << f.name;
    }
    const QList<QVariantList> flags = fresh.rows(
        QStringLiteral("select %1 from backup.%2").arg(tests.join(u','), quoted(t.name)));
    for (int i = 0; i < names.size(); ++i) {
        if (flags.value(0).value(i).toLongLong() == 0)
            continue;
        const bool number = i == 0 || t.field(names[i])->kind == Schema::Kind::Money;
        if (!number)
            return QStringLiteral("数据表 %1 的字段 %2 含有无法读取的内容").arg(t.name, names[i]);
        const bool empty = fresh.exists(QStringLiteral("select 1 from backup.%1 where %2 is null")
                                            .arg(quoted(t.name), quoted(names[i])));
        return empty
                   ? QStringLiteral("数据表 %1 的字段 %2 有空值").arg(t.name, names[i])
                   : QStringLiteral("数据表 %1 的字段 %2 含有不是数值的内容").arg(t.name, names[i]);
    }
    return {};
}

// Fills `fresh` (the program's own empty tables) with the rows of the known tables and fields of
// the backup `source`, attached as "backup", in one transaction. Nothing of the backup's own
// schema (views, constraints, extra columns, triggers) comes along. Returns the backup's schema
// version; throws DbError with the reason when the backup cannot be used.
int copyRows(Database& fresh, const QString& source) {
    const auto refuse = [](const QString& why) {
        throw DbError(QStringLiteral("备份文件不能恢复：%1").arg(why));
    };
    fresh.exec(QStringLiteral("ATTACH DATABASE ? AS backup"),
               {QString::fromUtf8(QUrl::fromLocalFile(source).toEncoded() + "?mode=ro")});
    const int version = fresh.scalar(QStringLiteral("PRAGMA backup.user_version")).toInt();
    const int target = Schema::targetVersion(Schema::upgrades());
    if (version > target)
        refuse(QStringLiteral("来自更新版本的软件（数据库版本 %1，本软件只支持到版本 %2）")
                   .arg(version)
                   .arg(target));
    // A file of the current version has every table and field; an older one gets the missing
    // ones from the upgrade steps below.
    const bool complete = version == 0 || version == target;
    const bool hasSequence = fresh.exists(
        QStringLiteral("select 1 from backup.sqlite_master where name='sqlite_sequence'"));

    Transaction tx(fresh);
    for (const Schema::Table& t : Schema::tables()) {
        try {
            const QStringList present = backupColumns(fresh, t.name);
            if (present.isEmpty()) {
                if (complete)
                    refuse(QStringLiteral("缺少数据表 %1").arg(t.name));
                continue;
            }
            if (!present.contains(QStringLiteral("id")))
                refuse(QStringLiteral("数据表 %1 缺少字段 id").arg(t.name));
            QStringList columns{QStringLiteral("id")};
            for (const Schema::Field& f : t.fields) {
                if (present.contains(f.name))
                    columns << quoted(f.name);
                else if (complete)
                    refuse(QStringLiteral("数据表 %1 缺少字段 %2").arg(t.name, f.name));
            }
            if (const QString bad = badValues(fresh, t, present); !bad.isEmpty())
                refuse(bad);
            fresh.exec(QStringLiteral("insert into main.%1 (%2) select %2 from backup.%1")
                           .arg(quoted(t.name), columns.join(u',')));
        } catch (const DbError& e) {
            if (e.message().startsWith(QStringLiteral("备份文件不能恢复")) || e.diskFull())
                throw;
            refuse(QStringLiteral("无法读取数据表 %1（%2）").arg(t.name, e.message()));
        }
        // New rows go on from the backup's numbering, as they would have there.
        if (hasSequence) {
            const QVariant seq = fresh.scalar(
                QStringLiteral("select seq from backup.sqlite_sequence where name=? and "
                               "typeof(seq)='integer'"),
                {t.name});
            if (!seq.isNull())
                fresh.exec(
                    QStringLiteral("update main.sqlite_sequence set seq=max(seq,?) where name=?"),
                    {seq.toLongLong(), t.name});
            if (!seq.isNull() &&
                !fresh.exists(QStringLiteral("select 1 from main.sqlite_sequence where name=?"),
                              {t.name}))
                fresh.exec(
                    QStringLiteral("insert into main.sqlite_sequence (name,seq) values(?,?)"),
                    {t.name, seq.toLongLong()});
        }
    }
    if (!fresh.exists(QStringLiteral("select 1 from main.danwei")))
        refuse(QStringLiteral("备份中没有店铺信息（数据表 danwei 是空的）"));
    if (!fresh.exists(QStringLiteral("select 1 from main.yhsz where yhmc=?"),
                      {QStringLiteral("系统管理员")}))
        refuse(QStringLiteral("备份中没有操作员“系统管理员”，恢复后将无法登录"));
    tx.commit();
    return version;
}

void copyBackupRows(Database& fresh, const QString& source) {
    int version = 0;
    try {
        version = copyRows(fresh, source);
    } catch (const DbError&) {
        // The file is thrown away; the backup is let go all the same.
        try {
            fresh.exec(QStringLiteral("DETACH DATABASE backup"));
        } catch (const DbError&) {
        }
        throw;
    }
    fresh.exec(QStringLiteral("DETACH DATABASE backup"));
    // The steps of the versions after the backup's fill in what they add (the backup is detached
    // first, so nothing they name can reach it).
    Transaction tx(fresh);
    for (const Schema::Upgrade& step : Schema::upgrades())
        if (version > 0 && step.toVersion > version)
            step.apply(fresh);
    tx.commit();
}

// Compaction and restore replace the file under every connection to it: they hold it alone.
struct ExclusiveHold {
    ExclusiveHold(Database& db, const QString& toDo)
        : m_db(db), refusal(db.holdExclusively(toDo)) {}
    ~ExclusiveHold() {
        if (refusal.isEmpty())
            m_db.releaseExclusive();
    }
    Database& m_db;
    const QString refusal;
};

QString busy(Database& db) {
    return db.transactionDepth() > 0 ? QStringLiteral("还有未完成的操作") : QString();
}

} // namespace

QString folder(const QString& programFolder) {
    return QDir(programFolder).filePath(QStringLiteral("数据备份库"));
}

bool ensureFolder(const QString& programFolder) { return QDir().mkpath(folder(programFolder)); }

QString proposedName(const QString& programFolder, const QDate& day) {
    return QDir(folder(programFolder))
        .filePath(QStringLiteral("ZPX") + day.toString(QStringLiteral("yyyyMMdd")));
}

QString defaultPath(const QString& programFolder, const QDate& day) {
    return proposedName(programFolder, day) + QStringLiteral(".bak");
}

QString withBakExtension(const QString& path) {
    if (path.isEmpty() || path.contains(QStringLiteral(".bak")))
        return path;
    return path + QStringLiteral(".bak");
}

Result backUp(Database& db, const QString& target, const LongWork& longWork) {
    if (target.trimmed().isEmpty())
        return Result::failure(QStringLiteral("没有指定备份文件"));
    if (QString p = busy(db); !p.isEmpty())
        return Result::failure(p);
    const QFileInfo info(target);
    if (info.isDir())
        return Result::failure(QStringLiteral("备份文件名是一个文件夹"));
    if (sameFileKey(target) == sameFileKey(db.path()))
        return Result::failure(QStringLiteral("不能备份到数据库文件本身"));
    const QString targetFolder = info.absolutePath();
    if (sameFileKey(targetFolder) == sameFileKey(folder(db.folder())))
        ensureFolder(db.folder());
    if (!QFileInfo(targetFolder).isDir())
        return Result::failure(QStringLiteral("文件夹不存在：%1").arg(targetFolder));

    // What killed backups left, in the backup folder and beside this target.
    DatabaseFiles::sweepBackupCopies(folder(db.folder()));
    DatabaseFiles::sweepBackupCopies(targetFolder, target);

    const QString temp = DatabaseFiles::temporaryPathBeside(target, QStringLiteral(".tmp"));
    // Held while it is written, so that a sweep of another copy of the program leaves it alone.
    const DatabaseFiles::HeldFile held(temp);
    if (!held.isValid())
        return Result::failure(QStringLiteral("无法写入备份文件：%1").arg(temp));
    QString problem;
    bool cancelled = false;
    try {
        const QString live = db.path();
        problem = runLong(
            longWork,
            [&](const Progress& progress) {
                const DatabaseFiles::ReadOnlyConnection source(live);
                if (!source.handle())
                    return QStringLiteral("无法备份：%1").arg(source.error());
                const QHash<QString, qint64> liveRows = DatabaseFiles::rowCounts(source.handle());
                QString p = copyOnline(source.handle(), temp, progress, cancelled);
                return p.isEmpty() ? checkCopy(temp, liveRows) : p;
            },
            cancelled);
    } catch (const DbError& e) {
        problem = e.message();
    }
    if (problem.isEmpty() && !cancelled)
        problem = DatabaseFiles::replace(temp, target);
    if (!problem.isEmpty() || cancelled) {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
        return cancelled ? Result::stopped() : Result::failure(problem);
    }
    return Result::success();
}

Result restore(TDM1& dm, const QString& source) {
    Database& db = dm.db();
    if (source.trimmed().isEmpty())
        return Result::failure(QStringLiteral("没有指定备份文件"));
    if (QString p = busy(db); !p.isEmpty())
        return Result::failure(p);
    if (!QFileInfo(source).isFile())
        return Result::failure(QStringLiteral("文件不存在"));
    if (sameFileKey(source) == sameFileKey(db.path()))
        return Result::failure(QStringLiteral("所选文件就是当前的数据库"));

    const ExclusiveHold hold(db, QStringLiteral("恢复数据库"));
    if (!hold.refusal.isEmpty())
        return Result::failure(hold.refusal);

    // The backup is only read (read-only connections); its rows go into a new file with the
    // program's own tables, in the database's folder, so the live file is replaced by one rename.
    if (QString p = DatabaseFiles::inspect(source); !p.isEmpty())
        return Result::failure(p);
    DatabaseFiles::sweepDatabaseLeftovers(db.folder());
    QTemporaryDir stage(QDir(db.folder()).filePath(QStringLiteral(".restore-XXXXXX")));
    if (!stage.isValid())
        return Result::failure(QStringLiteral("无法在数据库文件夹中写入"));
    const QString staged = Database::filePath(stage.path());
    try {
        Database::createNew(stage.path(), [&](Database& fresh) { copyBackupRows(fresh, source); });
    } catch (const DbError& e) {
        // The new file is written in the database's folder: a full disk is there, not in the
        // backup.
        return Result::failure(e.diskFull() ? Database::diskFullText(db.folder()) : e.message());
    }
    QFile(staged).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ReadGroup | QFileDevice::ReadOther);

    if (QString p = DatabaseFiles::inspect(staged); !p.isEmpty())
        return Result::failure(p);
    if (QString p = DatabaseFiles::checkShopTables(staged); !p.isEmpty())
        return Result::failure(p);
    {
        // The program's own opening refuses what it would refuse at start.
        Database check(stage.path());
        const Database::OpenError e = check.open();
        const QString why = check.openErrorText();
        check.close();
        if (e != Database::OpenError::None)
            return Result::failure(why.isEmpty() ? openErrorText(e)
                                                 : QString(why).replace(staged, source));
    }
    if (DatabaseFiles::hasCompanionFiles(staged))
        return Result::failure(QStringLiteral("无法写入文件"));
    if (!DatabaseFiles::sync(staged))
        return Result::failure(errno == ENOSPC ? Database::diskFullText(db.folder())
                                               : QStringLiteral("无法写入文件"));

    QString problem;
    try {
        problem = swapIn(dm, staged);
    } catch (const DbError& e) {
        problem = e.message();
        db.open();
    }
    return problem.isEmpty() ? Result::success() : Result::failure(problem);
}

Result compact(TDM1& dm, const LongWork& longWork) {
    Database& db = dm.db();
    if (QString p = busy(db); !p.isEmpty())
        return Result::failure(p);
    const ExclusiveHold hold(db, QStringLiteral("压缩数据库"));
    if (!hold.refusal.isEmpty())
        return Result::failure(hold.refusal);
    const QString live = db.path();
    const QString temp = live + QStringLiteral(".tmp");
    const auto removeTemp = [&] {
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    };
    // Leftovers of interrupted compactions and restores; the live file never depends on them.
    DatabaseFiles::sweepDatabaseLeftovers(db.folder());

    QString problem;
    bool cancelled = false;
    try {
        problem = runLong(
            longWork,
            [&](const Progress& progress) {
                const DatabaseFiles::ReadOnlyConnection source(live);
                if (!source.handle())
                    return QStringLiteral("无法压缩：%1").arg(source.error());
                const QHash<QString, qint64> liveRows = DatabaseFiles::rowCounts(source.handle());
                QString p = vacuumInto(source.handle(), temp, progress, cancelled);
                return p.isEmpty() ? checkCopy(temp, liveRows) : p;
            },
            cancelled);
        if (problem.isEmpty() && !cancelled)
            problem = swapIn(dm, temp);
    } catch (const DbError& e) {
        problem = e.message();
        db.open();
    }
    if (!problem.isEmpty() || cancelled) {
        removeTemp();
        return cancelled ? Result::stopped() : Result::failure(problem);
    }
    return Result::success();
}

} // namespace Backup
