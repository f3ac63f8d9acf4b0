#pragma once

// Crash safety, measured: a driver process writes to the shop's database in a loop (checkouts,
// spreadsheet imports, compactions) and is killed with SIGKILL at random moments; after every
// kill the file is opened the way the program opens it and checked. The same program is harness
// and driver: run with "--crash-driver <folder> <mode> <seed>" it is the driver.
//
// Header-only so that the short run in the tests and the long run under bench/ share it.

#include "admin/Backup.h"
#include "core/Money.h"
#include "data/DM1.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "sheets/SpreadsheetExport.h"
#include "sheets/SpreadsheetImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <utility>

#include "sales/Checkout.h"
#include "sales/SalesEntry.h"

namespace CrashHarness {

enum class Mode { Checkout, Import, Compact };

inline QString modeName(Mode m) {
    switch (m) {
    case Mode::Checkout:
        return QStringLiteral("checkout");
    case Mode::Import:
        return QStringLiteral("import");
    case Mode::Compact:
        return QStringLiteral("compact");
    }
    return {};
}

inline bool modeFromName(const QString& name, Mode* mode) {
    for (Mode m : {Mode::Checkout, Mode::Import, Mode::Compact})
        if (modeName(m) == name) {
            *mode = m;
            return true;
        }
    return false;
}

// The fixture every mode starts from.
constexpr int BaseProducts = 40;
constexpr int ImportRows = BaseProducts; // the sheet holds the fixture's products
constexpr int CompactRows = 300;
const QString Member = QStringLiteral("8001");
const QString MemberName = QStringLiteral("张会员");

inline QString productCode(int i) { return QStringLiteral("C%1").arg(i, 4, 10, QChar(u'0')); }
inline QString importFile(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("import.xlsx"));
}
inline Money openingStock() { return Money(1000); }

// A new database with the products, a member and (for imports) the sheet to import.
inline void prepare(const QString& folder, Mode mode) {
    Database::createNew(folder);
    TDM1 dm(folder);
    if (!dm.connect())
        throw DbError(QStringLiteral("cannot open the new database"));
    Database& db = dm.db();
    Transaction tx(db);
    for (int i = 0; i < BaseProducts; ++i)
        db.exec(QStringLiteral("insert into sp (lb,txm,ppgg,dw,jj,xj,kcsl,kcjg,kcje,jfjs,ztbj) "
                               "values(?,?,?,?,?,?,?,?,?,?,?)"),
                {QStringLiteral("未分类"), productCode(i), QStringLiteral("商品%1").arg(i),
                 QStringLiteral("个"), QVariant::fromValue(Money(2 + i % 7)),
                 QVariant::fromValue(Money::fromRaw((35 + i) * 1000)),
                 QVariant::fromValue(openingStock()), QVariant::fromValue(Money(2 + i % 7)),
                 QVariant::fromValue(openingStock() * Money(2 + i % 7)),
                 QVariant::fromValue(Money(1)), QStringLiteral("打折")});
    db.exec(QStringLiteral("insert into dj (dj,zk) values('金卡',9000)"));
    db.exec(QStringLiteral(
                "insert into kh (bm,mc,dj,zk,zjf,zxf,ztbj) values(?,?,'金卡',9000,0,0,'可用')"),
            {Member, MemberName});
    db.exec(QStringLiteral("insert into yg (xm) values('李营业')"));
    tx.commit();
    if (mode == Mode::Import) {
        const SpreadsheetImport::Layout* layout = SpreadsheetImport::layout(QStringLiteral("sp"));
        QList<SpreadsheetExport::Column> columns;
        for (const SpreadsheetImport::Column& c : layout->columns)
            columns.append({c.field, c.caption, true});
        SpreadsheetExport::Sheet sheet(columns);
        dm.AQsp1->open(SqlText(QStringLiteral("select * from sp")));
        sheet.gatherAll(*dm.AQsp1);
        SpreadsheetExport::write(importFile(folder), sheet);
    }
}

// --- the driver --------------------------------------------------------------------------------

// One checkout: a new document of one to four lines for the member or the walk-in customer,
// paid in full, underpaid (a receivable) or overpaid, settled in one transaction.
inline void checkoutOnce(TDM1& dm, std::mt19937& rng, const QDate& today) {
    Database& db = dm.db();
    const bool member = rng() % 2 == 0;
    const SalesEntry::Customer customer =
        member ? SalesEntry::lookupCustomer(db, Member) : SalesEntry::Customer::walkIn();
    const std::optional<QString> dh = SalesEntry::nextNumber(db, today);
    if (!dh)
        return;
    // The entry window writes its lines one by one as the codes are scanned.
    SalesEntry::openLines(*dm.AQxsc1, *dh, SalesEntry::Mode::New);
    const int lines = 1 + int(rng() % 4);
    for (int i = 0; i < lines; ++i)
        if (const auto product =
                SalesEntry::lookupProduct(db, productCode(int(rng() % BaseProducts))))
            SalesEntry::appendLine(*dm.AQxsc1, *dh, SalesEntry::priceLine(*product, customer));
    const SalesEntry::Totals totals = SalesEntry::totals(*dm.AQxsc1);
    const Money sl = totals.sl, je = totals.je, points = totals.bcjf;
    Checkout::Sale sale;
    sale.header.dh = *dh;
    sale.header.rq = today.toString(QStringLiteral("yyyy-MM-dd"));
    sale.header.zhidan = QStringLiteral("系统管理员");
    sale.header.jsr = QStringLiteral("李营业");
    sale.header.hybm = customer.hybm;
    sale.header.hymc = customer.hymc;
    sale.header.hjsl = sl;
    sale.header.hjje = je;
    sale.header.bcjf = points;
    sale.mode = SalesEntry::Mode::New;
    sale.yse = Checkout::amountDue(je);
    switch (rng() % 3) {
    case 0:
        sale.zhifu = sale.yse;
        break;
    case 1:
        sale.zhifu = sale.yse - Money(1);
        break;
    default:
        sale.zhifu = sale.yse + Money(5);
    }
    Checkout::settle(db, sale, today);
}

// Runs the mode's operation until killed. Prints "ready" once the database is open and
// "committed" once its first operation is in the file.
inline int runDriver(const QString& folder, Mode mode, quint32 seed) {
    TDM1 dm(folder);
    if (!dm.connect()) {
        std::fprintf(stderr, "driver: cannot open %s\n", qPrintable(folder));
        return 2;
    }
    Database& db = dm.db();
    std::mt19937 rng(seed);
    bool announce = true;
    // As the sales entry window does when it opens: unsaved lines of a killed run go.
    if (mode == Mode::Checkout)
        SalesEntry::recoverInterruptedEdits(db);
    std::printf("ready\n");
    std::fflush(stdout);
    const QDate today(2010, 5, 4);
    for (;;) {
        switch (mode) {
        case Mode::Checkout:
            checkoutOnce(dm, rng, today);
            break;
        case Mode::Import: {
            const SpreadsheetImport::Result r =
                SpreadsheetImport::importFile(db, QStringLiteral("sp"), importFile(folder));
            if (!r.ok) {
                std::fprintf(stderr, "driver: import failed: %s\n", qPrintable(r.error));
                return 4;
            }
            break;
        }
        case Mode::Compact: {
            // Rows come and go so the file has free pages to give back.
            {
                Transaction tx(db);
                for (int i = 0; i < CompactRows; ++i)
                    db.exec(
                        QStringLiteral("insert into szfx (rq,xm,bz) values('2010-05-04','临时',?)"),
                        {QString(200, QChar(u'a' + int(rng() % 26)))});
                tx.commit();
            }
            db.exec(QStringLiteral("delete from szfx where xm='临时'"));
            const Backup::Result r = Backup::compact(dm);
            if (!r.ok) {
                std::fprintf(stderr, "driver: compaction failed: %s\n", qPrintable(r.reason));
                return 5;
            }
            break;
        }
        }
        if (std::exchange(announce, false)) {
            std::printf("committed\n");
            std::fflush(stdout);
        }
    }
}

// --- the checks after a kill -------------------------------------------------------------------

struct Figures {
    int kills = 0;
    int openFailures = 0;
    int integrityErrors = 0;
    int halfPosted = 0;      // sales whose rows are not all there, or there without their sale
    int otherViolations = 0; // stock, points, spend, receivables, imports, compaction
    int hotJournals = 0;     // kills that left a transaction half-written (a journal to roll back)
    int leftCopies = 0;      // kills that left a compacted copy not yet renamed in place
    qint64 committed = 0;    // sales / imports / compactions found in the file at the end
    QStringList findings;    // the first few violations, for the report
    bool ok() const {
        return openFailures == 0 && integrityErrors == 0 && halfPosted == 0 && otherViolations == 0;
    }
};

inline void note(Figures& f, int& counter, const QString& what) {
    ++counter;
    if (f.findings.size() < 10)
        f.findings << what;
}

inline qint64 count(Database& db, const QString& sql, const QVariantList& binds = {}) {
    return db.scalar(sql, binds).toLongLong();
}

// Opens the file as the program does (rolling back what a killed writer left in its journal) and
// checks it.
inline void checkAfterKill(const QString& folder, Mode mode, Figures& f, int kill) {
    const QString path = Database::filePath(folder);
    if (QFile::exists(path + QStringLiteral("-journal")))
        ++f.hotJournals;
    if (QFile::exists(path + QStringLiteral(".tmp")))
        ++f.leftCopies;
    Database db(folder);
    if (db.open() != Database::OpenError::None) {
        note(f, f.openFailures, QStringLiteral("kill %1: the file does not open").arg(kill));
        return;
    }
    const QString integrity = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (integrity != QStringLiteral("ok"))
        note(f, f.integrityErrors, QStringLiteral("kill %1: %2").arg(kill).arg(integrity));

    switch (mode) {
    case Mode::Checkout: {
        // Every settled sale has a header, its lines and its posted rows; nothing posted is
        // without its sale.
        const qint64 halfHeaders =
            count(db, QStringLiteral(
                          "select count(*) from xsglz z where z.shbj='已审核' and ("
                          " not exists (select 1 from xsfx f where f.dh=z.dh)"
                          " or (select count(*) from xsfx f where f.dh=z.dh) <>"
                          "    (select count(*) from xsglc c where c.dh=z.dh)"
                          " or exists (select 1 from xsglc c where c.dh=z.dh and c.bj<>'yz'))"));
        const qint64 orphanRows =
            count(db, QStringLiteral("select count(*) from xsfx f where not exists (select 1 from "
                                     "xsglz z where z.dh=f.dh and z.shbj='已审核')"));
        const qint64 orphanDebts =
            count(db, QStringLiteral("select count(*) from ysfx y where not exists (select 1 from "
                                     "xsglz z where z.dh=y.dh and z.shbj='已审核')"));
        if (halfHeaders + orphanRows + orphanDebts > 0)
            note(f, f.halfPosted,
                 QStringLiteral("kill %1: %2 sales without all their rows, %3 posted rows and %4 "
                                "debts without their sale")
                     .arg(kill)
                     .arg(halfHeaders)
                     .arg(orphanRows)
                     .arg(orphanDebts));
        // Stock: the opening stock less what the posted rows took.
        const qint64 stockOff =
            count(db,
                  QStringLiteral("select count(*) from sp s where s.kcsl <> ? - coalesce((select "
                                 "sum(f.sl) from xsfx f where f.txm=s.txm and f.ppgg=s.ppgg and "
                                 "f.dw=s.dw),0)"),
                  {QVariant::fromValue(openingStock())});
        // The member: points and spend follow the member's settled sales.
        const QList<QVariantList> m =
            db.rows(QStringLiteral("select zjf, zxf from kh where bm=?"), {Member});
        const qint64 points =
            count(db,
                  QStringLiteral("select coalesce(sum(bcjf),0) from xsglz where hybm=? and "
                                 "shbj='已审核'"),
                  {Member});
        Money spend;
        for (const QVariantList& r : db.rows(
                 QStringLiteral("select hjje from xsglz where hybm=? and shbj='已审核'"), {Member}))
            spend += Checkout::amountDue(Money::fromRaw(r[0].toLongLong()));
        if (stockOff > 0 || m.isEmpty() || m[0][0].toLongLong() != points ||
            m[0][1].toLongLong() != spend.raw())
            note(f, f.otherViolations,
                 QStringLiteral("kill %1: %2 products off their stock, member points %3 for %4, "
                                "spend %5 for %6")
                     .arg(kill)
                     .arg(stockOff)
                     .arg(m.isEmpty() ? -1 : m[0][0].toLongLong())
                     .arg(points)
                     .arg(m.isEmpty() ? -1 : m[0][1].toLongLong())
                     .arg(spend.raw()));
        f.committed = count(db, QStringLiteral("select count(*) from xsglz where shbj='已审核'"));
        break;
    }
    case Mode::Import: {
        const qint64 products = count(db, QStringLiteral("select count(*) from sp"));
        const qint64 incomplete =
            count(db, QStringLiteral("select count(*) from sp where ppgg is null or ppgg=''"));
        if ((products - BaseProducts) % ImportRows != 0 || incomplete > 0)
            note(f, f.otherViolations,
                 QStringLiteral("kill %1: %2 products after imports of %3")
                     .arg(kill)
                     .arg(products)
                     .arg(ImportRows));
        f.committed = (products - BaseProducts) / ImportRows;
        break;
    }
    case Mode::Compact: {
        const qint64 products = count(db, QStringLiteral("select count(*) from sp"));
        const qint64 members = count(db, QStringLiteral("select count(*) from kh"));
        const qint64 temporary = count(db, QStringLiteral("select count(*) from szfx"));
        if (products != BaseProducts || members != 2 || temporary % CompactRows != 0)
            note(f, f.otherViolations,
                 QStringLiteral("kill %1: %2 products, %3 members, %4 passing rows")
                     .arg(kill)
                     .arg(products)
                     .arg(members)
                     .arg(temporary));
        ++f.committed;
        break;
    }
    }
    db.close();
}

// Starts the driver `kills` times, kills it after a random time once it is working, and checks
// the file after each kill. `program` is this executable (it runs the driver when given
// "--crash-driver").
// How long a driver may run before its kill, at most: long enough for a few whole operations
// (every commit waits for the disk), so kills land everywhere in them.
inline int defaultDelayMs(Mode mode) {
    switch (mode) {
    case Mode::Checkout:
        return 250;
    case Mode::Import:
        return 60;
    case Mode::Compact:
        return 150;
    }
    return 100;
}

// Reads the driver's output until the line `line`; false when it does not come in time.
inline bool waitForLine(QProcess& driver, const QByteArray& line, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (driver.canReadLine())
            if (driver.readLine().trimmed() == line)
                return true;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !driver.waitForReadyRead(int(left)))
            return false;
    }
}

inline Figures run(const QString& program, const QString& folder, Mode mode, int kills,
                   quint32 seed, int maxDelayMs = 0) {
    Figures f;
    if (maxDelayMs <= 0)
        maxDelayMs = defaultDelayMs(mode);
    prepare(folder, mode);
    std::mt19937 rng(seed);
    for (int i = 0; i < kills; ++i) {
        QProcess driver;
        driver.setProcessChannelMode(QProcess::SeparateChannels);
        driver.start(program, {QStringLiteral("--crash-driver"), folder, modeName(mode),
                               QString::number(rng())});
        bool started = driver.waitForStarted(10000) && waitForLine(driver, "ready", 120000);
        // The first driver runs until its first commit before the kill is timed, so the file
        // holds work however slow the build (sanitizers); that first operation's time widens
        // the kills' range where it is longer, so they still land inside the writes.
        if (started && i == 0) {
            QElapsedTimer operation;
            operation.start();
            started = waitForLine(driver, "committed", 120000);
            maxDelayMs = std::max(maxDelayMs, 2 * int(operation.elapsed()));
        }
        if (!started) {
            note(f, f.openFailures,
                 QStringLiteral("kill %1: the driver did not start or commit: %2")
                     .arg(i)
                     .arg(QString::fromUtf8(driver.readAllStandardError())));
            driver.kill();
            driver.waitForFinished();
            continue;
        }
        QThread::usleep(rng() % (unsigned(maxDelayMs) * 1000 + 1));
        if (driver.state() != QProcess::Running) {
            note(f, f.otherViolations,
                 QStringLiteral("kill %1: the driver stopped by itself: %2")
                     .arg(i)
                     .arg(QString::fromUtf8(driver.readAllStandardError())));
        }
        driver.kill(); // SIGKILL
        driver.waitForFinished(10000);
        ++f.kills;
        checkAfterKill(folder, mode, f, i);
    }
    return f;
}

// The driver side of main(): true (with the exit code) when the arguments ask for the driver.
inline bool driverMain(int argc, char** argv, int* exitCode) {
    if (argc < 5 || qstrcmp(argv[1], "--crash-driver") != 0)
        return false;
    QCoreApplication app(argc, argv);
    Mode mode;
    if (!modeFromName(QString::fromLocal8Bit(argv[3]), &mode)) {
        *exitCode = 2;
        return true;
    }
    *exitCode = runDriver(QString::fromLocal8Bit(argv[2]), mode,
                          quint32(QByteArray(argv[4]).toULongLong()));
    return true;
}

} // namespace CrashHarness
