/*
 * Exercises the record-list framework. ListQuery turns query-dialog inputs into SQL lines and
 * bound values. QueryDialog sets its own defaults, handles keys and keeps its date range in order.
 * RecordListWindow, built from a ListDefinition, shows panels, totals and row colours, guards its
 * commands, and deletes, prints and closes. Most tests start from a fresh TestDatabase, whose
 * today is 2010-05-04 per the tests' comments. They use a MessageRecorder that records message
 * boxes and answers them from its queued answers. The purchases and statistics builders describe
 * the two lists the window tests share; addSupplier and addPurchase seed rows.
 */
#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/CodeBox.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "lists/ListQuery.h"
#include "lists/RowStyles.h"
#include "lists/ui/QueryDialog.h"
#include "lists/ui/RecordListWindow.h"
#include "masterdata/ui/TFghs1.h"
#include "print/ui/TFdyPreview1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QBrush>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using ListQuery::Field;

namespace {

// Sets an optional field only when its argument is non-null. QString() leaves the column unset,
// while "" sets it to empty text. A null column fails any LIKE under SQL rules, so an unset phone
// drops a supplier from a query with every box empty.
void addSupplier(Dataset& ds, const QString& name, const QString& contact = QString(),
                 const QString& phone = QString(), const QString& address = QString()) {
    ds.append();
    ds.setText(QStringLiteral("mc"), name);
    if (!contact.isNull())
        ds.setText(QStringLiteral("lxr"), contact);
    if (!phone.isNull())
        ds.setText(QStringLiteral("lxdh"), phone);
    if (!address.isNull())
        ds.setText(QStringLiteral("lxdz"), address);
    ds.post();
}

// Writes to cgfx directly through SQL, bypassing the list's dataset. Quantity and amount are
// parsed from text with Money::fromString, so decimal values such as "25.5" are written as Money
// values.
void addPurchase(Database& db, const QString& date, const QString& name, const QString& qty,
                 const QString& amount, const QString& audit) {
    db.exec(QStringLiteral("insert into cgfx (rq,ppgg,sl,je,shbj) values(?,?,?,?,?)"),
            {date, name, QVariant::fromValue(Money::fromString(qty)),
             QVariant::fromValue(Money::fromString(amount)), audit});
}

// The purchase records list as a record window: today's rows, totals of quantity and amount,
// red returns on green unaudited rows, audited rows refused by 修改.
ListDefinition purchases(TDM1& dm) {
    ListDefinition d;
    d.objectName = QStringLiteral("TFcgfx1");
    d.title = QStringLiteral("采购入库");
    d.dataset = dm.AQcgfx1;
    d.selectLine = QStringLiteral("SELECT * FROM cgfx");
    // Binds today's date, so only today's rows show until a query replaces this condition. The SQL
    // then reads "where rq=?" followed by "order by id".
    d.defaultCondition = [](SqlText& q) {
        q.add(QStringLiteral("where rq=?"), Clock::todayText());
    };
    d.columns = {{QStringLiteral("shbj")},
                 {QStringLiteral("rq")},
                 {QStringLiteral("ppgg")},
                 {QStringLiteral("sl")},
                 {QStringLiteral("je")}};
    // Red text when sl is at most zero; green background for unaudited rows. A row can get both,
    // as the unaudited return row in the colour test does.
    d.rowStyle = RowStyles::combine(RowStyles::redWhenAtMostZero(QStringLiteral("sl")),
                                    RowStyles::greenWhenUnaudited());
    d.legend = {{RowStyles::red(), QStringLiteral("数量＜0：采购退货")}};
    // The window test reads the sl total in panel 2 and the je total in panel 4, with 总计 in panel
    // 0.
    d.totals = {{QStringLiteral("sl"), QStringLiteral("数量")},
                {QStringLiteral("je"), QStringLiteral("金额")}};
    d.note = QStringLiteral("默认显示当天数据");
    // Each entry gives the action, caption and button name. The commands test shows that the
    // action, not the caption, decides what a button does.
    d.toolBar = {{ListAction::ReverseAudit, QStringLiteral("反审"), QStringLiteral("SB33")},
                 {ListAction::Add, QStringLiteral("新增"), QStringLiteral("SB44")},
                 {ListAction::Modify, QStringLiteral("修改"), QStringLiteral("SB55")},
                 {ListAction::Delete, QStringLiteral("删除"), QStringLiteral("SB66")},
                 {ListAction::Query, QStringLiteral("查询"), QStringLiteral("SB77")},
                 {ListAction::Print, QStringLiteral("打印"), QStringLiteral("SB88")},
                 {ListAction::Export, QStringLiteral("导出"), QStringLiteral("SB99")},
                 {ListAction::Close, QStringLiteral("关闭"), QStringLiteral("SB100")}};
    d.popup = {{ListAction::Delete, QStringLiteral("删除")},
               {ListAction::ReverseAudit, QStringLiteral("反审核")}};
    // With audited set, 修改 refuses a row whose shbj is 已审核 and asks for 反审 first.
    d.audited = true;
    // The choice 全部 adds no line; 进货 and 退货 add a sign condition on sl.
    d.query.fields = {
        Field::text(QStringLiteral("Edit2"), QStringLiteral("商品名称"),
                    QStringLiteral("where ppgg like ?")),
        Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("类型"),
                      {{QStringLiteral("全部"), {}},
                       {QStringLiteral("进货"), QStringLiteral("and sl>0")},
                       {QStringLiteral("退货"), QStringLiteral("and sl<0")}}),
    };
    // A default date range. The query then adds "and rq>=? and rq<=?" after the field lines.
    d.query.dateRange = ListQuery::DateRange{};
    return d;
}

// A statistics window: nothing until 统计, totals added up from the result rows.
ListDefinition statistics(TDM1& dm) {
    ListDefinition d;
    d.objectName = QStringLiteral("TFcgtj1");
    d.title = QStringLiteral("采购统计表");
    d.dataset = dm.AQcgtj1;
    d.selectLine = QStringLiteral("SELECT * FROM cgtj1");
    // The dataset stays closed until statistics run, so print and export guards ask the user to 统计
    // rather than 查询.
    d.openOnShow = false;
    d.statistics = true;
    d.totals = {{QStringLiteral("zsl")}, {QStringLiteral("zje")}};
    // Totals are summed over the result rows instead of being asked of the database.
    d.totalsFromRows = true;
    d.toolBar = {{ListAction::Print, QStringLiteral("打印")},
                 {ListAction::Export, QStringLiteral("导出")},
                 {ListAction::Close, QStringLiteral("关闭")}};
    return d;
}

} // namespace

class TestRecordList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // --- the query text ---------------------------------------------------------------------

    void conditionLines_data() {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("dateOn");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QVariantList>("binds");

        const QString sel = QStringLiteral("SELECT * FROM kh");
        // Empty non-optional text lines are still added, bound as "%%", which matches any non-null
        // value. The optional lines are left out, and 全部 adds nothing.
        QTest::newRow("every box empty: the always-present lines match anything")
            << QStringList{"", "", "", "", "全部"} << false
            << QStringList{sel, "where bm like ?", "and mc like ?"} << QVariantList{"%%", "%%"};
        // "1390" adds the optional phone line. The address " " is left out, so whitespace counts
        // as empty. The choice line follows the text lines, and the date line comes last with its
        // two bound dates.
        QTest::newRow("optional lines only when filled; choice and dates after the texts")
            << QStringList{"007", "", "1390", " ", "不可用"} << true
            << QStringList{sel,
                           "where bm like ?",
                           "and mc like ?",
                           "and lxdh like ?",
                           "and ztbj='不可用'",
                           "and kkrq>=? and kkrq<=?"}
            << QVariantList{"%007%", "%%", "%1390%", "2010-04-04", "2010-05-04"};
        // The quote and % are bound inside %…%, not written into the SQL. "5%" becomes "%5%%", so
        // a typed % still acts as a LIKE wildcard.
        QTest::newRow("typed quote and wildcard are bound values")
            << QStringList{"O'B", "5%", "", "", "全部"} << false
            << QStringList{sel, "where bm like ?", "and mc like ?"}
            << QVariantList{"%O'B%", "%5%%"};
    }

    void conditionLines() {
        QFETCH(QStringList, values);
        QFETCH(bool, dateOn);
        QFETCH(QStringList, lines);
        QFETCH(QVariantList, binds);
        ListQuery::Definition def;
        def.fields = {
            Field::text("Edit1", "卡号", "where bm like ?"),
            Field::text("Edit2", "姓名", "and mc like ?"),
            Field::text("Edit3", "电话", "and lxdh like ?", true),
            Field::text("Edit4", "地址", "and lxdz like ?", true),
            Field::choice(
                "ComboBox2", "状态",
                {{"全部", {}}, {"可用", "and ztbj='可用'"}, {"不可用", "and ztbj='不可用'"}})};
        def.dateRange = ListQuery::DateRange{QStringLiteral("and kkrq>=? and kkrq<=?")};
        // The choice box comes first in the dialog; its line still follows the text lines.
        def.fields.move(4, 0);
        values.move(4, 0);
        // Input holds the box values, the date switch and the from/to dates.
        ListQuery::Input in{values, dateOn, QDate(2010, 4, 4), QDate(2010, 5, 4)};
        SqlText q(QStringLiteral("SELECT * FROM kh"));
        ListQuery::appendConditions(q, def, in);
        QCOMPARE(q.lines(), lines);
        QCOMPARE(q.binds(), binds);
    }

    // The first field carries "where" but is optional and empty here. The next line therefore
    // takes "where" in place of "and": 库存＜0 becomes "where kcsl<0".
    void firstLineLeftOutTheNextStartsWithWhere() {
        ListQuery::Definition def;
        def.fields = {Field::text("Edit1", "电话", "where lxdh like ?", true),
                      Field::choice("ComboBox1", "库存", ListQuery::stockChoices("kcsl"))};
        SqlText q(QStringLiteral("SELECT * FROM sp"));
        ListQuery::appendConditions(q, def, {{"", "库存＜0"}, false, {}, {}});
        QCOMPARE(q.lines(), (QStringList{"SELECT * FROM sp", "where kcsl<0"}));
    }

    void supplierQueryFindsByBoundText() {
        TestDatabase t;
        MessageRecorder rec;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        addSupplier(ds, QStringLiteral("O'Brien 商行"), QStringLiteral("张三"), QStringLiteral("1"),
                    "");
        addSupplier(ds, QStringLiteral("百分百%食品"), QStringLiteral("李四"), QStringLiteral("2"),
                    "");
        addSupplier(ds, QStringLiteral("华联"), QStringLiteral("王五"), QString(),
                    ""); // no phone at all
        TFghs1 w(t.dm(), {});
        QueryDialog dialog(w.definition().query, w.definition().selectLine,
                           [&](const SqlText& q) { return w.runQuery(q); });
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
        QVERIFY(name);
        // Every box empty: every supplier whose searched fields are present.
        dialog.runQuery();
        // 华联 is missing because its phone was never set, and "lxdh like '%%'" fails on a null
        // phone.
        QCOMPARE(column(ds, "mc"), (QStringList{"O'Brien 商行", "百分百%食品"}));
        QCOMPARE(w.panelText(1), QStringLiteral("2"));
        // TFghs1's own condition lines, compared with their spacing exactly as written.
        QCOMPARE(ds.sql().lines(),
                 (QStringList{"SELECT * FROM ghs", "where mc like?", "and lxr like ?",
                              "and lxdh  like ?", "and lxdz  like ?", "order by id"}));
        // A lone quote finds only O'Brien, showing the quote is bound rather than breaking the
        // SQL.
        name->setText(QStringLiteral("'"));
        dialog.runQuery();
        QCOMPARE(column(ds, "mc"), QStringList{"O'Brien 商行"});
        // Bound as %百%食%: the typed % is a wildcard, and only 百分百%食品 contains 百 followed later by
        // 食.
        name->setText(QStringLiteral("百%食"));
        dialog.runQuery();
        QCOMPARE(column(ds, "mc"), QStringList{"百分百%食品"});
        // No box at all, so no engine error was reported by any of the three queries.
        QVERIFY(rec.boxes.isEmpty());
    }

    // --- the query dialog -------------------------------------------------------------------

    void queryDialogStartsEmptyAndKeepsTheRangeInOrder() {
        TestDatabase t; // today 2010-05-04
        ListDefinition d = purchases(t.dm());
        QueryDialog dialog(d.query, d.selectLine, {});
        dialog.show();
        auto* on = dialog.findChild<QCheckBox*>("CheckBox1");
        auto* from = dialog.findChild<QDateEdit*>("DateTimePicker1");
        auto* to = dialog.findChild<QDateEdit*>("DateTimePicker2");
        auto* type = dialog.findChild<QComboBox*>("ComboBox1");
        QVERIFY(on && from && to && type);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("按条件查询"));
        QVERIFY(!on->isChecked());
        // The range defaults to one month before today through today: 2010-04-04 to 2010-05-04.
        QCOMPARE(from->date(), QDate(2010, 4, 4));
        QCOMPARE(to->date(), QDate(2010, 5, 4));
        QCOMPARE(type->currentText(), QStringLiteral("全部"));
        QCOMPARE(QApplication::focusWidget() == dialog.findChild<QLineEdit*>("Edit2") ||
                     !QApplication::focusWidget(),
                 true);

        // A start after the end pulls the end up to it, and an end before the start pulls the
        // start down. Both happen on editingFinished, which the test emits itself after setDate.
        from->setDate(QDate(2010, 6, 1));
        Q_EMIT from->editingFinished();
        QCOMPARE(to->date(), QDate(2010, 6, 1));
        to->setDate(QDate(2010, 3, 1));
        Q_EMIT to->editingFinished();
        QCOMPARE(from->date(), QDate(2010, 3, 1));
        // A later end date leaves the start alone.
        to->setDate(QDate(2010, 3, 9));
        Q_EMIT to->editingFinished();
        QCOMPARE(from->date(), QDate(2010, 3, 1));
    }

    // Return in a box other than the last moves focus to the next box without querying. Return in
    // the last box runs the query once and accepts the dialog.
    void enterMovesOnAndPressesQueryInTheLastBox() {
        TestDatabase t;
        ListDefinition d = TFghs1::listDefinition(t.dm());
        int runs = 0;
        QueryDialog dialog(d.query, d.selectLine, [&](const SqlText&) {
            ++runs;
            return true;
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* first = dialog.findChild<QLineEdit*>("Edit1");
        auto* last = dialog.findChild<QLineEdit*>("Edit4");
        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dialog.findChild<QLineEdit*>("Edit2"));
        QCOMPARE(runs, 0);
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Return);
        QCOMPARE(runs, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // Escape rejects and hides the dialog without calling the query function.
    void closeButtonQueriesNothing() {
        TestDatabase t;
        ListDefinition d = TFghs1::listDefinition(t.dm());
        int runs = 0;
        QueryDialog dialog(d.query, d.selectLine, [&](const SqlText&) {
            ++runs;
            return true;
        });
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(runs, 0);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
    }

    // --- the window -------------------------------------------------------------------------

    void masterListShowsAllRowsAndTheirCount() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        addSupplier(ds, QStringLiteral("b"));
        addSupplier(ds, QStringLiteral("a"));
        // Closed on purpose: showing the window must reopen the dataset.
        ds.close();
        TFghs1 w(t.dm(), {});
        w.show();
        QVERIFY(ds.isOpen());
        QCOMPARE(ds.sql().lines(), (QStringList{"SELECT * FROM ghs", "order by id"}));
        QCOMPARE(w.panelText(0), QStringLiteral("记录数："));
        QCOMPARE(w.panelText(1), QStringLiteral("2"));
        QCOMPARE(w.windowTitle(), QStringLiteral("厂商资料"));
        // Tool bar in its order, grid columns as listed (the id not shown), titles centred.
        QStringList captions;
        for (QToolButton* b : w.findChildren<QToolButton*>())
            captions << b->text();
        // The supplier list adds 导入 in front of the usual commands.
        QCOMPARE(captions,
                 (QStringList{"导入", "新增", "修改", "删除", "查询", "打印", "导出", "关闭"}));
        QHeaderView* h = w.grid()->horizontalHeader();
        QCOMPARE(h->logicalIndex(0), ds.fieldIndex("mc"));
        QVERIFY(h->isSectionHidden(ds.fieldIndex("id")));
        QCOMPARE(ds.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignCenter));
        // Title clicks sort; a list with title sorting off ignores them.
        w.grid()->clickTitle(ds.fieldIndex("mc"));
        QCOMPARE(column(ds, "mc"), (QStringList{"a", "b"}));
        QCOMPARE(h->logicalIndex(0), ds.fieldIndex("mc"));
        // With title sorting off, a second click leaves the order at "mc ASC".
        w.grid()->setTitleSorting(false);
        w.grid()->clickTitle(ds.fieldIndex("mc"));
        QCOMPARE(ds.sortOrder(), QStringLiteral("mc ASC"));
    }

    void recordListShowsTodayWithTotalsAndColours() {
        TestDatabase t; // today 2010-05-04
        Database& db = t.db();
        addPurchase(db, "2010-05-04", "笔", "10", "25.5", "已审核");
        addPurchase(db, "2010-05-04", "纸", "-2", "-4", "未审核");
        addPurchase(db, "2010-05-03", "墨", "7", "70", "已审核");
        RecordListWindow w(t.dm(), {}, purchases(t.dm()));
        w.show();
        Dataset& ds = *t.dm().AQcgfx1;
        // Only today's rows. Totals: sl 10 + (−2) = 8 and je 25.5 + (−4) = 21.5; the last panel
        // holds the note.
        QCOMPARE(column(ds, "ppgg"), (QStringList{"笔", "纸"}));
        QCOMPARE(ds.sql().lines(),
                 (QStringList{"SELECT * FROM cgfx", "where rq=?", "order by id"}));
        QCOMPARE(w.panelText(0), QStringLiteral("总计"));
        QCOMPARE(w.panelText(2), QStringLiteral("8"));
        QCOMPARE(w.panelText(4), QStringLiteral("21.5"));
        QCOMPARE(w.panelText(w.panelCount() - 1), QStringLiteral("默认显示当天数据"));

        // 笔 is audited with a positive quantity, so it has no colours. 纸 has sl −2 and is 未审核, so
        // it gets red text on the green (225,255,225) background.
        const QModelIndex audited = ds.index(0, ds.fieldIndex("ppgg"));
        const QModelIndex returned = ds.index(1, ds.fieldIndex("ppgg"));
        QVERIFY(!audited.data(Qt::ForegroundRole).isValid());
        QVERIFY(!audited.data(Qt::BackgroundRole).isValid());
        QCOMPARE(returned.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(returned.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(225, 255, 225));

        // Yesterday's row only through a query with the date range.
        DialogRunner::Scope runner([](QDialog& d) {
            d.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
            d.findChild<QPushButton*>("BitBtn1")->click();
            return d.result();
        });
        w.runCommand(QStringLiteral("查询"));
        QCOMPARE(column(ds, "ppgg"), (QStringList{"笔", "纸", "墨"}));
        // With 墨 added: 8 + 7 = 15 and 21.5 + 70 = 91.5. The empty name box still adds its line
        // bound as "%%".
        QCOMPARE(w.panelText(2), QStringLiteral("15"));
        QCOMPARE(w.panelText(4), QStringLiteral("91.5"));
        QCOMPARE(ds.sql().lines(), (QStringList{"SELECT * FROM cgfx", "where ppgg like ?",
                                                "and rq>=? and rq<=?", "order by id"}));
    }

    void noRowsGivesZeroTotals() {
        TestDatabase t;
        RecordListWindow w(t.dm(), {}, purchases(t.dm()));
        w.show();
        // An empty list shows "0" in both totals, not blank panels.
        QCOMPARE(w.panelText(2), QStringLiteral("0"));
        QCOMPARE(w.panelText(4), QStringLiteral("0"));
    }

    void commandGuards_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("message");

        // Each row gives the list kind, the command, whether the dataset is closed or open but
        // empty, and the warning expected.
        const QString notOpen = QStringLiteral("数据表未打开，请先查询！");
        QTest::newRow("修改, closed") << "ghs"
                                      << "修改" << true << notOpen;
        QTest::newRow("修改, empty") << "ghs"
                                     << "修改" << false << "没有数据可修改，请先查询！";
        QTest::newRow("删除, closed") << "ghs"
                                      << "删除" << true << notOpen;
        QTest::newRow("删除, empty") << "ghs"
                                     << "删除" << false << "没有数据可删除，请先查询！";
        QTest::newRow("打印, closed") << "ghs"
                                      << "打印" << true << notOpen;
        QTest::newRow("打印, empty") << "ghs"
                                     << "打印" << false << "没有数据可打印，请先查询！";
        QTest::newRow("导出, closed") << "ghs"
                                      << "导出" << true << notOpen;
        QTest::newRow("导入, closed") << "ghs"
                                      << "导入" << true << notOpen;
        QTest::newRow("新增 of suppliers, closed") << "ghs"
                                                   << "新增" << true << notOpen;
        QTest::newRow("反审, closed") << "cgfx"
                                      << "反审" << true << notOpen;
        QTest::newRow("反审, empty") << "cgfx"
                                     << "反审" << false << "没有数据可反审，请先查询！";
        QTest::newRow("反审核 of the popup, empty")
            << "cgfx"
            << "反审核" << false << "没有数据可反审，请先查询！";
        QTest::newRow("statistics 打印, closed") << "tj"
                                                 << "打印" << true << "数据表未打开，请先统计！";
        QTest::newRow("statistics 打印, empty") << "tj"
                                                << "打印" << false << "没有数据可打印，请先统计！";
        QTest::newRow("statistics 导出, closed") << "tj"
                                                 << "导出" << true << "数据表未打开，请先统计！";
    }

    void commandGuards() {
        QFETCH(QString, window);
        QFETCH(QString, command);
        QFETCH(bool, closed);
        QFETCH(QString, message);
        TestDatabase t;
        MessageRecorder rec;
        ListDefinition d = window == "ghs"    ? TFghs1::listDefinition(t.dm())
                           : window == "cgfx" ? purchases(t.dm())
                                              : statistics(t.dm());
        // The hooks log any entry or reverse-audit call; an empty log means the guard stopped the
        // command first.
        QStringList hooks;
        d.entry = [&](RecordListWindow&, const QString& mode) { hooks << mode; };
        d.reverseAudit = [&](RecordListWindow&) { hooks << "反审"; };
        RecordListWindow w(t.dm(), {}, d);
        w.show();
        // Closed after show, or reopened on the bare select of an empty table, leaving an open
        // dataset with no rows.
        if (closed)
            d.dataset->close();
        else
            d.dataset->open(SqlText(d.selectLine));
        // The window must accept the command. Its only effect is one 警告 box with a warning icon.
        QVERIFY(w.runCommand(command));
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.boxes[0].caption, QStringLiteral("警告"));
        QCOMPARE(rec.boxes[0].icon, Messages::Icon::Warning);
        QVERIFY(hooks.isEmpty());
    }

    void modifyRefusesAuditedRowsAndOpensTheEntryForOthers() {
        TestDatabase t;
        MessageRecorder rec;
        addPurchase(t.db(), "2010-05-04", "笔", "1", "1", "已审核");
        addPurchase(t.db(), "2010-05-04", "纸", "1", "1", "未审核");
        ListDefinition d = purchases(t.dm());
        QStringList modes;
        d.entry = [&](RecordListWindow& w, const QString& mode) {
            modes << mode + ":" + w.dataset().text("ppgg");
        };
        RecordListWindow w(t.dm(), {}, d);
        w.show();
        // The current row is 笔, which is audited, so 修改 warns and never reaches the entry hook.
        w.runCommand("修改");
        QCOMPARE(rec.texts(), QStringList{"审核数据不可修改，请先反审！"});
        QVERIFY(modes.isEmpty());
        d.dataset->setCurrentRow(1);
        // Double-click on a row runs 修改.
        Q_EMIT w.grid()->rowChosen(1);
        w.runCommand("新增");
        QCOMPARE(modes, (QStringList{"修改:纸", "新增:纸"}));
        QCOMPARE(rec.boxes.size(), 1);
    }

    void commandsRunByTheirActionWhateverTheirCaption() {
        TestDatabase t;
        MessageRecorder rec;
        addPurchase(t.db(), "2010-05-04", "纸", "1", "1", "未审核");
        ListDefinition d = purchases(t.dm());
        QStringList ran;
        // An Own action runs its own handler even when captioned 新增. Modify captioned 编辑 still
        // opens the entry in mode 修改.
        d.toolBar = {{ListAction::Own,
                      QStringLiteral("新增"),
                      {},
                      {},
                      [&](RecordListWindow&) { ran << "own"; }},
                     {ListAction::Modify, QStringLiteral("编辑")},
                     {ListAction::Delete, QStringLiteral("移除")}};
        d.popup.clear();
        d.entry = [&](RecordListWindow&, const QString& mode) { ran << mode; };
        RecordListWindow w(t.dm(), {}, d);
        w.show();
        w.commandButton(QStringLiteral("新增"))->click();
        w.commandButton(QStringLiteral("编辑"))->click();
        // Double-click runs the list's 修改, whatever its label.
        Q_EMIT w.grid()->rowChosen(0);
        QCOMPARE(ran, (QStringList{"own", "修改", "修改"}));
        // The queued Cancel answers the delete question, so nothing is deleted.
        rec.answers << Messages::Answer::Cancel;
        w.commandButton(QStringLiteral("移除"))->click();
        QCOMPARE(rec.texts(), QStringList{"确定要删除么？"});
        // No button is captioned 删除 here, so running by that caption fails. Running by action
        // still finds 移除.
        QVERIFY(!w.runCommand(QStringLiteral("删除")));
        QCOMPARE(w.commandButton(ListAction::Delete), w.commandButton(QStringLiteral("移除")));
        QVERIFY(w.runCommand(ListAction::Modify));
        QCOMPARE(ran.size(), 4);

        // A list without 修改 does nothing on a double-click (no "请先统计" warning either).
        RecordListWindow stats(t.dm(), {}, statistics(t.dm()));
        stats.show();
        Q_EMIT stats.grid()->rowChosen(0);
        QCOMPARE(rec.texts().size(), 1);
    }

    void deleteAsksThenRecomputesTheTotalsFromTheRowsLeft() {
        TestDatabase t;
        MessageRecorder rec;
        addPurchase(t.db(), "2010-05-04", "笔", "10", "25.5", "已审核");
        addPurchase(t.db(), "2010-05-04", "纸", "3", "4.25", "已审核");
        RecordListWindow w(t.dm(), {}, purchases(t.dm()));
        w.show();
        Dataset& ds = *t.dm().AQcgfx1;
        ds.setCurrentRow(0);
        // The first delete is cancelled. The next, with no queued answer, goes ahead.
        rec.answers << Messages::Answer::Cancel;
        w.runCommand("删除");
        QCOMPARE(ds.count(), 2);
        QCOMPARE(rec.boxes[0].text, QStringLiteral("确定要删除么？"));
        QCOMPARE(rec.boxes[0].caption, QStringLiteral("提示"));
        QCOMPARE(rec.boxes[0].buttons, Messages::Buttons::OkCancel);
        w.runCommand("删除");
        QCOMPARE(column(ds, "ppgg"), QStringList{"纸"});
        // Totals recomputed from 纸 alone: 3 and 4.25.
        QCOMPARE(w.panelText(2), QStringLiteral("3"));
        QCOMPARE(w.panelText(4), QStringLiteral("4.25"));
        QCOMPARE(t.db().scalar("select count(*) from cgfx").toInt(), 1);
        // The last row: totals of nothing.
        w.runCommand("删除");
        QCOMPARE(w.panelText(2), QStringLiteral("0"));
        QCOMPARE(w.panelText(4), QStringLiteral("0"));
    }

    void deleteOfASupplierNamesItAndRefreshesTheCount() {
        TestDatabase t;
        MessageRecorder rec;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        addSupplier(ds, "甲厂");
        addSupplier(ds, "乙厂");
        TFghs1 w(t.dm(), {});
        w.show();
        // The first row 甲厂 is current. The prompt names a supplier, and the count panel drops to
        // 1.
        w.runCommand("删除");
        QCOMPARE(rec.texts(), QStringList{"确定要删除此厂商么？"});
        QCOMPARE(column(ds, "mc"), QStringList{"乙厂"});
        QCOMPARE(w.panelText(1), QStringLiteral("1"));
    }

    void printPreviewsTheRowsAsShown() {
        TestDatabase t;
        MessageRecorder rec;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        addSupplier(ds, "b", "张三");
        addSupplier(ds, "a", "李四");
        TFghs1 w(t.dm(), {});
        w.show();
        // Sorts to a,b so the preview must follow the shown order, not the stored one.
        w.grid()->clickTitle(ds.fieldIndex("mc"));
        Report shown;
        DialogRunner::Scope runner([&](QDialog& d) {
            if (auto* preview = qobject_cast<TFdyPreview1*>(&d))
                shown = preview->document().report();
            // Rejecting closes the preview; the report was already captured.
            return int(QDialog::Rejected);
        });
        w.runCommand("打印");
        QVERIFY(rec.boxes.isEmpty());
        QVERIFY(shown.heading.endsWith(QStringLiteral("厂商信息表")));
        QCOMPARE(shown.rows.size(), 2);
        QCOMPARE(shown.rows[0].value(0), QStringLiteral("a"));
    }

    void codeBoxShowsNoCodeWhenEmptied() {
        CodeBox box;
        // An empty box shows 无. After backspace, 无 comes back selected, so typing "12" replaces
        // it. QTRY_COMPARE lets the 无 appear after the key event returns.
        QCOMPARE(box.text(), QStringLiteral("无"));
        box.setText(QStringLiteral("6901"));
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTRY_COMPARE(box.text(), QStringLiteral("无"));
        QCOMPARE(box.selectedText(), QStringLiteral("无"));
        QTest::keyClicks(&box, "12");
        QCOMPARE(box.text(), QStringLiteral("12"));
        box.setText(QStringLiteral("  "));
        // A blank code reads as 无.
        QCOMPARE(box.code(), QStringLiteral("无"));
        box.clear();
        QTRY_COMPARE(box.text(), QStringLiteral("无"));
    }

    void closingTheWindowClosesItsDataset() {
        TestDatabase t;
        auto* w = new TFghs1(t.dm(), {});
        w->show();
        QVERIFY(t.dm().AQghs1->isOpen());
        // Escape on the grid closes the window and its dataset; the window is then deleted by
        // hand.
        QTest::keyClick(w->grid(), Qt::Key_Escape);
        QVERIFY(!t.dm().AQghs1->isOpen());
        QVERIFY(!w->isVisible());
        delete w;
    }
};

QTEST_MAIN(TestRecordList)
#include "tst_recordlist.moc"
