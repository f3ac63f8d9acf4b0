#pragma once

#include <QString>

struct sqlite3;

// A connection of its own to one SQLite file, beside the program's connection (Database): the
// open checks, backup, restore and compaction read the live file on another thread, or read and
// write other files, through it. Every file is opened here, so the engine's open flags and the
// settings that guard against a hostile file are in one place. Closed on destruction.
class SqliteFile {
public:
    enum class Mode {
        ReadOnly,
        ReadWrite, // an existing file
        Create,    // read-write, made when missing
    };
    enum class Schema {
        Trusted,   // the program's own file, its schema checked before
        Untrusted, // anything a person hands over: defensive, nothing of its schema runs
    };
    // `name`: a path, or with `uri` a file: URI (query parameters such as mode=ro, immutable=1).
    SqliteFile(const QString& name, Mode mode, Schema schema = Schema::Trusted, bool uri = false);
    ~SqliteFile();
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Null when the file could not be opened; error() says why (the engine's text).
    sqlite3* handle() const { return m_handle; }
    QString error() const { return m_error; }
    // Hands the connection over (the caller closes it); this object is then empty.
    sqlite3* release();

private:
    sqlite3* m_handle = nullptr;
    QString m_error;
};
