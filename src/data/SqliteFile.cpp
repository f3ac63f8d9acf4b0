/*
 * Opens one SQLite file with flags chosen from the mode and uri and configures the handle.
 * Untrusted files get defensive settings. On failure it keeps the error text and leaves the handle
 * null.
 */
#include "data/SqliteFile.h"

#include <sqlite3.h>

#include <utility>

SqliteFile::SqliteFile(const QString& name, Mode mode, Schema schema, bool uri) {
    int flags = mode == Mode::ReadOnly    ? SQLITE_OPEN_READONLY
                : mode == Mode::ReadWrite ? SQLITE_OPEN_READWRITE
                                          : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (uri)
        flags |= SQLITE_OPEN_URI;
    sqlite3* h = nullptr;
    // A failed open can still return a handle that must be closed; a null one means memory ran
    // out.
    if (sqlite3_open_v2(name.toUtf8().constData(), &h, flags, nullptr) != SQLITE_OK) {
        m_error = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("内存不足");
        sqlite3_close(h);
        return;
    }
    if (schema == Schema::Untrusted) {
        sqlite3_db_config(h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        sqlite3_db_config(h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    }
    // Another copy of the program may be writing: wait for it rather than fail at once.
    sqlite3_busy_timeout(h, 5000);
    m_handle = h;
}

// sqlite3_close_v2 on null does nothing, so failed or released objects close nothing.
SqliteFile::~SqliteFile() { sqlite3_close_v2(m_handle); }

sqlite3* SqliteFile::release() { return std::exchange(m_handle, nullptr); }
