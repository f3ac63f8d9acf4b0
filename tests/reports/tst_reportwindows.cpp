// The sales detail, statistics and commission windows inside the main window: cost and gross
// profit only for the administrator however a list is filled, the statistics' grouping and its
// 明细, the commission window's conditions and totals.
#include "app/TFmain1.h"
#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "print/ui/TFdyPreview1.h"
#include "reports/ui/StatisticsDialog.h"
#include "reports/ui/StatisticsWindow.h"
#include "reports/ui/TFxsfx1.h"
#include "reports/ui/TFxstj2.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

// The user for whom every test here expects the cost and gross-profit columns and totals to show.
// Clerk is expected to see neither.
const QString Admin = QStringLiteral("系统管理员");
const QString Clerk = QStringLiteral("收银员");

// Inserts one posted sales line with a fixed document number, the cola name and unit, and price 0.
// Gross profit is stored as je minus cbje, so 30 and 18 store 12. The date and code are read as
// Latin-1, and the card and employee as UTF-8.
void addSale(Database& db, const char* rq, const char* txm, const char* sl, const char* je,
             const char* cbje, const char* hybm, const char* jsr) {
    db.exec(
        QStringLiteral("insert into xsfx (dh,rq,txm,ppgg,dw,sl,jg,je,cbje,maoli,hybm,hymc,jsr,bz) "
                       "values ('XS',?,?,'可乐','瓶',?,0,?,?,?,?,'',?,'')"),
        {QString::fromLatin1(rq), QString::fromLatin1(txm), QVariant::fromValue(m(sl)),
         QVariant::fromValue(m(je)), QVariant::fromValue(m(cbje)),
         QVariant::fromValue(m(je) - m(cbje)), QString::fromUtf8(hybm), QString::fromUtf8(jsr)});
}

// Sales today (2010-05-04) to member 001 and a walk-in customer, one line in April.
void addSales(Database& db) {
    // Today's two lines together give cost 18 + 6 = 24 and amount 40. Member 001 over all dates
    // has 3 + 2 = 5 units, amount 50 and cost 30. Cost over every line is 36.
    addSale(db, "2010-05-04", "A01", "3", "30", "18", "001", "王五");
    addSale(db, "2010-05-04", "A01", "1", "10", "6", "0", "王五");
    addSale(db, "2010-04-01", "A01", "2", "20", "12", "001", "赵六");
}

// Adds the user with an empty password and the 销售管理 right, then opens AQyhsz1 on that user's row.
// Only after that does it build and show the main window over the same data module.
std::unique_ptr<TFmain1> mainWindowFor(TDM1& dm, const QString& name) {
    dm.db().exec(QStringLiteral("insert into yhsz (yhmc,yhmm) values(?,'')"), {name});
    dm.db().exec(QStringLiteral("insert into quanxian (yh,qx) values(?,'销售管理')"), {name});
    dm.AQyhsz1->open(SqlText({QStringLiteral("select * from yhsz where yhmc=?")}, {name}));
    auto w = std::make_unique<TFmain1>(dm);
    w->show();
    return w;
}

// Runs a menu item by its action name and returns the first child window of type W. The result is
// null when none exists, which each caller checks.
template <class W> W* openFrom(TFmain1& main, const char* item) {
    main.menuAction(QString::fromLatin1(item))->trigger();
    return main.findChild<W*>();
}

// Takes the dataset's field index as the grid column. It is false both when the field is missing
// and when the grid hides that column.
bool columnShown(RecordListWindow& w, const char* field) {
    const int c = w.dataset().fieldIndex(QString::fromLatin1(field));
    return c >= 0 && !w.grid()->isColumnHidden(c);
}

// The titles of the columns the grid shows, in order.
QStringList titles(RecordListWindow& w) {
    // Walks the header in visual order, maps each position to its logical section and skips hidden
    // sections. A grid without a model yields an empty list.
    QStringList out;
    const QAbstractItemModel* model = w.grid()->model();
    const QHeaderView* header = w.grid()->horizontalHeader();
    for (int v = 0; model && v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            out << model->headerData(logical, Qt::Horizontal).toString();
    }
    return out;
}

QStringList panels(const RecordListWindow& w) {
    // Every status panel's text in order; totals are checked by searching this list.
    QStringList out;
    for (int i = 0; i < w.panelCount(); ++i)
        out << w.panelText(i);
    return out;
}

} // namespace

class TestReportWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void costOnlyForTheAdministrator_data();
    void costOnlyForTheAdministrator();
    void groupingFollowsTheDialog();
    void commissionWindow();
    void printGuards();
    void printsTheGroupColumnAsShown();
    void titlesBeforeTheFirstRun_data();
    void titlesBeforeTheFirstRun();
};

// One row per user, with whether the cost columns and totals are expected.
void TestReportWindows::costOnlyForTheAdministrator_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sees");
    QTest::newRow("administrator") << Admin << true;
    QTest::newRow("clerk") << Clerk << false;
}

void TestReportWindows::costOnlyForTheAdministrator() {
    QFETCH(QString, name);
    QFETCH(bool, sees);
    TestDatabase t;
    // Records the messages the windows show, so the tests can read the last one instead of facing
    // a modal box.
    MessageRecorder messages;
    addSales(t.db());
    auto main = mainWindowFor(t.dm(), name);

    // The detail list on opening: today's two lines.
    TFxsfx1* detail = openFrom<TFxsfx1>(*main, "N402");
    QVERIFY(detail);
    // The April line falls outside the opening list, leaving the two lines of 2010-05-04.
    QCOMPARE(detail->dataset().count(), 2);
    QCOMPARE(columnShown(*detail, "cbje"), sees);
    QCOMPARE(columnShown(*detail, "maoli"), sees);
    QCOMPARE(panels(*detail).contains(QStringLiteral("24")), sees); // cost total 18 + 6
    // The amount total 30 + 10 shows for every user.
    QVERIFY(panels(*detail).contains(QStringLiteral("40")));

    // The statistics grouped by member, and 明细 of member 001's row: every date.
    auto* stats = openFrom<TFxstj1>(*main, "N403");
    QVERIFY(stats);
    ListQuery::Input in;
    // The first value picks every line type; the other four conditions are left empty.
    in.values = {QStringLiteral("全部"), QString(), QString(), QString(), QString()};
    QVERIFY(stats->run(Statistics::Grouping::Party, in));
    QCOMPARE(messages.lastText(), QStringLiteral("统计完毕！"));
    // Grouping by member gives one row for card 0 and one for card 001.
    QCOMPARE(stats->dataset().count(), 2);
    QCOMPARE(columnShown(*stats, "zcb"), sees);
    QCOMPARE(columnShown(*stats, "zmaoli"), sees);
    QVERIFY(columnShown(*stats, "fenzu"));
    QCOMPARE(panels(*stats).contains(QStringLiteral("36")), sees); // cost over all dates
    // Makes member 001's row current, because 明细 reads the current row of the statistics.
    stats->dataset().setCurrentRow(
        stats->dataset().find(QStringLiteral("fenzu"), QStringLiteral("001")));
    QVERIFY(stats->runCommand(QStringLiteral("明细")));
    // 明细 refills the window opened earlier, so the same pointer now lists member 001's lines of
    // both dates.
    QCOMPARE(detail->dataset().count(), 2);
    // Rows 0 and 1 hold 3 and 2 units, in either order, so their sum must be 5.
    QCOMPARE(detail->dataset().money(QStringLiteral("sl")) +
                 detail->dataset().money(1, detail->dataset().fieldIndex("sl")),
             m("5"));
    QCOMPARE(columnShown(*detail, "cbje"), sees);
    QCOMPARE(panels(*detail).contains(QStringLiteral("30")), sees); // cost 18 + 12
    // Amount of member 001's lines: 30 + 20.
    QVERIFY(panels(*detail).contains(QStringLiteral("50")));
}

void TestReportWindows::groupingFollowsTheDialog() {
    TestDatabase t;
    MessageRecorder messages;
    addSales(t.db());
    auto main = mainWindowFor(t.dm(), Admin);
    auto* stats = openFrom<TFxstj1>(*main, "N403");
    QVERIFY(stats);
    // Before any run the group column is hidden.
    QVERIFY(!columnShown(*stats, "fenzu"));

    // The dialog: choose 员工分组统计 and run; then again with 不分组统计.
    const auto runWith = [&](Statistics::Grouping g) {
        // Answers the modal StatisticsDialog opened by 统计: it checks the wanted grouping and
        // clicks query only once the result is closed, then returns the dialog's result.
        DialogRunner::Scope scope([&](QDialog& d) {
            auto& dialog = static_cast<StatisticsDialog&>(d);
            dialog.show();
            dialog.groupingButton(g)->setChecked(true);
            // Choosing a grouping closes the result shown.
            if (!stats->dataset().isOpen())
                QTest::mouseClick(dialog.queryButton(), Qt::LeftButton);
            return dialog.result();
        });
        stats->runCommand(QStringLiteral("统计"));
    };
    runWith(Statistics::Grouping::Employee);
    QVERIFY(stats->dataset().isOpen());
    // Grouping by employee gives one row each for 王五 and 赵六, so the April line of 赵六 is counted.
    QCOMPARE(stats->dataset().count(), 2); // 王五 and 赵六
    QVERIFY(columnShown(*stats, "fenzu"));
    QCOMPARE(stats->dataset().caption(stats->dataset().fieldIndex("fenzu")),
             QStringLiteral("经办人"));
    QCOMPARE(stats->grouping(), Statistics::Grouping::Employee);

    runWith(Statistics::Grouping::None);
    // Every line is product A01, so the ungrouped run collapses to one row.
    QCOMPARE(stats->dataset().count(), 1);
    QVERIFY(!columnShown(*stats, "fenzu"));
    // 明细 of the ungrouped row filters by product only: all three lines.
    QVERIFY(stats->runCommand(QStringLiteral("明细")));
    auto* detail = main->findChild<TFxsfx1*>();
    QVERIFY(detail);
    QCOMPARE(detail->dataset().count(), 3);
}

void TestReportWindows::commissionWindow() {
    TestDatabase t;
    MessageRecorder messages;
    addSales(t.db());
    t.db().exec(
        QStringLiteral(
            "insert into sp (lb,txm,ppgg,dw,slt,jet) values ('饮料','A01','可乐','瓶',?,?)"),
        {QVariant::fromValue(m("0.5")), QVariant::fromValue(m("0.02"))});
    auto main = mainWindowFor(t.dm(), Clerk);
    // A clerk opens the commission window; its total panel starts at 0.00.
    auto* w = openFrom<TFxstj2>(*main, "N404");
    QVERIFY(w);
    QVERIFY(panels(*w).contains(QStringLiteral("0.00")));
    // The employee name narrows the rows, so 赵六's April line drops out. The checkbox is set before
    // BB1 runs the statistics.
    w->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("王五"));
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("BB1")), Qt::LeftButton);
    QCOMPARE(messages.lastText(), QStringLiteral("统计完毕！"));
    // Only 王五 is left, with both of today's lines, 3 + 1 units.
    QCOMPARE(w->dataset().count(), 1);
    // 4 units for 40.00 at 0.5 and 0.02: 2 + 0.8.
    QCOMPARE(w->dataset().money(QStringLiteral("ztc")), m("2.8"));
    QVERIFY(panels(*w).contains(QStringLiteral("2.8")));
}

void TestReportWindows::printGuards() {
    TestDatabase t;
    // No sales are added, so a run opens an empty result.
    MessageRecorder messages;
    auto main = mainWindowFor(t.dm(), Admin);
    auto* stats = openFrom<TFxstj1>(*main, "N403");
    // The command returns true even when refused; the guard shows up only as the message.
    QVERIFY(stats->runCommand(QStringLiteral("打印")));
    QCOMPARE(messages.lastText(), QStringLiteral("数据表未打开，请先统计！"));
    QVERIFY(stats->runCommand(QStringLiteral("明细")));
    QCOMPARE(messages.lastText(), QStringLiteral("数据表未打开，请先统计！"));
    ListQuery::Input in;
    in.values = {QStringLiteral("全部"), QString(), QString(), QString(), QString()};
    QVERIFY(stats->run(Statistics::Grouping::None, in));
    // Clears the run's 统计完毕 message, so the next message read must come from the print.
    messages.clear();
    QVERIFY(stats->runCommand(QStringLiteral("打印")));
    QCOMPARE(messages.lastText(), QStringLiteral("没有数据可打印，请先统计！"));
}

// The statistics form: the group column titled as the grid shows it, or printed blank.
void TestReportWindows::printsTheGroupColumnAsShown() {
    TestDatabase t;
    MessageRecorder messages;
    addSales(t.db());
    auto main = mainWindowFor(t.dm(), Admin);
    auto* stats = openFrom<TFxstj1>(*main, "N403");
    ListQuery::Input in;
    in.values = {QStringLiteral("全部"), QString(), QString(), QString(), QString()};
    Report printed;
    // Stores the report of any preview dialog and accepts every dialog, so printing runs without a
    // modal wait.
    DialogRunner::Scope scope([&](QDialog& d) {
        if (auto* preview = qobject_cast<TFdyPreview1*>(&d))
            printed = preview->document().report();
        return int(QDialog::Accepted);
    });
    QVERIFY(stats->run(Statistics::Grouping::Party, in));
    QVERIFY(stats->runCommand(QStringLiteral("打印")));
    // The column index is taken from the first print and reused after the ungrouped run, so the
    // form keeps its fenzu column either way.
    const int group = printed.form.columnIndex(QStringLiteral("fenzu"));
    QCOMPARE(printed.heading,
             t.dm().danwei().text(QStringLiteral("mcdy")) + QStringLiteral("销售统计表"));
    QCOMPARE(printed.form.columns.at(group).caption, QStringLiteral("会员卡号"));
    QVERIFY(!printed.form.columns.at(group).blank);
    QCOMPARE(printed.rows.size(), 2);
    // Quantity total 3 + 1 + 2 and amount total 30 + 10 + 20 over all dates.
    QCOMPARE(printed.totals, (QStringList{QStringLiteral("6"), QStringLiteral("60")}));

    QVERIFY(stats->run(Statistics::Grouping::None, in));
    QVERIFY(stats->runCommand(QStringLiteral("打印")));
    // Ungrouped, the group column is still on the form but printed blank.
    QVERIFY(printed.form.columns.at(group).blank);
    QCOMPARE(printed.rows.size(), 1);
}

// The slots after this point are declared in the class, so they are run like the others.
QTEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"

void TestReportWindows::titlesBeforeTheFirstRun_data() {
    // Each row lists the menu item, the user, the column titles expected on opening, and the text
    // the total panels start with.
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("total"); // the total panels on opening
    const QStringList stock{"编码", "商品名称", "单位", "数量", "金额"};
    QTest::newRow("sales, administrator")
        << "N403" << Admin << (stock + QStringList{"成本额", "毛利润"}) << "";
    QTest::newRow("sales, clerk") << "N403" << Clerk << stock << "";
    QTest::newRow("purchases") << "N406" << Admin << stock << "0";
    QTest::newRow("commission") << "N404" << Admin
                                << QStringList{"员工", "销售提成额", "金额提成额", "总提成额"}
                                << "0.00";
}

// A statistics window shows the titles of its columns, over no rows, before its first run and
// after a grouping is chosen; the total panels hold their opening texts, and a run over a period
// without sales shows 0 in each.
void TestReportWindows::titlesBeforeTheFirstRun() {
    QFETCH(QString, item);
    QFETCH(QString, name);
    QFETCH(QStringList, shown);
    QFETCH(QString, total);
    TestDatabase t;
    MessageRecorder messages;
    auto main = mainWindowFor(t.dm(), name);
    main->menuAction(item)->trigger();
    // Finds the window by its object name, chosen from the menu item.
    auto* w = main->findChild<RecordListWindow*>(item == QLatin1String("N403")   ? "TFxstj1"
                                                 : item == QLatin1String("N406") ? "TFcgtj1"
                                                                                 : "TFxstj2");
    QVERIFY(w);
    QVERIFY(!w->dataset().isOpen());
    QCOMPARE(titles(*w), shown);
    QCOMPARE(w->grid()->model()->rowCount(), 0);
    const QStringList opening = panels(*w);
    // Checks the panels at indexes 2, 4, and so on against the expected opening text.
    for (int i = 2; i < opening.size(); i += 2)
        QCOMPARE(opening[i], total);
    // Still not run: the guards say so.
    QVERIFY(w->runCommand(QStringLiteral("导出")));
    QCOMPARE(messages.lastText(), QStringLiteral("数据表未打开，请先统计！"));

    // Sales and purchase statistics are StatisticsWindow instances; choosing a grouping alone adds
    // the 经办人 title before any run. The commission window runs directly instead.
    if (auto* stats = qobject_cast<StatisticsWindow*>(w)) {
        stats->groupingChosen(Statistics::Grouping::Employee);
        QCOMPARE(titles(*w), shown + QStringList{QStringLiteral("经办人")});
        ListQuery::Input in;
        in.values = {QStringLiteral("全部"), QString(), QString(), QString(), QString()};
        QVERIFY(stats->run(Statistics::Grouping::Employee, in));
    } else {
        QVERIFY(static_cast<TFxstj2*>(w)->runStatistics());
    }
    QCOMPARE(messages.lastText(), QStringLiteral("统计完毕！"));
    QVERIFY(w->dataset().isOpen());
    // The database has no lines, so each run opens an empty result.
    QCOMPARE(w->dataset().count(), 0);
    const QStringList after = panels(*w);
    int zeros = 0;
    for (int i = 2; i < after.size(); i += 2)
        if (!after[i].isEmpty()) {
            QCOMPARE(after[i], QStringLiteral("0"));
            ++zeros;
        }
    QVERIFY(zeros >= 2);
}
