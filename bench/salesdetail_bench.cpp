// salesdetail-bench: the sales detail list over a year of a busy shop and the sales statistics over
// every line, ours against raw SQLite on one generated database, in one run.
//
// Generates 100,000 products' worth of names and N sales lines (1,000,000 by default) over
// 2023-01-01 .. 2024-12-31 in date order, then, offscreen:
//   1 the sales detail list TFxsfx1 over 2024 (about half the lines): its rows read and the
//     first screen of them painted, then its totals query, read on demand (as shipped) and read
//     whole (as before);
//   2 scrolling that list: the scroll bar dragged to its end again and again, each step one
//     repaint (with the page read when the end of the rows read is reached);
//   3 title clicks sorting the whole year: the first page in the new order against the same
//     page stepped raw by the engine, the reverse click and the next page, and (as before)
//     every row read and sorted in memory;
//   4 the sales statistics (no grouping, by member) over every line against the same statement
//     stepped raw, reading every column.
//
//   salesdetail-bench [--sales N] [--reps N] [--keep DIR]

#include "BenchTiming.h"
#include "core/OperatorSession.h"
#include "data/DM1.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ui/DatasetView.h"
#include "reports/Statistics.h"
#include "reports/ui/TFxsfx1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Runs the viewport's paint itself to note when the first paint after arm() ended.
class PaintClock : public QObject {
public:
    void arm() { m_done = -1; }
    double done() const { return m_done; }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_done >= 0 || m_inside)
            return false;
        m_inside = true;
        watched->event(event);
        m_inside = false;
        m_done = cpuMs();
        return true;
    }

private:
    double m_done = 0;
    bool m_inside = false;
};

void generate(Database& db, int lines) {
    static const char* brands[] = {"康师傅",   "统一",     "蒙牛",   "伊利", "农夫山泉", "可口可乐",
                                   "三只松鼠", "良品铺子", "金龙鱼", "海天", "立白",     "蓝月亮"};
    static const char* nouns[] = {"方便面", "纯牛奶", "矿泉水", "可乐", "坚果",   "薯片",
                                  "花生油", "酱油",   "洗衣液", "牙膏", "中性笔", "啤酒"};
    static const char* staff[] = {"张三", "李四", "王五", "赵六"};
    std::mt19937_64 gen(20231231);
    sqlite3* h = db.handle();
    Transaction tx(db);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h,
                       "insert into xsfx (dh,rq,txm,ppgg,dw,sl,jg,je,cbjg,cbje,maoli,hybm,hymc,"
                       "jsr,bz) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &s, nullptr);
    const QDate start(2023, 1, 1);
    const int days = int(start.daysTo(QDate(2024, 12, 31))) + 1;
    int doc = 0, lineInDoc = 0, docLines = 0;
    QByteArray dh, rq, hybm;
    for (int i = 0; i < lines; ++i) {
        const QDate day = start.addDays(qint64(i) * days / lines);
        if (lineInDoc == docLines) {
            ++doc;
            lineInDoc = 0;
            docLines = 1 + int(gen() % 6);
            rq = day.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            dh = QStringLiteral("XS%1%2")
                     .arg(day.toString(QStringLiteral("yyyyMMdd")))
                     .arg(doc % 10000, 4, 10, QLatin1Char('0'))
                     .toUtf8();
            hybm = gen() % 3 == 0 ? QByteArray::number(qulonglong(1000 + gen() % 5000))
                                  : QByteArray("0");
        }
        ++lineInDoc;
        const int product = gen() % 10 < 7 ? int(gen() % 10000) : int(gen() % 100000);
        const QByteArray txm = QByteArray::number(6900000000000LL + product);
        const QByteArray ppgg = QByteArray(brands[product % 12]) + nouns[(product / 12) % 12] +
                                QByteArray::number(product);
        const qint64 sl = (gen() % 50 == 0 ? -1 : 1) * qint64(1 + gen() % 5) * 10000;
        const qint64 jg = qint64(1 + product % 97) * 5000;
        const qint64 cb = jg * 8 / 10;
        const qint64 je = sl * jg / 10000, cbje = sl * cb / 10000;
        int c = 1;
        sqlite3_bind_text(s, c++, dh.constData(), int(dh.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, c++, rq.constData(), int(rq.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, c++, txm.constData(), int(txm.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, c++, ppgg.constData(), int(ppgg.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, c++, "个", -1, SQLITE_STATIC);
        for (qint64 v : {sl, jg, je, cb, cbje, je - cbje})
            sqlite3_bind_int64(s, c++, v);
        sqlite3_bind_text(s, c++, hybm.constData(), int(hybm.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, c++, hybm == "0" ? "" : "会员", -1, SQLITE_STATIC);
        sqlite3_bind_text(s, c++, staff[gen() % 4], -1, SQLITE_STATIC);
        sqlite3_bind_null(s, c++);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    tx.commit();
}

// The statement stepped through raw SQLite reading every column: the floor.
double rawStep(Database& db, const SqlText& q, int* rows) {
    const double t0 = cpuMs();
    const QByteArray sql = q.text().toUtf8();
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr);
    for (int i = 0; i < q.binds().size(); ++i) {
        const QByteArray v = q.binds()[i].toString().toUtf8();
        sqlite3_bind_text(s, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    int n = 0;
    const int cols = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < cols; ++c)
            if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                sqlite3_column_text(s, c);
            else
                sqlite3_column_int64(s, c);
    }
    sqlite3_finalize(s);
    *rows = n;
    return cpuMs() - t0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int lines = 1000000, reps = 5;
    QString keep;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--sales"))
            lines = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--reps"))
            reps = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--keep"))
            keep = args[i + 1];
    }
    QTemporaryDir tmp;
    const QString folder = keep.isEmpty() ? tmp.path() : keep;
    const bool fresh = Database::createNew(folder);
    TDM1 dm(folder);
    if (!dm.connect()) {
        std::fprintf(stderr, "cannot open the database in %s\n", qPrintable(folder));
        return 1;
    }
    auto t0 = Clock::now();
    if (fresh) {
        generate(dm.db(), lines);
        std::printf("generated %d sales lines in %.1f s\n\n", lines, msSince(t0) / 1000);
    } else {
        std::printf("using the database in %s\n\n", qPrintable(folder));
    }

    const OperatorSession admin =
        OperatorSession::of(OperatorSession::administratorName(), false, true);
    SqlText year(QStringLiteral("SELECT * FROM xsfx"));
    year.add(QStringLiteral("where rq>=? and rq<=?"),
             {QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")});

    std::printf("1 sales detail list over 2024 in a shown window (median of %d, cpu ms)\n", reps);
    std::printf("%-22s %9s %13s %14s %9s %12s\n", "", "rows held", "first screen", "totals shown",
                "wall ms", "totals alone");
    for (const bool onDemand : {true, false}) {
        ListDefinition d = TFxsfx1::listDefinition(dm, admin);
        d.readOnDemand = onDemand;
        RecordListWindow w(dm, admin, d);
        w.resize(1000, 600);
        w.show();
        QApplication::processEvents();
        PaintClock paintClock;
        w.grid()->viewport()->installEventFilter(&paintClock);
        std::vector<double> first, cpu, wall, totals;
        for (int r = 0; r < reps + 1; ++r) {
            const auto start = Clock::now();
            const double c0 = cpuMs();
            paintClock.arm();
            w.runQuery(year);
            w.grid()->viewport()->repaint();
            QApplication::processEvents();
            const double c1 = cpuMs();
            const double ms = msSince(start);
            const double firstScreen = paintClock.done() - c0;
            const double tt0 = cpuMs();
            (void)dm.db().totals(year.withSelect(
                QStringLiteral("SELECT msum(sl),msum(je),msum(cbje),msum(maoli) FROM xsfx")));
            const double tt = cpuMs() - tt0;
            if (r == 0)
                continue; // warm-up
            first.push_back(firstScreen);
            cpu.push_back(c1 - c0);
            wall.push_back(ms);
            totals.push_back(tt);
        }
        w.grid()->viewport()->removeEventFilter(&paintClock);
        std::printf("%-22s %9d %13.1f %14.1f %9.1f %12.1f\n",
                    onDemand ? "read on demand (now)" : "read whole (before)", w.dataset().count(),
                    median(first), median(cpu), median(wall), median(totals));
        if (onDemand) {
            std::printf("  rows in the year (count query): %d; status: %s %s %s %s\n",
                        w.dataset().countAll(), qPrintable(w.panelText(2)),
                        qPrintable(w.panelText(4)), qPrintable(w.panelText(6)),
                        qPrintable(w.panelText(8)));

            // 2: scroll bar dragged to its end, repeatedly.
            QScrollBar* bar = w.grid()->verticalScrollBar();
            std::vector<double> steps;
            for (int i = 0; i < 400; ++i) {
                const double s0 = cpuMs();
                bar->setValue(bar->maximum());
                QApplication::processEvents();
                w.grid()->viewport()->repaint();
                steps.push_back(cpuMs() - s0);
            }
            std::vector<double> sorted = steps;
            std::sort(sorted.begin(), sorted.end());
            std::printf("2 scroll to the end x400: %d rows read; per step median %.2f ms, "
                        "p99 %.2f ms, max %.2f ms (cpu)\n",
                        w.dataset().count(), median(steps), sorted[sorted.size() * 99 / 100],
                        sorted.back());
            // PageDown through the rows read, from the top.
            w.grid()->setFocus();
            w.dataset().setCurrentRow(0);
            std::vector<double> pages;
            for (int i = 0; i < 200; ++i) {
                const double s0 = cpuMs();
                QKeyEvent down(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
                QApplication::sendEvent(w.grid(), &down);
                w.grid()->viewport()->repaint();
                pages.push_back(cpuMs() - s0);
            }
            std::printf("  PageDown x200: median %.2f ms, max %.2f ms (cpu)\n", median(pages),
                        *std::max_element(pages.begin(), pages.end()));

            // 3: title clicks on the year, each from the first screen of a new query: the first
            // page is read in the new order (as shipped: a number sorted by the engine, a text
            // by the ids read and ranked here), against the same first page stepped raw by the
            // engine; then as before, every row read and sorted in memory.
            std::printf("3 title clicks over the year, from the first screen (median of %d)\n",
                        reps);
            std::printf("  %-34s %10s %10s %10s %7s\n", "", "ours cpu", "wall", "raw cpu", "ratio");
            const auto click = [&](const char* label, const char* field, int clicks,
                                   const char* rawOrder) {
                std::vector<double> ours, oursWall, raw;
                for (int r = 0; r < reps + 1; ++r) {
                    w.runQuery(year);
                    QApplication::processEvents();
                    double c0 = cpuMs();
                    auto sw = Clock::now();
                    for (int k = 0; k < clicks; ++k) {
                        if (k + 1 == clicks) {
                            c0 = cpuMs();
                            sw = Clock::now();
                        }
                        w.grid()->clickTitle(w.dataset().fieldIndex(QString::fromLatin1(field)));
                        w.grid()->viewport()->repaint();
                    }
                    const double o = cpuMs() - c0;
                    const double ow = msSince(sw);
                    SqlText page(QStringLiteral("SELECT * FROM (SELECT * FROM xsfx"));
                    page.add(QStringLiteral("where rq>=? and rq<=?"),
                             {QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")});
                    page.add(
                        QStringLiteral(") ORDER BY %1, id LIMIT 200").arg(QLatin1String(rawOrder)));
                    int rows = 0;
                    const double rw = rawStep(dm.db(), page, &rows);
                    if (r == 0)
                        continue; // warm-up
                    ours.push_back(o);
                    oursWall.push_back(ow);
                    raw.push_back(rw);
                }
                std::printf("  %-34s %10.1f %10.1f %10.1f %7.2f  %s, %d rows held\n", label,
                            median(ours), median(oursWall), median(raw),
                            median(ours) / std::max(0.01, median(raw)),
                            qPrintable(w.dataset().sortOrder()), w.dataset().count());
            };
            click("商品名称 (pinyin)", "ppgg", 1, "ppgg COLLATE pinyin ASC");
            click("商品名称 again (reversed)", "ppgg", 2, "ppgg COLLATE pinyin DESC");
            click("金额 (money)", "je", 1, "je ASC");
            click("会员姓名 (mostly empty)", "hymc", 1, "hymc COLLATE pinyin ASC");
            // The next page after the sort, as the grid scrolls to the end of the first.
            {
                w.runQuery(year);
                w.grid()->clickTitle(w.dataset().fieldIndex(QStringLiteral("ppgg")));
                const double p0 = cpuMs();
                w.dataset().fetchMore({});
                std::printf("  next page of 1000 in pinyin order: %.1f ms cpu\n", cpuMs() - p0);
            }
            // Raw for reference: the same first page in the engine's plain byte order.
            {
                SqlText page(QStringLiteral("SELECT * FROM (SELECT * FROM xsfx"));
                page.add(QStringLiteral("where rq>=? and rq<=?"),
                         {QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")});
                page.add(QStringLiteral(") ORDER BY ppgg, id LIMIT 200"));
                int rows = 0;
                std::vector<double> t;
                for (int r = 0; r < reps; ++r)
                    t.push_back(rawStep(dm.db(), page, &rows));
                std::printf("  raw ORDER BY ppgg (bytes, no collation) LIMIT 200: %.1f ms cpu\n",
                            median(t));
                // The floor of any text order: the text of every row of the year read once.
                SqlText narrow(QStringLiteral("SELECT id, ppgg FROM (SELECT * FROM xsfx"));
                narrow.add(QStringLiteral("where rq>=? and rq<=?"),
                           {QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")});
                narrow.add(QStringLiteral(")"));
                t.clear();
                for (int r = 0; r < reps; ++r)
                    t.push_back(rawStep(dm.db(), narrow, &rows));
                std::printf("  raw SELECT id, ppgg of the %d rows: %.1f ms cpu\n", rows, median(t));
            }
            w.runQuery(year);
            const double s0 = cpuMs();
            const auto sw = Clock::now();
            w.dataset().fetchAll();
            const double read = cpuMs() - s0;
            w.grid()->clickTitle(w.dataset().fieldIndex(QStringLiteral("ppgg")));
            w.grid()->viewport()->repaint();
            const double sorting = cpuMs() - s0 - read;
            std::printf("  before: every row read, then sorted in memory: %.0f ms cpu (%.0f "
                        "reading %d rows, %.0f sorting and painting), %.0f ms wall\n",
                        cpuMs() - s0, read, w.dataset().count(), sorting, msSince(sw));
        }
        w.close();
    }

    // 4: statistics over every line.
    std::printf("\n4 sales statistics over every line (median of %d, cpu)\n", reps);
    std::printf("%-22s %8s %10s %10s %7s\n", "grouping", "rows", "ours ms", "raw ms", "ratio");
    ListQuery::Input input;
    input.values = {QStringLiteral("全部"), {}, {}, {}, {}};
    input.dateRangeOn = true;
    input.from = QDate(2023, 1, 1);
    input.to = QDate(2024, 12, 31);
    double worst = 0;
    for (const auto& [g, label] : {std::pair{Statistics::Grouping::None, "none"},
                                   std::pair{Statistics::Grouping::Party, "member"},
                                   std::pair{Statistics::Grouping::Employee, "employee"}}) {
        const SqlText q = Statistics::run(Statistics::Source::Sales, g, input);
        std::vector<double> ours, raw;
        int rawRows = 0;
        for (int r = 0; r < reps + 1; ++r) {
            const double c0 = cpuMs();
            dm.AQxstj1->open(q);
            (void)Statistics::totalsOf(*dm.AQxstj1);
            const double o = cpuMs() - c0;
            const double rw = rawStep(dm.db(), q, &rawRows);
            if (r == 0)
                continue;
            ours.push_back(o);
            raw.push_back(rw);
        }
        const double ratio = median(ours) / std::max(0.01, median(raw));
        worst = std::max(worst, ratio);
        std::printf("%-22s %8d %10.1f %10.1f %7.2f%s\n", label, dm.AQxstj1->count(), median(ours),
                    median(raw), ratio, dm.AQxstj1->count() == rawRows ? "" : "  rows differ");
    }
    std::printf("\ntargets: first screen < 100 ms, statistics <= 1.5x raw (worst %.2f)\n", worst);
    return 0;
}
