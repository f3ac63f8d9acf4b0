#pragma once

#include "data/Connection.h"
#include "data/StatementCache.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct pg_conn;
struct pg_result;

// The PostgreSQL engine behind Connection, for a shop whose tills share one server. Statements are
// prepared on the server once per connection and kept per text as SQLite's are; the program's "?"
// become the server's $1, $2 …; values travel as text and results come back as text.
class PgConnection final : public Connection {
public:
    PgConnection();
    ~PgConnection() override;

    // Connects with a libpq connection string ("host=… port=… dbname=… user=…"). Throws DbError
    // (Reason::Lost) with the server and the engine's reason when it cannot.
    void open(const QString& conninfo);
    // The server and database as the status bar names them ("shop@localhost:5432").
    QString describe() const;
    // The same of a connection string, without its password: what messages may show.
    static QString nameOf(const QString& conninfo);

    bool isOpen() const override;
    void close() override;
    std::unique_ptr<Statement> take(const QString& sql) override;
    void giveBack(std::unique_ptr<Statement> statement) noexcept override;
    int changes() override { return m_changes; }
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

    // The most values one statement takes on the server.
    static constexpr int MaxParameters = 65535;
    // The program's text with its "?" numbered for the server ($1, $2 …; "?NNN" keeps its
    // number); a "?" inside quotes or a comment is left alone. A number beyond MaxParameters
    // throws DbError.
    static QByteArray numberPlaceholders(const QByteArray& sql, int* count = nullptr);

    // Creates (or replaces) on the server what the SQLite engine registers on each connection: the
    // money functions mmul, mdiv, mround and the aggregate msum with exactly Money's rounding
    // (half to even) and the collation "pinyin" (ICU's Chinese pinyin order). Throws DbError.
    void installFunctions();

    // Runs a text without values (several statements allowed). Throws DbError.
    void run(const QByteArray& sql);
    pg_conn* handle() const { return m_conn; }
    quint64 serial() const { return m_serial; }
    void noteChanges(int changes) { m_changes = changes; }
    // Forgets a prepared statement on the server (now, or after the failed transaction ends).
    void deallocate(const QByteArray& name) noexcept;
    // The error of a failed result (null: of the connection), as DbError.
    [[noreturn]] void fail(const pg_result* result) const;
    // The result when it succeeded; else clears it and throws its error.
    pg_result* checked(pg_result* result) const;

private:
    void deallocatePending() noexcept;

    pg_conn* m_conn = nullptr;
    QString m_conninfo;
    StatementCache m_kept;
    std::vector<QByteArray> m_toDeallocate;
    quint64 m_serial = 0;
    quint64 m_nextName = 0;
    int m_changes = 0;
};
