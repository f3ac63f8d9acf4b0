#pragma once

#include "data/Database.h"

#include <QString>

struct sqlite3;

// The checks of a shop's SQLite file before the program works on it. They read only: a refused
// file (and its -wal or -journal) is left exactly as it was.
namespace SqliteFileCheck {

struct Verdict {
    Database::OpenError error = Database::OpenError::None;
    QString text; // in Chinese, naming what is wrong and the file
};

// The file starts with SQLite's header.
bool looksLikeSqlite(const QString& path);
// The file or folder can be written by the effective user, the one the engine writes as.
bool canWrite(const QString& path);

// The checks on a read-only connection of their own: a damaged file (PRAGMA quick_check, left out
// without `wholeFile` when the caller checked it moments ago), a schema version newer than
// `target`, and for a file at version 0 or `target` the tables (checkTables). `version` receives
// the file's schema version.
Verdict inspect(const QString& file, int target, bool needOperator, bool wholeFile, int& version);

// Every table and column of the schema is there; nothing in the file's schema would trip the
// program's writes (a view, a constraint, a trigger of its own); the shop row and, with
// `needOperator`, an operator to log in with are there.
Verdict checkTables(sqlite3* h, const QString& file, bool needOperator);

} // namespace SqliteFileCheck
