#pragma once

#include "core/Money.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Schema.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <memory>

struct sqlite3;
class SqlText;
class SqliteConnection;
class PgConnection;

// The one connection to the shop's database. The file lies in the program's folder; the folder is
// a parameter so tests run on a temporary one.
//
// Everything the services ask (statements, rows, sums, transactions) goes through the engine's
// Connection (data/Connection.h), so none of it is one engine's. What is SQLite's own is
// SqliteConnection and the opening of the file below: its read-only checks, its lock file and its
// schema upgrades.
//
// Values are bound, never spliced: every statement takes its user values as a QVariantList
// matched to "?" placeholders in order (Statement::bind).
class Database : public QObject {
    Q_OBJECT
public:
    static constexpr const char* FileName = "ROVAvaz1.mdb";
    static QString filePath(const QString& folder);

    // Where the shop's data lies: by default the SQLite file in the folder; a file shop.ini in the
    // folder (Qt's INI format) may name a PostgreSQL server instead, shared by every till:
    //   [database]
    //   engine=postgresql
    //   connection=host=… port=… dbname=… user=…   (a libpq connection string)
    struct Settings {
        enum class Engine { Sqlite, Postgres };
        Engine engine = Engine::Sqlite;
        QString connection; // the server's connection string
        QString error;      // why shop.ini cannot be used; empty when it can
    };
    static constexpr const char* SettingsFileName = "shop.ini";
    static Settings readSettings(const QString& folder);

    // Reads the folder's settings; the connection opens on open().
    explicit Database(const QString& folder, QObject* parent = nullptr);
    // With the settings given instead of the folder's.
    Database(const QString& folder, const Settings& settings, QObject* parent = nullptr);
    ~Database() override;

    const Settings& settings() const { return m_settings; }
    bool onServer() const { return m_settings.engine == Settings::Engine::Postgres; }
    // The database as the status bar names it: the file, or the database on its server.
    QString describe() const;
    // The engine, opened when closed (throws DbError when that fails): the schema asks it what
    // differs between engines.
    Connection& connection();

    QString folder() const { return m_folder; }
    QString path() const { return filePath(m_folder); }

    enum class OpenError {
        None,
        Missing,
        NotADatabase,
        MissingTables,
        MissingColumns,
        Damaged,
        NewerVersion,
        ReadOnly,
        UpgradeFailed,
        ForeignSchema, // a view, constraint or trigger that the program's writes would trip on
        MissingRows,   // no shop row, or no operator to log in with
        InUse,         // another copy of the program is replacing the file
        Unreachable,   // the server named by shop.ini cannot be reached, or shop.ini is wrong
    };
    // Opens the connection. Everything is checked on a read-only connection first, so a refused
    // file (and its -wal or -journal) is left exactly as it was: a missing file (never created
    // here), a file that is not SQLite, a damaged one (PRAGMA quick_check), a schema version
    // newer than the program, a table or column missing, a table that is a view or carries a
    // constraint or trigger of its own, no shop row, no operator. A file or folder that cannot be
    // written is refused too. Then the read-write connection: pragmas, money functions, the schema
    // upgrades in order, and the table check again after them.
    OpenError open();
    // Why the last open() refused, in Chinese and naming what is wrong; empty after a success.
    QString openErrorText() const { return m_openErrorText; }
    // What open()'s read-only checks found: None, or the refusal and its text.
    struct FileCheck {
        OpenError error = OpenError::None;
        QString text;
    };
    // open()'s read-only checks of the file in `folder`, the read of the whole file included, on
    // a connection of their own: changes nothing and may run on any thread (start-up runs it
    // while the splash shows).
    static FileCheck checkFile(const QString& folder);
    // The next open() leaves out the read of the whole file: checkFile() has just done it.
    void skipWholeFileCheckOnce() { m_skipWholeFileCheck = true; }
    // Opens a file without any operator too (shop-initdb gives the administrator back).
    void allowMissingOperator() { m_needOperator = false; }
    // Replaces the schema upgrade steps (tests).
    void setUpgrades(const QList<Schema::Upgrade>& steps) { m_upgrades = steps; }
    bool isOpen() const;
    // Closes the connection; the next statement or dataset that needs it reopens it.
    void close();

    // Every open Database holds a shared advisory lock on a lock file beside the database
    // (lockFileName()), so copies of the program that read and write together never wait for
    // each other. Replacing the file (compaction, restore) needs it alone: holdExclusively()
    // takes the lock exclusively, or returns why not ("另一个程序正在使用数据库，请先关闭它再"
    // + toDo) when another copy has the file open. The hold outlives close() and open() until
    // releaseExclusive().
    static QString lockFileName();
    QString holdExclusively(const QString& toDo);
    void releaseExclusive();

    // The text for an engine write refused for lack of space in `folder`.
    static QString diskFullText(const QString& folder);
    // Reopens the connection if it was closed; throws DbError when that fails.
    void ensureOpen();

    // A statement's run with its values bound, its rows read by Rows::next(); the statement is
    // kept for the next run of the same text (the product lookup on every scan skips the
    // engine's parse). Throws DbError when the text does not compile or a value is refused.
    Rows query(const QString& sql, const QVariantList& binds = {});
    Rows query(const SqlText& text);
    // Runs a statement that returns no rows; returns the number of rows changed.
    int exec(const QString& sql, const QVariantList& binds = {});
    int exec(const SqlText& text);
    // The first column of the first row, or a null QVariant when there are no rows.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // True when the statement returns at least one row.
    bool exists(const QString& sql, const QVariantList& binds = {});
    bool exists(const SqlText& text);
    // Every column of the first row read as money; a NULL (a sum over no rows) reads as 0.
    QList<Money> sums(const SqlText& text);
    // As sums(), for totals written with the msum() aggregate: a total out of Money's range is
    // an overflowed MoneySum, never an engine error, so the rows it adds up can still be listed.
    QList<MoneySum> totals(const SqlText& text);
    // Every row, every column as a QVariant (integers, texts, nulls), for small lookups.
    QList<QVariantList> rows(const QString& sql, const QVariantList& binds = {});
    qint64 lastInsertId();

    // SQLite's own handle (opened when closed), for what only that engine has: tests that
    // register a function of their own, and benchmarks that compare with the raw engine.
    sqlite3* handle();

    // Transactions nest: the outermost one is the real one; inner ones are savepoints.
    // Prefer the Transaction guard below to calling these.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Creates a new database file with every table, index and default row. Refuses to touch an
    // existing file, and makes none where shop.ini names a server (returns false). Throws DbError
    // when the file cannot be written. With `fill`, the tables are made without the default rows
    // and `fill` writes the rows instead (its own transactions); the file appears under its name
    // only when `fill` returns.
    static bool createNew(const QString& folder, const std::function<void(Database&)>& fill = {});
    // The same on a PostgreSQL server (a libpq connection string): the money functions, the
    // collation, every table, index and default row, in one transaction. Refuses a database that
    // already holds tables (returns false, changing nothing). Throws DbError when the server
    // cannot be reached or refuses.
    static bool createOnServer(const QString& connection,
                               const std::function<void(Database&)>& fill = {});

    // Where a failure goes that no caller can be told of: a Transaction's destructor rolls back,
    // and a dataset that then reads the file again fails (an I/O error, just when rollbacks
    // happen), while a destructor must not throw. The program's application object installs a
    // handler that shows the failure once its event loop runs again; without one it is logged.
    // The handler must not throw.
    using LateFailureHandler = std::function<void(std::exception_ptr)>;
    static void setLateFailureHandler(LateFailureHandler handler);
    static void reportLateFailure(std::exception_ptr failure) noexcept;

Q_SIGNALS:
    // The outermost transaction was rolled back: rows that datasets wrote inside it are gone.
    void rolledBack();
    // The outermost transaction was committed.
    void committed();
    void aboutToClose();

private:
    OpenError openChecked();
    OpenError openServer();
    OpenError refuse(OpenError error, const QString& text);
    bool takeSharedLock();
    void releaseLock();

    QString m_folder;
    // The engine; m_sqlite is the same object, for the opening of the file.
    Settings m_settings;
    std::unique_ptr<Connection> m_connection;
    SqliteConnection* m_sqlite = nullptr; // null on a server
    PgConnection* m_pg = nullptr;         // null on a file
    int m_depth = 0;
    QString m_openErrorText;
    bool m_needOperator = true;
    bool m_skipWholeFileCheck = false;
    int m_lockFd = -1;
    bool m_exclusive = false;
    QList<Schema::Upgrade> m_upgrades = Schema::upgrades();
};

// One command, one transaction: begins on construction, rolls back on destruction unless
// commit() was called. Nested guards become savepoints of the outer one. The destructor never
// throws: what fails after its rollback goes to Database::reportLateFailure.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};
