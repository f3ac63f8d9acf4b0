/*
 * Runs the program's SQL on a PostgreSQL server through libpq, behind the Statement interface.
 * take() rewrites "?" placeholders to numbered "$N" ones, prepares the statement under a generated
 * name and describes its columns. PgStatement binds values as text, executes on its first step,
 * then walks the result rows and converts their text to integers, money or variants. Statements
 * handed back with giveBack are kept for reuse, and a serial bumped on each close tells which
 * prepared names still exist on the current session. Failures go through checked and fail, which
 * map server states to DbError reasons.
 */
#include "data/PgConnection.h"

#include <libpq-fe.h>

#include <QHash>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <utility>

namespace {

// Type oids of the results the program reads (pg_type.dat).
constexpr Oid BoolOid = 16;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
// NUMERIC is the type of an msum result, so value() reads it as an integer when whole and as a
// double otherwise.
constexpr Oid NumericOid = 1700;

// Server and libpq messages end with a newline, which trimmed() drops before the text goes into a
// DbError.
QString serverText(const char* p) { return QString::fromUtf8(p).trimmed(); }

// A whole number in the text (an optional minus and digits), within int64.
std::optional<qint64> wholeNumber(std::string_view t) {
    // More than 20 characters cannot be an int64 (19 digits and a sign), so such text is refused
    // before conversion; toLongLong fails on any other character or on overflow.
    if (t.empty() || t.size() > 20)
        return std::nullopt;
    bool ok = false;
    const qint64 v = QByteArray(t.data(), qsizetype(t.size())).toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

class PgStatement final : public Statement {
public:
    // The statement records the connection's serial at prepare time; only a statement of the
    // current session asks for its server name to be deallocated.
    PgStatement(PgConnection& connection, QByteArray sql, QByteArray name, int parameters,
                std::vector<QByteArray> columns)
        : Statement(std::move(sql)), m_connection(connection), m_name(std::move(name)),
          m_parameters(parameters), m_columns(std::move(columns)), m_serial(connection.serial()) {}
    // The result is freed first; the DEALLOCATE goes through the connection, which may hold it
    // back while a failed transaction is open.
    ~PgStatement() override {
        clearResult();
        if (m_serial == m_connection.serial())
            m_connection.deallocate(m_name);
    }

    quint64 serial() const { return m_serial; }
    // Drops the result and bound values so the next step executes anew; giveBack calls this before
    // keeping the statement.
    void reset() {
        clearResult();
        m_values.clear();
        m_bound = false;
    }

    void bind(const QVariantList& values) override;
    bool step() override;
    int columnCount() const override { return int(m_columns.size()); }
    std::string_view columnName(int column) const override {
        const QByteArray& n = m_columns[size_t(column)];
        return std::string_view(n.constData(), size_t(n.size()));
    }
    // Booleans arrive as the text t or f and read as 1 and 0; e.g. "12.5" is not a whole number,
    // parses as 12.5 and truncates to 12.
    std::optional<qint64> integer(int column) const override {
        const auto t = text(column);
        if (!t)
            return std::nullopt;
        if (const auto v = wholeNumber(*t))
            return v;
        if (*t == "t")
            return 1;
        if (*t == "f")
            return 0;
        // A fraction or a number beyond int64 (a total out of range) saturates, as SQLite's
        // integer reading of a REAL does; a double out of range is never cast.
        const double d = QByteArray(t->data(), qsizetype(t->size())).toDouble();
        // d == d is false only for NaN, which reads as 0.
        if (!(d == d))
            return 0;
        // The double nearest INT64_MAX is 2^63 itself, so >= catches every value too large for the
        // cast.
        if (d >= 9223372036854775807.0)
            return INT64_MAX;
        if (d <= -9223372036854775808.0)
            return INT64_MIN;
        return qint64(d);
    }
    std::optional<std::string_view> text(int column) const override {
        if (PQgetisnull(m_result, m_row, column))
            return std::nullopt;
        return std::string_view(PQgetvalue(m_result, m_row, column),
                                size_t(PQgetlength(m_result, m_row, column)));
    }
    // E.g. "125000" is 12.5 as stored ten-thousandths, while "1e300" or "3.5" goes to Money::parse
    // as an amount.
    std::optional<Money> money(int column) const override {
        const auto t = text(column);
        if (!t)
            return std::nullopt;
        // A whole number is ten-thousandths, as stored; anything else (a total out of range, a
        // quotient) is read as an amount, as the SQLite engine reads a REAL.
        if (t->find_first_of(".eE") == std::string_view::npos)
            if (const auto v = wholeNumber(*t))
                return Money::fromRaw(*v);
        return Money::parse(QString::fromUtf8(t->data(), qsizetype(t->size())));
    }
    QVariant value(int column) const override {
        const auto t = text(column);
        if (!t)
            return QVariant();
        // The column's server type, not the text, chooses the conversion: bool and integer types
        // become qint64 through integer(), so t and f give 1 and 0.
        switch (PQftype(m_result, column)) {
        case BoolOid:
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
            return QVariant(*integer(column));
        case NumericOid:
            // A whole NUMERIC, such as an in-range msum total, becomes qint64; a fractional one
            // falls through to double.
            if (const auto v = wholeNumber(*t))
                return QVariant(*v);
            [[fallthrough]];
        case Float4Oid:
        case Float8Oid:
            return QVariant(QByteArray(t->data(), qsizetype(t->size())).toDouble());
        default:
            return QString::fromUtf8(t->data(), qsizetype(t->size()));
        }
    }

private:
    // The result pointer is nulled as it is freed, and the row goes back to before-first.
    void clearResult() {
        if (m_result)
            PQclear(std::exchange(m_result, nullptr));
        m_row = -1;
    }

    PgConnection& m_connection;
    QByteArray m_name;
    // The parameter count found by numberPlaceholders; bind and step check the values against it.
    int m_parameters;
    std::vector<QByteArray> m_columns;
    quint64 m_serial;
    // Bound values as text, with nullopt for SQL NULL; they must stay alive through the
    // PQexecPrepared call that points into them.
    std::vector<std::optional<QByteArray>> m_values;
    // Tells an empty binding from none at all, so a statement with parameters cannot run unbound.
    bool m_bound = false;
    PGresult* m_result = nullptr;
    // -1 is before the first row; after the last row it equals the row count.
    int m_row = -1;
};

// A count mismatch throws before reset, so the previous bindings stay. Every value travels as
// text: integers in decimal, reals with 17 significant digits so the server reads back the same
// double.
void PgStatement::bind(const QVariantList& values) {
    if (m_parameters != values.size())
        throw DbError(QStringLiteral("参数个数不符（需要 %1 个，给出 %2 个）：%3")
                          .arg(m_parameters)
                          .arg(values.size())
                          .arg(QString::fromUtf8(sql())));
    reset();
    m_values.reserve(size_t(values.size()));
    for (const QVariant& v : values) {
        BindValue b = BindValue::of(v);
        switch (b.type) {
        case BindValue::Type::Null:
            m_values.emplace_back(std::nullopt);
            break;
        case BindValue::Type::Integer:
            m_values.emplace_back(QByteArray::number(b.integer));
            break;
        case BindValue::Type::Real:
            m_values.emplace_back(QByteArray::number(b.real, 'g', 17));
            break;
        case BindValue::Type::Text:
            m_values.emplace_back(std::move(b.text));
            break;
        }
    }
    m_bound = true;
}

bool PgStatement::step() {
    // The statement executes only on the first step after a bind or reset; later steps just
    // advance the row.
    if (!m_result) {
        if (!m_bound && m_parameters > 0)
            throw DbError(QStringLiteral("参数个数不符（需要 %1 个，给出 0 个）：%2")
                              .arg(m_parameters)
                              .arg(QString::fromUtf8(sql())));
        std::vector<const char*> values;
        values.reserve(m_values.size());
        for (const auto& v : m_values)
            values.push_back(v ? v->constData() : nullptr);
        // Null length and format arrays send every value as text, and result format 0 asks for
        // text results, which every reader here parses.
        m_result = m_connection.checked(PQexecPrepared(m_connection.handle(), m_name.constData(),
                                                       int(values.size()), values.data(), nullptr,
                                                       nullptr, 0));
        // Only a command result records a change count; an empty count string records 0, and a
        // query leaves the count alone.
        if (PQresultStatus(m_result) == PGRES_COMMAND_OK) {
            const char* n = PQcmdTuples(m_result);
            m_connection.noteChanges(n && *n ? std::atoi(n) : 0);
        }
        m_row = -1;
    }
    if (m_row + 1 < PQntuples(m_result)) {
        ++m_row;
        return true;
    }
    // Parking past the end keeps later steps returning false without executing again, since the
    // result stays set.
    m_row = PQntuples(m_result);
    return false;
}

} // namespace

// Builds a label from the settings alone, so it works when no connection exists. A socket
// directory given as host shows as localhost, the database name falls back to the user name, and
// unreadable settings give a fixed text.
QString PgConnection::nameOf(const QString& conninfo) {
    char* error = nullptr;
    // The parse error text is freed unread; a failed parse shows only as the fixed text below.
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    PQfreemem(error);
    if (!options)
        return QStringLiteral("（连接设置无法识别）");
    QHash<QByteArray, QString> v;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val)
            v.insert(o->keyword, QString::fromUtf8(o->val));
    PQconninfoFree(options);
    QString host = v.value("host", QStringLiteral("localhost"));
    if (host.startsWith(u'/'))
        host = QStringLiteral("localhost");
    QString name = v.value("dbname", v.value("user"));
    return QStringLiteral("%1@%2%3").arg(
        name, host, v.contains("port") ? QStringLiteral(":") + v.value("port") : QString());
}

PgConnection::PgConnection() = default;

PgConnection::~PgConnection() { close(); }

void PgConnection::open(const QString& conninfo) {
    // Closing first bumps the serial, so statements prepared on the old session never send
    // DEALLOCATE to the new one.
    close();
    m_conninfo = conninfo;
    m_conn = PQconnectdb(conninfo.toUtf8().constData());
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        // The message is copied before PQfinish frees the connection that holds it.
        const QString why = m_conn ? serverText(PQerrorMessage(m_conn)) : QString();
        if (m_conn)
            PQfinish(std::exchange(m_conn, nullptr));
        // Every failure to connect counts as Lost, so a caller may try again later.
        throw DbError(QStringLiteral("无法连接数据库服务器 %1：%2").arg(nameOf(conninfo), why),
                      DbError::Reason::Lost);
    }
    // Texts travel as UTF-8; dates and numbers as the program writes them.
    run("SET client_encoding TO 'UTF8'; SET standard_conforming_strings TO on; "
        "SET client_min_messages TO warning");
}

// Unlike nameOf, reads the database, host and port the live connection actually uses.
QString PgConnection::describe() const {
    if (!m_conn)
        return QString();
    const QString host = QString::fromUtf8(PQhost(m_conn));
    return QStringLiteral("%1@%2:%3")
        .arg(QString::fromUtf8(PQdb(m_conn)),
             host.startsWith(u'/') ? QStringLiteral("localhost") : host,
             QString::fromUtf8(PQport(m_conn)));
}

bool PgConnection::isOpen() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }

void PgConnection::close() {
    // The statements of this connection end with it on the server: none is deallocated one by
    // one (a statement of an older serial never is).
    ++m_serial;
    // Kept statements are destroyed after the serial bump, so their destructors skip DEALLOCATE.
    m_kept.clear();
    m_toDeallocate.clear();
    if (m_conn)
        PQfinish(std::exchange(m_conn, nullptr));
}

// A closed connection or SQLSTATE class 08 is Lost, 53100 (disk full) is DiskFull, 40001
// (serialization failure) and 40P01 (deadlock) are Conflict, and anything else is Other. The
// result's message is preferred, else the connection's. This method always throws.
void PgConnection::fail(const pg_result* result) const {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString why = result && *PQresultErrorMessage(result)
                            ? serverText(PQresultErrorMessage(result))
                            : serverText(m_conn ? PQerrorMessage(m_conn) : "");
    const QByteArray code(state ? state : "");
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK || code.startsWith("08"))
        throw DbError(
            QStringLiteral("与数据库服务器 %1 的连接已断开：%2").arg(nameOf(m_conninfo), why),
            DbError::Reason::Lost);
    if (code == "53100")
        throw DbError(QStringLiteral("数据库服务器的磁盘空间已满，无法写入：%1").arg(why),
                      DbError::Reason::DiskFull);
    if (code == "40001" || code == "40P01")
        throw DbError(why, DbError::Reason::Conflict);
    throw DbError(why);
}

void PgConnection::run(const QByteArray& sql) {
    if (!m_conn)
        throw DbError(QStringLiteral("数据库未连接"), DbError::Reason::Lost);
    // For SQL whose result is not read: checked throws on failure, and a success result is freed
    // at once. One call may carry several statements separated by semicolons, as open does.
    PQclear(checked(PQexec(m_conn, sql.constData())));
}

// A success result goes back to the caller, who then owns it; on failure it is freed before the
// DbError leaves. A null result counts as a fatal error.
pg_result* PgConnection::checked(pg_result* result) const {
    const ExecStatusType status = result ? PQresultStatus(result) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    try {
        fail(result);
    } catch (...) {
        PQclear(result);
        throw;
    }
}

void PgConnection::installFunctions() {
    // div() and mod() on numeric are exact, so the rounding sees the true remainder; a result out
    // of bigint's range is an error, as Money's overflow is on the other engine. A total out of
    // Money's range is 1e300 (or -1e300), the REAL the SQLite aggregate gives: no money to a
    // reader, an overflowed total to a list.
    run(R"sql(
CREATE OR REPLACE FUNCTION shop_round_even(n numeric, d numeric) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $f$
DECLARE
    q numeric := div(n, d);
    r numeric := abs(mod(n, d)) * 2;
BEGIN
    IF r > abs(d) OR (r = abs(d) AND mod(q, 2) <> 0) THEN
        q := q + sign(n) * sign(d);
    END IF;
    RETURN q::bigint;
END $f$;
CREATE OR REPLACE FUNCTION mmul(a bigint, b bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
RETURN shop_round_even(a::numeric * b, 10000);
CREATE OR REPLACE FUNCTION mdiv(a bigint, b bigint) RETURNS bigint
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE
RETURN CASE WHEN b = 0 THEN NULL ELSE shop_round_even(a::numeric * 10000, b) END;
CREATE OR REPLACE FUNCTION mround(a bigint, n integer) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL SAFE AS $f$
DECLARE
    p numeric := 10::numeric ^ (4 - n);
BEGIN
    IF n < 0 OR n > 4 THEN
        RAISE EXCEPTION 'mround: decimals must be 0..4';
    END IF;
    RETURN (shop_round_even(a, p) * p)::bigint;
END $f$;
CREATE OR REPLACE FUNCTION shop_msum_final(t numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN CASE WHEN t > 9223372036854775807 THEN 1e300
            WHEN t < -9223372036854775807 THEN -1e300 ELSE t END;
CREATE OR REPLACE AGGREGATE msum(numeric) (
    SFUNC = numeric_add, STYPE = numeric, FINALFUNC = shop_msum_final, PARALLEL = SAFE);
DO $f$ BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'pinyin') THEN
        CREATE COLLATION pinyin (provider = icu, locale = 'zh-u-co-pinyin');
    END IF;
END $f$;
)sql");
}

namespace {
// Letters, digits and underscore: the characters of an SQL name or keyword.
bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The word before position `at` of the text, skipping blanks, is "like" (any case).
bool followsLike(const QByteArray& text, qsizetype at) {
    qsizetype end = at;
    while (end > 0 && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    qsizetype start = end;
    while (start > 0 && isWordChar(text[start - 1]))
        --start;
    // Exactly four word characters, so a name such as unlike or likes does not count.
    return end - start == 4 && text.mid(start, 4).toLower() == "like";
}

// Matches word at the first non-blank position, in any case and only as a whole word; word must be
// given in lower case for the comparison to hold.
bool startsWithWord(const QByteArray& text, qsizetype from, const char* word) {
    while (from < text.size() && std::isspace(static_cast<unsigned char>(text[from])))
        ++from;
    const qsizetype n = qsizetype(std::strlen(word));
    return text.mid(from, n).toLower() == word &&
           (from + n >= text.size() || !isWordChar(text[from + n]));
}
} // namespace

// Copies the SQL, rewriting each "?" outside quotes and -- comments to $N. A plain "?" takes one
// more than the highest number so far, and "?NNN" keeps its number. E.g. "a = ? and b = ?5 and c =
// ?" gives $1, $5 and $6, with a count of 6.
QByteArray PgConnection::numberPlaceholders(const QByteArray& sql, int* count) {
    QByteArray out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // Quoted: up to the closing quote; a doubled quote stays inside.
            const qsizetype start = i++;
            // Stops on a quote that is not doubled and steps over a doubled quote two characters
            // at a time; an unclosed quote copies to the end.
            while (i < sql.size() && !(sql[i] == c && (i + 1 >= sql.size() || sql[i + 1] != c)))
                i += sql[i] == c ? 2 : 1;
            out.append(sql.mid(start, i - start + 1));
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out.append(sql.mid(i, stop - i));
            // i stops just before the newline, so the next pass copies it as an ordinary
            // character.
            i = stop - 1;
        } else if (c == '?') {
            // "?NNN" names its value; a plain "?" takes the next. A name or keyword right before
            // it ("like?") must not swallow the "$".
            qsizetype digits = i + 1;
            while (digits < sql.size() && std::isdigit(static_cast<unsigned char>(sql[digits])))
                ++digits;
            const int number = digits > i + 1 ? sql.mid(i + 1, digits - i - 1).toInt() : ++n;
            // The server takes at most 65,535 values; a larger (or unreadable) number would size
            // the statement's values by what the text claims.
            if (number < 1 || number > MaxParameters)
                throw DbError(QStringLiteral("语句的参数编号无效：%1").arg(QString::fromUtf8(sql)));
            n = std::max(n, number);
            i = digits - 1;
            // Without the space, "x like?" would become "like$1", a single name; a space also
            // follows a "$" written before.
            if (!out.isEmpty() && (isWordChar(out.back()) || out.back() == '$'))
                out.append(' ');
            out.append('$').append(QByteArray::number(number));
            // A like pattern matches as on SQLite: a backslash is a character like any other
            // (the server would take it as the escape character).
            if (followsLike(out, out.size() - (qsizetype(QByteArray::number(number).size()) + 1)) &&
                !startsWithWord(sql, i + 1, "escape"))
                out.append(" ESCAPE ''");
        } else {
            out.append(c);
        }
    }
    if (count)
        *count = n;
    return out;
}

// A kept statement is found by its exact text even before the connection is checked, and blank SQL
// gives null rather than a statement. Pending DEALLOCATEs go out before the rewritten SQL is
// prepared under the next shop_N name.
std::unique_ptr<Statement> PgConnection::take(const QString& sql) {
    QByteArray text = sql.toUtf8();
    if (std::unique_ptr<Statement> kept = m_kept.take(text))
        return kept;
    if (!m_conn)
        throw DbError(QStringLiteral("数据库未连接"), DbError::Reason::Lost);
    if (text.trimmed().isEmpty())
        return nullptr;
    deallocatePending();
    int parameters = 0;
    const QByteArray serverSql = numberPlaceholders(text, &parameters);
    const QByteArray name = "shop_" + QByteArray::number(++m_nextName);
    // A value whose type the server cannot tell from where it stands ("select ?") is text.
    std::vector<Oid> types(size_t(parameters), 0);
    PGresult* r = nullptr;
    // Each pass learns one parameter the server cannot type: error 42P18 names it as $N in its
    // message, that slot is set to text and the prepare is retried, at most once per parameter.
    // Any other outcome leaves the loop, and checked throws for an error.
    for (int tries = 0;; ++tries) {
        r = PQprepare(m_conn, name.constData(), serverSql.constData(), parameters, types.data());
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        // "could not determine data type of parameter $N": the digits after the "$".
        const QByteArray why(r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr);
        const qsizetype at = why.lastIndexOf('$');
        if (!state || qstrcmp(state, "42P18") != 0 || at < 0 || tries >= parameters)
            break;
        qsizetype end = at + 1;
        while (end < why.size() && std::isdigit(static_cast<unsigned char>(why[end])))
            ++end;
        // More than five digits cannot name a parameter here; such text reads as 0 and ends the
        // retries.
        const int which = end - at - 1 <= 5 ? why.mid(at + 1, end - at - 1).toInt() : 0;
        // A slot already set to text would make the same retry forever, so the error is reported
        // instead.
        if (which < 1 || which > parameters || types[size_t(which - 1)] != 0)
            break;
        types[size_t(which - 1)] = 25; // text
        PQclear(r);
    }
    PQclear(checked(r));
    // Describing the prepared statement gives the result column names without running it.
    r = checked(PQdescribePrepared(m_conn, name.constData()));
    std::vector<QByteArray> columns;
    for (int c = 0; c < PQnfields(r); ++c)
        columns.emplace_back(PQfname(r, c));
    PQclear(r);
    return std::make_unique<PgStatement>(*this, std::move(text), name, parameters,
                                         std::move(columns));
}

// A statement of a closed or replaced session is destroyed instead of kept, since its name no
// longer exists on the server.
void PgConnection::giveBack(std::unique_ptr<Statement> statement) noexcept {
    auto* s = static_cast<PgStatement*>(statement.get());
    s->reset();
    if (s->serial() != m_serial || !m_conn)
        return;
    m_kept.keep(std::move(statement));
}

// Queued rather than sent at once, so a statement destroyed inside a failed transaction is
// deallocated once that transaction ends.
void PgConnection::deallocate(const QByteArray& name) noexcept {
    if (!m_conn)
        return;
    m_toDeallocate.push_back(name);
    deallocatePending();
}

void PgConnection::deallocatePending() noexcept {
    // A failed transaction refuses every statement until it ends: the names wait until then.
    if (!m_conn || PQtransactionStatus(m_conn) == PQTRANS_INERROR)
        return;
    // The queue is emptied before sending; a DEALLOCATE that fails is dropped, its result freed
    // unread.
    for (const QByteArray& name : std::exchange(m_toDeallocate, {}))
        PQclear(PQexec(m_conn, ("DEALLOCATE " + name).constData()));
}

qint64 PgConnection::lastInsertId() {
    if (!m_conn)
        return 0;
    // lastval() is the last sequence value of this session, which an identity id column takes on
    // insert; with none yet, the query fails and 0 comes back.
    PGresult* r = PQexec(m_conn, "SELECT lastval()");
    qint64 id = 0;
    if (r && PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
        id = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
    PQclear(r);
    return id;
}

void PgConnection::beginLevel(int level) {
    // Level 1 is the real transaction; deeper levels nest as savepoints named sp2, sp3 and so on.
    run(level == 1 ? QByteArray("BEGIN") : "SAVEPOINT sp" + QByteArray::number(level));
}

void PgConnection::commitLevel(int level) {
    run(level == 1 ? QByteArray("COMMIT") : "RELEASE SAVEPOINT sp" + QByteArray::number(level));
}

// Never throws: results are freed unchecked. After ROLLBACK TO, the savepoint is released so the
// level is gone as after a commit, and postponed DEALLOCATEs can go out once the transaction is no
// longer failed.
void PgConnection::rollbackLevel(int level) noexcept {
    if (!m_conn)
        return;
    if (level == 1) {
        PQclear(PQexec(m_conn, "ROLLBACK"));
    } else {
        const QByteArray name = "sp" + QByteArray::number(level);
        PQclear(PQexec(m_conn, ("ROLLBACK TO SAVEPOINT " + name).constData()));
        PQclear(PQexec(m_conn, ("RELEASE SAVEPOINT " + name).constData()));
    }
    deallocatePending();
}

// The server generates ids, yet BY DEFAULT still lets an insert give one explicitly.
QString PgConnection::idColumn() const {
    return QStringLiteral("id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
}

QString PgConnection::moneyColumn() const { return QStringLiteral("BIGINT NOT NULL DEFAULT 0"); }

// The server keeps the schema's version in the one-row table sjkbb (数据库版本), field bb.
int PgConnection::schemaVersion() {
    // A database without sjkbb is at version 0.
    if (columns(QStringLiteral("sjkbb")).isEmpty())
        return 0;
    Rows run(*this, QStringLiteral("select bb from sjkbb"), {});
    // An empty table or a NULL bb also reads as 0.
    return run.next() ? int(run.integer(0).value_or(0)) : 0;
}

void PgConnection::setSchemaVersion(int version) {
    // Creating, clearing and inserting go in one PQexec, leaving the single new row.
    run("CREATE TABLE IF NOT EXISTS sjkbb (bb INTEGER NOT NULL); DELETE FROM sjkbb; "
        "INSERT INTO sjkbb (bb) VALUES (" +
        QByteArray::number(version) + ")");
}

// Columns of the table in the current schema in their defined order; an unknown table gives an
// empty list, which schemaVersion uses to test whether the table exists.
QStringList PgConnection::columns(const QString& table) {
    QStringList out;
    Rows run(*this,
             QStringLiteral("select column_name from information_schema.columns where "
                            "table_schema = current_schema() and table_name = ? order by "
                            "ordinal_position"),
             {table});
    while (run.next())
        out << run.value(0).toString();
    return out;
}

// The C collation orders text by bytes; the pinyin collation made in installFunctions serves where
// pinyin order is wanted.
QString PgConnection::textColumn() const { return QStringLiteral("TEXT COLLATE \"C\""); }
