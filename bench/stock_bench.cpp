// stock-bench: the stock commands against raw SQLite on the same generated database, in one run:
// a purchase save with its stock update, zeroing every product, opening the stock list and a
// category click. See bench/README.md.
//
// Both sides use the same connection (same file, pragmas and page cache). Times are the thread's
// CPU time (the machine is shared); the wall column is the wall-clock ratio as a cross-check.

#include "core/Money.h"
#include "data/DM1.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "stock/StockDetail.h"
#include "stock/StockLines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

// Sizes for one run, set by the command-line flags; main refuses products below 10, lines below 0,
// and saves or reps below 1.
struct Options {
    int products = 100000;
    int lines = 1000000;
    int saves = 200;
    int reps = 5;
    QString keep;
};

// Returns the CPU seconds of the calling thread only, so other processes on a shared machine do
// not inflate a timing; work done by other threads of this process is not counted either.
double cpuNow() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Uses the steady clock, whose epoch is arbitrary, so only differences between two calls mean
// anything.
double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Timing {
    double cpu = 0;
    double wall = 0;
};

// Reads both clocks before and after f and returns the elapsed seconds on each, so one call yields
// both the CPU figure and the wall cross-check.
Timing measure(const std::function<void()>& f) {
    const double c = cpuNow(), w = wallNow();
    f();
    return {cpuNow() - c, wallNow() - w};
}

// Takes its argument by value so sorting leaves the caller's order alone; for an even count it
// returns the upper middle value, e.g. {1,2,3,4} gives index 2, so 3. The vector must not be
// empty, which main's reps >= 1 check ensures.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Accepts OK, DONE and ROW so the same check serves exec, prepare and step; any other code prints
// the connection's message and ends the whole process with status 1.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

// Categories and Units both have nine entries and are indexed with the same i % 9, so each
// product's category and unit come from the same index.
const char* const Categories[] = {"饮料", "零食", "日用", "文具", "粮油",
                                  "调味", "烟酒", "家电", "服装"};
const char* const Units[] = {"瓶", "袋", "盒", "支", "包", "箱", "个", "件", "台"};

// Prefixes "69" to i zero-padded to 11 digits, giving 13 characters; e.g. code(42) is
// "6900000000042".
QString code(int i) { return QStringLiteral("69%1").arg(i, 11, 10, QLatin1Char('0')); }
// Combines i with a second number, i % 7 * 50 + 100, which runs from 100 to 400 in steps of 50;
// e.g. i = 9 gives 200.
QString name(int i) { return QStringLiteral("商品%1号规格%2").arg(i).arg(i % 7 * 50 + 100); }

// Products with stock, and purchase lines over two years, in one transaction.
void generate(Database& db, const Options& o) {
    sqlite3* h = db.handle();
    // All inserts share one transaction, so a million lines are not committed one by one.
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h, "begin");
    sqlite3_stmt* sp = nullptr;
    check(sqlite3_prepare_v2(h,
                             "insert into sp (lb,txm,ppgg,dw,jj,xj,kcsl,kcjg,kcje,ms,bz,ztbj) "
                             "values(?,?,?,?,?,?,?,?,?,?,?,?)",
                             -1, &sp, nullptr),
          h, "prepare sp");
    // The fixed seed makes the generated values repeat from run to run for the same options.
    std::mt19937 rnd(42);
    for (int i = 0; i < o.products; ++i) {
        const int k = i % 9;
        const QByteArray lb = Categories[k], dw = Units[k];
        const QByteArray txm = code(i).toUtf8(), ppgg = name(i).toUtf8();
        // Raw values are ten-thousandths, so this is a whole number from 100 to 50099 hundredths
        // of a unit, times 100.
        const int64_t jj = int64_t(100 + rnd() % 50000) * 100;
        // A stock of 0 to 199 whole units, at 10000 raw per unit.
        const int64_t kcsl = int64_t(rnd() % 200) * 10000;
        // Equals whole units times jj; e.g. kcsl 30000 (3 units) and jj 25000 give 75000, so kcje
        // equals kcsl times kcjg from the start.
        const int64_t kcje = Money::fromRaw(kcsl).raw() / 10000 * jj;
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so these locals can go away before the
        // next row.
        sqlite3_bind_text(sp, 1, lb.constData(), lb.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(sp, 2, txm.constData(), txm.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(sp, 3, ppgg.constData(), ppgg.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(sp, 4, dw.constData(), dw.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int64(sp, 5, jj);
        // Column 6 is jj raised by 30%, with integer division truncating; e.g. 25000 gives 32500.
        sqlite3_bind_int64(sp, 6, jj * 13 / 10);
        sqlite3_bind_int64(sp, 7, kcsl);
        sqlite3_bind_int64(sp, 8, jj);
        sqlite3_bind_int64(sp, 9, kcje);
        sqlite3_bind_text(sp, 10, i % 10 ? "" : "常规", -1, SQLITE_STATIC);
        sqlite3_bind_text(sp, 11, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(sp, 12, i % 10 ? "打折" : "不打折", -1, SQLITE_STATIC);
        check(sqlite3_step(sp), h, "insert sp");
        // Reset lets the one prepared statement serve every row; all twelve parameters are bound
        // again on each pass.
        sqlite3_reset(sp);
    }
    sqlite3_finalize(sp);
    sqlite3_stmt* cg = nullptr;
    check(sqlite3_prepare_v2(h,
                             "insert into cgfx (rq,ghs,txm,ppgg,dw,sl,jg,je,jsr,bz,shbj) "
                             "values(?,?,?,?,?,?,?,?,?,?,'已审核')",
                             -1, &cg, nullptr),
          h, "prepare cgfx");
    const QDate start(2023, 1, 1);
    for (int i = 0; i < o.lines; ++i) {
        // Each line points at a random product, so lines land unevenly across products.
        const int p = int(rnd() % uint32_t(o.products));
        const QByteArray rq =
            start.addDays(int(int64_t(i) * 730 / o.lines)).toString(Qt::ISODate).toUtf8();
        // The three matching texts repeat product p's values, so a line can be joined back to its
        // product by txm, ppgg and dw.
        const QByteArray txm = code(p).toUtf8(), ppgg = name(p).toUtf8(), dw = Units[p % 9];
        // Every 50th line (i % 50 == 0) has a quantity of -1 unit and the rest have 1 to 20 units,
        // at 10000 raw per unit.
        const int64_t sl = (i % 50 ? 1 + int64_t(rnd() % 20) : -1) * 10000;
        const int64_t jg = int64_t(100 + rnd() % 50000) * 100;
        sqlite3_bind_text(cg, 1, rq.constData(), rq.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(cg, 2, "晨光文具有限公司", -1, SQLITE_STATIC);
        sqlite3_bind_text(cg, 3, txm.constData(), txm.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(cg, 4, ppgg.constData(), ppgg.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(cg, 5, dw.constData(), dw.size(), SQLITE_TRANSIENT);
        sqlite3_bind_int64(cg, 6, sl);
        sqlite3_bind_int64(cg, 7, jg);
        // Whole units times price; e.g. sl 40000 (4 units) and jg 25000 give 100000.
        sqlite3_bind_int64(cg, 8, sl / 10000 * jg);
        sqlite3_bind_text(cg, 9, "张三", -1, SQLITE_STATIC);
        sqlite3_bind_text(cg, 10, "", -1, SQLITE_STATIC);
        check(sqlite3_step(cg), h, "insert cgfx");
        sqlite3_reset(cg);
    }
    sqlite3_finalize(cg);
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h, "commit");
}

// The raw purchase save: the record, then the average-cost update of its stock key.
void rawPurchase(sqlite3* h, const QByteArray& txm, const QByteArray& ppgg, const QByteArray& dw,
                 int64_t sl, int64_t jg, int64_t je) {
    // The statements are prepared on the first call and kept for the rest of the process, bound to
    // that first connection, so every call must pass the same h.
    static sqlite3_stmt *ins = nullptr, *find = nullptr, *upd = nullptr;
    if (!ins) {
        sqlite3_prepare_v2(h,
                           "insert into cgfx (shbj,rq,ghs,jsr,txm,ppgg,dw,jg,sl,je,bz) values"
                           "('已审核','2024-12-31','晨光文具有限公司','张三',?,?,?,?,?,?,'')",
                           -1, &ins, nullptr);
        sqlite3_prepare_v2(h,
                           "select id,kcsl,kcjg,kcje from sp where txm=? and ppgg=? and dw=? "
                           "order by id limit 1",
                           -1, &find, nullptr);
        sqlite3_prepare_v2(h, "update sp set kcsl=?,kcjg=?,kcje=? where id=?", -1, &upd, nullptr);
    }
    // The purchase record and its stock update are committed together.
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr), h, "begin");
    // SQLITE_STATIC binds without copying; the caller's arrays stay alive through the steps below.
    sqlite3_bind_text(ins, 1, txm.constData(), txm.size(), SQLITE_STATIC);
    sqlite3_bind_text(ins, 2, ppgg.constData(), ppgg.size(), SQLITE_STATIC);
    sqlite3_bind_text(ins, 3, dw.constData(), dw.size(), SQLITE_STATIC);
    sqlite3_bind_int64(ins, 4, jg);
    sqlite3_bind_int64(ins, 5, sl);
    sqlite3_bind_int64(ins, 6, je);
    check(sqlite3_step(ins), h, "insert");
    sqlite3_reset(ins);
    sqlite3_bind_text(find, 1, txm.constData(), txm.size(), SQLITE_STATIC);
    sqlite3_bind_text(find, 2, ppgg.constData(), ppgg.size(), SQLITE_STATIC);
    sqlite3_bind_text(find, 3, dw.constData(), dw.size(), SQLITE_STATIC);
    // Takes the lowest-id product matching all three texts; with no match only the record is
    // written.
    if (sqlite3_step(find) == SQLITE_ROW) {
        const int64_t id = sqlite3_column_int64(find, 0);
        // The purchased quantity and amount are added to the stored stock before the price is
        // derived.
        Money kcsl = Money::fromRaw(sqlite3_column_int64(find, 1)) + Money::fromRaw(sl);
        Money kcjg = Money::fromRaw(sqlite3_column_int64(find, 2));
        Money kcje = Money::fromRaw(sqlite3_column_int64(find, 3)) + Money::fromRaw(je);
        // The read is finished before the update is written to the same table.
        sqlite3_reset(find);
        // Average cost is the new amount over the new quantity; e.g. 3 units worth 7.5 plus 4
        // bought for 10 gives 7 units worth 17.5, so a cost of 2.5.
        if (!kcsl.isZero() && !kcje.isZero())
            kcjg = (kcje / kcsl).rounded(2);
        // A stock with quantity but no amount has its amount recomputed from the kept price.
        if (!kcsl.isZero() && kcje.isZero())
            kcje = (kcjg * kcsl).rounded(2);
        // An empty stock keeps its last price but has its amount cleared.
        if (kcsl.isZero())
            kcje = Money();
        sqlite3_bind_int64(upd, 1, kcsl.raw());
        sqlite3_bind_int64(upd, 2, kcjg.raw());
        sqlite3_bind_int64(upd, 3, kcje.raw());
        sqlite3_bind_int64(upd, 4, id);
        check(sqlite3_step(upd), h, "update");
        sqlite3_reset(upd);
    } else {
        sqlite3_reset(find);
    }
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr), h, "commit");
}

// Steps a statement reading every column as any reader must; returns the rows.
long readAll(sqlite3* h, const char* sql, const char* bind = nullptr) {
    // The statement is prepared on every call, so its preparation counts in the raw timing just as
    // it would for any reader.
    sqlite3_stmt* s = nullptr;
    check(sqlite3_prepare_v2(h, sql, -1, &s, nullptr), h, "prepare");
    if (bind)
        sqlite3_bind_text(s, 1, bind, -1, SQLITE_STATIC);
    long rows = 0;
    // The volatile sink makes every column read have an effect, so none of the reads can be
    // dropped.
    volatile size_t sink = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const int n = sqlite3_column_count(s);
        for (int c = 0; c < n; ++c) {
            // For text, the length and a test of its first byte force both the size and the bytes
            // to be fetched; every other type, NULL included, is read through the int64
            // conversion.
            if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                sink = sink + size_t(sqlite3_column_bytes(s, c)) +
                       size_t(*sqlite3_column_text(s, c) != 0);
            else
                sink = sink + size_t(sqlite3_column_int64(s, c));
        }
        ++rows;
    }
    sqlite3_finalize(s);
    return rows;
}

// Gives each product id % 50 units, valued at its own kcjg; e.g. id 123 gets 23 units worth 23 ×
// kcjg. Ids that are multiples of 50 end up with no stock.
void restoreStock(sqlite3* h) {
    check(sqlite3_exec(h, "update sp set kcsl=(id%50)*10000, kcje=(id%50)*kcjg", nullptr, nullptr,
                       nullptr),
          h, "restore");
}

// Prints one table row: both medians times scale in unit (1e6 turns seconds into microseconds),
// the CPU ratio ours/raw, and the ratio of the wall medians.
void row(const char* what, const std::vector<double>& ours, const std::vector<double>& raw,
         const std::vector<double>& oursWall, const std::vector<double>& rawWall, const char* unit,
         double scale, const QString& note) {
    const double o = median(ours), r = median(raw);
    std::printf("%-52s %9.2f %s %9.2f %s %6.2f %6.2f  %s\n", what, o * scale, unit, r * scale, unit,
                o / r, median(oursWall) / median(rawWall), note.toUtf8().constData());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Options o;
    const QStringList args = app.arguments();
    // Flags are read in pairs; a final flag with no value is ignored, and a value that is not a
    // number becomes 0 through toInt, which the range check then catches for every number except
    // lines.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& a = args[i];
        const int v = args[i + 1].toInt();
        if (a == QLatin1String("--products"))
            o.products = v;
        else if (a == QLatin1String("--lines"))
            o.lines = v;
        else if (a == QLatin1String("--saves"))
            o.saves = v;
        else if (a == QLatin1String("--reps"))
            o.reps = v;
        else if (a == QLatin1String("--keep"))
            o.keep = args[i + 1];
        else {
            std::fprintf(stderr, "usage: stock-bench [--products N] [--lines N] [--saves N] "
                                 "[--reps N] [--keep DIR]\n");
            return 2;
        }
    }
    if (o.products < 10 || o.lines < 0 || o.saves < 1 || o.reps < 1) {
        std::fprintf(stderr, "stock-bench: numbers out of range\n");
        return 2;
    }
    // The temporary folder is removed when main returns; with --keep the folder stays, and a
    // database already there is reused without being generated again.
    QTemporaryDir tmp;
    const QString folder = o.keep.isEmpty() ? tmp.path() : o.keep;
    QDir().mkpath(folder);
    const bool fresh = !QFile::exists(Database::filePath(folder));
    if (fresh)
        Database::createNew(folder);
    TDM1 dm(folder);
    if (!dm.connect()) {
        std::fprintf(stderr, "stock-bench: cannot open %s\n", qPrintable(folder));
        return 1;
    }
    Database& db = dm.db();
    sqlite3* h = db.handle();
    if (fresh) {
        const Timing g = measure([&] { generate(db, o); });
        std::printf("generated %d products and %d purchase lines in %.1f s\n", o.products, o.lines,
                    g.wall);
    }
    // Counted from the table rather than taken from the options, so a kept database of another
    // size still works as the modulus below.
    const int products = db.scalar(QStringLiteral("select count(*) from sp")).toInt();
    std::printf("\noperation (median of %d reps, CPU time)                ours/op     raw/op  "
                "ratio   wall\n",
                o.reps);
    std::printf("----------------------------------------------------------------------------------"
                "-------\n");

    // 1. Purchase save with its stock update: the service through the list's dataset (today's
    // lines open, as the list shows them) against the raw transaction, one line each, alternating.
    {
        Dataset& cgfx = *dm.AQcgfx1;
        // Shows only the lines dated 2024-12-31, the date every benchmark save uses.
        cgfx.open(SqlText(QStringLiteral("SELECT * FROM cgfx"))
                      .add(QStringLiteral("where rq=?"), QStringLiteral("2024-12-31"))
                      .add(QStringLiteral("order by id")));
        std::vector<double> ours, raw, ow, rw;
        // Runs reps + 1 passes, and the first is dropped as warm-up.
        for (int rep = 0; rep <= o.reps; ++rep) {
            Timing a, b;
            for (int i = 0; i < o.saves; ++i) {
                // Multiplying by 7919 scatters the products; e.g. rep 1, 200 saves, i = 0 gives
                // 1583800 % 100000 = 83800.
                const int p = (rep * o.saves + i) * 7919 % products;
                StockLines::Entry e;
                e.rq = QStringLiteral("2024-12-31");
                e.party = QStringLiteral("晨光文具有限公司");
                e.jsr = QStringLiteral("张三");
                e.txm = code(p);
                e.ppgg = name(p);
                e.dw = QString::fromUtf8(Units[p % 9]);
                e.jg = QStringLiteral("2.5");
                e.sl = QStringLiteral("4");
                // The amount text is derived from the same price 2.5 and quantity 4 that the raw
                // side passes as 25000 and 40000.
                e.je = StockLines::amountText(e.jg, e.sl);
                const Timing t = measure([&] {
                    // A true result from save ends the run with status 3, so a failing save never
                    // yields a timing.
                    if (StockLines::save(cgfx, StockLines::purchases(), e, StockLines::Mode::New))
                        std::exit(3);
                });
                a.cpu += t.cpu;
                a.wall += t.wall;
                const QByteArray txm = e.txm.toUtf8(), ppgg = e.ppgg.toUtf8(), dw = e.dw.toUtf8();
                const Timing r =
                    measure([&] { rawPurchase(h, txm, ppgg, dw, 40000, 25000, 100000); });
                b.cpu += r.cpu;
                b.wall += r.wall;
            }
            if (rep == 0)
                continue; // warm-up
            // Stores per-save averages, so each median is a time per line.
            ours.push_back(a.cpu / o.saves);
            raw.push_back(b.cpu / o.saves);
            ow.push_back(a.wall / o.saves);
            rw.push_back(b.wall / o.saves);
        }
        // The count includes the warm-up pass: saves × (reps + 1) on each side.
        row("1 purchase save + average-cost update (1 line)", ours, raw, ow, rw, "us", 1e6,
            QStringLiteral("ok, %1 lines saved per side").arg(o.saves * (o.reps + 1)));
        cgfx.close();
    }

    // 2. Zero every product shown: the stock list holds all of them.
    {
        Dataset& sp = *dm.AQkcfx1;
        sp.open(StockDetail::openingQuery());
        std::vector<double> ours, raw, ow, rw;
        bool ok = true;
        for (int rep = 0; rep <= o.reps; ++rep) {
            // Stock is restored before each side, so both sides zero the same nonzero rows.
            restoreStock(h);
            const Timing a = measure([&] {
                if (StockDetail::zeroShown(sp, QStringLiteral("归零")))
                    std::exit(3);
            });
            // ok becomes false for the rest of the run if any pass leaves a product with nonzero
            // kcsl or kcje.
            ok = ok && db.scalar(QStringLiteral("select count(*) from sp where kcsl<>0 or kcje<>0"))
                               .toInt() == 0;
            restoreStock(h);
            const Timing b = measure([&] {
                // The raw side zeroes every row with one UPDATE in its own transaction.
                check(sqlite3_exec(h, "BEGIN; UPDATE sp SET kcsl=0,kcje=0; COMMIT", nullptr,
                                   nullptr, nullptr),
                      h, "zero");
            });
            if (rep == 0)
                continue;
            ours.push_back(a.cpu);
            raw.push_back(b.cpu);
            ow.push_back(a.wall);
            rw.push_back(b.wall);
        }
        row("2 zero all products shown (incl. re-reading them)", ours, raw, ow, rw, "ms", 1e3,
            QStringLiteral("%1, %2 rows")
                .arg(ok ? QStringLiteral("ok") : QStringLiteral("WRONG"))
                .arg(sp.count()));

        // The same without the list's re-read: the write alone.
        std::vector<double> ours2, ow2;
        for (int rep = 0; rep <= o.reps; ++rep) {
            restoreStock(h);
            std::vector<qint64> ids;
            // The ids are collected outside the timing; sorting them is timed.
            for (int r = 0; r < sp.count(); ++r)
                ids.push_back(sp.id(r));
            const Timing a = measure([&] {
                std::sort(ids.begin(), ids.end());
                Transaction t(db);
                // Consecutive ids are merged into runs, with each run written by one ranged
                // UPDATE; e.g. ids 1,2,3,7,8 become two updates, 1–3 and 7–8. The <= test also
                // absorbs duplicates.
                for (size_t i = 0; i < ids.size();) {
                    size_t j = i;
                    while (j + 1 < ids.size() && ids[j + 1] <= ids[j] + 1)
                        ++j;
                    db.exec(QStringLiteral("update sp set kcsl=0,kcje=0 where id>=? and id<=?"),
                            {ids[i], ids[j]});
                    i = j + 1;
                }
                t.commit();
            });
            if (rep == 0)
                continue;
            ours2.push_back(a.cpu);
            ow2.push_back(a.wall);
        }
        // Compared against the raw timings of the full zeroing above, not against a separate raw
        // run.
        row("  of it the update by runs of ids", ours2, raw, ow2, rw, "ms", 1e3, QString());
        sp.close();
    }

    // 3. Opening the stock list: the totals, then every product into the dataset.
    {
        Dataset& sp = *dm.AQkcfx1;
        std::vector<double> ours, raw, ow, rw;
        long rawRows = 0;
        for (int rep = 0; rep <= o.reps; ++rep) {
            const Timing a = measure([&] {
                db.sums(SqlText(QStringLiteral("SELECT sum(kcsl),sum(kcje) FROM sp")));
                sp.open(StockDetail::openingQuery());
            });
            const Timing b = measure([&] {
                readAll(h, "SELECT sum(kcsl),sum(kcje) FROM sp");
                // Reads the same totals and the same rows, in the same id order, without any
                // dataset.
                rawRows = readAll(h, "SELECT * FROM sp\norder by id");
            });
            if (rep == 0)
                continue;
            ours.push_back(a.cpu);
            raw.push_back(b.cpu);
            ow.push_back(a.wall);
            rw.push_back(b.wall);
        }
        // ok when the raw row count equals the number of rows the dataset holds.
        row("3 open the stock list (totals + all rows)", ours, raw, ow, rw, "ms", 1e3,
            QStringLiteral("%1, %2 rows")
                .arg(rawRows == sp.count() ? QStringLiteral("ok") : QStringLiteral("WRONG"))
                .arg(sp.count()));

        // Adds up the UTF-8 bytes of every cell's text, so the ratio compares the dataset's
        // memoryUsage with the bare text it holds.
        double text = 0;
        for (int r = 0; r < sp.count(); ++r)
            for (int c = 0; c < sp.columnCount(); ++c)
                text += double(sp.text(r, c).toUtf8().size());
        std::printf("  memory: Dataset %.1f MiB, rows' text %.1f MiB, ratio %.2f\n",
                    double(sp.memoryUsage()) / 1048576.0, text / 1048576.0,
                    double(sp.memoryUsage()) / text);

        // 4. A category click: one category's rows and their totals from the rows.
        std::vector<double> click, clickWall, rawClick, rawClickWall;
        // Each pass takes the next category via rep % 9, so the warm-up uses index 0 and the
        // medians come from the following categories.
        for (int rep = 0; rep <= o.reps; ++rep) {
            const Timing a = measure([&] {
                sp.open(StockDetail::categoryQuery(QString::fromUtf8(Categories[rep % 9])));
                StockDetail::totalsOf(sp);
            });
            const QByteArray cat = Categories[rep % 9];
            // The raw side reads the category's rows only; it runs no totals query.
            const Timing b =
                measure([&] { readAll(h, "select * from sp\nwhere lb=?", cat.constData()); });
            if (rep == 0)
                continue;
            click.push_back(a.cpu);
            clickWall.push_back(a.wall);
            rawClick.push_back(b.cpu);
            rawClickWall.push_back(b.wall);
        }
        // The row count shown is that of the last pass's category.
        row("4 category click (rows + totals)", click, rawClick, clickWall, rawClickWall, "ms", 1e3,
            QStringLiteral("%1 rows, wall %2 ms")
                .arg(sp.count())
                .arg(median(clickWall) * 1e3, 0, 'f', 1));
        sp.close();
    }
    return 0;
}
