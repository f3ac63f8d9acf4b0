/*
 * Startup::run is driven against a temporary folder. For each way the database can be unusable,
 * the test expects a single error box, exit code 1, no login, no main window and no visible
 * window, and it expects the splash to have stayed up for at least a second. On a good database,
 * leftover temporary files from killed backups, compactions and restores are removed while the
 * person's own backup files stay. The login hook is called only after the splash is gone, with the
 * data module open and the main window made but still hidden. The hook's answer becomes run's
 * result, and the exit code stays 0 either way.
 */
#include "app/SplashWindow.h"
#include "app/Startup.h"
#include "app/TFmain1.h"
#include "data/DM1.h"
#include "data/Database.h"
#include "support/MessageRecorder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Used after a failed start to show that neither the splash nor any other window was left on
// screen.
bool anyWindowVisible() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return true;
    return false;
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unusableDatabaseEndsBeforeLogin_data();
    void unusableDatabaseEndsBeforeLogin();
    void login_data();
    void login();
};

void TestStartup::unusableDatabaseEndsBeforeLogin_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("no database file") << QStringLiteral("missing");
    QTest::newRow("not a database") << QStringLiteral("garbage");
    QTest::newRow("no shop row") << QStringLiteral("no shop");
    QTest::newRow("newer schema") << QStringLiteral("newer");
    // Found by the read of the whole file, which runs while the splash shows.
    QTest::newRow("damaged page") << QStringLiteral("damaged");
}

void TestStartup::unusableDatabaseEndsBeforeLogin() {
    QFETCH(QString, kind);
    // Each data row gets a fresh folder. For missing nothing is written, so the database file does
    // not exist.
    QTemporaryDir dir;
    if (kind == QStringLiteral("garbage")) {
        QFile f(Database::filePath(dir.path()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all, only text");
    } else if (kind == QStringLiteral("no shop")) {
        QVERIFY(Database::createNew(dir.path()));
        Database db(dir.path());
        QCOMPARE(db.open(), Database::OpenError::None);
        // Emptying danwei gives a file that opens but has no shop row.
        db.exec(QStringLiteral("delete from danwei"));
    } else if (kind == QStringLiteral("newer")) {
        QVERIFY(Database::createNew(dir.path()));
        Database db(dir.path());
        QCOMPARE(db.open(), Database::OpenError::None);
        // user_version 99 is the schema mark the test expects to be reported as a newer version.
        db.exec(QStringLiteral("PRAGMA user_version=99"));
    } else if (kind == QStringLiteral("damaged")) {
        QVERIFY(Database::createNew(dir.path()));
        int page = 0;
        int root = 0;
        {
            Database db(dir.path());
            QCOMPARE(db.open(), Database::OpenError::None);
            // 300 rows in one transaction give the ix_xsfx_dh index real pages. The enclosing
            // block closes the database before the file is overwritten.
            Transaction tx(db);
            for (int i = 0; i < 300; ++i)
                db.exec(QStringLiteral("insert into xsfx (dh,ppgg) values(?,?)"),
                        {QString::number(i), QStringLiteral("商品%1").arg(i)});
            tx.commit();
            page = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
            root = db.scalar(QStringLiteral(
                                 "select rootpage from sqlite_master where name='ix_xsfx_dh'"))
                       .toInt();
        }
        QFile f(Database::filePath(dir.path()));
        QVERIFY(f.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page root starts at (root-1)*page bytes. For example,
        // page size 4096 and root 3 give 8192 + 8 = 8200, a point inside the index's root page
        // that 64 bytes of 0x5a then overwrite.
        QVERIFY(f.seek(qint64(root - 1) * page + 8));
        f.write(QByteArray(64, '\x5a'));
    }

    MessageRecorder rec;
    Startup startup(dir.path());
    bool loginShown = false;
    // The hook records that it ran and reports success. A failed start must end before this is
    // ever called.
    startup.login = [&](TDM1&) { return loginShown = true; };

    // run returns false and leaves its exit code on the Startup object.
    QVERIFY(!startup.run());
    QCOMPARE(startup.exitCode(), 1);
    QCOMPARE(rec.boxes.size(), 1);
    // The fixed message; below it, for a file that is there, what is wrong with it.
    const QStringList lines = rec.boxes[0].text.split(u'\n');
    QCOMPARE(lines[0], QStringLiteral("数据库文件丢失，软件无法运行，请重新复制本软件！"));
    // For missing there is only the fixed first line; every other kind adds a second line with
    // details.
    QCOMPARE(lines.size() > 1, kind != QStringLiteral("missing"));
    if (kind == QStringLiteral("newer"))
        QVERIFY2(lines[1].contains(QStringLiteral("更新版本")), qPrintable(lines[1]));
    if (kind == QStringLiteral("damaged"))
        QVERIFY2(lines[1].contains(QStringLiteral("已损坏")), qPrintable(lines[1]));
    QCOMPARE(rec.boxes[0].caption, QStringLiteral("错误"));
    QCOMPARE(rec.boxes[0].icon, Messages::Icon::Error);
    QVERIFY(!loginShown);
    QVERIFY(!startup.mainWindow());
    QVERIFY(!anyWindowVisible());
    // The splash had its second before the database was tried.
    QVERIFY2(startup.splashShownFor() >= 1000,
             qPrintable(QString::number(startup.splashShownFor())));
}

void TestStartup::login_data() {
    QTest::addColumn<bool>("accepted");
    QTest::newRow("logged in: main window ready") << true;
    QTest::newRow("login cancelled: the program ends") << false;
}

void TestStartup::login() {
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    QVERIFY(Database::createNew(dir.path()));
    // What killed backups, compactions and restores left goes at start; the person's files stay.
    const QDir folder(dir.path());
    const QStringList leftovers{QStringLiteral("ROVAvaz1.mdb.tmp"),
                                QStringLiteral(".restore-Ab12Cd/ROVAvaz1.mdb"),
                                QStringLiteral("数据备份库/ZPX20100503.bak.0123abcd.tmp")};
    const QStringList personal{QStringLiteral("数据备份库/ZPX20100503.bak"),
                               QStringLiteral("数据备份库/ZPX20100503.bak.tmp")};
    // Each name, leftover or personal, becomes a copy of the fresh database, with mkpath making
    // the 数据备份库 and .restore-Ab12Cd subfolders first.
    for (const QString& name : leftovers + personal) {
        QVERIFY(folder.mkpath(QFileInfo(folder.filePath(name)).path()));
        QVERIFY(QFile::copy(Database::filePath(dir.path()), folder.filePath(name)));
    }
    MessageRecorder rec;
    Startup startup(dir.path());
    // Zero removes the splash wait so the test does not sleep.
    startup.splashMilliseconds = 0;
    bool splashGone = false;
    // The hook fails the splashGone check if a SplashWindow object still exists, even a hidden
    // one, or if any top-level window is visible. It returns true only when login is accepted, the
    // data module's database is open, and the main window exists but is hidden.
    startup.login = [&](TDM1& dm) {
        splashGone = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<SplashWindow*>(w) || w->isVisible())
                splashGone = false;
        // The data module is connected, the main window made but not shown.
        return accepted && dm.db().isOpen() && startup.mainWindow() &&
               !startup.mainWindow()->isVisible();
    };

    // run passes on the hook's answer, so a cancelled login makes run return false.
    QCOMPARE(startup.run(), accepted);
    QVERIFY(splashGone);
    for (const QString& name : leftovers)
        QVERIFY2(!QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    // The restore leftover goes together with its folder, not just the file inside it.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral(".restore-Ab12Cd"))));
    for (const QString& name : personal)
        QVERIFY2(QFileInfo::exists(folder.filePath(name)), qPrintable(name));
    // A cancelled login is a normal end: exit code 0, no error box, and the main window is still
    // made.
    QCOMPARE(startup.exitCode(), 0);
    QVERIFY(rec.boxes.isEmpty());
    QVERIFY(startup.mainWindow());
    QCOMPARE(startup.mainWindow()->windowTitle(), QStringLiteral("我的小店"));
    QVERIFY(!startup.mainWindow()->isVisible());
    // The program name is in place once run returns, whichever way the login went.
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("zur软件通用行业版"));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
