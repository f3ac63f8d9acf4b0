// finance-bench: the payables and payments lists and a payment's save against raw SQLite.
//
// Generates N payables (yffx) and N payments (fkfx), 100,000 each by default, in a temporary
// folder, then times on the one connection, alternating ours and raw after a warm-up:
//   1. the payables list: AQyffx1 opening "SELECT * FROM yffx" / "order by id";
//   2. the payments list: AQfkfx1 opening "SELECT * FROM fkfx" / "order by id";
//   3. a counterparty search: "where ghs like ?" on AQyffx1 for a few texts;
//   4. applying a payment: Finance::saveSettlement (bill lookup on the shared payables dataset,
//      the payment appended, the payable lowered, one transaction) against the raw transaction
//      doing the same statements (insert, look the bill up, update, commit).
// Raw reads step the same text and read every column. Times are the thread's CPU time; the
// wall-clock ratio is shown too (a commit waits for the disk on both sides).
//
//   finance-bench [--rows N] [--payments N] [--reps N]

#include "BenchTiming.h"
#include "core/Clock.h"
#include "core/Money.h"
#include "data/DM1.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "finance/Settlements.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using WallClock = std::chrono::steady_clock;

// CPU and wall milliseconds of one timed call, filled by measure; the benchmark prints CPU as its
// main figure and wall only as a ratio.
struct Time {
    double cpu = 0;
    double wall = 0;
};

// Takes both readings around the same call, so CPU and wall time cover exactly the same work;
// cpuMs counts only this thread, so work done on another thread would not show in the CPU figure.
Time measure(const std::function<void()>& f) {
    const double c0 = cpuMs();
    const auto w0 = WallClock::now();
    f();
    return {cpuMs() - c0, std::chrono::duration<double, std::milli>(WallClock::now() - w0).count()};
}

// Any SQLite result other than the expected code prints the connection's last error and ends the
// process with exit code 1, so no timing is ever printed from a half-failed statement.
void check(int rc, int expected, sqlite3* db) {
    if (rc != expected) {
        std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Steps a statement reading every column as the grid would need it; returns the row count.
int stepAll(sqlite3_stmt* st) {
    // The sink is volatile so the column reads count as used and are not dropped by the optimiser;
    // its value itself is never looked at.
    int rows = 0;
    volatile size_t sink = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            // Integers are read as int64; every other type (text, null, real) goes through the
            // byte count and text pointer, which is roughly what a grid cell needs to display it.
            if (sqlite3_column_type(st, c) == SQLITE_INTEGER)
                sink = sink + size_t(sqlite3_column_int64(st, c));
            else
                sink = sink + size_t(sqlite3_column_bytes(st, c)) +
                       size_t(sqlite3_column_text(st, c) != nullptr);
        }
        ++rows;
    }
    return rows;
}

// Supplier names include a quote and a percent sign on purpose: the search step looks for
// "O'Brien" and "10%", so those characters have to reach the LIKE pattern and still match rows.
const char* const Suppliers[] = {"东方纸业有限公司", "西山文具批发部", "O'Brien 五金", "华联日用品",
                                 "百分之10%商行",    "康达食品厂",     "金龙粮油",     "新世纪电器",
                                 "晨光办公",         "海天调味品"};
const char* const Staff[] = {"李会计", "张出纳", "王经理", "赵采购"};

// Fills both tables inside one Transaction with a fixed seed (12345), so every run produces the
// same rows and the timed lists and searches see the same data.
void generate(Database& db, int rows, int payments) {
    sqlite3* h = db.handle();
    std::mt19937 rng(12345);
    Transaction tx(db);
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(h, "insert into yffx (dh,kdrq,rq,ghs,qk,jsr,bz) values(?,?,?,?,?,?,?)",
                             -1, &ins, nullptr),
          SQLITE_OK, h);
    const QDate start(2020, 1, 1);
    for (int i = 0; i < rows; ++i) {
        // Sixty bills per day from 2020-01-01: row 61 falls on 2020-01-02 as its second bill,
        // giving the number "YF202001020002".
        const QDate day = start.addDays(i / 60);
        const std::string dh = ("YF" + day.toString(QStringLiteral("yyyyMMdd")) +
                                QStringLiteral("%1").arg(i % 60 + 1, 4, 10, QLatin1Char('0')))
                                   .toStdString();
        const std::string d = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        // A name plus a number below 500 gives up to 5,000 distinct counterparties, so a search
        // text such as "商行1" matches only part of the rows.
        const std::string supplier =
            std::string(Suppliers[rng() % 10]) + std::to_string(rng() % 500);
        sqlite3_bind_text(ins, 1, dh.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, d.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, d.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, supplier.c_str(), -1, SQLITE_TRANSIENT);
        // Amounts are drawn between 1,000 and 2,000,999 and multiplied by 100; every 25th row (0,
        // 25, 50, ...) is made negative so the table also holds credit bills.
        sqlite3_bind_int64(ins, 5, int64_t(rng() % 2000000 + 1000) * 100 * (i % 25 == 0 ? -1 : 1));
        sqlite3_bind_text(ins, 6, Staff[rng() % 4], -1, SQLITE_STATIC);
        // Every seventh bill gets a remark; the others get an empty text rather than null.
        sqlite3_bind_text(ins, 7, i % 7 == 0 ? "月结" : "", -1, SQLITE_STATIC);
        check(sqlite3_step(ins), SQLITE_DONE, h);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    // The prepared statement is reused for the payments, so the payables statement must be
    // finalized first or it would be left open on the connection.
    check(sqlite3_prepare_v2(h, "insert into fkfx (shbj,rq,dh,ghs,je,jsr,bz) values(?,?,?,?,?,?,?)",
                             -1, &ins, nullptr),
          SQLITE_OK, h);
    for (int i = 0; i < payments; ++i) {
        // A payment is dated three days after its bill, while its bill number is built from the
        // bill's own day, so payment i carries the same number as payable i.
        const QDate day = start.addDays(i / 60 + 3);
        const std::string d = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        const std::string dh = ("YF" + start.addDays(i / 60).toString(QStringLiteral("yyyyMMdd")) +
                                QStringLiteral("%1").arg(i % 60 + 1, 4, 10, QLatin1Char('0')))
                                   .toStdString();
        const std::string supplier =
            std::string(Suppliers[rng() % 10]) + std::to_string(rng() % 500);
        // Every tenth payment gets the first status text and the rest the second, giving the
        // payments list a mix of both.
        sqlite3_bind_text(ins, 1, i % 10 == 0 ? "未审核" : "已审核", -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 2, d.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 3, dh.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 4, supplier.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, 5, int64_t(rng() % 500000 + 100) * 100);
        sqlite3_bind_text(ins, 6, Staff[rng() % 4], -1, SQLITE_STATIC);
        sqlite3_bind_text(ins, 7, "", -1, SQLITE_STATIC);
        check(sqlite3_step(ins), SQLITE_DONE, h);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    // Nothing is written until this single commit; an exit from check before it leaves the tables
    // empty.
    tx.commit();
}

// One output line: a label plus the per-repetition samples of both sides, CPU and wall, whose
// medians print reads.
struct Row {
    const char* name;
    std::vector<double> ours, raw, oursWall, rawWall;
};

// The CPU ratio is ours over raw, so 2.00x means our path used twice the CPU; a zero raw median
// prints 0 instead of dividing by it.
void print(const Row& r) {
    const double o = median(r.ours), w = median(r.raw);
    std::printf("%-34s %10.2f ms %10.2f ms %7.2fx %7.2fx\n", r.name, o, w, w > 0 ? o / w : 0,
                median(r.rawWall) > 0 ? median(r.oursWall) / median(r.rawWall) : 0);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int rows = 100000, payments = 100000, reps = 7, applied = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        const int v = std::atoi(argv[i + 1]);
        if (a == "--rows")
            rows = v;
        else if (a == "--payments")
            payments = v;
        else if (a == "--reps")
            reps = v;
        else if (a == "--applied")
            applied = v;
    }
    // The payment step needs twice `applied` bills, half for each side, so too few rows, or zero
    // repetitions or payments, is refused before anything is generated.
    if (rows < applied || applied < 1 || reps < 1) {
        std::fprintf(stderr, "need --rows >= --applied >= 1 and --reps >= 1\n");
        return 1;
    }
    QTemporaryDir dir;
    if (!dir.isValid() || !Database::createNew(dir.path()))
        return 1;
    // Fixing the clock makes "today" the same for every saved payment and for the raw side's date
    // text, so both sides write the same day for the whole run.
    Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    TDM1 dm(dir.path());
    if (!dm.connect())
        return 1;
    Database& db = dm.db();
    const auto g = measure([&] { generate(db, rows, payments); });
    std::printf("generated %d payables and %d payments in %.1f s\n", rows, payments, g.wall / 1000);
    sqlite3* h = db.handle();

    std::printf("%-34s %13s %13s %8s %8s\n", "", "ours (cpu)", "raw (cpu)", "ratio", "wall");
    // Opens the whole table through the shared dataset and, on the same connection, steps the same
    // SQL text through raw SQLite, comparing row counts each time.
    auto listRow = [&](const char* name, Dataset& ds, const char* table) {
        Row r{name, {}, {}, {}, {}};
        const SqlText text({QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table)),
                            QStringLiteral("order by id")},
                           {});
        const std::string sql = text.text().toStdString();
        // Runs reps+1 times; the first run (i == 0) only warms the caches and is not recorded.
        for (int i = 0; i <= reps; ++i) {
            int ourRows = 0, rawRows = 0;
            const Time o = measure([&] {
                ds.open(text);
                ourRows = ds.count();
            });
            const Time w = measure([&] {
                sqlite3_stmt* st = nullptr;
                check(sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr), SQLITE_OK, h);
                rawRows = stepAll(st);
                sqlite3_finalize(st);
            });
            // A count mismatch means the two sides did different work, so the run stops instead of
            // printing a ratio.
            if (ourRows != rawRows)
                return std::fprintf(stderr, "row counts differ\n"), std::exit(1);
            if (i > 0) {
                r.ours.push_back(o.cpu), r.raw.push_back(w.cpu);
                r.oursWall.push_back(o.wall), r.rawWall.push_back(w.wall);
            }
        }
        print(r);
    };
    listRow("1 payables list (100k)", *dm.AQyffx1, "yffx");
    listRow("2 payments list (100k)", *dm.AQfkfx1, "fkfx");

    {
        Row r{"3 counterparty search (6 texts)", {}, {}, {}, {}};
        const QStringList texts{QStringLiteral("东方"), QStringLiteral("O'Brien"),
                                QStringLiteral("10%"),  QStringLiteral("商行1"),
                                QStringLiteral("电器"), QStringLiteral("不存在")};
        // The raw side prepares the statement once and rebinds it for each text, while ours builds
        // and opens a fresh SqlText per text; this is the cost being compared.
        const char* sql = "SELECT * FROM yffx\nwhere ghs like ?\norder by id";
        for (int i = 0; i <= reps; ++i) {
            int ourRows = 0, rawRows = 0;
            const Time o = measure([&] {
                for (const QString& t : texts) {
                    SqlText q(QStringLiteral("SELECT * FROM yffx"));
                    q.add(QStringLiteral("where ghs like ?"), SqlText::contains(t));
                    q.add(QStringLiteral("order by id"));
                    dm.AQyffx1->open(q);
                    ourRows += dm.AQyffx1->count();
                }
            });
            const Time w = measure([&] {
                sqlite3_stmt* st = nullptr;
                check(sqlite3_prepare_v2(h, sql, -1, &st, nullptr), SQLITE_OK, h);
                for (const QString& t : texts) {
                    // Both sides use the same pattern built by SqlText::contains, so any wrapping
                    // or escaping it does applies equally to each.
                    const QByteArray p = SqlText::contains(t).toUtf8();
                    sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
                    rawRows += stepAll(st);
                    sqlite3_reset(st);
                }
                sqlite3_finalize(st);
            });
            if (ourRows != rawRows)
                return std::fprintf(stderr, "search rows differ\n"), 1;
            if (i > 0) {
                r.ours.push_back(o.cpu), r.raw.push_back(w.cpu);
                r.oursWall.push_back(o.wall), r.rawWall.push_back(w.wall);
            }
        }
        print(r);
    }

    {
        // Each repetition pays `applied` bills a small part (the rows stay), ours and raw
        // alternating over different bills; the figure is per payment.
        Row r{"4 apply one payment", {}, {}, {}, {}};
        // Only bills with more than 1,000,000 owed are taken, so the repeated small payments never
        // take a bill to zero or below; even-indexed bills go to ours, odd ones to raw, so neither
        // side pays a bill the other has already changed.
        const auto bills = db.rows(QStringLiteral("select dh,ghs from yffx where qk>1000000 "
                                                  "order by id limit ?"),
                                   {applied * 2});
        if (bills.size() < applied * 2)
            return std::fprintf(stderr, "too few bills\n"), 1;
        // The payments dataset is opened on today's supplier settlements once, before timing,
        // because saveSettlement appends the new payment into it.
        dm.AQfkfx1->open(Finance::todaysSettlements(Finance::Side::Suppliers));
        sqlite3_stmt *ins = nullptr, *find = nullptr, *upd = nullptr;
        check(sqlite3_prepare_v2(
                  h, "insert into fkfx (shbj,rq,ghs,dh,je,jsr,bz) values(?,?,?,?,?,?,?)", -1, &ins,
                  nullptr),
              SQLITE_OK, h);
        check(sqlite3_prepare_v2(h, "SELECT id,qk FROM yffx where dh=?", -1, &find, nullptr),
              SQLITE_OK, h);
        check(sqlite3_prepare_v2(h, "update yffx set qk=? where id=?", -1, &upd, nullptr),
              SQLITE_OK, h);
        const std::string today = Clock::todayText().toStdString();
        for (int i = 0; i <= reps; ++i) {
            const Time o = measure([&] {
                for (int b = 0; b < applied; ++b) {
                    Finance::SettlementEntry e;
                    e.rq = Clock::today();
                    e.dh = bills[b * 2][0].toString();
                    e.party = bills[b * 2][1].toString();
                    e.amount = QStringLiteral("1");
                    e.jsr = QStringLiteral("张出纳");
                    // A true result from saveSettlement ends the run with exit code 2, so a failed
                    // save cannot slip into the timings.
                    if (Finance::saveSettlement(*dm.AQfkfx1, *dm.AQyffx1, Finance::Side::Suppliers,
                                                Finance::EntryMode::Add, e))
                        std::exit(2);
                }
            });
            const Time w = measure([&] {
                for (int b = 0; b < applied; ++b) {
                    const std::string dh = bills[b * 2 + 1][0].toString().toStdString();
                    const std::string ghs = bills[b * 2 + 1][1].toString().toStdString();
                    // Outside a transaction, SQLite's SAVEPOINT begins one and RELEASE commits it,
                    // so each raw payment is its own committed transaction like ours.
                    check(sqlite3_exec(h, "SAVEPOINT raw", nullptr, nullptr, nullptr), SQLITE_OK,
                          h);
                    sqlite3_bind_text(ins, 1, "已审核", -1, SQLITE_STATIC);
                    sqlite3_bind_text(ins, 2, today.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(ins, 3, ghs.c_str(), -1, SQLITE_STATIC);
                    sqlite3_bind_text(ins, 4, dh.c_str(), -1, SQLITE_STATIC);
                    // The raw side subtracts the same 10,000 it records as the payment, after
                    // reading the bill's current amount, so the bill is lowered by exactly what
                    // was paid.
                    sqlite3_bind_int64(ins, 5, 10000);
                    sqlite3_bind_text(ins, 6, "张出纳", -1, SQLITE_STATIC);
                    sqlite3_bind_text(ins, 7, "", -1, SQLITE_STATIC);
                    check(sqlite3_step(ins), SQLITE_DONE, h);
                    sqlite3_reset(ins);
                    sqlite3_bind_text(find, 1, dh.c_str(), -1, SQLITE_STATIC);
                    // Each bill number was generated once per payable, so the lookup is expected
                    // to return a row; without one, check ends the run.
                    check(sqlite3_step(find), SQLITE_ROW, h);
                    const int64_t id = sqlite3_column_int64(find, 0);
                    const int64_t qk = sqlite3_column_int64(find, 1);
                    sqlite3_reset(find);
                    sqlite3_bind_int64(upd, 1, qk - 10000);
                    sqlite3_bind_int64(upd, 2, id);
                    check(sqlite3_step(upd), SQLITE_DONE, h);
                    sqlite3_reset(upd);
                    check(sqlite3_exec(h, "RELEASE SAVEPOINT raw", nullptr, nullptr, nullptr),
                          SQLITE_OK, h);
                }
            });
            if (i > 0) {
                // Totals are divided by `applied` so the printed figure is the cost of one
                // payment, not of the whole batch.
                r.ours.push_back(o.cpu / applied), r.raw.push_back(w.cpu / applied);
                r.oursWall.push_back(o.wall / applied), r.rawWall.push_back(w.wall / applied);
            }
        }
        sqlite3_finalize(ins);
        sqlite3_finalize(find);
        sqlite3_finalize(upd);
        print(r);
    }
    // Puts the clock back after the fixed date set earlier.
    Clock::reset();
    return 0;
}
