/*
 * Drives the stock windows against a seeded test database. Each test builds a window on the data
 * module with an operator session and runs its commands by name. A DialogRunner scope answers the
 * dialogs those commands open: its handler fills the boxes, saves and returns a result code.
 * Message boxes go to a MessageRecorder, so refusals are checked through lastText and questions
 * are answered from its queue. Results are checked in three places: box texts and focus inside the
 * dialog, the window's dataset and panel totals, and the stored sp row read back by stockOf.
 */
#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NumberBox.h"
#include "data/ui/WindowRegistry.h"
#include "lists/ui/QueryDialog.h"
#include "masterdata/ui/CategoryTree.h"
#include "masterdata/ui/TFcxsp1.h"
#include "masterdata/ui/TFsp2.h"
#include "print/ui/TFdyPreview1.h"
#include "stock/ui/StockLineDialog.h"
#include "stock/ui/StockTypeWindows.h"
#include "stock/ui/TFcgfx1.h"
#include "stock/ui/TFckfx1.h"
#include "stock/ui/TFkcfx1.h"
#include "stock/ui/TFrkfx1.h"
#include "stock/ui/TFxgkcfx2.h"
#include "stock/ui/TFxgkcfx3.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Finds a child line edit by its object name; findChild returns null when no child has that name.
QLineEdit* box(QWidget& w, const char* name) {
    return w.findChild<QLineEdit*>(QString::fromLatin1(name));
}

// kcje is not passed in but computed as kcsl × kcjg rounded to two places, e.g. 10 × 3 = 30.00 for
// 钢笔 and 10 × 24 = 240.00 for 可乐.
void addProduct(Database& db, const char* lb, const char* txm, const char* ppgg, const char* dw,
                const char* jj, const char* kcsl, const char* kcjg) {
    const Money sl = m(kcsl), jg = m(kcjg);
    insertRow(db, QStringLiteral("sp"),
              {{QStringLiteral("lb"), QString::fromUtf8(lb)},
               {QStringLiteral("txm"), QString::fromUtf8(txm)},
               {QStringLiteral("ppgg"), QString::fromUtf8(ppgg)},
               {QStringLiteral("dw"), QString::fromUtf8(dw)},
               {QStringLiteral("jj"), moneyValue(jj)},
               {QStringLiteral("kcsl"), QVariant::fromValue(sl)},
               {QStringLiteral("kcjg"), QVariant::fromValue(jg)},
               {QStringLiteral("kcje"), QVariant::fromValue((sl * jg).rounded(2))},
               {QStringLiteral("ztbj"), QStringLiteral("打折")}});
}

QString stockOf(Database& db, const char* ppgg) {
    const auto rows =
        db.rows(QStringLiteral("select kcsl,kcjg,kcje from sp where ppgg=? order by id"),
                {QString::fromUtf8(ppgg)});
    if (rows.isEmpty())
        return QStringLiteral("<none>");
    // The quantity uses the short form (15) while the other two always carry two decimals (3.15,
    // 47.30), which is the shape every expected string below follows.
    return QStringLiteral("%1/%2/%3")
        .arg(Money::fromRaw(rows[0][0].toLongLong()).toShortString(),
             Money::fromRaw(rows[0][1].toLongLong()).toFixed2(),
             Money::fromRaw(rows[0][2].toLongLong()).toFixed2());
}

// Types a text into a box as a person does: the box's textChanged runs for each key.
void type(QLineEdit* b, const QString& text) {
    b->setFocus();
    // With the old text selected, the first inserted character replaces it, as typing over a
    // selection does, so typing 3.456 over 2.50 leaves 3.456 rather than appending.
    b->selectAll();
    for (QChar c : text)
        b->insert(QString(c));
}

} // namespace

// Each private slot is one test; init rebuilds m_db and m_messages before every test and cleanup
// drops them, so no test sees another's rows or recorded boxes.
class tst_StockWindows : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void purchaseEntryNewModeStaysOpen();
    void purchaseEntryRefusalsFocusTheirBox();
    void purchaseListColoursReverseAuditAndModify();
    void stockInEntryTakesStockCost();
    void stockDetailHidesPricesHoweverFilled();
    void stockDetailZeroAndReplenish();
    void conversionDialog();
    void menuItemsOpenTheWindows();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MessageRecorder> m_messages;
};

void tst_StockWindows::init() {
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<MessageRecorder>();
    Database& db = m_db->db();
    // Clearing lb first leaves exactly the two categories below, which the tree nodes clicked
    // later rely on.
    db.exec(QStringLiteral("delete from lb"));
    for (const char* lb : {"文具", "饮料"})
        db.exec(QStringLiteral("insert into lb (lb) values(?)"), {QString::fromUtf8(lb)});
    // The last two products share the code 6999, which the purchase test uses to show that a
    // shared code fills no product.
    addProduct(db, "文具", "6901", "钢笔", "支", "2.5", "10", "3");
    addProduct(db, "文具", "6902", "铅笔", "盒", "1", "0", "1");
    addProduct(db, "饮料", "7001", "可乐", "箱", "20", "10", "24");
    addProduct(db, "文具", "6999", "重码甲", "个", "1", "1", "1");
    addProduct(db, "文具", "6999", "重码乙", "个", "1", "1", "1");
}

void tst_StockWindows::cleanup() {
    // The recorder goes first, giving the message backend back to whatever it replaced, then the
    // database.
    m_messages.reset();
    m_db.reset();
}

void tst_StockWindows::purchaseEntryNewModeStaysOpen() {
    TFcgfx1 list(m_db->dm(), OperatorSession{});
    list.show();
    QCOMPARE(list.panelText(5), QStringLiteral("默认显示当天数据"));
    int saves = 0;
    // The handler receives each dialog the command runs; anything other than a TFtjcg1 is rejected
    // untouched.
    DialogRunner::Scope runner([&](QDialog& dialog) {
        auto* d = qobject_cast<TFtjcg1*>(&dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        // The checks sit in a void lambda because a failing QCOMPARE or QVERIFY returns from the
        // enclosing function, which must then return void; the handler still returns its int
        // afterwards.
        [&] {
            QCOMPARE(d->windowTitle(), QStringLiteral("新增采购入库"));
            QCOMPARE(d->dateBox()->date(), QDate(2010, 5, 4));
            QCOMPARE(box(*d, "Edit9")->text(), QStringLiteral("0"));
            box(*d, "Edit1")->setText(QStringLiteral("晨光文具"));
            box(*d, "Edit2")->setText(QStringLiteral("张三"));
            // The lookup fills name, unit and the purchase price.
            type(box(*d, "Edit4"), QStringLiteral("6901"));
            QCOMPARE(box(*d, "Edit5")->text(), QStringLiteral("钢笔"));
            QCOMPARE(box(*d, "Edit6")->text(), QStringLiteral("支"));
            QCOMPARE(box(*d, "Edit7")->text(), QStringLiteral("2.50"));
            type(box(*d, "Edit7"), QStringLiteral("3.456"));
            type(box(*d, "Edit8"), QStringLiteral("-"));
            // A lone minus sign is not yet a number, so the amount stays 0.
            QCOMPARE(box(*d, "Edit9")->text(), QStringLiteral("0"));
            type(box(*d, "Edit8"), QStringLiteral("5"));
            // Typing 5 over the minus gives 3.456 × 5 = 17.28, computed from the unrounded price.
            QCOMPARE(box(*d, "Edit9")->text(), QStringLiteral("17.28"));
            QVERIFY(d->save());
            ++saves;
            // Rounded before saving, the amount recomputed from the rounded price.
            QCOMPARE(list.dataset().money(QStringLiteral("jg")), m("3.46"));
            QCOMPARE(list.dataset().money(QStringLiteral("je")), m("17.30"));
            // Ready for the next line of the same delivery.
            QVERIFY(d->isVisible());
            QCOMPARE(box(*d, "Edit1")->text(), QStringLiteral("晨光文具"));
            QCOMPARE(box(*d, "Edit2")->text(), QStringLiteral("张三"));
            QCOMPARE(box(*d, "Edit4")->text(), QString());
            QCOMPARE(box(*d, "Edit8")->text(), QStringLiteral("0"));
            QCOMPARE(d->focusWidget(), box(*d, "Edit4"));
            // Panels 2 and 4 total the one saved line: quantity 5, and amount 17.30 shown as 17.3.
            QCOMPARE(list.panelText(2), QStringLiteral("5"));
            QCOMPARE(list.panelText(4), QStringLiteral("17.3"));

            // A code two products share is not looked up: the save stops at the product.
            type(box(*d, "Edit4"), QStringLiteral("6999"));
            QCOMPARE(box(*d, "Edit5")->text(), QString());
            type(box(*d, "Edit8"), QStringLiteral("1"));
            QVERIFY(!d->save());
            QCOMPARE(m_messages->lastText(), QStringLiteral("商品不可为空！"));
        }();
        // Rejecting closes the dialog the save left open; the saved line is already stored, as the
        // checks after the command show.
        return int(QDialog::Rejected);
    });
    list.runCommand(QStringLiteral("新增"));
    QCOMPARE(saves, 1);
    // 钢笔 goes from 10/3.00/30.00 to 10 + 5 = 15 and 30.00 + 17.30 = 47.30; 47.30 / 15 = 3.153… is
    // shown as 3.15.
    QCOMPARE(stockOf(m_db->db(), "钢笔"), QStringLiteral("15/3.15/47.30"));
}

void tst_StockWindows::purchaseEntryRefusalsFocusTheirBox() {
    TFcgfx1 list(m_db->dm(), OperatorSession{});
    list.show();
    DialogRunner::Scope runner([&](QDialog& dialog) {
        auto* d = qobject_cast<TFtjcg1*>(&dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        [&] {
            // The dialog opens with focus on Edit1, and each refusal below moves focus to the box
            // its message names.
            QCOMPARE(d->focusWidget(), box(*d, "Edit1"));
            QVERIFY(!d->save());
            QCOMPARE(m_messages->lastText(), QStringLiteral("厂商不可为空！"));
            QCOMPARE(m_messages->boxes.last().caption, QStringLiteral("提示"));
            QCOMPARE(d->focusWidget(), box(*d, "Edit1"));
            box(*d, "Edit1")->setText(QStringLiteral("晨光文具"));
            QVERIFY(!d->save());
            QCOMPARE(m_messages->lastText(), QStringLiteral("经办人不可为空！"));
            QCOMPARE(d->focusWidget(), box(*d, "Edit2"));
            box(*d, "Edit2")->setText(QStringLiteral("张三"));
            type(box(*d, "Edit4"), QStringLiteral("6901"));
            // "-." is not a number; the save refuses a zero quantity and writes 0 back into the
            // box.
            box(*d, "Edit8")->setText(QStringLiteral("-."));
            QVERIFY(!d->save());
            QCOMPARE(m_messages->lastText(), QStringLiteral("数量不可为0！"));
            QCOMPARE(box(*d, "Edit8")->text(), QStringLiteral("0"));
            QCOMPARE(d->focusWidget(), box(*d, "Edit8"));
        }();
        return int(QDialog::Rejected);
    });
    list.runCommand(QStringLiteral("新增"));
    // An empty cgfx and an unchanged 钢笔 row show that none of the three refused saves touched the
    // data.
    QCOMPARE(m_db->db().scalar(QStringLiteral("select count(*) from cgfx")).toInt(), 0);
    QCOMPARE(stockOf(m_db->db(), "钢笔"), QStringLiteral("10/3.00/30.00"));
}

void tst_StockWindows::purchaseListColoursReverseAuditAndModify() {
    Database& db = m_db->db();
    // Two lines at price 2 are saved in New mode: a purchase of 5 (amount 10) and a return of -2
    // (amount -4). The window then shows both, with totals 5 - 2 = 3 and 10 - 4 = 6.
    for (const char* sl : {"5", "-2"}) {
        StockLines::Entry e;
        e.rq = QStringLiteral("2010-05-04");
        e.party = QStringLiteral("晨光文具");
        e.jsr = QStringLiteral("张三");
        e.txm = QStringLiteral("6901");
        e.ppgg = QStringLiteral("钢笔");
        e.dw = QStringLiteral("支");
        e.jg = QStringLiteral("2");
        e.sl = QString::fromLatin1(sl);
        e.je = StockLines::amountText(e.jg, e.sl);
        QVERIFY(!StockLines::save(*m_db->dm().AQcgfx1, StockLines::purchases(), e,
                                  StockLines::Mode::New));
    }
    TFcgfx1 list(m_db->dm(), OperatorSession{});
    list.show();
    Dataset& ds = list.dataset();
    QCOMPARE(ds.count(), 2);
    QCOMPARE(list.panelText(2), QStringLiteral("3"));
    QCOMPARE(list.panelText(4), QStringLiteral("6"));
    const int sl = ds.fieldIndex(QStringLiteral("sl"));
    // The return is red; the purchase is not.
    QCOMPARE(ds.data(ds.index(1, sl), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!ds.data(ds.index(0, sl), Qt::ForegroundRole).isValid());

    // 修改 an audited line is refused; 反审 asks, takes the return back out and turns it green.
    ds.setCurrentRow(1);
    list.runCommand(QStringLiteral("修改"));
    QCOMPARE(m_messages->lastText(), QStringLiteral("审核数据不可修改，请先反审！"));
    // Cancel to the confirmation leaves shbj as it was. The queue is empty after that, so any
    // question 反审核 asks gets the recorder's positive fallback.
    m_messages->answers.enqueue(Messages::Answer::Cancel);
    list.runCommand(QStringLiteral("反审"));
    QCOMPARE(m_messages->lastText(), QStringLiteral("确定要反审么？"));
    QCOMPARE(ds.text(QStringLiteral("shbj")), QStringLiteral("已审核"));
    list.runCommand(QStringLiteral("反审核"));
    QCOMPARE(ds.text(QStringLiteral("shbj")), QStringLiteral("未审核"));
    // Both saved lines put 钢笔 at 13/36.00; taking the -2 return back out gives 13 + 2 = 15 and
    // 36.00 + 4.00 = 40.00, and 40.00 / 15 = 2.666… is shown as 2.67.
    QCOMPARE(stockOf(db, "钢笔"), QStringLiteral("15/2.67/40.00"));
    // Once unaudited, the row gets a green background while its negative quantity keeps the red
    // text.
    QCOMPARE(ds.data(ds.index(1, sl), Qt::BackgroundRole).value<QColor>(), QColor(225, 255, 225));
    QCOMPARE(ds.data(ds.index(1, sl), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    list.runCommand(QStringLiteral("反审"));
    QCOMPARE(m_messages->lastText(), QStringLiteral("数据已经反审！"));

    // 修改 the unaudited line: the dialog shows it, saving audits it and applies it again.
    DialogRunner::Scope runner([&](QDialog& dialog) {
        auto* d = qobject_cast<TFtjcg1*>(&dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        [&] {
            QCOMPARE(d->windowTitle(), QStringLiteral("修改采购入库"));
            QCOMPARE(d->focusWidget(), box(*d, "Edit4"));
            QCOMPARE(box(*d, "Edit8")->text(), QStringLiteral("-2"));
            QCOMPARE(box(*d, "Edit9")->text(), QStringLiteral("-4.00"));
            box(*d, "Edit8")->setText(QStringLiteral("-1"));
            QVERIFY(d->save());
        }();
        // Here the handler passes on the dialog's own result code after the save instead of
        // rejecting.
        return d->result();
    });
    list.runCommand(QStringLiteral("修改"));
    QCOMPARE(ds.text(QStringLiteral("shbj")), QStringLiteral("已审核"));
    // The -1 line at price 2 replaces the -2 return: 15 - 1 = 14 and 40.00 - 2.00 = 38.00, and
    // 38.00 / 14 = 2.714… is shown as 2.71. Panel 2 becomes 5 - 1 = 4.
    QCOMPARE(stockOf(db, "钢笔"), QStringLiteral("14/2.71/38.00"));
    QCOMPARE(list.panelText(2), QStringLiteral("4"));

    // 查询 with the type 退货 lists the returns only.
    DialogRunner::Scope query([&](QDialog& dialog) {
        auto* q = qobject_cast<QueryDialog*>(&dialog);
        // The object name picks out this query dialog; other dialogs, including other
        // QueryDialogs, are rejected.
        if (!q || q->objectName() != QStringLiteral("TFcxcg1"))
            return int(QDialog::Rejected);
        q->show();
        q->findChild<QComboBox*>(QStringLiteral("ComboBox1"))
            ->setCurrentText(QStringLiteral("退货"));
        q->queryButton()->click();
        return q->result();
    });
    list.runCommand(QStringLiteral("查询"));
    QCOMPARE(ds.count(), 1);
    QCOMPARE(ds.money(QStringLiteral("sl")), m("-1"));
    QCOMPARE(list.panelText(2), QStringLiteral("-1"));
}

void tst_StockWindows::stockInEntryTakesStockCost() {
    TFrkfx1 list(m_db->dm(), OperatorSession{});
    list.show();
    DialogRunner::Scope runner([&](QDialog& dialog) {
        // The command first opens a value list named TFrklx1; choosing its first row lets the
        // entry dialog follow.
        if (dialog.objectName() == QStringLiteral("TFrklx1")) {
            auto* types = static_cast<ValueListDialog*>(&dialog);
            types->show();
            types->dataset().setCurrentRow(0);
            types->choose();
            return types->result();
        }
        auto* d = qobject_cast<TFtjrk1*>(&dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        [&] {
            QCOMPARE(d->windowTitle(), QStringLiteral("新增其他入库"));
            // Edit8 refuses negatives here, unlike the purchase entry, where a minus sign could be
            // typed.
            QVERIFY(!static_cast<NumberBox*>(box(*d, "Edit8"))->negativeAllowed());
            d->pickParty();
            QVERIFY(!box(*d, "Edit1")->text().isEmpty());
            box(*d, "Edit2")->setText(QStringLiteral("张三"));
            type(box(*d, "Edit4"), QStringLiteral("6901"));
            QCOMPARE(box(*d, "Edit7")->text(), QStringLiteral("3.00")); // kcjg, not jj
            type(box(*d, "Edit7"), QStringLiteral("9"));
            type(box(*d, "Edit8"), QStringLiteral("5"));
            QVERIFY(d->save());
        }();
        return int(QDialog::Rejected);
    });
    list.runCommand(QStringLiteral("新增"));
    // The typed 9 does not reach the stock: 10 + 5 = 15 at the unchanged 3.00 gives 30.00 + 15.00
    // = 45.00. Panel 4's 45 is the line's own 5 × 9.
    QCOMPARE(stockOf(m_db->db(), "钢笔"), QStringLiteral("15/3.00/45.00"));
    QCOMPARE(list.dataset().count(), 1);
    QCOMPARE(list.panelText(4), QStringLiteral("45"));
}

void tst_StockWindows::stockDetailHidesPricesHoweverFilled() {
    // With the last session argument false, the kcjg and kcje columns and panel 4 stay hidden
    // however the list is filled: all rows, a tree node or a query.
    TFkcfx1 w(m_db->dm(), OperatorSession::of(QStringLiteral("店员"), true, false));
    w.show();
    Dataset& ds = w.dataset();
    const auto hidden = [&] {
        return w.grid()->isColumnHidden(ds.fieldIndex(QStringLiteral("kcjg"))) &&
               w.grid()->isColumnHidden(ds.fieldIndex(QStringLiteral("kcje"))) &&
               w.panelText(4).isEmpty();
    };
    // All five products, with quantities 10 + 0 + 10 + 1 + 1 = 22.
    QCOMPARE(ds.count(), 5);
    QCOMPARE(w.panelText(2), QStringLiteral("22"));
    QVERIFY(hidden());
    QVERIFY(w.tree()->clickNode(QStringLiteral("饮料")));
    QCOMPARE(ds.count(), 1);
    QCOMPARE(w.panelText(2), QStringLiteral("10"));
    QVERIFY(hidden());
    // The query dialog itself does not know the operator's setting.
    DialogRunner::Scope runner([&](QDialog& dialog) {
        auto* q = qobject_cast<TFcxsp1*>(&dialog);
        if (!q)
            return int(QDialog::Rejected);
        q->show();
        box(*q, "Edit2")->setText(QStringLiteral("笔"));
        q->queryButton()->click();
        return q->result();
    });
    w.runCommand(QStringLiteral("查询"));
    // 笔 matches 钢笔 and 铅笔: two rows totalling 10 + 0 = 10.
    QCOMPARE(ds.count(), 2);
    QCOMPARE(w.panelText(2), QStringLiteral("10"));
    QVERIFY(hidden());
    w.printStock(true);
    QCOMPARE(m_messages->lastText(), QStringLiteral("库存价格未显示，不可打印！"));

    // With prices shown, panel 4 totals 30 + 0 + 240 + 1 + 1 = 272.
    TFkcfx1 priced(m_db->dm(), OperatorSession::of(QStringLiteral("店员"), false, true));
    priced.show();
    QVERIFY(!priced.grid()->isColumnHidden(ds.fieldIndex(QStringLiteral("kcje"))));
    QCOMPARE(priced.panelText(4), QStringLiteral("272"));
}

void tst_StockWindows::stockDetailZeroAndReplenish() {
    TFkcfx1 w(m_db->dm(), OperatorSession::of(QStringLiteral("店员"), false, true));
    w.show();
    Dataset& ds = w.dataset();
    // With the second session argument false, 归零 is refused.
    w.runCommand(QStringLiteral("归零"));
    QCOMPARE(m_messages->lastText(), QStringLiteral("你无权归零库存！"));

    TFkcfx1 allowed(m_db->dm(), OperatorSession::of(QStringLiteral("店员"), true, true));
    allowed.show();
    QVERIFY(allowed.tree()->clickNode(QStringLiteral("饮料")));
    // OK to the confirmation zeroes only the rows under the chosen 饮料 node. 可乐 keeps kcjg 24.00
    // with kcje 0.00, and 钢笔 stays untouched.
    m_messages->answers.enqueue(Messages::Answer::Ok);
    allowed.runCommand(QStringLiteral("归零"));
    QVERIFY(m_messages->lastText().startsWith(QStringLiteral("确定要归零本批库存么？")));
    QCOMPARE(stockOf(m_db->db(), "可乐"), QStringLiteral("0/24.00/0.00"));
    QCOMPARE(stockOf(m_db->db(), "钢笔"), QStringLiteral("10/3.00/30.00"));
    QCOMPARE(allowed.panelText(2), QStringLiteral("0"));
    QCOMPARE(allowed.panelText(4), QStringLiteral("0"));

    // 补货 on the current row; the totals follow.
    QVERIFY(allowed.tree()->clickNode(CategoryTree::rootText()));
    // Row 0 under the root node is 钢笔, as the dialog's Edit2 confirms.
    ds.setCurrentRow(0);
    DialogRunner::Scope runner([&](QDialog& dialog) {
        auto* d = qobject_cast<TFxgkcfx3*>(&dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        [&] {
            QCOMPARE(box(*d, "Edit2")->text(), QStringLiteral("钢笔"));
            QCOMPARE(d->focusWidget(), d->quantityBox());
            // Confirming before a quantity is entered is refused; pressing Return in the quantity
            // box then confirms with 5.
            QVERIFY(!d->confirm());
            QCOMPARE(m_messages->lastText(), QStringLiteral("补货数量不可为0！"));
            d->quantityBox()->setText(QStringLiteral("5"));
            QTest::keyClick(d->quantityBox(), Qt::Key_Return);
        }();
        return d->result();
    });
    allowed.runCommand(QStringLiteral("补货"));
    // 10 + 5 = 15 at the unchanged 3.00 makes 45.00. The totals become 15 + 0 + 0 + 1 + 1 = 17 and
    // 45 + 0 + 0 + 1 + 1 = 47, since 可乐 has only its init values in this test.
    QCOMPARE(stockOf(m_db->db(), "钢笔"), QStringLiteral("15/3.00/45.00"));
    QCOMPARE(allowed.panelText(2), QStringLiteral("17"));
    QCOMPARE(allowed.panelText(4), QStringLiteral("47"));
}

void tst_StockWindows::conversionDialog() {
    TFkcfx1 w(m_db->dm(), OperatorSession::of(QStringLiteral("店员"), true, false));
    w.show();
    Dataset& ds = w.dataset();
    ds.setCurrentRow(2); // 可乐 箱 10
    DialogRunner::Scope runner([&](QDialog& dialog) {
        auto* d = qobject_cast<TFxgkcfx2*>(&dialog);
        if (!d)
            return int(QDialog::Rejected);
        d->show();
        [&] {
            QCOMPARE(d->box(1)->text(), QStringLiteral("7001"));
            QCOMPARE(d->focusWidget(), d->box(5));
            type(d->box(5), QStringLiteral("7001"));
            QCOMPARE(d->box(7)->text(), QStringLiteral("箱")); // the lookup finds the source itself
            QVERIFY(!d->save());
            QCOMPARE(m_messages->lastText(), QStringLiteral("计量单位相同，不可转换！"));
            QCOMPARE(d->focusWidget(), d->box(3));
            // The target as the picker fills it: a unit with no stock row yet.
            d->box(6)->setText(QStringLiteral("可乐"));
            d->box(7)->setText(QStringLiteral("瓶"));
            // 12 in box 8 and 2 in box 9 give 12 × 2 = 24.00 in box 10.
            type(d->box(8), QStringLiteral("12"));
            type(d->box(9), QStringLiteral("2"));
            QCOMPARE(d->box(10)->text(), QStringLiteral("24.00"));
            QVERIFY(d->save());
        }();
        return int(QDialog::Accepted);
    });
    w.runCommand(QStringLiteral("换算"));
    // The source loses the 2 converted: 10 - 2 = 8 and 8 × 24.00 = 192.00. stockOf reads this row
    // because it has the older id.
    QCOMPARE(stockOf(m_db->db(), "可乐"), QStringLiteral("8/24.00/192.00"));
    // The window then lists only the new 瓶 row holding the 24 produced, and prices stay hidden
    // under this session.
    QCOMPARE(ds.count(), 1);
    QCOMPARE(ds.text(QStringLiteral("dw")), QStringLiteral("瓶"));
    QCOMPARE(w.panelText(2), QStringLiteral("24"));
    QCOMPARE(w.panelText(4), QString());
    QVERIFY(w.grid()->isColumnHidden(ds.fieldIndex(QStringLiteral("kcjg"))));
}

void tst_StockWindows::menuItemsOpenTheWindows() {
    WindowRegistry r;
    registerSubsystemWindows(r);
    QWidget main;
    const OperatorSession session = OperatorSession::of(QStringLiteral("店员"), false, false);
    WindowContext c{m_db->dm(), session, main};
    // Each menu key must give a child window whose object name and meta-object class name both
    // equal the form name.
    const QList<QPair<QString, QString>> items = {
        {"N301", "TFcgfx1"}, {"N303", "TFrkfx1"}, {"N304", "TFckfx1"}, {"N407", "TFkcfx1"}};
    for (const auto& [key, form] : items) {
        const WindowEntry* e = r.find(key);
        QVERIFY2(e && e->kind == WindowEntry::Kind::Child, qPrintable(key));
        std::unique_ptr<QWidget> w(e->make(c));
        QCOMPARE(w->objectName(), form);
        QCOMPARE(QString::fromLatin1(e->windowClass->className()), form);
    }
    // N407 opened with both session flags false reports that it shows no prices.
    std::unique_ptr<QWidget> stock(r.find(QStringLiteral("N407"))->make(c));
    QCOMPARE(static_cast<TFkcfx1*>(stock.get())->showsPrices(), false);
}

QTEST_MAIN(tst_StockWindows)
#include "tst_stockwindows.moc"
