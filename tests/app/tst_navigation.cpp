// The navigation chart: each label clicks its menu item, a disabled item does nothing, and the
// menu item 显示业务导航图 carries a check mark while the chart exists.
#include "app/TFdaohang1.h"
#include "app/TFmain1.h"
#include "data/DM1.h"
#include "members/ui/TFduihuan1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// A stand-in for the main window: the menu items the chart clicks.
struct MenuOwner {
    QWidget widget;
    QHash<QString, QAction*> actions;
    MenuOwner() {
        // One action per link the chart declares, named after its menu item, plus N806, which
        // checkMarkFollowsTheChart watches for the chart's check mark.
        for (const TFdaohang1::Link& l : TFdaohang1::links())
            add(QString::fromLatin1(l.item));
        add(QStringLiteral("N806"));
    }
    void add(const QString& name) {
        // Each action is a child of widget, so it is freed with the MenuOwner. The chart, made
        // with widget as its parent, is handed these actions as the menu items its labels click.
        auto* a = new QAction(&widget);
        a->setObjectName(name);
        actions.insert(name, a);
    }
};

} // namespace

class TestNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void labelsClickTheirMenuItems_data();
    void labelsClickTheirMenuItems();
    void bannerDoubleClickOpensTheWebSite();
    void checkMarkFollowsTheChart();
    void inTheMainWindow_data();
    void inTheMainWindow();
};

void TestNavigation::labelsClickTheirMenuItems_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("enabled");
    for (const TFdaohang1::Link& l : TFdaohang1::links())
        QTest::newRow(l.name) << QString::fromLatin1(l.name) << QString::fromLatin1(l.item) << true;
    // Beside one enabled row per link, these two rows reuse the labels cg and dui with their items
    // disabled, so a click must fire nothing.
    QTest::newRow("采购管理 without the permission") << "cg"
                                                     << "N301" << false;
    QTest::newRow("兑换积分 without the permission") << "dui"
                                                     << "N306" << false;
}

void TestNavigation::labelsClickTheirMenuItems() {
    QFETCH(QString, label);
    QFETCH(QString, item);
    QFETCH(bool, enabled);
    MenuOwner owner;
    // The item is disabled before the chart is made, as a missing permission would leave it.
    owner.actions[item]->setEnabled(enabled);
    QSignalSpy fired(owner.actions[item], &QAction::triggered);
    TFdaohang1 chart(&owner.widget);
    chart.show();
    auto* link = chart.findChild<QLabel*>(label);
    QVERIFY(link);
    // The label is only visible because the chart was shown first; findChild alone would also find
    // a hidden label.
    QVERIFY(link->isVisible());
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(link, Qt::LeftButton);
    // A disabled QAction emits no triggered, so the spy counts 0 rather than 1.
    QCOMPARE(fired.count(), enabled ? 1 : 0);
    // No other item was clicked.
    for (auto it = owner.actions.cbegin(); it != owner.actions.cend(); ++it)
        if (it.key() != item && it.key() != QLatin1String("N806"))
            QVERIFY(!it.value()->isChecked());
}

void TestNavigation::bannerDoubleClickOpensTheWebSite() {
    MenuOwner owner;
    QSignalSpy fired(owner.actions[QStringLiteral("N809")], &QAction::triggered);
    TFdaohang1 chart(&owner.widget);
    chart.show();
    QWidget* banner = chart.findChild<QWidget*>(QStringLiteral("Image1"));
    QVERIFY(banner);
    QCOMPARE(banner->toolTip(), QStringLiteral("双点图片，打开官方网站"));
    // A double click, not a single one, is what must open the site item.
    QTest::mouseDClick(banner, Qt::LeftButton);
    QCOMPARE(fired.count(), 1);
}

void TestNavigation::checkMarkFollowsTheChart() {
    MenuOwner owner;
    QAction* mark = owner.actions[QStringLiteral("N806")];
    QVERIFY(!mark->isChecked());
    // QPointer turns null once the chart is deleted, which is what lets the test wait for the
    // chart to free itself after close.
    QPointer<TFdaohang1> chart = new TFdaohang1(&owner.widget);
    // The mark is set while the chart is being constructed, before it is ever shown.
    QVERIFY(mark->isChecked());
    QCOMPARE(chart->windowTitle(), QStringLiteral("业务导航图"));
    QCOMPARE(chart->size(), QSize(710, 468));
    // Choosing the item again while the chart is open keeps the mark.
    mark->trigger();
    QVERIFY(mark->isChecked());
    chart->show();
    chart->close(); // the chart frees itself on close
    // QTRY_VERIFY keeps processing events, so a deferred delete after close gets the chance to
    // run.
    QTRY_VERIFY(chart.isNull());
    QVERIFY(!mark->isChecked());
    chart = new TFdaohang1(&owner.widget);
    QVERIFY(mark->isChecked());
    // The chart is deleted here, so it never outlives the MenuOwner's actions.
    delete chart.data();
}

void TestNavigation::inTheMainWindow_data() {
    QTest::addColumn<bool>("permitted");
    QTest::newRow("with 会员管理") << true;
    QTest::newRow("without 会员管理") << false;
}

// The chart as the program opens it: at start, checked in the menu, its 兑换积分 obeying the
// permission of 积分兑换赠品; closed and reopened from 显示业务导航图.
void TestNavigation::inTheMainWindow() {
    QFETCH(bool, permitted);
    TestDatabase t;
    MessageRecorder messages;
    const QString name = QStringLiteral("店员");
    // The user has an empty password; the 会员管理 row is added only in the permitted case.
    t.db().exec(QStringLiteral("insert into yhsz (yhmc,yhmm) values(?,'')"), {name});
    if (permitted)
        t.db().exec(QStringLiteral("insert into quanxian (yh,qx) values(?,'会员管理')"), {name});
    // The yhsz dataset is opened on this one user's row before TFmain1 is built from the data
    // module.
    t.dm().AQyhsz1->open(SqlText({QStringLiteral("select * from yhsz where yhmc=?")}, {name}));
    TFmain1 main(t.dm());
    // This is the call that makes the chart at start, so the chart can be found before any menu
    // item is used.
    main.openStartupWindows();
    main.show();
    QPointer<TFdaohang1> chart = main.findChild<TFdaohang1*>();
    QVERIFY(chart);
    QAction* mark = main.menuAction(QStringLiteral("N806"));
    QVERIFY(mark->isChecked());

    QTest::mouseClick(chart->findChild<QLabel*>(QStringLiteral("dui")), Qt::LeftButton);
    // The dui label opens TFduihuan1 only when the user holds 会员管理.
    QCOMPARE(main.findChild<TFduihuan1*>() != nullptr, permitted);

    chart->close();
    QTRY_VERIFY(chart.isNull());
    QVERIFY(!mark->isChecked());
    // With the chart gone, triggering 显示业务导航图 makes a new chart and sets the mark again.
    mark->trigger();
    QVERIFY(main.findChild<TFdaohang1*>());
    QVERIFY(mark->isChecked());
}

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
