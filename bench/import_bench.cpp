// import-bench: importing a products sheet of N rows (50,000 by default), and how long the
// window's thread is blocked meanwhile.
//
// Writes an .xlsx of N products (Chinese names, 13-digit codes as text, prices and stock as
// numbers) and imports it into a fresh database each time, three ways:
//   raw     the same rows, already in memory, inserted through one prepared sqlite3 statement in
//           one transaction: the floor;
//   inline  SpreadsheetImport::importFile on the window's thread, the whole time blocked;
//   apart   as the import dialog does it: the sheet read and checked by runWithProgress on a
//           thread of its own, then appendChecked on the window's thread. "blocked" is the time
//           the window's thread could not handle events: the keys read before, the longest gap
//           between its 5 ms timer ticks while the reading ran, and the append.
// Times are medians over the repetitions: wall clock, and the CPU time of the thread doing the
// work (the machine is shared; CPU time leaves out waiting for a core).
//
//   import-bench [--products N] [--reps N]

#include "BenchTiming.h"
#include "data/Database.h"
#include "data/ui/WorkWithProgress.h"
#include "sheets/SpreadsheetImport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One generated product in the sheet's column order; prices and stock are kept as doubles, the way
// a spreadsheet cell holds them.
struct Product {
    std::string lb, txm, ppgg, dw;
    double jj, xj, kcsl;
};

// A fixed seed makes the products, and so the sheet, identical from run to run.
std::vector<Product> makeProducts(int count) {
    const std::vector<const char*> brands{"康师傅",   "统一",     "蒙牛",     "伊利",
                                          "农夫山泉", "可口可乐", "三只松鼠", "海天"};
    const std::vector<const char*> nouns{"方便面", "纯牛奶", "矿泉水", "可乐",
                                         "坚果",   "薯片",   "酱油",   "洗衣液"};
    const std::vector<const char*> specs{"120g", "5连包", "500ml", "1.5L", "2kg", "330ml×24"};
    const std::vector<const char*> units{"袋", "桶", "瓶", "盒", "箱", "包"};
    const std::vector<const char*> categories{"方便食品", "乳品饮料", "休闲零食", "粮油调味",
                                              "日用百货"};
    std::mt19937_64 gen(20240501);
    auto pick = [&](const std::vector<const char*>& v) {
        return v[std::uniform_int_distribution<size_t>(0, v.size() - 1)(gen)];
    };
    std::uniform_int_distribution<int> digit(0, 9), fen(50, 20000), qty(0, 300);
    std::vector<Product> out;
    out.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // "69" plus 11 random digits makes a 13-digit code, which is written to the sheet as text.
        std::string code = "69";
        for (int k = 0; k < 11; ++k)
            code += char('0' + digit(gen));
        // The price is drawn in fen between 50 and 20,000, so the cost ranges from 0.50 to 200.00
        // after dividing by 100.
        const int price = fen(gen);
        out.push_back({pick(categories), code,
                       std::string(pick(brands)) + pick(nouns) + pick(specs), pick(units),
                       price / 100.0, price * 13 / 1000 / 10.0, double(qty(gen))});
    }
    return out;
}

// The header row takes its captions from the import layout of the "sp" table, so the reader finds
// the columns it expects; the data rows follow in the Product field order.
bool writeSheet(const QString& path, const std::vector<Product>& products) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    const auto* lay = SpreadsheetImport::layout(QStringLiteral("sp"));
    for (int c = 0; c < lay->columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), lay->columns[c].caption.toUtf8().constData(),
                               nullptr);
    lxw_row_t r = 1;
    for (const Product& p : products) {
        worksheet_write_string(sheet, r, 0, p.lb.c_str(), nullptr);
        worksheet_write_string(sheet, r, 1, p.txm.c_str(), nullptr);
        worksheet_write_string(sheet, r, 2, p.ppgg.c_str(), nullptr);
        worksheet_write_string(sheet, r, 3, p.dw.c_str(), nullptr);
        worksheet_write_number(sheet, r, 4, p.jj, nullptr);
        worksheet_write_number(sheet, r, 5, p.xj, nullptr);
        worksheet_write_number(sheet, r, 6, p.kcsl, nullptr);
        ++r;
    }
    // The file is only complete once workbook_close has written it out; a failure there is
    // reported as a failed write.
    return workbook_close(book) == LXW_NO_ERROR;
}

// A fresh database in its own folder, opened.
struct FreshDb {
    // The folder must be declared before the database: members are built in declaration order, and
    // the database is constructed from the folder's path.
    QTemporaryDir dir;
    Database db;
    FreshDb() : db(dir.path()) {
        // The schema is created after the Database object exists but before open, so open finds a
        // ready file; an open failure is only reported and the benchmark carries on.
        Database::createNew(dir.path());
        if (db.open() != Database::OpenError::None)
            std::fprintf(stderr, "cannot open %s\n", qPrintable(db.path()));
    }
};

struct Times {
    double wall = 0, cpu = 0;
};

// Times everything after the fresh database exists: the prepare, the inserts and the commit, all
// in one transaction.
Times rawInsert(const std::vector<Product>& products) {
    FreshDb f;
    sqlite3* h = f.db.handle();
    const auto t0 = Clock::now();
    const double c0 = cpuMs();
    sqlite3_exec(h, "begin", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(
        h,
        "insert into sp (lb,txm,ppgg,dw,jj,xj,kcsl,kcjg,kcje,slt,jet,jfjs,ms,bz,ztbj) "
        "values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
        -1, &s, nullptr);
    for (const Product& p : products) {
        // SQLITE_STATIC is enough here because each bound string lives in the products vector
        // until after the step has run.
        sqlite3_bind_text(s, 1, p.lb.data(), int(p.lb.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 2, p.txm.data(), int(p.txm.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 3, p.ppgg.data(), int(p.ppgg.size()), SQLITE_STATIC);
        sqlite3_bind_text(s, 4, p.dw.data(), int(p.dw.size()), SQLITE_STATIC);
        // Numbers are stored as integers in ten-thousandths with half-up rounding: 12.34 becomes
        // 123400.
        sqlite3_bind_int64(s, 5, qint64(p.jj * 10000 + 0.5));
        sqlite3_bind_int64(s, 6, qint64(p.xj * 10000 + 0.5));
        sqlite3_bind_int64(s, 7, qint64(p.kcsl * 10000 + 0.5));
        // The remaining numeric columns are bound to zero and the last three to null, so every
        // column of the insert gets a value.
        for (int k = 8; k <= 12; ++k)
            sqlite3_bind_int64(s, k, 0);
        for (int k = 13; k <= 15; ++k)
            sqlite3_bind_null(s, k);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(h, "commit", nullptr, nullptr, nullptr);
    return {msSince(t0), cpuMs() - c0};
}

// Used after each import to confirm that all expected rows arrived.
int countRows(Database& db) { return db.scalar(QStringLiteral("select count(*) from sp")).toInt(); }

// The whole import runs on this thread, so its wall time is also the time the window's thread
// would be blocked.
Times inlineImport(const QString& sheet, int expected) {
    FreshDb f;
    const auto t0 = Clock::now();
    const double c0 = cpuMs();
    const auto r = SpreadsheetImport::importFile(f.db, QStringLiteral("sp"), sheet);
    const Times ms{msSince(t0), cpuMs() - c0};
    if (!r.ok || countRows(f.db) != expected)
        std::fprintf(stderr, "inline import failed: %s\n", qPrintable(r.error));
    return ms;
}

struct Apart {
    double total = 0, blocked = 0, longestGap = 0, append = 0, appendCpu = 0, readCpu = 0;
};

Apart apartImport(const QString& sheet, int expected) {
    FreshDb f;
    Apart a;
    // The window's thread: a 5 ms timer whose longest gap is the longest it could not answer.
    QElapsedTimer sinceTick;
    double gap = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        gap = std::max(gap, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    const auto t0 = Clock::now();
    // The existing keys are read on this thread before the timer starts, so their time is added to
    // "blocked" separately rather than seen as a gap.
    const QSet<QString> present = SpreadsheetImport::presentKeys(f.db, QStringLiteral("sp"));
    const double keys = msSince(t0);
    SpreadsheetImport::CheckedRows rows;
    SpreadsheetImport::Result r;
    tick.start(5);
    sinceTick.start();
    runWithProgress(nullptr, QStringLiteral("导入商品资料"), QStringLiteral("已读取 %1 行"),
                    [&](WorkProgress& p) {
                        // cpuMs counts the calling thread, so measuring inside this callback gives
                        // the worker's CPU time rather than the window thread's.
                        const double c0 = cpuMs();
                        r = SpreadsheetImport::readChecked(QStringLiteral("sp"), sheet, present,
                                                           &rows, [&p](int n) {
                                                               p.setDone(n);
                                                               // Returning false from the progress callback tells
                                                               // readChecked to stop, so a cancel in the progress
                                                               // dialog ends the reading.
                                                               return !p.cancelled();
                                                           });
                        a.readCpu = cpuMs() - c0;
                    });
    tick.stop();
    const auto t1 = Clock::now();
    const double c1 = cpuMs();
    // The append runs only when the read succeeded, and it runs on this thread, so its whole time
    // counts as blocked.
    if (r.ok)
        r = SpreadsheetImport::appendChecked(f.db, rows);
    a.append = msSince(t1);
    a.appendCpu = cpuMs() - c1;
    a.total = msSince(t0);
    a.longestGap = gap;
    // Blocked is the key read, plus the longest gap while the sheet was read, plus the append;
    // e.g. 8 ms, 12 ms and 300 ms make 320 ms.
    a.blocked = keys + gap + a.append;
    if (!r.ok || countRows(f.db) != expected)
        std::fprintf(stderr, "threaded import failed: %s\n", qPrintable(r.error));
    return a;
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the benchmark run without a display, unless a platform has
    // already been chosen in the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int count = 50000, reps = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--products"))
            count = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--reps"))
            reps = args[i + 1].toInt();
    }
    const std::vector<Product> products = makeProducts(count);
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("商品资料.xlsx"));
    if (!writeSheet(sheet, products)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(sheet));
        return 1;
    }
    std::printf("import-bench: %d products, %.1f MB sheet, %d repetitions (medians)\n", count,
                double(QFileInfo(sheet).size()) / 1e6, reps);

    // One sample list per printed column; each repetition adds one value to each, and the medians
    // are taken at the end.
    std::vector<double> raw, rawCpu, inl, inlCpu, total, blocked, gap, append, appendCpu, readCpu;
    for (int rep = 0; rep < reps; ++rep) {
        // Each repetition imports into fresh databases, so no run finds rows left by an earlier
        // one.
        const Times t = rawInsert(products);
        raw.push_back(t.wall);
        rawCpu.push_back(t.cpu);
        const Times i = inlineImport(sheet, count);
        inl.push_back(i.wall);
        inlCpu.push_back(i.cpu);
        const Apart a = apartImport(sheet, count);
        total.push_back(a.total);
        blocked.push_back(a.blocked);
        gap.push_back(a.longestGap);
        append.push_back(a.append);
        appendCpu.push_back(a.appendCpu);
        readCpu.push_back(a.readCpu);
    }
    const double r = median(raw), rc = median(rawCpu);
    // A negative CPU value marks a line with no CPU figure, and its CPU columns print empty.
    auto line = [&](const char* what, double wall, double cpu) {
        if (cpu < 0)
            std::printf("%-46s %9.0f %7.2f %9s %7s\n", what, wall, wall / r, "", "");
        else
            std::printf("%-46s %9.0f %7.2f %9.0f %7.2f\n", what, wall, wall / r, cpu, cpu / rc);
    };
    std::printf("%-46s %9s %7s %9s %7s\n", "", "wall ms", "x raw", "cpu ms", "x raw");
    line("raw sqlite3 insert of the rows (in memory)", r, rc);
    line("import on the window's thread (all blocked)", median(inl), median(inlCpu));
    line("import read apart: total", median(total), -1);
    // The worker's wall time is not measured directly; it is the total minus the blocked time.
    line("  sheet read and checked (worker thread)", median(total) - median(blocked),
         median(readCpu));
    line("  window's thread blocked", median(blocked), -1);
    line("    of which the append (one transaction)", median(append), median(appendCpu));
    line("    longest gap while the sheet was read", median(gap), -1);
    return 0;
}
