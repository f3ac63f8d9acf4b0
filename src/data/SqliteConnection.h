#pragma once

#include "data/Connection.h"
#include "data/StatementCache.h"

#include <QString>

#include <vector>

struct sqlite3;

// The SQLite engine behind Connection: the read-write connection to the shop's file, its
// statements kept for reuse, the engine's errors in Chinese, and what is SQLite's own (the
// pragmas, the money functions and the pinyin collation registered on every connection).
class SqliteConnection final : public Connection {
public:
    // `folder`: where the file lies, named by the message for a full disk.
    explicit SqliteConnection(QString folder);
    ~SqliteConnection() override;

    // Opens the read-write connection to an existing file (a file: URI with `uri`). Throws
    // DbError when that fails.
    void open(const QString& file, bool uri);
    // The engine opened the file read-only after all (a read-only medium).
    bool readOnly() const;
    // Sets the open connection up for the program: a rollback journal (the file is one file at
    // all times, backup copies it), full sync (a committed sale survives a power cut), like
    // patterns that match the case as stored, the money functions and the pinyin collation.
    // Throws DbError and closes when that fails.
    void setUp();
    // The engine's own handle, for what only SQLite has (and benchmarks against the raw engine).
    sqlite3* handle() const { return m_handle; }

    bool isOpen() const override { return m_handle != nullptr; }
    void close() override;
    std::unique_ptr<Statement> take(const QString& sql) override;
    void giveBack(std::unique_ptr<Statement> statement) noexcept override;
    int changes() override;
    qint64 lastInsertId() override;
    void beginLevel(int level) override;
    void commitLevel(int level) override;
    void rollbackLevel(int level) noexcept override;
    QString idColumn() const override;
    QString moneyColumn() const override;
    QString textColumn() const override;
    int schemaVersion() override;
    void setSchemaVersion(int version) override;
    QStringList columns(const QString& table) override;

    // The engine's error for a failed call that returned `rc`, as DbError; a full disk as
    // Database::diskFullText().
    [[noreturn]] void fail(int rc) const;

private:
    void run(const char* sql);

    QString m_folder;
    sqlite3* m_handle = nullptr;
    // Statements kept for reuse, most recently used last. They belong to one opening of the
    // connection (m_serial) and are finalized before it closes.
    StatementCache m_kept;
    quint64 m_serial = 0;
};
