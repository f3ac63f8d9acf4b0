#include "app/Startup.h"

#include "admin/Backup.h"
#include "admin/DatabaseFiles.h"
#include "app/AppInfo.h"
#include "app/SplashWindow.h"
#include "app/TFdl1.h"
#include "app/TFmain1.h"
#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QThread>
#include <QTimer>
#include <QTranslator>

Startup::Startup(const QString& folder) : m_folder(folder) {
    login = [](TDM1& dm) {
        TFdl1 dialog(dm);
        return DialogRunner::exec(dialog) == QDialog::Accepted;
    };
}

Startup::~Startup() = default;

void Startup::prepareApplication(QApplication& app) {
    // Before the first window: the desktop takes the window class (and with it the name in the
    // task bar) from the name the program has when its first window is made.
    QCoreApplication::setApplicationName(AppInfo::title());

    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;

    const QString family = QStringLiteral("Noto Sans CJK SC");
    if (QFontDatabase::families().contains(family)) {
        QFont font(family);
        font.setPointSizeF(app.font().pointSizeF());
        QApplication::setFont(font);
    }
}

bool Startup::run() {
    // Until the main window runs the program, closing the splash or the login window must not
    // end the application by itself.
    const bool quitOnLastClosed = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    struct Restore {
        bool value;
        ~Restore() { QApplication::setQuitOnLastWindowClosed(value); }
    } restore{quitOnLastClosed};

    m_splash = std::make_unique<SplashWindow>();
    QElapsedTimer shown;
    shown.start();
    m_splash->show();
    m_splash->repaint();
    QCoreApplication::processEvents();

    // The checks that read the whole file run on a connection of their own while the splash has
    // its second and, on a large file, on while the login window waits for the password; nothing
    // leaves the thread but their verdict, taken here on the UI thread.
    Database::FileCheck check;
    std::unique_ptr<QThread> checking(QThread::create([&check, folder = m_folder] {
        try {
            check = Database::checkFile(folder);
        } catch (...) {
            check = {Database::OpenError::Damaged, QStringLiteral("无法检查数据库文件")};
        }
    }));
    // Every way out of here waits for the thread first.
    struct Join {
        QThread* thread;
        ~Join() { thread->wait(); }
    } join{checking.get()};
    QEventLoop done;
    QObject::connect(checking.get(), &QThread::finished, &done, &QEventLoop::quit);
    const auto awaitCheck = [&] {
        if (!checking->isFinished()) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            done.exec(QEventLoop::ExcludeUserInputEvents);
            QApplication::restoreOverrideCursor();
        }
        checking->wait();
    };
    checking->start();
    // Wait with the event loop running, so the splash keeps painting.
    QEventLoop wait;
    QTimer::singleShot(splashMilliseconds, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);

    QCoreApplication::setApplicationName(AppInfo::title());

    m_splashShownFor = shown.elapsed();
    m_dm = std::make_unique<TDM1>(m_folder);
    if (checking->isFinished() && check.error != Database::OpenError::None)
        return fail(check.text);
    // The other checks are quick and run again on the connection; only the read of the whole
    // file is left to the thread.
    m_dm->db().skipWholeFileCheckOnce();
    if (!m_dm->connect()) {
        // An older file's upgrade writes, and waits in vain while the check still reads: once
        // the check is done, the opening is tried again.
        const bool retry = !checking->isFinished();
        awaitCheck();
        if (check.error != Database::OpenError::None)
            return fail(check.text);
        m_dm->db().skipWholeFileCheckOnce();
        if (!retry || !m_dm->connect())
            return fail(m_dm->connectErrorText());
    }
    // Copies that killed backups, compactions and restores left behind.
    DatabaseFiles::sweepDatabaseLeftovers(m_folder);
    DatabaseFiles::sweepBackupCopies(Backup::folder(m_folder));

    try {
        m_main = std::make_unique<TFmain1>(*m_dm);
    } catch (const DbError&) {
        return fail(m_dm->connectErrorText());
    }
    m_main->openStartupWindows();

    m_splash->hide();
    QCoreApplication::processEvents();
    m_splash.reset();

    const bool loggedIn = login(*m_dm);
    // Nothing is written before the login: a damaged file is still refused before any work.
    awaitCheck();
    if (check.error != Database::OpenError::None) {
        m_main.reset();
        m_dm->db().close();
        return fail(check.text);
    }
    if (!loggedIn) {
        m_exitCode = 0;
        return false;
    }
    return true;
}

bool Startup::fail(const QString& why) {
    m_splash.reset();
    // The fixed message, and below it what is wrong with the file when it is there.
    Messages::error(nullptr, why.isEmpty() ? AppInfo::databaseMissingText()
                                           : AppInfo::databaseMissingText() + u'\n' + why);
    m_exitCode = 1;
    return false;
}
