#include "app/AppInfo.h"
#include "app/Startup.h"
#include "app/TFlikai1.h"
#include "app/TFmain1.h"
#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <memory>

// How the main window opens its child windows: their size, their first focus, a fixed-size
// window beside a maximised one; and the windows of the program's own frame.
namespace {

class BigWindow : public QWidget {
    Q_OBJECT
public:
    BigWindow() { resize(3000, 2000); }
};

// The main window of an administrator's session, on a 1366 x 768 screen, shown and active.
std::unique_ptr<TFmain1> shownMain(TDM1& dm) {
    dm.AQyhsz1->open(SqlText({QStringLiteral("select * from yhsz where yhmc=?")},
                             {QStringLiteral("系统管理员")}));
    auto w = std::make_unique<TFmain1>(dm);
    w->setGeometry(0, 0, 1366, 768);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qWarning("main window not active");
    return w;
}

void addProduct(Database& db, const QString& name, const QString& discount) {
    db.exec(QStringLiteral("insert into sp (lb,txm,ppgg,dw,kcsl,ztbj) values(?,?,?,?,?,?)"),
            {QStringLiteral("饮料"), name, name, QStringLiteral("瓶"), qint64(10000),
             discount}); // stock 1
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void childWindowsOpenAtTheSizeTheyAskFor();
    void aTooBigWindowFitsTheArea();
    void everyWindowOpensInsideTheArea_data();
    void everyWindowOpensInsideTheArea();
    void typedDigitsReachTheCapitalsWindow();
    void arrowKeysMoveThroughTheProductGrid();
    void fixedSizeWindowStaysNormalBesideAMaximisedOne();
    void productListLeavesNoRedRowsBehind();
    void lockWindowShowsItsWholeCaption();
    void programNameIsSetBeforeTheFirstWindow();
};

// Every child window of the menus, opened through the main window, shows at the size its class
// asks for.
void TestWindows::childWindowsOpenAtTheSizeTheyAskFor() {
    TestDatabase t;
    MessageRecorder rec;
    auto main = shownMain(t.dm());
    int children = 0;
    for (const QString& key : main->windows().keys()) {
        const WindowEntry* entry = main->windows().find(key);
        if (entry->kind != WindowEntry::Kind::Child)
            continue;
        ++children;
        WindowContext context{t.dm(), main->session(), *main};
        std::unique_ptr<QWidget> probe(entry->make(context));
        const QSize asked = probe->size();
        probe.reset();

        main->openWindow(key);
        QMdiSubWindow* sub = main->findChildWindow(*entry->windowClass);
        QVERIFY2(sub, qPrintable(key));
        QCOMPARE(sub->widget()->size(), asked);
        QVERIFY(QRect(QPoint(), main->mdiArea()->viewport()->size()).contains(sub->geometry()));
        sub->close();
        QTRY_VERIFY(!main->findChildWindow(*entry->windowClass));
    }
    QVERIFY(children >= 6);
    QVERIFY(rec.boxes.isEmpty());
}

void TestWindows::aTooBigWindowFitsTheArea() {
    TestDatabase t;
    auto main = shownMain(t.dm());
    QMdiSubWindow* sub =
        main->openChild(BigWindow::staticMetaObject, [] { return new BigWindow(); });
    const QSize area = main->mdiArea()->viewport()->size();
    QVERIFY(area.width() > 1000 && area.height() > 500);
    QCOMPARE(sub->size(), area);
}

void TestWindows::everyWindowOpensInsideTheArea_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1366 x 768") << QSize(1366, 768);
    QTest::newRow("1024 x 768") << QSize(1024, 768);
}

// Every child window of the menus opened one after another, the chart open from the start, the
// others left open: each lies wholly inside the visible part of the area, with no scroll bars.
void TestWindows::everyWindowOpensInsideTheArea() {
    QFETCH(QSize, screen);
    TestDatabase t;
    MessageRecorder rec;
    t.dm().AQyhsz1->open(SqlText({QStringLiteral("select * from yhsz where yhmc=?")},
                                 {QStringLiteral("系统管理员")}));
    TFmain1 main(t.dm());
    main.openStartupWindows(); // before the main window has its size, as at start
    main.setGeometry(QRect(QPoint(), screen));
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QMdiArea* area = main.mdiArea();
    const auto inside = [&](const QString& what) {
        QCoreApplication::processEvents();
        const QRect visible(QPoint(), area->viewport()->size());
        for (QMdiSubWindow* sub : area->subWindowList())
            QVERIFY2(visible.contains(sub->geometry()),
                     qPrintable(QStringLiteral("%1: %2 at %3,%4 %5x%6 in %7x%8")
                                    .arg(what, sub->widget()->objectName())
                                    .arg(sub->x())
                                    .arg(sub->y())
                                    .arg(sub->width())
                                    .arg(sub->height())
                                    .arg(visible.width())
                                    .arg(visible.height())));
        QVERIFY2(!area->horizontalScrollBar()->isVisible() &&
                     !area->verticalScrollBar()->isVisible(),
                 qPrintable(what));
    };
    inside(QStringLiteral("start"));
    QStringList keys = main.windows().keys();
    keys.sort();
    int children = 0;
    for (const QString& key : keys) {
        if (main.windows().find(key)->kind != WindowEntry::Kind::Child)
            continue;
        ++children;
        main.openWindow(key);
        inside(key);
    }
    QVERIFY(children >= 10);
    QVERIFY(area->subWindowList().size() >= 10);
}

// The window's own first box keeps the focus it takes: typed digits land in 小写金额.
void TestWindows::typedDigitsReachTheCapitalsWindow() {
    TestDatabase t;
    auto main = shownMain(t.dm());
    for (int round = 0; round < 2; ++round) { // opened, then brought back to the front
        main->menuAction(QStringLiteral("N802"))->trigger();
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Edit1"));
        auto* figures = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        figures->clear();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1205"));
        QCOMPARE(figures->text(), QStringLiteral("1205"));
        main->openWindow(QStringLiteral("N202")); // another window in front
    }
}

void TestWindows::arrowKeysMoveThroughTheProductGrid() {
    TestDatabase t;
    MessageRecorder rec;
    for (const char* name : {"可乐", "雪碧", "薯片"})
        addProduct(t.db(), QString::fromUtf8(name), QStringLiteral("打折"));
    auto main = shownMain(t.dm());
    main->menuAction(QStringLiteral("N201"))->trigger();
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DBGrid1"));
    Dataset& sp = *t.dm().AQsp1;
    QCOMPARE(sp.count(), 3);
    const int before = sp.currentRow();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(sp.currentRow(), before + 1);
}

void TestWindows::fixedSizeWindowStaysNormalBesideAMaximisedOne() {
    TestDatabase t;
    MessageRecorder rec;
    auto main = shownMain(t.dm());
    main->openWindow(QStringLiteral("N201"));
    QMdiSubWindow* list = main->mdiArea()->activeSubWindow();
    list->showMaximized();
    QVERIFY(list->isMaximized());

    main->openWindow(QStringLiteral("N802"));
    QMdiSubWindow* capitals = main->mdiArea()->activeSubWindow();
    QVERIFY(capitals != list);
    QVERIFY(!capitals->isMaximized());
    QCOMPARE(capitals->widget()->size(), capitals->widget()->minimumSize());
    QCOMPARE(capitals->widget()->size(), capitals->widget()->maximumSize());
}

// The red "不打折" rows belong to the product list: once it is closed, the shared dataset shows
// its rows plain to whatever opens it next (a picker).
void TestWindows::productListLeavesNoRedRowsBehind() {
    TestDatabase t;
    MessageRecorder rec;
    addProduct(t.db(), QStringLiteral("雪碧"), QStringLiteral("不打折"));
    auto main = shownMain(t.dm());
    Dataset& sp = *t.dm().AQsp1;
    main->openWindow(QStringLiteral("N201"));
    QCOMPARE(sp.data(sp.index(0, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    main->findChildWindow(*main->windows().find(QStringLiteral("N201"))->windowClass)->close();
    QTRY_VERIFY(main->mdiArea()->subWindowList().isEmpty());

    sp.open(SqlText(QStringLiteral("SELECT * FROM sp")));
    QCOMPARE(sp.count(), 1);
    QVERIFY(!sp.data(sp.index(0, 0), Qt::ForegroundRole).isValid());
}

void TestWindows::lockWindowShowsItsWholeCaption() {
    TestDatabase t;
    TFlikai1 lock(t.dm(), QStringLiteral("系统管理员"));
    lock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&lock));
    // The caption, and room for the title bar's icon and close button.
    QVERIFY2(lock.width() >= lock.fontMetrics().horizontalAdvance(lock.windowTitle()) + 64,
             qPrintable(QString::number(lock.width())));
}

// The desktop names the task bar entry after the program's name when its first window is made,
// so the name is set before the splash window.
void TestWindows::programNameIsSetBeforeTheFirstWindow() {
    QCoreApplication::setApplicationName(QStringLiteral("shop"));
    Startup::prepareApplication(*qApp);
    QCOMPARE(QCoreApplication::applicationName(), AppInfo::title());
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
