#pragma once

#include "core/Money.h"
#include "data/DbError.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>
#include <string_view>
#include <utility>

// What the program asks of a database engine, whatever the engine: prepared statements with
// bound values, their rows, transactions with savepoints, the last inserted id and the engine's
// errors (thrown as DbError). Database and Dataset reach the engine only through it; what is one
// engine's own (SQLite's pragmas, online backup, VACUUM INTO, quick_check, the functions and
// collations it registers) stays in that engine's implementation (SqliteConnection).

// A value as the engines bind it: a Money as its ten-thousandths, integers and bools as integers,
// a null QVariant as NULL, anything else as UTF-8 text. Throws DbError (in Chinese) for a text with
// a NUL character or longer than Statement::MaxTextLength, and an unsigned number beyond int64.
struct BindValue {
    enum class Type { Null, Integer, Real, Text };
    Type type = Type::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;

    static BindValue of(const QVariant& value);
};

// A prepared statement. While it runs it belongs to a Rows; between runs its connection keeps it
// for the next run of the same text.
class Statement {
public:
    virtual ~Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The text it was prepared from.
    const QByteArray& sql() const { return m_sql; }

    // Binds the values to the "?" in order, each as BindValue::of() gives it. A count of values
    // that does not match throws DbError with a Chinese message.
    virtual void bind(const QVariantList& values) = 0;
    // Runs on to the next row: true on a row, false after the last. Throws DbError.
    virtual bool step() = 0;
    // Columns of the result: valid once prepared, and again after the first step (a statement
    // kept while the tables changed gives its present columns only then).
    virtual int columnCount() const = 0;
    virtual std::string_view columnName(int column) const = 0;
    // Values of the current row; nullopt (or a null QVariant) for NULL.
    virtual std::optional<qint64> integer(int column) const = 0;
    // UTF-8, valid until the next step.
    virtual std::optional<std::string_view> text(int column) const = 0;
    // INTEGER as ten-thousandths, REAL and TEXT converted.
    virtual std::optional<Money> money(int column) const = 0;
    virtual QVariant value(int column) const = 0;

    // The longest text a statement takes: far beyond any box, well inside what an engine takes as
    // a like pattern.
    static constexpr int MaxTextLength = 4000;

protected:
    explicit Statement(QByteArray sql) : m_sql(std::move(sql)) {}

private:
    QByteArray m_sql;
};

class Connection {
public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    virtual bool isOpen() const = 0;
    // Rolls back a transaction left open and closes; statements still running are given back
    // later and dropped then.
    virtual void close() = 0;

    // A statement prepared from the text, one kept from an earlier run when there is one; null
    // for a text without a statement (blank, or only a comment). Throws DbError when the text
    // does not compile.
    virtual std::unique_ptr<Statement> take(const QString& sql) = 0;
    // The statement ran to its end or was abandoned: reset, kept for the next run of its text.
    virtual void giveBack(std::unique_ptr<Statement> statement) noexcept = 0;

    // Rows changed by the last statement that wrote.
    virtual int changes() = 0;
    virtual qint64 lastInsertId() = 0;

    // Transactions nest: level 1 is the transaction itself, deeper levels are savepoints inside
    // it. A rollback never throws: it runs where a command has already failed.
    virtual void beginLevel(int level) = 0;
    virtual void commitLevel(int level) = 0;
    virtual void rollbackLevel(int level) noexcept = 0;

    // What the schema says differently on each engine: the autonumber id column, the type of a
    // money field (64-bit integer ten-thousandths, never NULL) and of a text, the schema's version
    // (0 for a database without it) and the columns a table has (none when it is missing). Throw
    // DbError.
    virtual QString idColumn() const = 0;
    virtual QString moneyColumn() const = 0;
    // A text field: compared and ordered by its characters' codes, the same on every engine.
    virtual QString textColumn() const = 0;
    virtual int schemaVersion() = 0;
    virtual void setSchemaVersion(int version) = 0;
    virtual QStringList columns(const QString& table) = 0;

protected:
    Connection() = default;
};

// One run of a statement with its values bound: the rows are read with next() and the column
// accessors. The statement goes back to its connection on destruction.
class Rows {
public:
    Rows(Connection& connection, const QString& sql, const QVariantList& binds)
        : m_connection(&connection), m_statement(connection.take(sql)) {
        if (m_statement)
            m_statement->bind(binds);
        else if (!binds.isEmpty())
            throw DbError(QStringLiteral("参数个数不符（需要 0 个，给出 %1 个）：%2")
                              .arg(binds.size())
                              .arg(sql));
    }
    Rows(Rows&& other) noexcept
        : m_connection(other.m_connection), m_statement(std::move(other.m_statement)) {}
    Rows& operator=(Rows&&) = delete;
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    ~Rows() {
        if (m_statement)
            m_connection->giveBack(std::move(m_statement));
    }

    // False for a text without a statement.
    bool hasStatement() const { return m_statement != nullptr; }
    bool next() { return m_statement && m_statement->step(); }
    int columnCount() const { return m_statement ? m_statement->columnCount() : 0; }
    std::string_view columnName(int column) const { return m_statement->columnName(column); }
    std::optional<qint64> integer(int column) const { return m_statement->integer(column); }
    std::optional<std::string_view> text(int column) const { return m_statement->text(column); }
    std::optional<Money> money(int column) const { return m_statement->money(column); }
    QVariant value(int column) const { return m_statement->value(column); }

private:
    Connection* m_connection;
    std::unique_ptr<Statement> m_statement;
};
