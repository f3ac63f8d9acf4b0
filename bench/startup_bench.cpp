// startup-bench: start to login on a large database file, and the open checks on it.
//
// Builds a shop database of about 1 GiB once (posted sales lines in xsfx with the schema's
// indexes) and keeps it under the build folder for later runs. Then, with the file in the page
// cache as it is on a shop's computer after the first start of the day:
//   - the checks of the whole file (Database::checkFile: PRAGMA quick_check and the schema and
//     row checks) against raw SQLite's PRAGMA quick_check alone on the same file;
//   - Database::open after that check, as start-up does it on the UI thread;
//   - start to login: Startup::run with the splash's second, up to the moment the login window
//     would show. The read of the whole file runs on its thread during the second and, where it
//     takes longer, on while the login window waits for the password (its verdict is taken before
//     anything can be written). Target: at most the second plus 0.3 s.
//
//   startup-bench [--size-mib N] [--reps N] [--dir DIR]

#include "BenchTiming.h"
#include "app/Startup.h"
#include "data/DM1.h"
#include "data/Database.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Sales lines until the file holds `mib` MiB: one transaction of prepared inserts on a raw
// connection without a journal (a file made for measuring, not a shop's).
bool generate(const QString& folder, int mib) {
    if (!Database::createNew(folder))
        return false;
    sqlite3* h = nullptr;
    if (sqlite3_open(QFile::encodeName(Database::filePath(folder)).constData(), &h) != SQLITE_OK)
        return false;
    sqlite3_exec(h, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        h,
        "insert into xsfx (dh,rq,txm,ppgg,dw,sl,jg,je,cbjg,cbje,maoli,hybm,hymc,jsr,bz)"
        " values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &s, nullptr);
    std::mt19937_64 gen(20240501);
    std::uniform_int_distribution<int> product(0, 99999), qty(1, 12), price(50, 20000);
    const qint64 target = qint64(mib) * 1024 * 1024;
    const std::string names[] = {"康师傅红烧牛肉方便面120g", "蒙牛高钙纯牛奶250ml×12",
                                 "农夫山泉矿泉水550ml", "三只松鼠坚果礼盒1.5kg", "海天酱油500ml"};
    for (qint64 i = 0;; ++i) {
        if (i % 100000 == 0) {
            sqlite3_exec(h, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
            if (QFileInfo(Database::filePath(folder)).size() >= target)
                break;
        }
        const QDate day = QDate(2020, 1, 1).addDays(int(i / 1500));
        const std::string dh = "XS" + day.toString(QStringLiteral("yyyyMMdd")).toStdString() +
                               std::to_string(i % 1500 / 3);
        const std::string rq = day.toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        const int p = product(gen);
        const std::string code = "69" + std::to_string(1000000000 + p);
        const std::string& name = names[p % 5];
        const qint64 q = qty(gen) * 10000LL, g = price(gen) * 100LL;
        auto text = [&](int at, const std::string& v) {
            sqlite3_bind_text(s, at, v.data(), int(v.size()), SQLITE_TRANSIENT);
        };
        text(1, dh);
        text(2, rq);
        text(3, code);
        text(4, name);
        text(5, "瓶");
        sqlite3_bind_int64(s, 6, q);
        sqlite3_bind_int64(s, 7, g);
        sqlite3_bind_int64(s, 8, q * g / 10000);
        sqlite3_bind_int64(s, 9, g * 8 / 10);
        sqlite3_bind_int64(s, 10, q * g * 8 / 100000);
        sqlite3_bind_int64(s, 11, q * g * 2 / 100000);
        text(12, i % 3 ? "0" : std::to_string(8000 + p % 500));
        text(13, i % 3 ? "无卡顾客" : "会员");
        text(14, "收银员");
        text(15, "");
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(s);
    sqlite3_close(h);
    return true;
}

double rawQuickCheckMs(const QString& file) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    const auto t0 = Clock::now();
    sqlite3_exec(h, "PRAGMA quick_check(1)", nullptr, nullptr, nullptr);
    const double ms = msSince(t0);
    sqlite3_close(h);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int mib = 1024;
    int reps = 3;
    QString dir = QStringLiteral(SHOP_BENCH_DATA) + QStringLiteral("/startup");
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--size-mib"))
            mib = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--reps"))
            reps = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--dir"))
            dir = args[i + 1];
    }
    dir += QStringLiteral("-%1").arg(mib);
    const QString file = Database::filePath(dir);
    if (!QFileInfo::exists(file)) {
        QDir().mkpath(dir);
        std::printf("generating %d MiB in %s ...\n", mib, qPrintable(dir));
        std::fflush(stdout);
        const auto t0 = Clock::now();
        if (!generate(dir, mib)) {
            std::fprintf(stderr, "cannot generate the database\n");
            return 1;
        }
        std::printf("generated in %.1f s\n", msSince(t0) / 1000);
    }
    std::printf("database %s: %.0f MiB\n", qPrintable(file),
                double(QFileInfo(file).size()) / 1024 / 1024);
    // Into the page cache, as after the first start of the day.
    rawQuickCheckMs(file);

    std::vector<double> raw, check, openAfter, overhead;
    for (int r = 0; r < reps; ++r) {
        raw.push_back(rawQuickCheckMs(file));

        auto t0 = Clock::now();
        const Database::FileCheck c = Database::checkFile(dir);
        check.push_back(msSince(t0));
        if (c.error != Database::OpenError::None) {
            std::fprintf(stderr, "refused: %s\n", qPrintable(c.text));
            return 1;
        }
        {
            Database db(dir);
            db.skipWholeFileCheckOnce();
            t0 = Clock::now();
            if (db.open() != Database::OpenError::None)
                return 1;
            openAfter.push_back(msSince(t0));
        }

        Startup startup(dir);
        startup.splashMilliseconds = 1000;
        double toLogin = 0;
        t0 = Clock::now();
        startup.login = [&](TDM1&) {
            toLogin = msSince(t0);
            return false;
        };
        startup.run();
        overhead.push_back(toLogin - startup.splashMilliseconds);
    }
    const double rawMs = median(raw), checkMs = median(check);
    std::printf("\n(median of %d, wall time, file in the page cache)\n", reps);
    std::printf("raw PRAGMA quick_check                         %8.1f ms\n", rawMs);
    std::printf("Database::checkFile (all open checks)          %8.1f ms  ratio %.2f\n", checkMs,
                checkMs / rawMs);
    std::printf("Database::open after the check (UI thread)     %8.1f ms\n", median(openAfter));
    std::printf("start to login beyond the splash's second      %8.1f ms  (target <= 300)\n",
                median(overhead));
    std::printf(
        "  the checks after the second, one after other %8.1f ms  (checkFile + the above)\n",
        checkMs + median(overhead));
    return 0;
}
