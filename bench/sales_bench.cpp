// sales-bench: the counter against raw SQLite on one generated shop, in one run: a scan (code
// typed and Enter) to the line shown with the totals, settling a 20-line sale, opening the sales
// document list and the held-order picker on a day of 2,000 documents. Prints one table of
// medians and ratios. See bench/README.md.
//
// Both sides use the same connection (same file, pragmas and page cache); the raw side prepares
// its statements once and does the same reads and writes with nothing around them.

#include "core/Clock.h"
#include "core/Money.h"
#include "core/OperatorSession.h"
#include "data/DM1.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ui/DialogRunner.h"
#include "sales/Checkout.h"
#include "sales/SalesEntry.h"
#include "sales/ui/TFtjxsd1.h"
#include "sales/ui/TFxsgl1.h"
#include "sales/ui/TFxzxs1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Options {
    int products = 100000;
    int members = 10000;
    int sales = 1000000;
    int today = 2000; // documents on the day the lists open
    int scans = 200;  // scans per repetition
    int sales20 = 20; // 20-line sales settled per repetition
    int reps = 5;
    bool listsOnly = false; // rows 4 and 5 alone (for a profiler)
    QString keep;
};

// Reads the flags after the program name into `o`. It returns false on an unknown flag, a flag
// with no value, or a count that is not a positive integer, and then the caller prints the usage
// line. `--keep` takes a folder and `--lists` takes no value. The `today` and `sales20` fields
// cannot be set here, so they keep their defaults.
bool parseArgs(const QStringList& args, Options& o) {
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Captures `i` by reference, so reading the value also moves the outer loop past it.
        auto number = [&](int& out) {
            if (i + 1 >= args.size())
                return false;
            bool ok = false;
            out = args[++i].toInt(&ok);
            // `--reps 0` or `--scans x` rejects the whole command line. Because `reps` is always
            // at least 1, `measure` never takes the median of an empty vector.
            return ok && out > 0;
        };
        bool ok = true;
        if (a == QLatin1String("--products"))
            ok = number(o.products);
        else if (a == QLatin1String("--members"))
            ok = number(o.members);
        else if (a == QLatin1String("--sales"))
            ok = number(o.sales);
        else if (a == QLatin1String("--scans"))
            ok = number(o.scans);
        else if (a == QLatin1String("--reps"))
            ok = number(o.reps);
        else if (a == QLatin1String("--keep") && i + 1 < args.size())
            o.keep = args[++i];
        else if (a == QLatin1String("--lists"))
            o.listsOnly = true;
        else
            ok = false;
        if (!ok)
            return false;
    }
    return true;
}

// CPU seconds used by the calling thread only. Time spent blocked on disk or sleeping is not
// counted, which is what lets the CPU columns differ from the wall columns.
double threadCpu() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Timing {
    double wall = 0, cpu = 0; // seconds per operation
};

// Runs `body` (which performs `ops` operations) once per repetition after `setup`; the median
// per-operation wall and CPU time.
Timing measure(int reps, int ops, const std::function<void()>& setup,
               const std::function<void()>& body) {
    // Setup runs before the clocks start, so its work is never counted. Wall and CPU are sorted
    // separately, so the two medians can come from different repetitions. With reps=5 each vector
    // is sorted and index 2, the third smallest, is taken. With an even count the upper middle is
    // used.
    std::vector<double> walls, cpus;
    for (int r = 0; r < reps; ++r) {
        // Callers pass `{}` when there is nothing to prepare, and an empty std::function is
        // skipped.
        if (setup)
            setup();
        const auto w0 = SteadyClock::now();
        const double c0 = threadCpu();
        body();
        // Dividing by `ops` turns the time of one repetition into time per operation. For example,
        // 200 scans taking 0.1 s give 0.5 ms.
        cpus.push_back((threadCpu() - c0) / ops);
        walls.push_back(std::chrono::duration<double>(SteadyClock::now() - w0).count() / ops);
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[walls.size() / 2], cpus[cpus.size() / 2]};
}

// Values of 1 ms and above print in milliseconds, and smaller ones in microseconds. For example,
// 0.0004 s prints as "  400.00 us". The width of 8 keeps the table columns aligned.
std::string human(double s) {
    char b[32];
    if (s >= 1e-3)
        std::snprintf(b, sizeof b, "%8.2f ms", s * 1e3);
    else
        std::snprintf(b, sizeof b, "%8.2f us", s * 1e6);
    return b;
}

// Prints one table row in the column order of the header printed in main. A ratio is ours divided
// by raw, so 2.00 means our path took twice as long.
void row(const char* what, Timing ours, Timing raw, const char* note = "") {
    std::printf("%-46s %s %s  %5.2f %s %s %5.2f  %s\n", what, human(ours.wall).c_str(),
                human(raw.wall).c_str(), ours.wall / raw.wall, human(ours.cpu).c_str(),
                human(raw.cpu).c_str(), ours.cpu / raw.cpu, note);
}

// Owns one prepared statement, which is finalized when the object goes out of scope. Parameter and
// column indices follow SQLite: parameters count from 1 and columns from 0. A prepare failure
// throws DbError with SQLite's message.
struct Stmt {
    sqlite3_stmt* s = nullptr;
    Stmt(sqlite3* h, const char* sql) {
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(h)));
    }
    ~Stmt() { sqlite3_finalize(s); }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary such as `benchDh.toStdString()`
    // may be destroyed right after the bind.
    void text(int i, const std::string& v) {
        sqlite3_bind_text(s, i, v.data(), int(v.size()), SQLITE_TRANSIENT);
    }
    void num(int i, int64_t v) { sqlite3_bind_int64(s, i, v); }
    // Returns true while a row is available and false once the statement is finished. Any other
    // result code throws DbError.
    bool step() {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(s))));
        return rc == SQLITE_ROW;
    }
    // Runs the statement to its end, which for an insert or update is the single step that
    // executes it. It then resets the statement and clears the bindings so the next use starts
    // from a clean slate.
    void done() {
        while (step()) {
        }
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    // Used after reading just the first row, to abandon the remaining rows without stepping
    // through them.
    void reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Runs SQL that returns no rows. The message is copied into a QString before sqlite3_free releases
// it, and "error" stands in when SQLite gave no text.
void exec(sqlite3* h, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const QString m = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw DbError(m);
    }
}

// Thirteen-digit codes spaced 7 apart, so i=3 gives "6900000000021". Generation and the scan picks
// both use this function, so a picked index below `products` names a generated sp row.
std::string code(int i) { return std::to_string(6900000000000LL + int64_t(i) * 7); }
// Card codes of the members; card(1) is "800001".
std::string card(int i) { return std::to_string(800000 + i); }
constexpr int64_t S = 10000; // ten-thousandths

// Ten base names, chosen by index modulo 10 and followed by the index to make each product name
// unique.
const char* const Kinds[] = {"可口可乐",   "康师傅方便面", "立白洗衣粉", "蒙牛纯牛奶", "农夫山泉",
                             "德芙巧克力", "舒肤佳香皂",   "奥利奥饼干", "青岛啤酒",   "维达纸巾"};

// The shop: products, members, posted sales (headers, lines, detail rows) over two years, and
// `today` documents on the day the lists open, a quarter of them held.
void generate(Database& db, const Options& o, const QDate& today) {
    // Everything is inserted inside one transaction that is committed at the end. If an insert
    // throws, the COMMIT is never reached.
    sqlite3* h = db.handle();
    exec(h, "BEGIN");
    // A fixed seed makes the same options produce the same shop on every run.
    std::mt19937 rng(42);
    {
        Stmt sp(h, "insert into sp (lb,txm,ppgg,dw,jj,xj,kcsl,kcjg,kcje,jfjs,ztbj) "
                   "values(?,?,?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < o.products; ++i) {
            // The raw value steps through 100..9999 times 100. The smallest, 10000, is 1.00 at
            // scale S, and the largest, 999900, is 99.99.
            const int64_t xj = (100 + int64_t(rng() % 9900)) * 100; // 1.00 .. 99.99
            // Cost is 70% of the price, truncated to whole cents. xj=12300 gives 8610, which
            // becomes 8600.
            const int64_t kcjg = xj * 7 / 10 / 100 * 100;
            // Between 0 and 499 whole units, scaled by S.
            const int64_t kcsl = int64_t(rng() % 500) * S;
            sp.text(1, "食品");
            sp.text(2, code(i));
            sp.text(3, std::string(Kinds[i % 10]) + std::to_string(i));
            sp.text(4, "个");
            sp.num(5, kcjg);
            sp.num(6, xj);
            sp.num(7, kcsl);
            sp.num(8, kcjg);
            // Stock value is cost times quantity, brought back to scale S and truncated to cents.
            // For example, kcjg=7000 and kcsl=30000 give 21000. The product is formed in Int128
            // before the division.
            sp.num(9, (Int128(kcjg) * kcsl / S / 100) * 100);
            sp.num(10, S);
            // Every tenth product (i%10==0) gets the first marker and all others the second.
            sp.text(11, i % 10 == 0 ? "不打折" : "打折");
            sp.done();
        }
        // Every member gets the same grade, a zk of 9000 (0.9 at scale S) and zero points and
        // spending.
        Stmt kh(h, "insert into kh (bm,mc,dj,zk,ztbj,zjf,zxf) values(?,?,'金卡',?,'可用',0,0)");
        for (int i = 0; i < o.members; ++i) {
            kh.text(1, card(i));
            kh.text(2, "会员" + std::to_string(i));
            kh.num(3, 9000);
            kh.done();
        }
    }
    // Header rows of xsglz, written after their lines once the totals are known.
    Stmt z(h, "insert into xsglz (dh,rq,kdrq,hybm,hymc,jsr,hjsl,hjje,bcjf,shbj,zhidan) "
              "values(?,?,?,?,?,'李四',?,?,0,?,'系统管理员')");
    // Line rows of xsglc. Every generated line has zk 10000 and the 'yz' marker.
    Stmt c(h,
           "insert into xsglc (dh,txm,ppgg,dw,sl,yjg,zk,zkbj,jg,je,jfjs,bcjf,cbjg,cbje,maoli,bj) "
           "values(?,?,?,'个',?,?,10000,'打折',?,?,10000,?,?,?,?,'yz')");
    // Rows of xsfx, written only for posted documents.
    Stmt f(h, "insert into xsfx (dh,rq,txm,ppgg,dw,sl,jg,je,cbjg,cbje,maoli,hybm,hymc,jsr) "
              "values(?,?,?,?,'个',?,?,?,?,?,?,?,?,'李四')");
    const QDate first(2023, 1, 1);
    const int days = 730;
    // Writes one document: its lines, an xsfx row per line when it is posted, then a header
    // carrying the summed quantity and amount. It returns the number of lines, and the caller adds
    // that to `written`. So `--sales` bounds the number of posted line rows, not the number of
    // documents.
    auto document = [&](const std::string& dh, const std::string& rq, int lines, bool posted) {
        // m runs over 0..members inclusive, and the extra value m==members stands for a customer
        // without a card, with code "0".
        const int m = int(rng() % (o.members + 1));
        const std::string bm = m == o.members ? "0" : card(m);
        const std::string mc = m == o.members ? "无卡顾客" : "会员" + std::to_string(m);
        int64_t hjsl = 0, hjje = 0;
        for (int l = 0; l < lines; ++l) {
            // Seven lines in ten draw from the first tenth of the products, which gives the
            // lookups a frequently used set. The scan picks later repeat the same mix.
            const int p = rng() % 10 < 7 ? int(rng() % (o.products / 10)) : int(rng() % o.products);
            // About one line in 50 has a negative quantity. Every quantity is 1 to 3 units scaled
            // by S.
            const int64_t sl = (rng() % 50 == 0 ? -1 : 1) * int64_t(1 + rng() % 3) * S;
            // The line price comes from the product index, not from the random price stored in
            // that product's sp row.
            const int64_t jg = (100 + int64_t(p % 9900)) * 100;
            // je = jg*sl/S. With jg=10500 and sl=-20000 this gives -21000. The cost is truncated
            // to 70% in cents, as for the sp rows.
            const int64_t je = jg * sl / S, cb = jg * 7 / 10 / 100 * 100, cbje = cb * sl / S;
            const std::string txm = code(p), name = std::string(Kinds[p % 10]) + std::to_string(p);
            c.text(1, dh);
            c.text(2, txm);
            c.text(3, name);
            c.num(4, sl);
            c.num(5, jg);
            c.num(6, jg);
            c.num(7, je);
            c.num(8, je);
            c.num(9, cb);
            c.num(10, cbje);
            c.num(11, je - cbje);
            c.done();
            if (posted) {
                f.text(1, dh);
                f.text(2, rq);
                f.text(3, txm);
                f.text(4, name);
                f.num(5, sl);
                f.num(6, jg);
                f.num(7, je);
                f.num(8, cb);
                f.num(9, cbje);
                f.num(10, je - cbje);
                f.text(11, bm);
                f.text(12, mc);
                f.done();
            }
            hjsl += sl;
            hjje += je;
        }
        z.text(1, dh);
        z.text(2, rq);
        z.text(3, rq);
        z.text(4, bm);
        z.text(5, mc);
        z.num(6, hjsl);
        z.num(7, hjje);
        z.text(8, posted ? "已审核" : "未审核");
        z.done();
        return lines;
    };
    int written = 0;
    // The day index wraps every 730 days. If `--sales` asks for more lines than one pass holds,
    // the same dates come round again.
    for (int d = 0; written < o.sales; ++d) {
        const QDate day = first.addDays(d % days);
        const std::string rq = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        const std::string prefix = "XS" + day.toString(QStringLiteral("yyyyMMdd")).toStdString();
        // With the default 1,000,000 this gives 1,000,000/730/3 = 456 documents per day. At an
        // average of 3.5 lines that fills the target within the first pass.
        const int perDay = std::max(1, o.sales / days / 3);
        for (int k = 1; k <= perDay && written < o.sales; ++k) {
            char seq[16];
            // On a second pass the sequence is shifted by perDay, so day d=730 with k=1 gets
            // "0457" and document numbers stay unique. Values above 9999 simply print wider.
            std::snprintf(seq, sizeof seq, "%04d", k + (d / days) * perDay);
            written += document(prefix + seq, rq, 1 + int(rng() % 6), true);
        }
    }
    const std::string rq = today.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    const std::string prefix = "XS" + today.toString(QStringLiteral("yyyyMMdd")).toStdString();
    // Today's documents do not count toward `written`. When k is a multiple of 4 the document is
    // left unposted with no xsfx rows, so 2,000 documents include 500 held ones.
    for (int k = 1; k <= o.today; ++k) {
        char seq[16];
        std::snprintf(seq, sizeof seq, "%04d", k);
        document(prefix + seq, rq, 1 + int(rng() % 6), k % 4 != 0);
    }
    exec(h, "COMMIT");
}

// Finds the first line of the Linux file /proc/self/status that starts with `key` and parses the
// number after the colon. std::stol skips the leading spaces and stops at " kB". It returns -1
// when the key is absent.
long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    // Defaults to the offscreen platform so the windows need no display, but a platform already
    // set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options opt;
    if (!parseArgs(app.arguments(), opt)) {
        std::fprintf(stderr, "usage: sales-bench [--products N] [--members N] [--sales N] "
                             "[--scans N] [--reps N] [--keep DIR] [--lists]\n");
        return 2;
    }
    // The fixed clock makes the code's idea of today match the generated day and the literal
    // "2025-01-15" dates used below.
    const QDate today(2025, 1, 15);
    Clock::setFixed(QDateTime(today, QTime(10, 0)));
    QTemporaryDir temp;
    // Without `--keep`, the shop lives in a temporary folder that is removed on exit. With it, the
    // folder persists, and a later run that finds the database file skips generation.
    const QString folder = opt.keep.isEmpty() ? temp.path() : opt.keep;
    try {
        if (!QFile::exists(Database::filePath(folder))) {
            QDir().mkpath(folder);
            const auto t0 = SteadyClock::now();
            Database::createNew(folder);
            Database db(folder);
            if (db.open() != Database::OpenError::None)
                throw DbError(QStringLiteral("cannot open the new database"));
            generate(db, opt, today);
            db.close();
            std::printf("generated in %.1f s\n",
                        std::chrono::duration<double>(SteadyClock::now() - t0).count());
        }
    } catch (const DbError& e) {
        std::fprintf(stderr, "cannot generate the database: %s\n", e.what());
        return 1;
    }

    TDM1 dm(folder);
    if (!dm.connect()) {
        std::fprintf(stderr, "cannot connect\n");
        return 1;
    }
    Database& db = dm.db();
    sqlite3* h = db.handle();
    // Row count of one table, used only for the summary line.
    auto count = [&](const char* t) {
        return db.scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(t)))
            .toLongLong();
    };
    std::printf("sp %lld, kh %lld, xsglz %lld, xsglc %lld, xsfx %lld rows; today %s\n\n",
                count("sp"), count("kh"), count("xsglz"), count("xsglc"), count("xsfx"),
                qPrintable(today.toString(Qt::ISODate)));
    std::printf("%-46s %11s %11s  %5s %11s %11s %5s\n", "operation (median per operation)",
                "ours wall", "raw wall", "ratio", "ours cpu", "raw cpu", "ratio");

    // A separate seed, so the picked codes do not depend on how many numbers generation drew.
    std::mt19937 rng(7);
    std::vector<std::string> codes(size_t(opt.scans));
    // Refills `codes` in place with the same mix of frequent and uniform picks as generation.
    // Every measure calls it from setup, so each repetition scans fresh codes outside the timed
    // part.
    auto pickCodes = [&] {
        for (auto& c : codes)
            c = code(rng() % 10 < 7 ? int(rng() % (opt.products / 10)) : int(rng() % opt.products));
    };
    // A fixed document number with sequence 9999, above the 2,000 generated for today. All scan
    // lines go to it and are deleted before each repetition.
    const QString benchDh = QStringLiteral("XS202501159999");
    // Looked up once and reused for the pricing of every scanned and settled line.
    const SalesEntry::Customer member =
        SalesEntry::lookupCustomer(db, QString::fromStdString(card(1)));

    if (!opt.listsOnly) {
        // --- 1. scan to line: lookup by code, priced line appended, totals
        // ------------------------
        Stmt lookup(h, "SELECT txm,ppgg,dw,ztbj,xj,kcjg,jfjs FROM sp where txm=? limit 2");
        // The raw line insert, with the 'dz' marker written as a literal.
        Stmt insert(
            h,
            "insert into xsglc (dh,bj,txm,ppgg,dw,zkbj,yjg,jfjs,cbjg,sl,zk,jg,je,bcjf,cbje,maoli) "
            "values(?,'dz',?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        auto clearLines = [&] {
            db.exec(QStringLiteral("delete from xsglc where dh=?"), {benchDh});
        };
        // The raw side has no transaction around the loop, so each insert commits on its own, as
        // the row note says.
        const Timing rawScan = measure(
            opt.reps, opt.scans,
            [&] {
                clearLines();
                pickCodes();
            },
            [&] {
                for (const std::string& c : codes) {
                    lookup.text(1, c);
                    // The step result is not checked. Every picked code names a generated product,
                    // so the row is there on a freshly generated shop.
                    lookup.step();
                    std::string txm =
                        reinterpret_cast<const char*>(sqlite3_column_text(lookup.s, 0));
                    std::string ppgg =
                        reinterpret_cast<const char*>(sqlite3_column_text(lookup.s, 1));
                    std::string dw =
                        reinterpret_cast<const char*>(sqlite3_column_text(lookup.s, 2));
                    std::string zkbj =
                        reinterpret_cast<const char*>(sqlite3_column_text(lookup.s, 3));
                    const int64_t xj = sqlite3_column_int64(lookup.s, 4),
                                  kcjg = sqlite3_column_int64(lookup.s, 5),
                                  jfjs = sqlite3_column_int64(lookup.s, 6);
                    // The text columns were copied into std::string first, because the pointers
                    // from sqlite3_column_text are no longer valid after the reset.
                    lookup.reset();
                    insert.text(1, benchDh.toStdString());
                    insert.text(2, txm);
                    insert.text(3, ppgg);
                    insert.text(4, dw);
                    insert.text(5, zkbj);
                    insert.num(6, xj);
                    insert.num(7, jfjs);
                    insert.num(8, kcjg);
                    insert.num(9, S);
                    // A discount of 9000 matches the member's zk. The price is 90% of xj,
                    // truncated, so xj=25000 gives 22500.
                    insert.num(10, 9000);
                    insert.num(11, xj * 9 / 10);
                    insert.num(12, xj * 9 / 10);
                    // Points earned are price times the points base, divided by S.
                    insert.num(13, xj * 9 / 10 * jfjs / S);
                    insert.num(14, kcjg);
                    // Margin on one unit: the discounted price minus the stock cost.
                    insert.num(15, xj * 9 / 10 - kcjg);
                    insert.done();
                }
            });
        Dataset& xsc = *dm.AQxsc1;
        const Timing oursScan = measure(
            opt.reps, opt.scans,
            [&] {
                clearLines();
                pickCodes();
                // Opening the lines dataset on the bench document happens in setup, so only the
                // appends and totals are timed.
                SalesEntry::openLines(xsc, benchDh, SalesEntry::Mode::New);
            },
            [&] {
                for (const std::string& c : codes) {
                    const auto p = SalesEntry::lookupProduct(db, QString::fromStdString(c));
                    SalesEntry::appendLine(xsc, benchDh, SalesEntry::priceLine(*p, member));
                    // Storing into a volatile keeps the totals computation from being dropped even
                    // though its value is never read.
                    volatile auto t = SalesEntry::totals(xsc).je.raw();
                    (void)t;
                }
            });
        row("1 scan: lookup, priced line, totals (service)", oursScan, rawScan,
            "each insert its own commit");

        // The window: the digits typed into the code box (a lookup per keystroke) and Enter.
        {
            // Built with an administrator session. The member card is typed into the hybm box
            // before any scan, so lines are priced for that member.
            TFtjxsd1 w(dm, OperatorSession::of(OperatorSession::administratorName(), true, true));
            w.show();
            QLineEdit* txm = w.findChild<QLineEdit*>(QStringLiteral("txm"));
            w.findChild<QLineEdit*>(QStringLiteral("hybm"))
                ->setText(QString::fromStdString(card(1)));
            // Setup only picks codes. The lines from earlier repetitions stay, so the dataset
            // grows across repetitions. The raw baseline is the same rawScan, which has no
            // keystroke handling at all.
            const Timing window = measure(
                opt.reps, opt.scans, [&] { pickCodes(); },
                [&] {
                    for (const std::string& c : codes) {
                        // Each character becomes a separate key event, 13 per code, followed by
                        // Return.
                        QTest::keyClicks(txm, QString::fromStdString(c));
                        QTest::keyClick(txm, Qt::Key_Return);
                    }
                });
            row("2 scan in the window: 13 keys + Enter", window, rawScan,
                qPrintable(QStringLiteral("%1 lines shown").arg(xsc.count())));
            const size_t linesBytes = xsc.memoryUsage();
            std::printf(
                "   lines dataset of the window: %d rows, %zu bytes (xsglc holds %lld rows)\n",
                xsc.count(), linesBytes, count("xsglc"));
            w.close();
        }
        // Removes the window's lines so the settlement measurements start without them.
        clearLines();

        // --- 3. settle a 20-line sale ------------------------------------------------------------
        int serial = 0;
        QString dh;
        // Each call makes a new document numbered XS20250116 plus a four-digit serial. This keeps
        // it clear of today's XS20250115 numbers. The serial keeps counting across all three
        // settlement measurements, so no number repeats. Its 20 lines, drawn uniformly from all
        // products, are appended inside one transaction.
        auto makeSale = [&] {
            dh = QStringLiteral("XS20250116%1").arg(++serial, 4, 10, QLatin1Char('0'));
            SalesEntry::openLines(xsc, dh, SalesEntry::Mode::New);
            Transaction tx(db);
            for (int i = 0; i < 20; ++i) {
                const auto p = SalesEntry::lookupProduct(
                    db, QString::fromStdString(code(int(rng() % opt.products))));
                SalesEntry::appendLine(xsc, dh, SalesEntry::priceLine(*p, member));
            }
            tx.commit();
        };
        // Builds the header from the totals of whatever lines the dataset holds at that moment,
        // which is the sale just made.
        auto header = [&] {
            const SalesEntry::Totals t = SalesEntry::totals(xsc);
            SalesEntry::Header hd;
            hd.dh = dh;
            hd.rq = QStringLiteral("2025-01-15");
            hd.zhidan = QStringLiteral("系统管理员");
            hd.jsr = QStringLiteral("李四");
            hd.hybm = member.hybm;
            hd.hymc = member.hymc;
            hd.hjsl = t.sl;
            hd.hjje = t.je;
            hd.bcjf = t.bcjf;
            return hd;
        };
        // Setup is empty, so makeSale runs inside the timed body. Its own time is subtracted
        // later.
        const Timing oursSettle = measure(opt.reps, opt.sales20, {}, [&] {
            for (int i = 0; i < opt.sales20; ++i) {
                makeSale(); // not part of the settlement: counted on both sides alike below
                const SalesEntry::Header hd = header();
                Checkout::settle(db,
                                 {hd, SalesEntry::Mode::New, Checkout::amountDue(hd.hjje),
                                  Checkout::amountDue(hd.hjje)},
                                 today);
            }
        });
        // Lines marked 'ds' are left out, in id order.
        Stmt lines(h, "SELECT txm,ppgg,dw,sl,jg,je,cbjg,cbje,maoli FROM xsglc where dh=? and "
                      "bj<>'ds' order by id");
        Stmt head(h,
                  "insert into xsglz (dh,kdrq,rq,zhidan,jsr,hybm,hymc,bcjf,bz,hjsl,hjje,shbj) "
                  "values(?,'2025-01-15','2025-01-15','系统管理员','李四',?,?,?,'',?,?,'已审核')");
        Stmt fx(h, "insert into xsfx (dh,rq,txm,ppgg,dw,sl,jg,je,cbjg,cbje,maoli,hybm,hymc,jsr,bz) "
                   "values(?,'2025-01-15',?,?,?,?,?,?,?,?,?,?,?,'李四','')");
        // Finds the first sp row, by id, that matches code, name and unit.
        Stmt stock(
            h, "SELECT id,kcsl,kcjg FROM sp where txm=? and ppgg=? and dw=? order by id limit 1");
        Stmt stockSet(h, "update sp set kcsl=?,kcje=? where id=?");
        // Adds the points and the amount due to the first kh row matching the member's code and
        // name.
        Stmt khSet(h, "update kh set zjf=zjf+?,zxf=zxf+? where id=(SELECT id FROM kh where bm=? "
                      "and mc=? order by id limit 1)");
        // Flips the sale's 'dz' lines to 'yz', then deletes its 'ds' lines.
        Stmt commitLines(h, "update xsglc set bj='yz' where dh=? and bj='dz'");
        Stmt dropLines(h, "delete from xsglc where dh=? and bj='ds'");
        // One BEGIN/COMMIT per sale, matching the "one transaction each" note. The xsfx and sp
        // writes run on the same connection while `lines` is still stepping.
        const Timing rawSettle = measure(opt.reps, opt.sales20, {}, [&] {
            for (int i = 0; i < opt.sales20; ++i) {
                makeSale();
                const SalesEntry::Header hd = header();
                const std::string d = dh.toStdString(), bm = hd.hybm.toStdString(),
                                  mc = hd.hymc.toStdString();
                exec(h, "BEGIN");
                head.text(1, d);
                head.text(2, bm);
                head.text(3, mc);
                head.num(4, hd.bcjf.raw());
                head.num(5, hd.hjsl.raw());
                head.num(6, hd.hjje.raw());
                head.done();
                lines.text(1, d);
                while (lines.step()) {
                    auto t = [&](int c) {
                        return std::string(
                            reinterpret_cast<const char*>(sqlite3_column_text(lines.s, c)));
                    };
                    const std::string txm = t(0), ppgg = t(1), dw = t(2);
                    const int64_t sl = sqlite3_column_int64(lines.s, 3);
                    fx.text(1, d);
                    fx.text(2, txm);
                    fx.text(3, ppgg);
                    fx.text(4, dw);
                    // Columns 3..8 (sl through maoli) go to parameters 5..10, so column 3 binds
                    // parameter 5.
                    for (int c = 3; c < 9; ++c)
                        fx.num(c + 2, sqlite3_column_int64(lines.s, c));
                    fx.text(11, bm);
                    fx.text(12, mc);
                    fx.done();
                    stock.text(1, txm);
                    stock.text(2, ppgg);
                    stock.text(3, dw);
                    // When no sp row matches, the stock update is skipped but the statement is
                    // still reset, so it can be bound for the next line.
                    if (stock.step()) {
                        const int64_t id = sqlite3_column_int64(stock.s, 0);
                        // Sold quantity leaves stock, and a negative quantity (a return) adds to
                        // it.
                        const int64_t kcsl = sqlite3_column_int64(stock.s, 1) - sl;
                        const int64_t kcjg = sqlite3_column_int64(stock.s, 2);
                        stock.reset();
                        stockSet.num(1, kcsl);
                        // The new stock value is the cost times the new quantity, rounded to two
                        // decimals with Money.
                        stockSet.num(
                            2, (Money::fromRaw(kcjg) * Money::fromRaw(kcsl)).rounded(2).raw());
                        stockSet.num(3, id);
                        stockSet.done();
                    } else {
                        stock.reset();
                    }
                }
                lines.reset();
                khSet.num(1, hd.bcjf.raw());
                khSet.num(2, Checkout::amountDue(hd.hjje).raw());
                khSet.text(3, bm);
                khSet.text(4, mc);
                khSet.done();
                commitLines.text(1, d);
                commitLines.done();
                dropLines.text(1, d);
                dropLines.done();
                exec(h, "COMMIT");
            }
        });
        // Making the sale is the same work on both sides; time it alone to take it out.
        const Timing making = measure(opt.reps, opt.sales20, {}, [&] {
            for (int i = 0; i < opt.sales20; ++i)
                makeSale();
        });
        // Subtracting one median from another only approximates the settlement alone. With noise
        // it can come out near zero or even negative.
        const Timing oursOnly{oursSettle.wall - making.wall, oursSettle.cpu - making.cpu};
        const Timing rawOnly{rawSettle.wall - making.wall, rawSettle.cpu - making.cpu};
        row("3 settle a 20-line sale (no receipt)", oursOnly, rawOnly, "one transaction each");
    }

    // --- 4. the document list and the held-order picker on a day of 2,000 documents ----------
    Stmt list(h, "SELECT * FROM xsglz\nwhere rq=?\norder by dh");
    Stmt sums(h, "SELECT sum(hjsl),sum(hjje) FROM xsglz\nwhere rq=?");
    // Sums, then reads every column as text, which approximates filling a list with display
    // strings.
    const Timing rawList = measure(opt.reps, 1, {}, [&] {
        sums.text(1, "2025-01-15");
        sums.done();
        list.text(1, "2025-01-15");
        while (list.step())
            for (int c = 0; c < sqlite3_column_count(list.s); ++c)
                (void)sqlite3_column_text(list.s, c);
        list.reset();
    });
    const OperatorSession session =
        OperatorSession::of(OperatorSession::administratorName(), true, true);
    // The two windows share the document dataset: each opens on the rows the other left in it,
    // as at the counter (the picker after the list, the list after the picker).
    const SqlText heldText = SqlText(QStringLiteral("SELECT * FROM xsglz"))
                                 .add(QStringLiteral("where shbj='未审核'"))
                                 .add(QStringLiteral("order by id"));
    const SqlText todayText = SqlText(QStringLiteral("SELECT * FROM xsglz"))
                                  .add(QStringLiteral("where rq=?"), QStringLiteral("2025-01-15"))
                                  .add(QStringLiteral("order by dh"));
    int shown = 0;
    // Setup leaves the shared document dataset on the held query, so the list must query today's
    // documents again each time. One processEvents pass lets the show and the first paint run.
    const Timing oursList = measure(
        opt.reps, 1, [&] { dm.AQxsz1->open(heldText); },
        [&] {
            TFxsgl1 w(dm, session);
            w.show();
            QCoreApplication::processEvents();
            shown = w.dataset().count();
            w.close();
        });
    row("4 open the sales document list (today)", oursList, rawList,
        qPrintable(QStringLiteral("%1 documents").arg(shown)));

    // Both patterns are bound as "%%", which LIKE matches against any non-NULL value.
    Stmt held(
        h,
        "SELECT * FROM xsglz\nwhere hybm like ?\nand hymc like ?\nand shbj='未审核'\norder by id");
    const Timing rawHeld = measure(opt.reps, 1, {}, [&] {
        held.text(1, "%%");
        held.text(2, "%%");
        while (held.step())
            for (int c = 0; c < sqlite3_column_count(held.s); ++c)
                (void)sqlite3_column_text(held.s, c);
        held.reset();
    });
    int heldShown = 0;
    {
        // The picker is opened from the entry window, which is open already. The entry window
        // makes it at its first 取单 and keeps it: every later F5 at the counter opens it again.
        TFtjxsd1 entry(dm, session);
        // Setup leaves the dataset on today's list, so each new picker has to query the held
        // documents itself. It is closed with reject.
        const Timing first = measure(
            opt.reps, 1, [&] { dm.AQxsz1->open(todayText); },
            [&] {
                TFxzxs1 picker(dm, QString(), QString());
                picker.show();
                QCoreApplication::processEvents();
                heldShown = dm.AQxsz1->count();
                picker.reject();
            });
        // F5 as the entry window runs it, the dialog's own event loop replaced by showing it and
        // painting it once.
        DialogRunner::Scope runner([&](QDialog& d) {
            // Stands in for the dialog's event loop: show, one pass of events, record the row
            // count, and report the dialog as rejected.
            d.show();
            QCoreApplication::processEvents();
            heldShown = dm.AQxsz1->count();
            return int(QDialog::Rejected);
        });
        // This untimed first call creates the picker, so the measure that follows times only
        // reopening it.
        entry.openHeldOrders(); // the first, which makes it
        const Timing again = measure(
            opt.reps, 1, [&] { dm.AQxsz1->open(todayText); }, [&] { entry.openHeldOrders(); });
        row("5 open the held-order picker again (F5)", again, rawHeld,
            qPrintable(QStringLiteral("%1 held documents").arg(heldShown)));
        // Printed after row 5, although it was measured before it.
        row("5a its first opening (dialog made)", first, rawHeld,
            qPrintable(QStringLiteral("%1 held documents").arg(heldShown)));
    }
    // VmHWM is the peak resident size and VmRSS the current one, both read from the status file.
    std::printf("\nVmHWM %ld kB, VmRSS %ld kB\n", statusKb("VmHWM"), statusKb("VmRSS"));
    return 0;
}
