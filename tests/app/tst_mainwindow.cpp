/*
 * Tests the main window TFmain1 and its about box against a fresh TestDatabase built for each
 * test: the shop caption, the menu items and the window registry, permission gating per operator,
 * the tool bar, modal dialogs, MDI child windows, exit questions, the birthday query, the clock
 * and the help items. The helpers insert operators and members, and mainWindowFor loads the
 * operator into AQyhsz1 before building and showing the window. Registry entries are swapped
 * through windows().set for commands or DummyWindow children, so tests can count what an item does
 * without opening real windows. MessageRecorder and DialogRunner::Scope capture message boxes and
 * modal dialogs instead of showing them.
 */
#include "app/TFgy1.h"
#include "app/TFmain1.h"
#include "core/Clock.h"
#include "data/DM1.h"
#include "data/Schema.h"
#include "data/ui/DialogRunner.h"
#include "print/ui/TFntoc1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

// The test database already holds a yhsz row with this name, as exitQuestions reads it back, so
// tests never insert it; gating expects every gated item on for it with no quanxian rows.
const QString Admin = QStringLiteral("系统管理员");

// A task window that stands for any child window kind.
class DummyWindow : public QWidget {
    Q_OBJECT
public:
    // Closing the widget destroys it, which is what lets the MDI frame disappear in the tests that
    // close a child.
    DummyWindow() { setAttribute(Qt::WA_DeleteOnClose); }
};

// Every gated item, and the items that no permission touches.
QStringList gatedItems() {
    // Collects the items of all gates in the order TFmain1::gates() lists them, so gating can
    // check each gated item against a row's enabled list.
    QStringList all;
    for (const TFmain1::Gate& g : TFmain1::gates())
        all << g.items;
    return all;
}
// These items must stay enabled for every operator, even one with no permission rows.
const QStringList NeverGated = {"N105", "N106", "N107", "N109", "N110", "N111", "N407", "N801",
                                "N802", "N804", "N805", "N806", "N809", "N810", "N10"};

// The password is stored empty, and each permission becomes one quanxian row; an empty list leaves
// the operator with no rows at all. Values are bound as parameters, so a name such as O'Neil is
// stored as written.
void addOperator(Database& db, const QString& name, const QStringList& permissions) {
    db.exec(QStringLiteral("insert into yhsz (yhmc,yhmm) values(?,?)"), {name, QString()});
    for (const QString& p : permissions)
        db.exec(QStringLiteral("insert into quanxian (yh,qx) values(?,?)"), {name, p});
}

// The main window after a login of that operator, shown (which applies the permissions).
std::unique_ptr<TFmain1> mainWindowFor(TDM1& dm, const QString& name) {
    // The window takes the logged-in operator from this dataset when shown, so it must be opened
    // before show.
    dm.AQyhsz1->open(SqlText({QStringLiteral("select * from yhsz where yhmc=?")}, {name}));
    auto w = std::make_unique<TFmain1>(dm);
    w->show();
    return w;
}

// The card number doubles as the member's name; the birth date is text in yyyyMMdd form.
void addMember(Database& db, const QString& card, const QString& birth) {
    db.exec(QStringLiteral("insert into kh (bm,mc,csrq) values(?,?,?)"), {card, card, birth});
}

// Sorted so the comparison does not depend on the order the query returns rows.
QStringList cards(const Dataset& ds) {
    QStringList out;
    for (int r = 0; r < ds.count(); ++r)
        out << ds.text(r, ds.fieldIndex(QStringLiteral("bm")));
    out.sort();
    return out;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionIsShopName();
    void menusMatchRegistry();
    void gating_data();
    void gating();
    void toolBarButtonsPerformTheirItems();
    void disabledItemButtonDoesNothing_data();
    void disabledItemButtonDoesNothing();
    void modalItems_data();
    void modalItems();
    void childWindowOpensOnce();
    void childWindowClosingItselfLeavesNoFrame();
    void startupWindowsOpenOnce();
    void exitQuestions_data();
    void exitQuestions();
    void birthdaysAcrossYearEnd();
    void birthdayHookRunsOnFirstShowOnly_data();
    void birthdayHookRunsOnFirstShowOnly();
    void clock();
    void aboutBoxCloses_data();
    void aboutBoxCloses();
    void helpItemsNameWhatTheyCannotOpen_data();
    void helpItemsNameWhatTheyCannotOpen();
};

void TestMainWindow::captionIsShopName() {
    TestDatabase t;
    t.db().exec(QStringLiteral("update danwei set mczc=?"), {QStringLiteral("东街便利店")});
    // Closing the dataset makes the window open it again and read the updated mczc.
    t.dm().ATdanwei1->close();
    TFmain1 w(t.dm());
    QCOMPARE(w.windowTitle(), QStringLiteral("东街便利店"));
}

// Every line of the window table names a real menu item (or one of the main window's own hooks),
// and the items of the windows built so far open something.
void TestMainWindow::menusMatchRegistry() {
    TestDatabase t;
    TFmain1 w(t.dm());
    QStringList items;
    // Only actions named N followed by digits count as menu items; separators are skipped.
    for (QAction* a : w.findChildren<QAction*>(QRegularExpression(QStringLiteral("^N\\d+$"))))
        if (!a->isSeparator())
            items << a->objectName();
    items.sort();
    QStringList keys = w.windows().keys();
    // TFtixing1 is a hook of the main window with no menu item, so it is left out of the match.
    keys.removeAll(QStringLiteral("TFtixing1"));
    for (const QString& key : keys)
        QVERIFY2(items.contains(key), qPrintable(key));
    // Each of these items must already have a registry entry.
    for (const char* built :
         {"N101", "N102", "N109", "N110", "N111", "N201", "N202", "N203", "N204", "N206", "N801",
          "N802", "N804", "N805", "N809", "N810", "N10"})
        QVERIFY2(keys.contains(QLatin1String(built)), built);
    // The count covers every non-separator N-item across all menus.
    QCOMPARE(items.size(), 38);
    // 退出本软件 sits on the menu bar itself, after the six menus.
    const QList<QAction*> bar = w.menuBar()->actions();
    // Six menus plus the exit action N10 placed directly on the bar.
    QCOMPARE(bar.size(), 7);
    QCOMPARE(bar.last()->objectName(), QStringLiteral("N10"));
    QCOMPARE(bar.last()->text(), QStringLiteral("退出本软件"));
}

void TestMainWindow::gating_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("permissions");
    QTest::addColumn<QStringList>("enabled");
    // kcsc and kcjg are the expected STkcsc and STkcjg values: 库存归零 gives 归零 and 显示库存价格 gives
    // 显示价格, otherwise 不归零 and 不显价格.
    QTest::addColumn<QString>("kcsc");
    QTest::addColumn<QString>("kcjg");

    QTest::newRow("no permission rows: every gated item off")
        << QStringLiteral("店员") << QStringList() << QStringList() << QStringLiteral("不归零")
        << QStringLiteral("不显价格");
    QTest::newRow("administrator: everything on")
        << Admin << QStringList() << gatedItems() << QStringLiteral("归零")
        << QStringLiteral("显示价格");
    // 采购管理 alone already enables N301 and N406, as the O'Neil row shows; 库存归零 changes only kcsc
    // here.
    QTest::newRow("purchasing and stock zeroing only")
        << QStringLiteral("采购员") << QStringList{"采购管理", "库存归零"}
        << QStringList{"N301", "N406"} << QStringLiteral("归零") << QStringLiteral("不显价格");
    QTest::newRow("sales, finance and stock prices")
        << QStringLiteral("收银员") << QStringList{"销售管理", "财务管理", "显示库存价格"}
        << QStringList{"N302", "N401", "N402", "N403", "N404",
                       "N701", "N702", "N704", "N705", "N707"}
        << QStringLiteral("不归零") << QStringLiteral("显示价格");
    QTest::newRow("system, master data, members, other stock")
        << QStringLiteral("店长") << QStringList{"系统设置", "基本资料", "会员管理", "其他出入库"}
        << QStringList{"N101", "N102", "N104", "N201", "N202", "N204",
                       "N203", "N206", "N306", "N303", "N304"}
        << QStringLiteral("不归零") << QStringLiteral("不显价格");
    // A name that would break a statement built by splicing.
    QTest::newRow("quote in the operator's name")
        << QStringLiteral("O'Neil") << QStringList{"采购管理"} << QStringList{"N301", "N406"}
        << QStringLiteral("不归零") << QStringLiteral("不显价格");
    // The permission names must match exactly.
    QTest::newRow("permission names that only look alike")
        << QStringLiteral("新手") << QStringList{"采购管理 ", "销售"} << QStringList()
        << QStringLiteral("不归零") << QStringLiteral("不显价格");
}

void TestMainWindow::gating() {
    QFETCH(QString, name);
    QFETCH(QStringList, permissions);
    QFETCH(QStringList, enabled);
    QFETCH(QString, kcsc);
    QFETCH(QString, kcjg);

    TestDatabase t;
    MessageRecorder rec;
    // The administrator row already exists, so only other operators are inserted.
    if (name != Admin)
        addOperator(t.db(), name, permissions);
    auto w = mainWindowFor(t.dm(), name);

    QCOMPARE(w->STyhm(), name);
    QCOMPARE(w->findChild<QLabel*>(QStringLiteral("StatusPanel0"))->text(),
             QStringLiteral("操作员：") + name);
    for (const QString& item : gatedItems())
        QVERIFY2(w->menuAction(item)->isEnabled() == enabled.contains(item), qPrintable(item));
    for (const QString& item : NeverGated)
        QVERIFY2(w->menuAction(item)->isEnabled(), qPrintable(item));
    QCOMPARE(w->STkcsc(), kcsc);
    QCOMPARE(w->STkcjg(), kcjg);
    // Logging in must raise no message box for any row.
    QVERIFY(rec.boxes.isEmpty());

    // Read once: permissions granted later count from the next start.
    t.db().exec(QStringLiteral("insert into quanxian (yh,qx) values(?,?)"),
                {name, QStringLiteral("系统设置")});
    // Showing again must not read the quanxian table again: N101 keeps the state it had at the
    // first show, even though 系统设置 is now granted.
    w->hide();
    w->show();
    QCOMPARE(w->menuAction(QStringLiteral("N101"))->isEnabled(), enabled.contains("N101"));
}

void TestMainWindow::toolBarButtonsPerformTheirItems() {
    TestDatabase t;
    auto w = mainWindowFor(t.dm(), Admin);
    QStringList performed;
    // Each item becomes a command that records its own name, so the order of performed shows which
    // item each button triggers.
    for (const char* item : {"N201", "N202", "N203", "N301", "N302", "N407"})
        w->windows().set(QString::fromLatin1(item),
                         WindowRegistry::command([&performed, item](WindowContext&) {
                             performed << QString::fromLatin1(item);
                         }));
    // Buttons SpeedButton1 to SpeedButton6 are clicked in turn; the expected list shows the first
    // three buttons perform N202, N203 and N201 rather than the items in number order.
    for (int i = 1; i <= 6; ++i) {
        auto* button = w->findChild<QToolButton*>(QStringLiteral("SpeedButton%1").arg(i));
        QVERIFY(button);
        // Each button must keep the fixed size of 65 by 45.
        QCOMPARE(button->size(), QSize(65, 45));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QCOMPARE(performed, (QStringList{"N202", "N203", "N201", "N301", "N302", "N407"}));
}

void TestMainWindow::disabledItemButtonDoesNothing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("opened");
    QTest::newRow("without 基本资料 the 商品 button opens nothing") << QStringLiteral("店员") << 0;
    QTest::newRow("with it the button opens the products window") << Admin << 1;
}

void TestMainWindow::disabledItemButtonDoesNothing() {
    QFETCH(QString, name);
    QFETCH(int, opened);
    TestDatabase t;
    if (name != Admin)
        addOperator(t.db(), name, {});
    auto w = mainWindowFor(t.dm(), name);
    // SpeedButton3 performs N201, which 基本资料 gates; without it the click must leave the MDI area
    // empty.
    w->windows().set(QStringLiteral("N201"), WindowRegistry::child<DummyWindow>());
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("SpeedButton3")), Qt::LeftButton);
    QCOMPARE(w->mdiArea()->subWindowList().size(), opened);
}

void TestMainWindow::modalItems_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("店铺信息") << QStringLiteral("N101") << QStringLiteral("TFdanwei1");
    QTest::newRow("操作员与权限") << QStringLiteral("N102") << QStringLiteral("TFyhsz1");
    QTest::newRow("关于本软件") << QStringLiteral("N810") << QStringLiteral("TFgy1");
    // No web site of its own: the program's own texts instead of an address.
    QTest::newRow("访问zur官方站") << QStringLiteral("N809") << QStringLiteral("TFgy1");
}

// A modal item makes its dialog over the main window, runs it and deletes it afterwards.
void TestMainWindow::modalItems() {
    QFETCH(QString, item);
    QFETCH(QString, window);
    TestDatabase t;
    MessageRecorder rec;
    auto w = mainWindowFor(t.dm(), Admin);
    QPointer<QDialog> shown;
    QString seen;
    QWidget* parent = nullptr;
    {
        // The scope replaces running the dialog: the callback records the dialog's class and
        // parent and returns Rejected at once instead of waiting for input.
        DialogRunner::Scope scope([&](QDialog& d) {
            shown = &d;
            seen = QString::fromLatin1(d.metaObject()->className());
            parent = d.parentWidget();
            return int(QDialog::Rejected);
        });
        // The trigger stays inside the block so the scope is active while the item runs and ends
        // right after.
        w->menuAction(item)->trigger();
    }
    QCOMPARE(seen, window);
    QCOMPARE(parent, static_cast<QWidget*>(w.get()));
    // A null pointer shows the dialog was deleted once it had run.
    QVERIFY(shown.isNull());
    // Modal items must not also open an MDI child.
    QCOMPARE(w->mdiArea()->subWindowList().size(), 0);
}

void TestMainWindow::childWindowOpensOnce() {
    TestDatabase t;
    auto w = mainWindowFor(t.dm(), Admin);
    QAction* item = w->menuAction(QStringLiteral("N802"));
    QMdiArea* mdi = w->mdiArea();

    item->trigger();
    // The second trigger must reuse the TFntoc1 window instead of adding a frame.
    item->trigger();
    QCOMPARE(mdi->subWindowList().size(), 1);
    QMdiSubWindow* sub = mdi->subWindowList().first();
    QVERIFY(qobject_cast<TFntoc1*>(sub->widget()));

    // Another kind opens beside it; asking for the first again brings it back, restored.
    w->windows().set(QStringLiteral("N201"), WindowRegistry::child<DummyWindow>());
    w->menuAction(QStringLiteral("N201"))->trigger();
    QCOMPARE(mdi->subWindowList().size(), 2);
    // Minimizing the first window checks that asking for it again restores it, shows it and makes
    // it the active one, still without a new frame.
    sub->showMinimized();
    QVERIFY(sub->isMinimized());
    item->trigger();
    QCOMPARE(mdi->subWindowList().size(), 2);
    QVERIFY(!sub->isMinimized());
    QVERIFY(sub->isVisible());
    QCOMPARE(mdi->activeSubWindow(), sub);

    // Once closed, the item opens a new one.
    sub->close();
    // The frame is removed through the event loop, so the count is polled until it drops to one.
    QTRY_COMPARE(mdi->subWindowList().size(), 1);
    item->trigger();
    QCOMPARE(mdi->subWindowList().size(), 2);
}

// Here the child widget closes itself rather than its frame; the frame must still go, and
// openChild must then make a new child.
void TestMainWindow::childWindowClosingItselfLeavesNoFrame() {
    TestDatabase t;
    auto w = mainWindowFor(t.dm(), Admin);
    DummyWindow* child = w->openChild<DummyWindow>();
    QVERIFY(child);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    child->close();
    QTRY_COMPARE(w->mdiArea()->subWindowList().size(), 0);
    QVERIFY(w->openChild<DummyWindow>());
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
}

void TestMainWindow::startupWindowsOpenOnce() {
    TestDatabase t;
    TFmain1 w(t.dm());
    w.windows().set(QStringLiteral("N806"),
                    WindowRegistry::atStart(WindowRegistry::child<DummyWindow>()));
    w.openStartupWindows();
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
    QVERIFY(qobject_cast<DummyWindow*>(w.mdiArea()->subWindowList().first()->widget()));
    // From the menu it is brought back like any child window.
    w.openWindow(QStringLiteral("N806"));
    QCOMPARE(w.mdiArea()->subWindowList().size(), 1);
}

void TestMainWindow::exitQuestions_data() {
    QTest::addColumn<QList<Messages::Answer>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("backup");
    const QString sure = QStringLiteral("确定要退出本系统吗？");
    const QString backup = QStringLiteral("退出时需要备份数据吗？");
    QTest::newRow("cancel keeps the program running")
        << QList<Messages::Answer>{Messages::Answer::Cancel} << QStringList{sure} << false << false;
    QTest::newRow("ok, no backup")
        << QList<Messages::Answer>{Messages::Answer::Ok, Messages::Answer::No}
        << QStringList{sure, backup} << true << false;
    QTest::newRow("ok, backup first")
        << QList<Messages::Answer>{Messages::Answer::Ok, Messages::Answer::Yes}
        << QStringList{sure, backup} << true << true;
}

void TestMainWindow::exitQuestions() {
    QFETCH(QList<Messages::Answer>, answers);
    QFETCH(QStringList, questions);
    QFETCH(bool, closed);
    QFETCH(bool, backup);

    TestDatabase t;
    auto w = mainWindowFor(t.dm(), Admin);
    bool backedUp = false;
    // N105 is the backup item; replacing it with a command lets the test see whether exit ran it.
    w->windows().set(QStringLiteral("N105"),
                     WindowRegistry::command([&](WindowContext&) { backedUp = true; }));
    MessageRecorder rec;
    // Answers are taken in the order the questions are asked: first the exit question, then the
    // backup question.
    for (auto a : answers)
        rec.answers.enqueue(a);

    w->menuAction(QStringLiteral("N10"))->trigger();

    QCOMPARE(rec.texts(), questions);
    for (const Messages::Box& box : rec.boxes) {
        QCOMPARE(box.caption, QStringLiteral("提示"));
        QCOMPARE(box.icon, Messages::Icon::Question);
    }
    // Only the first question offers OK and Cancel; the rows answer the second with Yes or No.
    QCOMPARE(rec.boxes.first().buttons, Messages::Buttons::OkCancel);
    QCOMPARE(w->isVisible(), !closed);
    QCOMPARE(backedUp, backup);
    // The file was let go before the first question.
    QVERIFY(!t.db().isOpen());
    if (!closed) {
        // The next dataset that opens reconnects.
        t.dm().AQsp1->open(SqlText(QStringLiteral("select * from sp")));
        QVERIFY(t.db().isOpen());
        QCOMPARE(t.db().scalar(QStringLiteral("select yhmc from yhsz")).toString(), Admin);
    }
}

void TestMainWindow::birthdaysAcrossYearEnd() {
    // The clock is fixed at 2010-12-31, so the five-day window wraps the year end.
    TestDatabase t(QDateTime(QDate(2010, 12, 31), QTime(9, 0)));
    addMember(t.db(), QStringLiteral("A1231"), QStringLiteral("19801231"));
    addMember(t.db(), QStringLiteral("B0101"), QStringLiteral("19800101"));
    addMember(t.db(), QStringLiteral("C0102"), QStringLiteral("19990102"));
    addMember(t.db(), QStringLiteral("D0103"), QStringLiteral("19800103"));
    addMember(t.db(), QStringLiteral("E0104"), QStringLiteral("19800104"));
    addMember(t.db(), QStringLiteral("F0105"), QStringLiteral("19800105"));
    addMember(t.db(), QStringLiteral("G1230"), QStringLiteral("19801230"));
    // Only month and day count: C0102 is born 1999 and still matches. G1230 falls one day before
    // the window and H0131 far outside it.
    addMember(t.db(), QStringLiteral("H0131"), QStringLiteral("19800131"));

    // Today and the four days after it: 31 December to 4 January.
    QVERIFY(TFmain1::openBirthdays(t.dm(), Clock::today()));
    QCOMPARE(cards(*t.dm().AQkh1), (QStringList{"A1231", "B0101", "C0102", "D0103", "E0104"}));

    // From 5 January the window runs to 9 January, so only F0105 matches.
    QVERIFY(TFmain1::openBirthdays(t.dm(), QDate(2011, 1, 5)));
    QCOMPARE(cards(*t.dm().AQkh1), QStringList{"F0105"});
    // From 6 January to 10 January no member matches, and openBirthdays returns false when nothing
    // is found.
    QVERIFY(!TFmain1::openBirthdays(t.dm(), QDate(2011, 1, 6)));
}

void TestMainWindow::birthdayHookRunsOnFirstShowOnly_data() {
    QTest::addColumn<QString>("birth");
    QTest::addColumn<int>("reminders");
    // Counting today as the first day, 8 May is the last day of the five-day window and 9 May is
    // just past it.
    QTest::newRow("birthday in four days") << QStringLiteral("19700508") << 1;
    QTest::newRow("birthday in five days") << QStringLiteral("19700509") << 0;
}

void TestMainWindow::birthdayHookRunsOnFirstShowOnly() {
    QFETCH(QString, birth);
    QFETCH(int, reminders);
    TestDatabase t; // today 2010-05-04
    addMember(t.db(), QStringLiteral("K1"), birth);
    t.dm().AQyhsz1->open(SqlText({QStringLiteral("select * from yhsz where yhmc=?")}, {Admin}));
    TFmain1 w(t.dm());
    int shown = 0;
    // The reminder window is replaced by a counter, so the test sees how often the hook runs.
    w.windows().set(QStringLiteral("TFtixing1"),
                    WindowRegistry::command([&](WindowContext&) { ++shown; }));
    w.show();
    // The second show must not run the birthday check again.
    w.hide();
    w.show();
    QCOMPARE(shown, reminders);
}

void TestMainWindow::clock() {
    TestDatabase t(QDateTime(QDate(2010, 5, 4), QTime(9, 5, 7)));
    QCOMPARE(TFmain1::clockText(Clock::now()),
             QStringLiteral("现在时刻：2010年05月04日 星期二 09时05分07秒"));
    QCOMPARE(TFmain1::clockText(QDateTime(QDate(2011, 1, 2), QTime(23, 59, 59))),
             QStringLiteral("现在时刻：2011年01月02日 星期日 23时59分59秒"));

    TFmain1 w(t.dm());
    auto* panel = w.findChild<QLabel*>(QStringLiteral("StatusPanel1"));
    // The panel stays empty until the clock timer first fires; the check then waits up to three
    // seconds for the current time.
    QVERIFY(panel->text().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(panel->text(), TFmain1::clockText(Clock::now()), 3000);
}

void TestMainWindow::aboutBoxCloses_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("确定") << false;
    QTest::newRow("Esc") << true;
}

void TestMainWindow::aboutBoxCloses() {
    QFETCH(bool, escape);
    TFgy1 box;
    QCOMPARE(box.windowTitle(), QStringLiteral("关于本软件"));
    const QString texts = box.findChild<QLabel*>(QStringLiteral("Label2"))->text();
    // The label text must start with the version line and contain no placeholder address, link or
    // mail text.
    QVERIFY(texts.startsWith(QStringLiteral("版本 1.0\n")));
    for (const char* placeholder : {"example", "http", "@"})
        QVERIFY2(!texts.contains(QLatin1String(placeholder)), placeholder);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    auto* ok = box.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    QCOMPARE(ok->text(), QStringLiteral("确定"));
    // Both Escape and the 确定 button must hide the box.
    if (escape)
        QTest::keyClick(&box, Qt::Key_Escape);
    else
        QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!box.isVisible());
}

void TestMainWindow::helpItemsNameWhatTheyCannotOpen_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("setup");
    QTest::newRow("计算器, none installed") << QStringLiteral("N801") << QStringLiteral("none");
    QTest::newRow("计算器 that does not start")
        << QStringLiteral("N801") << QStringLiteral("broken");
    QTest::newRow("操作说明 missing") << QStringLiteral("N804") << QStringLiteral("missing");
    // The offscreen platform opens no documents: as a desktop without a browser.
    QTest::newRow("常见问题 without a program for it")
        << QStringLiteral("N805") << QStringLiteral("file");
}

// With no program to open them, the help items say which file or program they could not open.
void TestMainWindow::helpItemsNameWhatTheyCannotOpen() {
    QFETCH(QString, item);
    QFETCH(QString, setup);
    TestDatabase t;
    MessageRecorder rec;
    auto w = mainWindowFor(t.dm(), Admin);
    QTemporaryDir bin;
    const QByteArray path = qgetenv("PATH");
    // PATH points only to an empty temporary directory, so no calculator can be found; the scope
    // guard restores PATH even when a check returns early.
    qputenv("PATH", QFile::encodeName(bin.path()));
    auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
    const QString calculator = bin.filePath(QStringLiteral("galculator"));
    // In the broken case a galculator file marked executable is placed on PATH, but its
    // interpreter does not exist, so it is found yet fails to start.
    if (setup == QLatin1String("broken")) {
        QFile f(calculator);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/no/such/interpreter\n");
        f.close();
        f.setPermissions(f.permissions() | QFile::ExeOwner | QFile::ExeUser);
    }
    // The help files are looked for beside the test binary: N804 opens the html manual, the other
    // items the txt file.
    const QString file =
        QDir(QCoreApplication::applicationDirPath())
            .filePath(item == QLatin1String("N804") ? QStringLiteral("zur操作说明书.html")
                                                    : QStringLiteral("zur功能问答.txt"));
    // placed is only set when the test creates the file itself, so the guard deletes only a file
    // it made and leaves an existing one alone.
    std::optional<QFile> placed;
    auto removeFile = qScopeGuard([&] {
        if (placed)
            placed->remove();
    });
    if (setup == QLatin1String("file") && !QFile::exists(file)) {
        placed.emplace(file);
        QVERIFY(placed->open(QIODevice::WriteOnly));
        placed->close();
    }
    // The missing case is only valid when no such file sits beside the binary.
    if (setup == QLatin1String("missing"))
        QVERIFY(!QFile::exists(file));

    w->menuAction(item)->trigger();
    // Each case must give exactly one warning.
    QCOMPARE(rec.boxes.size(), 1);
    QCOMPARE(rec.boxes[0].caption, QStringLiteral("警告"));
    const QString text = rec.boxes[0].text;
    if (setup == QLatin1String("none"))
        QCOMPARE(text, QStringLiteral(
                           "找不到计算器程序（gnome-calculator、kcalc、galculator、qalculate-gtk、"
                           "xcalc、mate-calc），请先安装一个桌面计算器。"));
    else if (setup == QLatin1String("broken"))
        QCOMPARE(text, QStringLiteral("打不开计算器程序：") + calculator);
    else if (setup == QLatin1String("missing"))
        QCOMPARE(text, QStringLiteral("找不到文件：") + file);
    else
        QVERIFY2(text.startsWith(QStringLiteral("打不开文件：") + file + u'\n'), qPrintable(text));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
