#pragma once

#include "data/SqliteFile.h"

#include <QHash>
#include <QString>

class TDM1;
struct sqlite3;

// File-level helpers for backup, restore and compaction: every copy is checked on a connection of
// its own before it may replace anything, and replacing is one atomic rename within a folder.
namespace DatabaseFiles {

// A read-only connection of its own to a file, trusting nothing in the file's schema (defensive,
// untrusted schema); it may be used on any one thread.
class ReadOnlyConnection : public SqliteFile {
public:
    explicit ReadOnlyConnection(const QString& path)
        : SqliteFile(path, Mode::ReadOnly, Schema::Untrusted) {}
};

// What a check found wrong with a file, in Chinese; empty when it is a sound shop database.
using Problem = QString;

// Checks a file on a read-only connection of its own: an SQLite file that is complete (not cut
// short), passes the full PRAGMA integrity_check and has no triggers (this program never makes
// any; a foreign one would run on our writes). The schema version and the upgrades are the
// program's own opening's business (Database::open).
Problem inspect(const QString& path);

// After inspect(): every table of the schema with every field is present (a file of another
// program fails here).
Problem checkShopTables(const QString& path);

// Row count of every shop table, read on the given connection.
QHash<QString, qint64> rowCounts(sqlite3* connection);
// The same on a read-only connection of its own to the file; empty when it cannot be read.
QHash<QString, qint64> rowCounts(const QString& path);

// Flushes a file (or a folder's entries) to the disk; false when the system refuses.
bool sync(const QString& path);

// Replaces `target` by `source` with one rename (both in the same folder), then flushes the
// folder, so the target is at every moment either the old file or the new one. Empty on success.
Problem replace(const QString& source, const QString& target);

// A hot journal or write-ahead log beside the live file means the engine still needs it: the
// file must not be swapped under it.
bool hasCompanionFiles(const QString& databasePath);

// After the file under the data module changed: every open dataset queries again (one that
// cannot is closed), the shop row is read again.
void refreshOpenDatasets(TDM1& dm);

// A path no other file uses, in the folder of `near`, for a copy being written: the file name of
// `near`, a dot, eight hexadecimal digits, and `suffix`.
QString temporaryPathBeside(const QString& near, const QString& suffix);

// A new empty file held under an exclusive advisory lock for as long as this object lives, so
// that a sweep (of this or another copy of the program) leaves it alone while it is written.
class HeldFile {
public:
    explicit HeldFile(const QString& path);
    ~HeldFile();
    bool isValid() const { return m_fd >= 0; }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    int m_fd = -1;
};

// Removes the copies that a killed backup left in `folder` (names made by temporaryPathBeside
// with ".tmp", and their journals), unless a running backup holds them. With `target`, only the
// copies of that file. Files of any other name are never touched.
void sweepBackupCopies(const QString& folder, const QString& target = {});

// Removes, beside the database file, the copy a killed compaction left (database name + ".tmp")
// and the folders a killed restore left (".restore-" and six letters or digits, holding only the
// files a restore writes there). Only while no other copy of the program can be compacting or
// restoring: with the database lock held.
void sweepDatabaseLeftovers(const QString& databaseFolder);

} // namespace DatabaseFiles
