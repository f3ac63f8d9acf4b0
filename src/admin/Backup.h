#pragma once

#include <QDate>
#include <QString>

#include <functional>

class Database;
class TDM1;

// Backup, restore and compaction of the database file. None of them ever destroys data on the
// way to a failure: each writes a new file beside its target, checks it on a connection of its own
// (integrity, the shop's tables, the rows) and only then puts it in place with one atomic rename.
// A failure leaves every file as it was and the data module connected.
namespace Backup {

// The outcome of a file operation: ok, or why not (Chinese, for the person).
struct Result {
    bool ok = false;
    QString reason;
    bool cancelled = false; // the person stopped it; nothing was changed
    static Result success() { return {true, {}}; }
    static Result failure(const QString& why) { return {false, why}; }
    static Result stopped() { return {false, QStringLiteral("已取消"), true}; }
};

// How far the long part of a command has come (pages of the file); false asks it to stop.
using Progress = std::function<bool(qint64 done, qint64 total)>;
// Runs the long part of a command and says whether it ran to its end (false: 取消 was pressed).
// That part reads the file on connections of its own and never touches the program's
// connection, so a window may run it on a thread of its own behind a progress dialog. Without
// one it runs at once on the caller's thread.
using LongWork = std::function<bool(const std::function<void(const Progress&)>& part)>;

// "数据备份库" in the program's folder.
QString folder(const QString& programFolder);
// Creates the backup folder when it is missing; false when it cannot be made.
bool ensureFolder(const QString& programFolder);
// The proposed backup: "ZPX" + yyyyMMdd + ".bak" in the backup folder.
QString defaultPath(const QString& programFolder, const QDate& day);
// What the save dialog proposes: "ZPX" + yyyyMMdd (no extension) in the backup folder.
QString proposedName(const QString& programFolder, const QDate& day);
// The browse dialog's rule: a chosen path without ".bak" anywhere gets ".bak" appended.
QString withBakExtension(const QString& path);

// Copies the live database to `target` while it stays in use (the engine's online backup of the
// committed state). An existing file of that name is replaced only by a complete, checked copy.
// The backup folder is made when missing; any other missing folder is a failure.
Result backUp(Database& db, const QString& target, const LongWork& longWork = {});

// Replaces the live database by the backup `source` after checking a copy of it: an SQLite file,
// complete, passing the integrity check, with a schema version this program opens (an older one
// is upgraded on the copy) and every shop table. Every open dataset of the data module is then
// refreshed.
Result restore(TDM1& dm, const QString& source);

// Rebuilds the live database without its free pages: the compacted copy (database path + ".tmp")
// is checked against the live rows and renamed over the live file.
Result compact(TDM1& dm, const LongWork& longWork = {});

} // namespace Backup
