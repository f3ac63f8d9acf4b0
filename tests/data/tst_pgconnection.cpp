// The second engine answers the program's SQL as SQLite does: the same texts, the same values
// bound, the same rows, sums and refusals, and the money functions round exactly as Money does.
#include "core/Money.h"
#include "data/PgConnection.h"
#include "data/SqliteConnection.h"
#include "data/SqliteFile.h"
#include "support/PgScratch.h"

#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <optional>

namespace {

using Result = std::optional<QList<QVariantList>>; // nullopt: the engine refused

Result all(Connection& c, const QString& sql, const QVariantList& binds = {}) {
    try {
        Rows run(c, sql, binds);
        QList<QVariantList> out;
        while (run.next()) {
            QVariantList row;
            for (int i = 0; i < run.columnCount(); ++i)
                row << run.value(i);
            out << row;
        }
        return out;
    } catch (const DbError&) {
        return std::nullopt;
    }
}

QString show(const Result& r) {
    if (!r)
        return QStringLiteral("(refused)");
    QStringList rows;
    for (const QVariantList& row : *r) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        rows << cells.join(u',');
    }
    return rows.join(u';');
}

// Both engines, each on an empty database of its own.
struct Engines {
    QTemporaryDir dir;
    SqliteConnection sqlite{dir.path()};
    PgScratch scratch;
    PgConnection pg;

    Engines() {
        const QString file = dir.filePath(QStringLiteral("t.db"));
        { SqliteFile made(file, SqliteFile::Mode::Create); }
        sqlite.open(file, false);
        sqlite.setUp();
        if (scratch.available()) {
            pg.open(scratch.conninfo());
            pg.installFunctions();
        }
    }
    // Runs the text on both; the test fails where they differ.
    void same(const QString& sql, const QVariantList& binds = {}) {
        const Result a = all(sqlite, sql, binds);
        const Result b = all(pg, sql, binds);
        QVERIFY2(show(a) == show(b),
                 qPrintable(QStringLiteral("%1 %2: SQLite %3, PostgreSQL %4")
                                .arg(sql, show(Result({binds})), show(a), show(b))));
    }
    void both(const std::function<void(Connection&)>& f) {
        f(sqlite);
        f(pg);
    }
};

#define REQUIRE_SERVER(e)                                                                          \
    if (!(e).scratch.available())                                                                  \
    QSKIP("no PostgreSQL server for the tests (SHOP_TEST_PG)")

const QList<qint64> kRaws = {
    0,      1,     -1,    3,     5000, -5000,     15000,      25000,
    -25000, 12345, 99999, 10000, 7,    123456789, -987654321, 1000000000000LL};

} // namespace

class TestPgConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void placeholdersAreNumberedOutsideQuotes_data() {
        QTest::addColumn<QByteArray>("sql");
        QTest::addColumn<QByteArray>("numbered");
        QTest::addColumn<int>("count");
        QTest::newRow("plain") << QByteArray("select * from t where a=? and b>?")
                               << QByteArray("select * from t where a=$1 and b>$2") << 2;
        QTest::newRow("in a text") << QByteArray("select '?', ? from t where c='it''s ?'")
                                   << QByteArray("select '?', $1 from t where c='it''s ?'") << 1;
        QTest::newRow("in a name") << QByteArray("select \"a?\" from t where b=?")
                                   << QByteArray("select \"a?\" from t where b=$1") << 1;
        QTest::newRow("comment") << QByteArray("select ? -- why?\nfrom t where a=?")
                                 << QByteArray("select $1 -- why?\nfrom t where a=$2") << 2;
        QTest::newRow("like")
            << QByteArray("select * from t where a like ? and b LIKE\n? escape '!'")
            << QByteArray("select * from t where a like $1 ESCAPE '' and b LIKE\n$2 escape '!'")
            << 2;
        QTest::newRow("like?") << QByteArray("select * from kh where bm like?")
                               << QByteArray("select * from kh where bm like $1 ESCAPE ''") << 1;
        QTest::newRow("numbered") << QByteArray("select ?1, ?2 where ?1 > 0")
                                  << QByteArray("select $1, $2 where $1 > 0") << 2;
        QTest::newRow("unclosed") << QByteArray("select 'a?") << QByteArray("select 'a?") << 0;
    }
    void placeholdersAreNumberedOutsideQuotes() {
        QFETCH(QByteArray, sql);
        QFETCH(QByteArray, numbered);
        QFETCH(int, count);
        int n = -1;
        QCOMPARE(PgConnection::numberPlaceholders(sql, &n), numbered);
        QCOMPARE(n, count);
    }
    // A value number the server cannot take is refused before anything is sized by it.
    void placeholderNumbersAreBounded() {
        for (const char* sql : {"select ?0", "select ?65536", "select ?99999999999"})
            QVERIFY_THROWS_EXCEPTION(DbError, PgConnection::numberPlaceholders(sql));
        QCOMPARE(PgConnection::numberPlaceholders("select ?65535"), QByteArray("select $65535"));
    }

    // mmul, mdiv and mround give Money's results on both engines, to the last ten-thousandth,
    // and refuse the same overflows.
    void moneyFunctionsRoundAsMoney() {
        Engines e;
        REQUIRE_SERVER(e);
        for (const qint64 a : kRaws) {
            for (const qint64 b : kRaws) {
                e.same(QStringLiteral("select mmul(?,?), mdiv(?,?)"), {a, b, a, b});
                // Money itself, where it has a result.
                const Result r = all(e.pg, QStringLiteral("select mmul(?,?)"), {a, b});
                try {
                    const Money m = Money::fromRaw(a) * Money::fromRaw(b);
                    QVERIFY2(r && r->value(0).value(0).toLongLong() == m.raw(),
                             qPrintable(QStringLiteral("%1*%2").arg(a).arg(b)));
                } catch (const std::exception&) {
                    QVERIFY2(!r, qPrintable(QStringLiteral("%1*%2 overflows").arg(a).arg(b)));
                }
            }
            for (int n = -1; n <= 5; ++n)
                e.same(QStringLiteral("select mround(?,?)"), {a, n});
        }
        e.same(QStringLiteral("select mmul(NULL, 5), mdiv(5, 0), mround(NULL, 2)"));
    }

    // msum adds exactly, is NULL over no rows, and a total out of Money's range reads as no
    // money on both engines (an overflowed total), never as a wrong number.
    void totalsAddExactly() {
        Engines e;
        REQUIRE_SERVER(e);
        e.both([](Connection& c) {
            Rows(c,
                 QStringLiteral("CREATE TABLE t (id BIGINT, g TEXT, je BIGINT NOT NULL DEFAULT 0)"),
                 {})
                .next();
            const QList<QPair<QString, qint64>> rows = {
                {"a", 12345}, {"a", -5}, {"b", 9223372036854775807LL}, {"b", 1}, {"c", 7}};
            qint64 id = 0;
            for (const auto& [g, je] : rows)
                Rows(c, QStringLiteral("insert into t (id, g, je) values(?,?,?)"), {++id, g, je})
                    .next();
        });
        e.same(QStringLiteral("select g, msum(je) from t group by g order by g"));
        e.same(QStringLiteral("select msum(je) from t where g='none'"));
        for (Connection* c :
             {static_cast<Connection*>(&e.sqlite), static_cast<Connection*>(&e.pg)}) {
            Rows run(*c, QStringLiteral("select msum(je) from t where g=?"), {QStringLiteral("b")});
            QVERIFY(run.next());
            QVERIFY(!run.money(0).has_value());
            // Read as an integer, the out-of-range total saturates on both engines.
            QCOMPARE(run.integer(0).value(), std::numeric_limits<qint64>::max());
            Rows a(*c, QStringLiteral("select msum(je) from t where g=?"), {QStringLiteral("a")});
            QVERIFY(a.next());
            QCOMPARE(a.money(0).value().raw(), 12340);
        }
    }

    // Texts: like matches the case as stored with % and _; pinyin order is the same.
    void textsCompareAlike() {
        Engines e;
        REQUIRE_SERVER(e);
        const QStringList names = {"张三", "李四", "王五", "阿姨", "Abc", "abc",  "赵六", "钱七",
                                   "孙八", "周九", "吴十", "郑一", "a_c", "重庆", "银行", "长城"};
        e.both([&](Connection& c) {
            Rows(c, QStringLiteral("CREATE TABLE n (id BIGINT, mc TEXT)"), {}).next();
            qint64 id = 0;
            for (const QString& n : names)
                Rows(c, QStringLiteral("insert into n (id, mc) values(?,?)"), {++id, n}).next();
        });
        for (const char* pattern : {"a%", "A%", "%b%", "a_c", "a\\_c", "张%", "%六", "_四"})
            e.same(QStringLiteral("select id from n where mc like ? order by id"),
                   {QString::fromUtf8(pattern)});
        e.same(QStringLiteral("select mc from n where mc>='A' and mc<'a' order by id"));
        e.same(QStringLiteral("select mc from n order by mc collate pinyin, id"));
        e.same(QStringLiteral("select mc from n order by mc collate pinyin desc, id"));
    }

    // Nested transactions are savepoints: an inner rollback keeps the outer work; a refused
    // statement inside a transaction leaves the connection usable after the rollback.
    void savepointsNest() {
        Engines e;
        REQUIRE_SERVER(e);
        e.both([](Connection& c) {
            Rows(c, QStringLiteral("CREATE TABLE s (id BIGINT)"), {}).next();
            c.beginLevel(1);
            Rows(c, QStringLiteral("insert into s (id) values(?)"), {1}).next();
            c.beginLevel(2);
            Rows(c, QStringLiteral("insert into s (id) values(?)"), {2}).next();
            c.rollbackLevel(2);
            c.beginLevel(2);
            Rows(c, QStringLiteral("insert into s (id) values(?)"), {3}).next();
            c.commitLevel(2);
            c.commitLevel(1);
            QCOMPARE(c.changes(), 1);
            c.beginLevel(1);
            Rows(c, QStringLiteral("insert into s (id) values(?)"), {4}).next();
            QVERIFY_THROWS_EXCEPTION(
                DbError, Rows(c, QStringLiteral("insert into nowhere values(1)"), {}).next());
            c.rollbackLevel(1);
        });
        e.same(QStringLiteral("select id from s order by id"));
    }
};

QTEST_GUILESS_MAIN(TestPgConnection)
#include "tst_pgconnection.moc"
