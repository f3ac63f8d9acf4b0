/*
 * Exercises the finance list windows and their entry, picker and query dialogs against a
 * TestDatabase, checking totals, row colours, messages and stored amounts. Each test seeds tables
 * with SQL, builds a window on the database's TDM1 and issues commands through runCommand. Any
 * dialog a command opens is handed to the lambda of a DialogRunner::Scope, which fills boxes,
 * clicks buttons and records what it sees into a list compared once the scope ends.
 * MessageRecorder collects message-box texts while it lives. Stored amounts are scaled by 10000 in
 * the seeded data, so 1000000 appears as 100 in a total.
 */
#include "core/Clock.h"
#include "core/OperatorSession.h"
#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NumberBox.h"
#include "finance/ui/BillPicker.h"
#include "finance/ui/FinanceUi.h"
#include "finance/ui/LedgerEntryDialog.h"
#include "finance/ui/SettlementDialog.h"
#include "finance/ui/TFfkfx1.h"
#include "finance/ui/TFskfx1.h"
#include "finance/ui/TFszfx1.h"
#include "finance/ui/TFszxm1.h"
#include "finance/ui/TFtjszfx1.h"
#include "finance/ui/TFyffx1.h"
#include "finance/ui/TFysfx1.h"
#include "lists/ui/QueryDialog.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QBrush>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// One operator session, shared by every window built in these tests.
const OperatorSession session;

// Looks a control up by object name. A missing name stops the run with qFatal naming both control
// and window, so a renamed control is reported at once instead of crashing later on a null
// pointer.
template <typename T = QLineEdit> T* box(QWidget& w, const char* name) {
    auto* b = w.findChild<T*>(QString::fromLatin1(name));
    if (!b)
        qFatal("no control %s in %s", name, qPrintable(w.objectName()));
    return b;
}

// Clicks any button type by name, going through box so a missing button is fatal.
void click(QWidget& w, const char* name) { box<QAbstractButton>(w, name)->click(); }

void exec(Database& db, const QString& sql) { db.exec(sql); }

// Colour of the foreground brush in column 0; a row with no ForegroundRole yields the default
// colour of an empty brush.
QColor textColour(const Dataset& ds, int row) {
    return ds.data(ds.index(row, 0), Qt::ForegroundRole).value<QBrush>().color();
}

// Payables: one of yesterday, a refund due, and one of today.
void seedPayables(Database& db) {
    // Sum of qk is 1000000 - 500000 + 300000 = 800000, the total of 80 the payables list shows;
    // the negative row is the refund.
    exec(db, QStringLiteral(
                 "insert into yffx (dh,kdrq,rq,ghs,qk,jsr,bz) values"
                 "('YF201005030001','2010-05-03','2010-05-03','东方纸业',1000000,'李会计','a'),"
                 "('YF201005030002','2010-05-03','2010-05-03','西山文具',-500000,'李会计','b'),"
                 "('YF201005040001','2010-05-04','2010-05-01','东方纸业',300000,'李会计','c')"));
}

// A bill of each side for today, a member and the people who enter them.
void seedBills(Database& db) {
    // The payables come first, so the member 8808 and receivable YS201005040001 sit beside the
    // payables bill YF201005040001 that owes 300000.
    seedPayables(db);
    exec(db, QStringLiteral("insert into kh (bm,mc) values('8808','王小明')"));
    exec(db, QStringLiteral(
                 "insert into ysfx (dh,kdrq,rq,hybm,hymc,qk,jsr) values"
                 "('YS201005040001','2010-05-04','2010-05-04','8808','王小明',700000,'小刘')"));
}

// Builds a list window by class name; any name not matched, including "TFszfx1", gives the income
// and expense list.
std::unique_ptr<RecordListWindow> financeList(const QString& name, TDM1& dm) {
    if (name == QLatin1String("TFyffx1"))
        return std::make_unique<TFyffx1>(dm, session);
    if (name == QLatin1String("TFysfx1"))
        return std::make_unique<TFysfx1>(dm, session);
    if (name == QLatin1String("TFfkfx1"))
        return std::make_unique<TFfkfx1>(dm, session);
    if (name == QLatin1String("TFskfx1"))
        return std::make_unique<TFskfx1>(dm, session);
    return std::make_unique<TFszfx1>(dm, session);
}

// "box=text" pairs into line edits and editable combo boxes, in order.
void fill(QWidget& d, const QStringList& record) {
    // Pairs are applied in order, so a box filled early can have its value changed by a later
    // box's handlers before the save.
    for (const QString& pair : record) {
        // Only the first '=' splits, so the text part may itself contain '='.
        const QString name = pair.section(u'=', 0, 0), text = pair.section(u'=', 1);
        // A combo box of that name takes precedence; otherwise the name must be a line edit, or
        // box aborts the run.
        if (auto* combo = d.findChild<QComboBox*>(name))
            combo->setCurrentText(text);
        else
            box(d, qPrintable(name))->setText(text);
    }
}

} // namespace

class TestFinanceWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function; the C locale makes totals render as "22.35" with a dot and
    // no group separators regardless of the machine's locale.
    void init() { QLocale::setDefault(QLocale::c()); }

    void payablesListShowsAllWithRedRefunds();
    void addingAPayableNumbersAndShowsToday();
    void receivableEntryLooksTheMemberUp();
    void paymentThroughTheBillPicker();
    void reverseAuditAndModifyFromTheList();
    void receivablesQueryMatchesCardOrName();
    void incomeListTotalsAndItems();
    void pickedBoxOpensItsPickerUntilFilled();
    void totalFollowsEachSaveWhileTheDialogIsOpen_data();
    void totalFollowsEachSaveWhileTheDialogIsOpen();
    void amountOutOfRangeIsSaidSo_data();
    void amountOutOfRangeIsSaidSo();
    void billNumbersShowWhole();
};

// The payables list opens on all rows, totals them in panel 2 and paints negative amounts red.
void TestFinanceWindows::payablesListShowsAllWithRedRefunds() {
    TestDatabase t;
    seedPayables(t.db());
    TFyffx1 w(t.dm(), session);
    w.show();
    Dataset& ds = *t.dm().AQyffx1;
    QCOMPARE(ds.count(), 3);
    QCOMPARE(w.panelText(0), QStringLiteral("总计"));
    // 1000000 - 500000 + 300000 = 800000, shown as 80.
    QCOMPARE(w.panelText(2), QStringLiteral("80"));
    QCOMPARE(w.panelText(w.panelCount() - 1), QStringLiteral("默认显示全部数据"));
    // Row 1 is the -500000 row, so the expected order places it second; row 0, a positive amount,
    // has no foreground colour at all.
    QCOMPARE(textColour(ds, 1), QColor(Qt::red));
    QVERIFY(!ds.data(ds.index(0, 0), Qt::ForegroundRole).isValid());
    QCOMPARE(box<QLabel>(w, "Legend")->text(),
             QStringLiteral("应付＜0：采购应退（厂商欠本店的款）"));
    QCOMPARE(w.grid()->gridColumns().at(3).caption, QStringLiteral("应付金额"));

    // 删除 asks, then recomputes the total over the rows still shown.
    MessageRecorder messages;
    // Deleting the refund leaves 1000000 + 300000 = 1300000, so the total of 130 also shows the
    // confirmation went through as a yes.
    ds.setCurrentRow(1);
    w.runCommand(QStringLiteral("删除"));
    QCOMPARE(messages.lastText(), QStringLiteral("确定要删除么？"));
    QCOMPARE(w.panelText(2), QStringLiteral("130"));
}

void TestFinanceWindows::addingAPayableNumbersAndShowsToday() {
    TestDatabase t;
    seedPayables(t.db());
    // The only employee and the only supplier, so each picker's first row is the one expected; the
    // supplier name holds an apostrophe, doubled in SQL.
    exec(t.db(), QStringLiteral("insert into yg (xm,bm) values('李会计','')"));
    exec(t.db(), QStringLiteral("insert into ghs (mc,lxdz) values('O''Brien 五金','')"));
    TFyffx1 w(t.dm(), session);
    w.show();
    MessageRecorder messages;
    QStringList shown;
    {
        // Picker dialogs accept their first row and return their own result; the only other dialog
        // is the payable entry, driven through two records and then rejected.
        DialogRunner::Scope runner([&](QDialog& d) {
            if (d.objectName() == QLatin1String("TFghs2") ||
                d.objectName() == QLatin1String("TFyg2")) {
                d.show();
                click(d, "BitBtn1"); // 选择 the first row
                return d.result();
            }
            auto& entry = static_cast<LedgerEntryDialog&>(d);
            d.show();
            // The new number follows YF201005040001, the seeded bill with the same date part.
            shown << d.windowTitle() << entry.number();
            // Enter in the empty supplier box opens the supplier picker.
            QTest::keyClick(box(d, "Edit1"), Qt::Key_Return);
            shown << box(d, "Edit1")->text();
            box<QLineEdit>(d, "Edit2")->setText(QStringLiteral("12.345"));
            // Enter in the empty employee box opens the employee picker, which fills in 李会计.
            QTest::keyClick(box(d, "Edit3"), Qt::Key_Return);
            box(d, "Edit4")->setText(QStringLiteral("首批"));
            // Enter in the remark saves.
            QTest::keyClick(box(d, "Edit4"), Qt::Key_Return);
            // After the save the number advances to 0003, the supplier box is cleared and the
            // handler keeps 李会计 for the next record.
            shown << entry.number() << box(d, "Edit1")->text() << box(d, "Edit3")->text();
            // The second: refused without an amount, then saved as a refund.
            box(d, "Edit1")->setText(QStringLiteral("东方纸业"));
            box(d, "Edit2")->setText(QStringLiteral("-"));
            // An amount of "-" counts as zero: the save is refused, the box is reset to "0" and
            // focus returns to it.
            click(d, "BitBtn1");
            shown << messages.lastText() << box(d, "Edit2")->text()
                  << (d.focusWidget() ? d.focusWidget()->objectName() : QString());
            box(d, "Edit2")->setText(QStringLiteral("-20"));
            click(d, "BitBtn1");
            return int(QDialog::Rejected);
        });
        w.runCommand(QStringLiteral("新增"));
    }
    QCOMPARE(shown,
             (QStringList{QStringLiteral("新增本店欠款"), QStringLiteral("YF201005040002"),
                          QStringLiteral("O'Brien 五金"), QStringLiteral("YF201005040003"),
                          QString(), QStringLiteral("李会计"), QStringLiteral("应付金额不可为零！"),
                          QStringLiteral("0"), QStringLiteral("Edit2")}));
    // Today's rows in number order, and their total.
    Dataset& ds = *t.dm().AQyffx1;
    QCOMPARE(ds.count(), 3);
    QCOMPARE(ds.text(0, ds.fieldIndex(QStringLiteral("dh"))), QStringLiteral("YF201005040001"));
    QCOMPARE(ds.text(2, ds.fieldIndex(QStringLiteral("dh"))), QStringLiteral("YF201005040003"));
    // Today's rows are 30 + 12.35 - 20 = 22.35; 12.345 was stored rounded to 123500.
    QCOMPARE(w.panelText(2), QStringLiteral("22.35"));
    QCOMPARE(
        t.db().scalar(QStringLiteral("select qk from yffx where dh='YF201005040002'")).toLongLong(),
        123500);
}

void TestFinanceWindows::receivableEntryLooksTheMemberUp() {
    TestDatabase t;
    exec(t.db(), QStringLiteral("insert into kh (bm,mc) values('8808','王小明')"));
    t.dm().AQysfx1->open(SqlText(QStringLiteral("SELECT * FROM ysfx")));
    // The dialog looks the member name up from the card number as it is typed, and clears it for
    // an unknown card.
    TFtjysfx1 d(t.dm());
    d.setAddMode(QStringLiteral("YS201005040001"));
    d.show();
    box(d, "Edit1")->setText(QStringLiteral("8808"));
    QCOMPARE(box(d, "Edit4")->text(), QStringLiteral("王小明"));
    box(d, "Edit1")->setText(QStringLiteral("8809"));
    QCOMPARE(box(d, "Edit4")->text(), QString());
    box(d, "Edit2")->setText(QStringLiteral("30"));
    box(d, "Edit3")->setText(QStringLiteral("李会计"));
    MessageRecorder messages;
    // Card 8809 left the name empty, so the save is refused before anything is written.
    QVERIFY(!d.save());
    QCOMPARE(messages.lastText(), QStringLiteral("会员姓名不可为空！"));
    box(d, "Edit1")->setText(QStringLiteral("8808"));
    QVERIFY(d.save());
    QCOMPARE(
        t.db().scalar(QStringLiteral("select hymc from ysfx where dh='YS201005040001'")).toString(),
        QStringLiteral("王小明"));
}

void TestFinanceWindows::paymentThroughTheBillPicker() {
    TestDatabase t;
    seedPayables(t.db());
    TFfkfx1 w(t.dm(), session);
    w.show();
    // Unlike the payables list, the payments list opens on today's rows only.
    QCOMPARE(w.panelText(w.panelCount() - 1), QStringLiteral("默认显示当天数据"));
    MessageRecorder messages;
    QStringList seen;
    {
        DialogRunner::Scope runner([&](QDialog& d) {
            // The bill picker: searching "东方" finds that supplier's two bills, and its amount
            // column is headed 欠款 rather than the list caption.
            if (d.objectName() == QLatin1String("TFxzyf1")) {
                d.show();
                box(d, "Edit1")->setText(QStringLiteral("东方"));
                QTest::keyClick(box(d, "Edit2"), Qt::Key_Return); // searches
                auto* grid = box<DatasetView>(d, "DBGrid1");
                seen << QString::number(grid->model()->rowCount())
                     << grid->model()
                            ->headerData(grid->dataset()->fieldIndex(QStringLiteral("qk")),
                                         Qt::Horizontal)
                            .toString();
                // Row 1 is the bill dated 2010-05-04 owing 300000; Enter on the grid selects it
                // and closes the picker.
                grid->dataset()->setCurrentRow(1); // YF201005040001, 30 owed
                QTest::keyClick(grid, Qt::Key_Return);
                return d.result();
            }
            d.show();
            seen << d.windowTitle();
            // Enter in the empty supplier box opens the bill picker, which fills supplier, bill
            // number and the amount owed, 30.00.
            QTest::keyClick(box(d, "Edit1"), Qt::Key_Return); // no bill yet: the picker
            seen << box(d, "Edit1")->text() << box(d, "Edit2")->text() << box(d, "Edit3")->text();
            box(d, "Edit4")->setText(QStringLiteral("30"));
            box(d, "Edit5")->setText(QStringLiteral("张出纳"));
            // Paying the full 30 clears the bill, so it disappears from yffx and the count drops
            // from 3 to 2.
            click(d, "BitBtn1");
            // The bill is gone: choosing it again shows nothing owed and is refused.
            box(d, "Edit1")->setText(QStringLiteral("东方纸业"));
            box(d, "Edit2")->setText(QStringLiteral("YF201005040001"));
            // Naming the cleared bill again shows 0 owed, and any payment against it is refused
            // with a message.
            seen << box(d, "Edit3")->text();
            box(d, "Edit4")->setText(QStringLiteral("5"));
            click(d, "BitBtn1");
            seen << messages.lastText();
            return int(QDialog::Rejected);
        });
        w.runCommand(QStringLiteral("新增"));
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("新增本店还款"), QStringLiteral("2"),
                                QStringLiteral("欠款"), QStringLiteral("东方纸业"),
                                QStringLiteral("YF201005040001"), QStringLiteral("30.00"),
                                QStringLiteral("0"), QStringLiteral("应付款为零，无须支付！")}));
    QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from yffx")).toInt(), 2);
    QCOMPARE(t.dm().AQfkfx1->count(), 1);
    // The payables list's title of the amount is back.
    Dataset& yffx = *t.dm().AQyffx1;
    // The picker relabelled the shared payables dataset's amount column; after it closes the list
    // caption is restored.
    QCOMPARE(yffx.caption(yffx.fieldIndex(QStringLiteral("qk"))), QStringLiteral("应付金额"));
    QCOMPARE(w.panelText(2), QStringLiteral("30"));
}

void TestFinanceWindows::reverseAuditAndModifyFromTheList() {
    TestDatabase t;
    // The open receivable 0007 owes 70; the audited receipt of 30 refers to bill 0002, which has
    // no receivable row.
    exec(t.db(), QStringLiteral(
                     "insert into ysfx (dh,kdrq,rq,hybm,hymc,qk,jsr) values"
                     "('XS201005030007','2010-05-03','2010-05-03','8808','王小明',700000,'小刘')"));
    exec(t.db(),
         QStringLiteral(
             "insert into skfx (rq,dh,hybm,hymc,je,jsr,bz,shbj) values"
             "('2010-05-04','XS201005030002','8808','王小明',300000,'张出纳','x','已审核')"));
    TFskfx1 w(t.dm(), session);
    w.show();
    Dataset& ds = *t.dm().AQskfx1;
    QCOMPARE(ds.count(), 1);
    MessageRecorder messages;
    // An audited receipt cannot be modified until it is reversed.
    w.runCommand(QStringLiteral("修改"));
    QCOMPARE(messages.lastText(), QStringLiteral("审核数据不可修改，请先反审！"));

    // 反审 of a receipt whose receivable was paid off re-creates it.
    w.runCommand(QStringLiteral("反审核"));
    // The first recorded text is the refusal above, so exactly one confirmation follows; its
    // answer is taken as yes since the state changes.
    QCOMPARE(messages.texts().mid(1), QStringList{QStringLiteral("确定要反审么？")});
    QCOMPARE(ds.text(QStringLiteral("shbj")), QStringLiteral("未审核"));
    // Unaudited rows get a light green background.
    QCOMPARE(ds.data(ds.index(0, 0), Qt::BackgroundRole).value<QBrush>().color(),
             QColor(225, 255, 225));
    // Reversing recreates the paid-off receivable 0002 with the receipt's 300000 owed again.
    QCOMPARE(
        t.db().scalar(QStringLiteral("select qk from ysfx where dh='XS201005030002'")).toLongLong(),
        300000);
    // Both command names reach the reversal, and a second reversal only reports that it is already
    // done.
    w.runCommand(QStringLiteral("反审"));
    QCOMPARE(messages.lastText(), QStringLiteral("数据已经反审！"));

    // Now editable: put it on the other bill.
    {
        DialogRunner::Scope runner([&](QDialog& d) {
            auto& dialog = static_cast<SettlementDialog&>(d);
            d.show();
            box(d, "Edit2")->setText(QStringLiteral("XS201005030007"));
            // Moving the receipt to bill 0007 with 100: 700000 - 1000000 leaves -300000, and
            // saving audits it again.
            box(d, "Edit4")->setText(QStringLiteral("100"));
            dialog.save();
            return d.result();
        });
        w.runCommand(QStringLiteral("修改"));
    }
    QCOMPARE(ds.text(QStringLiteral("shbj")), QStringLiteral("已审核"));
    QCOMPARE(
        t.db().scalar(QStringLiteral("select qk from ysfx where dh='XS201005030007'")).toLongLong(),
        -300000);
    QCOMPARE(w.panelText(2), QStringLiteral("100"));
}

void TestFinanceWindows::receivablesQueryMatchesCardOrName() {
    TestDatabase t;
    exec(t.db(), QStringLiteral("insert into ysfx (dh,hybm,hymc,qk) values"
                                "('a','8808','O''Neil',10000),('b','1234','张8808',20000),"
                                "('c','5555','李四',40000)"));
    TFysfx1 w(t.dm(), session);
    w.show();
    // 10000 + 20000 + 40000 = 70000, shown as 7.
    QCOMPARE(w.panelText(2), QStringLiteral("7"));
    {
        DialogRunner::Scope runner([&](QDialog& d) {
            d.show();
            // "8808" matches row a by card and row b by the digits in its name, but not row c;
            // their total is 10000 + 20000, shown as 3.
            QTest::keyClicks(box(d, "Edit1"), QStringLiteral("8808"));
            QTest::keyClick(box(d, "Edit1"), Qt::Key_Return);
            return d.result();
        });
        w.runCommand(QStringLiteral("查询"));
    }
    QCOMPARE(t.dm().AQysfx1->count(), 2);
    QCOMPARE(w.panelText(2), QStringLiteral("3"));
}

void TestFinanceWindows::incomeListTotalsAndItems() {
    TestDatabase t;
    exec(t.db(), QStringLiteral("insert into szfx (rq,lb,xm,se,ze,jsr) values"
                                "('2010-05-04','收入','废品',500000,0,'李'),"
                                "('2010-05-03','支出','水费',0,100000,'李')"));
    TFszfx1 w(t.dm(), session);
    w.show();
    MessageRecorder messages;
    QStringList seen;
    {
        DialogRunner::Scope runner([&](QDialog& d) {
            // The item picker: choosing 房租 by its xm value and pressing the button named xuan
            // returns it to the entry dialog.
            if (d.objectName() == QLatin1String("TFszxm1")) {
                d.show();
                auto* grid = box<DatasetView>(d, "DBGrid1");
                const int row = grid->dataset()->find(QStringLiteral("xm"), QStringLiteral("房租"));
                grid->dataset()->setCurrentRow(row);
                click(d, "xuan");
                return d.result();
            }
            d.show();
            // A new entry starts in the 支出 category.
            seen << box<QComboBox>(d, "ComboBox1")->currentText();
            box(d, "Edit1")->setText(QStringLiteral("李会计"));
            box<QComboBox>(d, "ComboBox1")->setCurrentText(QStringLiteral("收入"));
            QTest::keyClick(box(d, "Edit2"), Qt::Key_Return); // empty: the item list
            // The item's category is not carried over.
            seen << box(d, "Edit2")->text() << box<QComboBox>(d, "ComboBox1")->currentText();
            box<QComboBox>(d, "ComboBox1")->setCurrentText(QStringLiteral("支出"));
            box(d, "Edit3")->setText(QStringLiteral("120"));
            // Saved as an expense of 120 after the category was changed back.
            click(d, "BitBtn1");
            return int(QDialog::Rejected);
        });
        w.runCommand(QStringLiteral("新增"));
    }
    QCOMPARE(seen,
             (QStringList{QStringLiteral("支出"), QStringLiteral("房租"), QStringLiteral("收入")}));
    Dataset& ds = *t.dm().AQszfx1;
    // Only the 2010-05-04 income and the new expense are listed; the 2010-05-03 water bill is
    // counted in neither the rows nor the totals.
    QCOMPARE(ds.count(), 2);
    // Row 1 is the expense, shown red with an income of 0.00.
    QCOMPARE(textColour(ds, 1), QColor(Qt::red));
    QCOMPARE(ds.text(1, ds.fieldIndex(QStringLiteral("se"))), QStringLiteral("0.00"));
    // Income 50, expense 120, balance 50 - 120 = -70 across panels 2, 4 and 6.
    QCOMPARE((QStringList{w.panelText(2), w.panelText(4), w.panelText(6)}),
             (QStringList{QStringLiteral("50"), QStringLiteral("120"), QStringLiteral("-70")}));

    // The new-item dialog: the same name is refused under one category only.
    TFtjszxm1 items(t.dm());
    items.show();
    box(items, "Edit1")->setText(QStringLiteral("房租"));
    box<QComboBox>(items, "ComboBox1")->setCurrentText(QStringLiteral("支出"));
    // 房租 already exists under 支出, since the picker found it there.
    QVERIFY(!items.save());
    QCOMPARE(messages.lastText(), QStringLiteral("项目不可重复！"));
    box<QComboBox>(items, "ComboBox1")->setCurrentText(QStringLiteral("收入"));
    QVERIFY(items.save());
    // A successful save clears the name box for the next item, keeping the dialog open.
    QCOMPARE(box(items, "Edit1")->text(), QString());
}

// Enter in a picked box holding only spaces opens the picker and stays; once filled it moves on.
// A double-click always opens the picker.
void TestFinanceWindows::pickedBoxOpensItsPickerUntilFilled() {
    QDialog d;
    // A picked box and a plain line edit after it, so moving on shows up as focus on the second
    // box.
    auto* picked = FinanceUi::pickedBox(QStringLiteral("Edit1"), &d);
    auto* next = new QLineEdit(&d);
    auto* layout = new QVBoxLayout(&d);
    layout->addWidget(picked);
    layout->addWidget(next);
    int opened = 0;
    FinanceUi::pickOrMoveOn(picked, [&] { ++opened; });
    d.show();

    picked->setText(QStringLiteral("  "));
    picked->setFocus();
    QTest::keyClick(picked, Qt::Key_Return);
    QCOMPARE(opened, 1);
    // Text of only spaces counts as empty: the picker opens and focus stays put.
    QCOMPARE(d.focusWidget(), picked);
    QTest::mouseDClick(picked, Qt::LeftButton);
    QCOMPARE(opened, 2);

    picked->setText(QStringLiteral("李会计"));
    QTest::keyClick(picked, Qt::Key_Return);
    QCOMPARE(opened, 2);
    // Filled text moves focus to the next box without opening the picker.
    QCOMPARE(d.focusWidget(), next);
    QTest::mouseDClick(picked, Qt::LeftButton);
    QCOMPARE(opened, 3);
}

// Each save of an entry dialog that stays open for the next record moves the list's total at
// once, not only when the dialog closes.
void TestFinanceWindows::totalFollowsEachSaveWhileTheDialogIsOpen_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("record");
    // Each row's starting total comes from seedBills: 30 owed on today's payable, 70 on the
    // receivable, and no payments, receipts or income.
    QTest::addColumn<QStringList>("totals"); // before the save, after it, after the second
    QTest::newRow("payables") << "TFyffx1"
                              << QStringList{"Edit1=东方纸业", "Edit2=12", "Edit3=李会计"}
                              << QStringList{"30", "42", "54"};
    QTest::newRow("receivables") << "TFysfx1"
                                 << QStringList{"Edit1=8808", "Edit2=7", "Edit3=李会计"}
                                 << QStringList{"70", "77", "84"};
    QTest::newRow("payments") << "TFfkfx1"
                              << QStringList{"Edit1=东方纸业", "Edit2=YF201005040001", "Edit4=5",
                                             "Edit5=张出纳"}
                              << QStringList{"0", "5", "10"};
    QTest::newRow("receipts") << "TFskfx1"
                              << QStringList{"Edit1=8808", "Edit7=王小明", "Edit2=YS201005040001",
                                             "Edit4=3", "Edit5=张出纳"}
                              << QStringList{"0", "3", "6"};
    QTest::newRow("other income") << "TFszfx1"
                                  << QStringList{"Edit1=李会计", "ComboBox1=收入", "Edit2=废品",
                                                 "Edit3=8"}
                                  << QStringList{"0", "8", "16"};
}

void TestFinanceWindows::totalFollowsEachSaveWhileTheDialogIsOpen() {
    QFETCH(QString, list);
    QFETCH(QStringList, record);
    QFETCH(QStringList, totals);
    TestDatabase t;
    seedBills(t.db());
    auto w = financeList(list, t.dm());
    w->show();
    MessageRecorder messages;
    QStringList seen;
    {
        DialogRunner::Scope runner([&](QDialog& d) {
            d.show();
            seen << w->panelText(2);
            // The same record is saved twice; if a save closes the dialog the loop stops early and
            // the shorter list fails the comparison.
            for (int i = 0; i < 2; ++i) {
                fill(d, record);
                click(d, "BitBtn1");
                if (!d.isVisible())
                    break;
                seen << w->panelText(2);
            }
            return int(QDialog::Rejected);
        });
        w->runCommand(QStringLiteral("新增"));
    }
    // No message box may appear at all; the last text, if any, explains the failure.
    QVERIFY2(messages.boxes.isEmpty(), qPrintable(messages.lastText()));
    QCOMPARE(seen, totals);
    // The final total must also survive the dialog closing.
    QCOMPARE(w->panelText(2), totals.last());
}

// The range of a money value is one text in every amount box; nothing is saved.
void TestFinanceWindows::amountOutOfRangeIsSaidSo_data() {
    // Reuses the same lists and records; the totals column is simply not fetched.
    totalFollowsEachSaveWhileTheDialogIsOpen_data();
}

void TestFinanceWindows::amountOutOfRangeIsSaidSo() {
    QFETCH(QString, list);
    QFETCH(QStringList, record);
    TestDatabase t;
    seedBills(t.db());
    // Rows across all five finance tables, so a save into any of them would change the count.
    const QString rows = QStringLiteral(
        "select (select count(*) from yffx)+(select count(*) from ysfx)+(select count(*) from fkfx)"
        "+(select count(*) from skfx)+(select count(*) from szfx)");
    const qint64 before = t.db().scalar(rows).toLongLong();
    auto w = financeList(list, t.dm());
    w->show();
    MessageRecorder messages;
    QStringList seen;
    {
        DialogRunner::Scope runner([&](QDialog& d) {
            d.show();
            fill(d, record);
            // The first NumberBox in the dialog is taken as the amount box; its value from fill is
            // replaced through selectAll and insert, as typing would.
            NumberBox* amount = d.findChild<NumberBox*>();
            amount->setFocus();
            amount->selectAll();
            amount->insert(QStringLiteral("9000000000000000"));
            click(d, "BitBtn1");
            seen << messages.texts() << (d.focusWidget() == amount ? "amount" : "elsewhere");
            return int(QDialog::Rejected);
        });
        w->runCommand(QStringLiteral("新增"));
    }
    // Exactly one message, the range text, and focus is left on the amount box.
    QCOMPARE(seen, (QStringList{QStringLiteral("金额超出范围！"), QStringLiteral("amount")}));
    QCOMPARE(t.db().scalar(rows).toLongLong(), before);
}

// Bill numbers are shown whole in every list and in the bill picker, with rows or without.
void TestFinanceWindows::billNumbersShowWhole() {
    TestDatabase t;
    seedBills(t.db());
    for (const char* name : {"TFyffx1", "TFysfx1", "TFfkfx1", "TFskfx1"}) {
        const QString list = QString::fromLatin1(name);
        // Each list is checked with seeded rows and then with all four bill tables emptied; once
        // emptied they stay empty for the lists that follow.
        for (bool rows : {true, false}) {
            if (!rows)
                for (const char* table : {"yffx", "ysfx", "fkfx", "skfx"})
                    exec(t.db(), QStringLiteral("delete from ") + QString::fromLatin1(table));
            auto w = financeList(list, t.dm());
            // A fixed window size keeps the column width from depending on the screen.
            w->resize(1366, 700);
            w->show();
            DatasetView* grid = w->grid();
            const int dh = grid->dataset()->fieldIndex(QStringLiteral("dh"));
            QVERIFY(dh >= 0);
            // The bill column must fit a full 14-character number in both the cell font and the
            // header font, with 6 pixels to spare.
            for (const QFont& f : {grid->font(), grid->horizontalHeader()->font()}) {
                const int text =
                    QFontMetrics(f).horizontalAdvance(QStringLiteral("YS201005040001"));
                QVERIFY2(grid->columnWidth(dh) >= text + 6,
                         qPrintable(QStringLiteral("%1: %2 < %3")
                                        .arg(list)
                                        .arg(grid->columnWidth(dh))
                                        .arg(text)));
            }
        }
    }
}

// Generates main, creating the application object and running every private slot as a test, with
// each _data slot feeding its test row by row.
QTEST_MAIN(TestFinanceWindows)
#include "tst_finance_windows.moc"
