/*
 * Drives the sales windows as a cashier would, through keys, clicks and the dialogs they open, and
 * checks what they show and what reaches the database. TFtjxsd1 is the entry window: scans add
 * lines to the shared AQxsc1 dataset, F5 loads a held order through the TFxzxs1 picker, F7 opens
 * the TFzhaoling1 checkout, F8 holds and F11 changes a line. TFxsgl1 lists the documents and TFsp3
 * picks products. A DialogRunner::Scope callback works each modal dialog and returns its result,
 * and MessageRecorder collects the messages the windows show, so nothing waits for a person.
 * Counter gives every test the same products, member and employee.
 */
#include "SalesFixture.h"

#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "print/ui/TFdyPreview1.h"
#include "sales/ui/SalesForms.h"
#include "sales/ui/TFllxsd1.h"
#include "sales/ui/TFsp3.h"
#include "sales/ui/TFtjxsd1.h"
#include "sales/ui/TFxgxsmx1.h"
#include "sales/ui/TFxsgl1.h"
#include "sales/ui/TFxzxs1.h"
#include "sales/ui/TFzhaoling1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace SalesFixture;

namespace {

OperatorSession admin() { return OperatorSession::of(QStringLiteral("系统管理员"), true, true); }

// Finds a named QLineEdit; a wrong name aborts the whole run through qFatal rather than crashing
// later on a null pointer.
QLineEdit* box(QWidget& w, const char* name) {
    auto* b = w.findChild<QLineEdit*>(QString::fromLatin1(name));
    if (!b)
        qFatal("no box %s", name);
    return b;
}

// A scanner: the digits typed into the code box, then Enter.
void scan(TFtjxsd1& w, const char* code) {
    QLineEdit* txm = box(w, "txm");
    txm->setFocus();
    QTest::keyClicks(txm, QString::fromLatin1(code));
    QTest::keyClick(txm, Qt::Key_Return);
}

// Saves a picture of the widget into SHOP_SCREENSHOTS when that variable is set, and does nothing
// otherwise.
void shot(QWidget& w, const char* name) {
    const QByteArray dir = qgetenv("SHOP_SCREENSHOTS");
    if (!dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// The data for each test: three products (the second is 不打折 and sold by the bag), member 8001 at
// rate 0.9 and employee 李四 in yg. messages keeps the texts of the messages shown while the Counter
// lives.
struct Counter {
    TestDatabase t;
    MessageRecorder messages;
    Counter() {
        addProduct(t.db(), QStringLiteral("6901234567892"), QStringLiteral("可口可乐500ml"), "3.50",
                   "2.10", "100", "1");
        addProduct(t.db(), QStringLiteral("6909876543217"), QStringLiteral("立白洗衣粉1kg"),
                   "12.50", "8.00", "20", "1", QStringLiteral("不打折"), QStringLiteral("袋"));
        addProduct(t.db(), QStringLiteral("6901111111111"), QStringLiteral("康师傅红烧牛肉面"),
                   "4.50", "3.00", "50", "1");
        addMember(t.db(), QStringLiteral("8001"), QStringLiteral("张三"), "0.9");
        t.db().exec(QStringLiteral("insert into yg (xm) values('李四')"));
    }
};

} // namespace

class TestSalesWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale::c()); }

    // A scan is digits and Enter: the line is there with the totals, and the code box is ready
    // for the next one. A return is red; holding keeps the salesperson for the next customer.
    void scanningHoldingAndTheRedReturn() {
        Counter c;
        TFtjxsd1 w(c.t.dm(), admin());
        w.show();
        QCOMPARE(box(w, "dh")->text(), QStringLiteral("XS201005040001"));
        QCOMPARE(box(w, "hymc")->text(), QStringLiteral("无卡顾客"));

        box(w, "jsr")->setText(QStringLiteral("李四"));
        // Setting the card text alone looks the member up at once and fills in the name.
        box(w, "hybm")->setText(QStringLiteral("8001")); // the card as read
        QCOMPARE(box(w, "hymc")->text(), QStringLiteral("张三"));
        scan(w, "6901234567892");
        scan(w, "6909876543217");
        scan(w, "6901111111111");
        Dataset& xsc = *c.t.dm().AQxsc1;
        QCOMPARE(xsc.count(), 3);
        QVERIFY(box(w, "txm")->text().isEmpty());
        // The member's 0.9 applies to the first and third lines, the second keeps its price as
        // 不打折, and the sum is shown without its trailing zero.
        QCOMPARE(box(w, "E2")->text(), QStringLiteral("19.7")); // 3.15 + 12.50 + 4.05
        scan(w, "404");
        QCOMPARE(c.messages.lastText(), QStringLiteral("商品不可为空！"));

        // F11 on the second line: quantity -1, a return.
        xsc.setCurrentRow(1);
        {
            // The callback works the F11 dialog: it sets the quantity to -1 and accepts with
            // BitBtn1, and its return value becomes the dialog's result.
            DialogRunner::Scope s([](QDialog& d) {
                auto* sl = d.findChild<QLineEdit*>(QStringLiteral("sl"));
                sl->setText(QStringLiteral("-1"));
                d.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
                return d.result();
            });
            QTest::keyClick(&w, Qt::Key_F11);
        }
        // -1 × 12.50 gives -12.5, the quantity cell turns red, and the total becomes 3.15 - 12.50
        // + 4.05 = -5.3.
        QCOMPARE(xsc.money(QStringLiteral("je")), m("-12.5"));
        const QVariant colour =
            xsc.data(xsc.index(1, xsc.fieldIndex(QStringLiteral("sl"))), Qt::ForegroundRole);
        QCOMPARE(colour.value<QBrush>().color(), QColor(Qt::red));
        QCOMPARE(box(w, "E2")->text(), QStringLiteral("-5.3"));
        xsc.setCurrentRow(0);
        shot(w, "entry.png");

        // F8 holds the order as 未审核 and starts the next one: number 0002, the same salesperson,
        // the walk-in customer again and no lines.
        QTest::keyClick(&w, Qt::Key_F8);
        QCOMPARE(c.t.db().scalar(QStringLiteral("select shbj from xsglz")).toString(),
                 QStringLiteral("未审核"));
        QCOMPARE(box(w, "dh")->text(), QStringLiteral("XS201005040002"));
        QCOMPARE(box(w, "jsr")->text(), QStringLiteral("李四"));
        QCOMPARE(box(w, "hymc")->text(), QStringLiteral("无卡顾客"));
        QCOMPARE(xsc.count(), 0);
        box(w, "hybm")->setText(QStringLiteral("8001"));
        scan(w, "6901234567892"); // an unsaved line of the new document

        // F5: the held order comes back in mode 修改; the unsaved line goes.
        {
            // Clearing both filter boxes before query makes the picker list the held orders, and
            // choose loads the current one, here 0001.
            DialogRunner::Scope s([](QDialog& d) {
                d.findChild<QLineEdit*>(QStringLiteral("Edit1"))->clear();
                d.findChild<QLineEdit*>(QStringLiteral("Edit2"))->clear();
                static_cast<TFxzxs1&>(d).query();
                static_cast<TFxzxs1&>(d).choose();
                return d.result();
            });
            QTest::keyClick(&w, Qt::Key_F5);
        }
        // Loading puts the window in 修改 mode with the held lines and the member; the scanned line
        // of 0002 is discarded, not kept.
        QCOMPARE(w.windowTitle(), QStringLiteral("修改销售出库单"));
        QCOMPARE(box(w, "dh")->text(), QStringLiteral("XS201005040001"));
        QCOMPARE(xsc.count(), 3);
        QCOMPARE(box(w, "hymc")->text(), QStringLiteral("张三"));
        QCOMPARE(
            count(c.t.db(), QStringLiteral("select count(*) from xsglc where dh='XS201005040002'")),
            0);
    }

    // The 9999th document of the day is the last: holding it says so and closes the window.
    void lastDocumentOfTheDay() {
        Counter c;
        c.t.db().exec(QStringLiteral(
            "insert into xsglz (dh,kdrq,shbj) values('XS201005049998','2010-05-04','未审核')"));
        // The window is made on the heap because it deletes itself when it closes, which is when
        // the QPointer turns null.
        auto* w = new TFtjxsd1(c.t.dm(), admin());
        QPointer<TFtjxsd1> alive(w);
        w->show();
        // With 9998 already used today, the window gets 9999.
        QCOMPARE(box(*w, "dh")->text(), QStringLiteral("XS201005049999"));
        box(*w, "jsr")->setText(QStringLiteral("李四"));
        scan(*w, "6901234567892");
        QTest::keyClick(w, Qt::Key_F8);
        QCOMPARE(c.messages.lastText(), QStringLiteral("每天录入不可超过9999单！"));
        // The window closes some time after the message, so QTRY_VERIFY waits for it; the single
        // yz line shows the last document was still held.
        QTRY_VERIFY(!alive);
        QCOMPARE(count(c.t.db(), QStringLiteral("select count(*) from xsglc where bj='yz'")), 1);
    }

    // F8 and F7 run the checks in checkDocument's order: salesperson, then member, then lines. F7
    // with no lines stops at the lines, while the unknown card 999 leaves no member name and stops
    // before them.
    void holdRefusesInOrder() {
        Counter c;
        TFtjxsd1 w(c.t.dm(), admin());
        w.show();
        QTest::keyClick(&w, Qt::Key_F8);
        QCOMPARE(c.messages.lastText(), QStringLiteral("业务员不可为空！"));
        box(w, "jsr")->setText(QStringLiteral("李四"));
        QTest::keyClick(&w, Qt::Key_F7);
        QCOMPARE(c.messages.lastText(), QStringLiteral("明细不可为空！"));
        box(w, "hybm")->setText(QStringLiteral("999"));
        QTest::keyClick(&w, Qt::Key_F8);
        QCOMPARE(c.messages.lastText(), QStringLiteral("会员不可为空！"));
    }

    // Checkout through the window: the change follows the typing, 确定收款 settles, the entry
    // window starts the next document; a receipt that cannot be printed leaves no sale.
    void checkoutWindow() {
        Counter c;
        // Parallel-ticket printing to /dev/full makes every receipt print fail.
        c.t.db().exec(QStringLiteral("update danwei set dy='并口小票', dydk='/dev/full'"));
        c.t.dm().ATdanwei1->close();
        TFtjxsd1 w(c.t.dm(), admin());
        w.show();
        box(w, "jsr")->setText(QStringLiteral("李四"));
        scan(w, "6901234567892");
        scan(w, "6901234567892");
        // A copy of the database taken before checkout, to show afterwards that the sale changed
        // it.
        const QStringList before = snapshot(c.t.db());

        QStringList shown;
        // The due 7.0 and the change -7.0 show before anything is paid, and typing 10 updates the
        // change to 3.0. The first confirm tries to print to the full device, which fails and
        // leaves the dialog open; unticking CheckBox1 skips the receipt, and the second confirm
        // settles.
        DialogRunner::Scope s([&](QDialog& d) -> int {
            auto& z = static_cast<TFzhaoling1&>(d);
            shown << box(d, "yse")->text() << box(d, "zhaoling")->text();
            box(d, "zhifu")->setText(QStringLiteral("10"));
            shown << box(d, "zhaoling")->text();
            shot(d, "checkout.png");
            z.confirm(); // printing to a full device fails
            if (d.result() == QDialog::Accepted)
                return int(QDialog::Accepted);
            d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
            z.confirm();
            return d.result();
        });
        QTest::keyClick(&w, Qt::Key_F7);
        QCOMPARE(shown, (QStringList{"7.0", "-7.0", "3.0"}));
        QVERIFY(c.messages.texts().join(u'|').contains(QStringLiteral("/dev/full")));
        // Settling wrote two xsfx rows, one for each scanned line, and marked the header 已审核; the
        // entry window then moved on to 0002.
        QCOMPARE(count(c.t.db(), QStringLiteral("select count(*) from xsfx")), 2);
        QCOMPARE(c.t.db().scalar(QStringLiteral("select shbj from xsglz")).toString(),
                 QStringLiteral("已审核"));
        QCOMPARE(box(w, "dh")->text(), QStringLiteral("XS201005040002"));
        QVERIFY(snapshot(c.t.db()) != before);
    }

    // The checkout window shows the order it is handed and gives the payment back to its
    // settler, writing nothing itself: a settlement that fails keeps it open for another try.
    void checkoutTakesTheOrderAndGivesBackThePayment() {
        // The dialog gets the header, mode and customer together with a settle callback, and it
        // only calls that callback. It writes nothing itself and stays Rejected while the callback
        // returns false.
        Counter c;
        SalesEntry::Header h;
        h.dh = QStringLiteral("XS201005040009");
        h.hjje = m("12.35");
        h.bcjf = m("12.35");
        SalesEntry::Customer member = SalesEntry::lookupCustomer(c.t.db(), QStringLiteral("8001"));
        member.zjf = m("100");
        const QStringList before = snapshot(c.t.db());
        QList<Checkout::Payment> given;
        QList<QWidget*> parents;
        bool settles = false;
        TFzhaoling1 d(c.t.dm(), {h, SalesEntry::Mode::Modify, member},
                      [&](const Checkout::Payment& p, QWidget* dialog) {
                          given << p;
                          parents << dialog;
                          return settles;
                      });
        // The due is 12.35 to one decimal, 12.4, and the total points shown are the member's 100
        // plus this sale's 12.35.
        QCOMPARE(d.amountDue(), m("12.4"));
        QCOMPARE(box(d, "yse")->text(), QStringLiteral("12.4"));
        QCOMPARE(box(d, "bcjf")->text(), QStringLiteral("12.35"));
        QCOMPARE(box(d, "zjf")->text(), QStringLiteral("112.35"));
        box(d, "zhifu")->setText(QStringLiteral("20"));
        d.confirm();
        QCOMPARE(given.size(), 1);
        QCOMPARE(given[0].zhifu, m("20"));
        // print follows CheckBox1: ticked at first, false after it is unticked.
        QVERIFY(given[0].print);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
        settles = true;
        d.confirm();
        QCOMPARE(given.size(), 2);
        QVERIFY(!given[1].print);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Both calls pass the dialog itself as the widget argument.
        QCOMPARE(parents, (QList<QWidget*>{&d, &d}));
        QCOMPARE(snapshot(c.t.db()), before);
    }

    // 预览大单241 shows the ordinary document whatever the print mode, and writes nothing.
    void previewOfTheLargeDocument() {
        Counter c;
        TFtjxsd1 w(c.t.dm(), admin());
        w.show();
        box(w, "jsr")->setText(QStringLiteral("李四"));
        scan(w, "6901234567892");
        const QStringList before = snapshot(c.t.db());
        QStringList seen;
        // One callback serves both dialogs. In the checkout it clicks BitBtn2, which opens a
        // preview; in the preview it records the form and heading and closes it. Both end
        // Rejected, so nothing is settled.
        DialogRunner::Scope s([&](QDialog& d) -> int {
            if (auto* preview = qobject_cast<TFdyPreview1*>(&d)) {
                seen << preview->document().report().form.name
                     << preview->document().report().heading;
                return int(QDialog::Rejected);
            }
            d.findChild<QPushButton*>(QStringLiteral("BitBtn2"))->click();
            return int(QDialog::Rejected);
        });
        QTest::keyClick(&w, Qt::Key_F7);
        QCOMPARE(seen, (QStringList{"TFdyxsd1", "我的小店销售单"}));
        QCOMPARE(snapshot(c.t.db()), before);
    }

    void closingDropsUnsavedLines() {
        Counter c;
        {
            TFtjxsd1 w(c.t.dm(), admin());
            // Closing would otherwise delete this window, which lives on the stack.
            w.setAttribute(Qt::WA_DeleteOnClose, false);
            w.show();
            scan(w, "6901234567892");
            QCOMPARE(count(c.t.db(), QStringLiteral("select count(*) from xsglc")), 1);
            // Closing drops the unsaved line that the scan wrote to xsglc.
            w.close();
        }
        QCOMPARE(count(c.t.db(), QStringLiteral("select count(*) from xsglc")), 0);
    }

    void productPickerAddsLines() {
        Counter c;
        TFtjxsd1 w(c.t.dm(), admin());
        w.show();
        box(w, "hybm")->setText(QStringLiteral("8001"));
        w.openProductPicker();
        TFsp3* picker = w.productPicker();
        QVERIFY(picker);
        // Row 1 is the 不打折 product, so its price stays 12.5 despite the member's 0.9.
        c.t.dm().AQsp1->setCurrentRow(1); // 不打折
        picker->choose();
        // Each choose adds one line, so two calls give two lines.
        picker->choose();
        QCOMPARE(c.t.dm().AQxsc1->count(), 2);
        QCOMPARE(c.t.dm().AQxsc1->money(QStringLiteral("jg")), m("12.5"));
        w.openProductPicker(); // brought back, not a second one
        QCOMPARE(w.productPicker(), picker);
    }

    // The document list: 反审 of a settled sale, then 删除, through the tool bar.
    void documentList() {
        Counter c;
        {
            TFtjxsd1 w(c.t.dm(), admin());
            w.show();
            box(w, "jsr")->setText(QStringLiteral("李四"));
            scan(w, "6901234567892");
            // The checkout pays the full amount without a receipt, so the sale is settled and
            // marked audited.
            DialogRunner::Scope s([](QDialog& d) {
                d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false);
                static_cast<TFzhaoling1&>(d).payInFull();
                static_cast<TFzhaoling1&>(d).confirm();
                return d.result();
            });
            QTest::keyClick(&w, Qt::Key_F7);
        }
        TFxsgl1 list(c.t.dm(), admin());
        list.show();
        QCOMPARE(list.dataset().count(), 1);
        // 反审 sets the document back to 未审核; a second try is refused because it already is.
        list.unauditDocument();
        QCOMPARE(list.dataset().text(QStringLiteral("shbj")), QStringLiteral("未审核"));
        list.unauditDocument();
        QCOMPARE(c.messages.lastText(), QStringLiteral("本单据已经反审！"));
        // viewDocument opens a viewer on the current document, reached through viewer().
        list.viewDocument();
        QVERIFY(list.viewer());
        QCOMPARE(box(*list.viewer(), "dh")->text(), QStringLiteral("XS201005040001"));
        // 删除 removes the header row, and the list is refreshed to empty.
        list.deleteDocument();
        QCOMPARE(count(c.t.db(), QStringLiteral("select count(*) from xsglz")), 0);
        QCOMPARE(list.dataset().count(), 0);
        delete list.viewer();
    }

    // The held-order picker titles its totals as sales; the numbers of held orders and of the
    // document list are shown whole.
    void heldOrderPickerTitlesAndNumbers() {
        Counter c;
        // A held order with large totals, so the total columns hold wide numbers.
        c.t.db().exec(
            QStringLiteral("insert into xsglz (dh,kdrq,rq,shbj,hjsl,hjje) values"
                           "('XS201005040001','2010-05-04','2010-05-04','未审核',10000,35000)"));
        TFtjxsd1 w(c.t.dm(), admin());
        // A fixed window size, so the number box is measured in the same layout on every run.
        w.resize(812, 523);
        w.show();
        // The entry window's own number box too.
        QLineEdit* number = box(w, "dh");
        // The number box must show the whole 14-character number with at least 8 pixels to spare.
        QVERIFY(number->width() >= number->fontMetrics().horizontalAdvance(number->text()) + 8);
        QStringList titles;
        QList<std::pair<int, int>> widths; // column, text
        // Records the width of the dh column together with the number's width in the grid font or
        // the header font, whichever is wider, for the check at the end.
        const auto numberFits = [&](DatasetView* grid) {
            const int dh = grid->dataset()->fieldIndex(QStringLiteral("dh"));
            const int text = std::max(
                QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("XS201005040001")),
                QFontMetrics(grid->horizontalHeader()->font())
                    .horizontalAdvance(QStringLiteral("XS201005040001")));
            widths << std::pair(grid->columnWidth(dh), text);
        };
        {
            // The picker is shown first so its grid has its real column widths when they are
            // measured; rejecting it loads nothing.
            DialogRunner::Scope s([&](QDialog& d) {
                d.show();
                auto* grid = d.findChild<DatasetView*>(QStringLiteral("DBGrid1"));
                const Dataset& z = *grid->dataset();
                for (const char* f : {"hjsl", "hjje"})
                    titles << grid->title(z.fieldIndex(QString::fromLatin1(f)));
                numberFits(grid);
                return int(QDialog::Rejected);
            });
            QTest::keyClick(&w, Qt::Key_F5);
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("销售数量"), QStringLiteral("销售金额")}));
        // The document list on the same rows keeps its own titles.
        TFxsgl1 list(c.t.dm(), admin());
        list.show();
        const Dataset& z = list.dataset();
        QCOMPARE(list.grid()->title(z.fieldIndex(QStringLiteral("hjsl"))),
                 QStringLiteral("合计数量"));
        numberFits(list.grid());
        // Each number column, the picker's and the list's, must leave at least 6 pixels beyond the
        // text.
        for (const auto& [column, text] : widths)
            QVERIFY2(column >= text + 6,
                     qPrintable(QStringLiteral("%1 < %2").arg(column).arg(text)));
    }

    // The entry window keeps its held-order picker: each 取单 opens the same dialog, and it
    // starts as a new one does whatever the last use left (filters, dates, size, widths, the
    // focus, the current row, the rows themselves).
    void heldOrderPickerOpensAfreshEachTime() {
        Counter c;
        // Writes a held header with the given number, card and name straight into xsglz.
        const auto hold = [&](const char* dh, const char* card, const char* name) {
            c.t.db().exec(
                QStringLiteral("insert into xsglz (dh,kdrq,rq,hybm,hymc,shbj) "
                               "values(?,'2010-05-04','2010-05-04',?,?,'未审核')"),
                {QString::fromLatin1(dh), QString::fromLatin1(card), QString::fromUtf8(name)});
        };
        hold("XS201005040001", "0", "无卡顾客");
        hold("XS201005040002", "7", "张三");
        TFtjxsd1 w(c.t.dm(), admin());
        w.show();
        // What a dialog shows: boxes, dates, size, focus, rows, current row, widths, scrolling.
        const auto state = [](QDialog& d) {
            auto* grid = d.findChild<DatasetView*>(QStringLiteral("DBGrid1"));
            const Dataset& z = *grid->dataset();
            QStringList s{
                box(d, "Edit1")->text(), box(d, "Edit2")->text(),
                d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked() ? "on" : "off"};
            for (const char* n : {"DateTimePicker1", "DateTimePicker2"})
                s << d.findChild<QDateEdit*>(QString::fromLatin1(n))->date().toString(Qt::ISODate);
            s << QStringLiteral("%1x%2").arg(d.width()).arg(d.height())
              << (d.focusWidget() ? d.focusWidget()->objectName() : QString())
              << QString::number(grid->horizontalScrollBar()->value());
            for (int r = 0; r < z.count(); ++r)
                s << z.text(r, z.fieldIndex(QStringLiteral("dh")));
            s << QStringLiteral("current %1").arg(z.currentRow());
            for (const GridColumn& col : grid->gridColumns())
                s << QString::number(grid->columnWidth(z.fieldIndex(col.field)));
            return s;
        };
        QList<QPointer<QDialog>> dialogs;
        QList<QStringList> seen;
        // The first use changes the filters, dates, size, column widths, scroll position, focus
        // and current row, and queries for card 7; the second use only records what it sees on
        // opening. seen therefore gets the first dialog on opening, the first dialog after the
        // changes, and the second dialog on opening.
        DialogRunner::Scope s([&](QDialog& d) {
            dialogs << &d;
            d.show();
            // processEvents lets the show finish its layout before the state is read.
            QCoreApplication::processEvents();
            seen << state(d);
            if (dialogs.size() > 1)
                return int(QDialog::Rejected);
            // A use that changes everything it can.
            auto* grid = d.findChild<DatasetView*>(QStringLiteral("DBGrid1"));
            grid->dataset()->setCurrentRow(1);
            grid->horizontalHeader()->resizeSection(
                grid->dataset()->fieldIndex(QStringLiteral("dh")), 300);
            d.resize(900, 500);
            grid->setColumnWidth(grid->dataset()->fieldIndex(QStringLiteral("hymc")), 400);
            grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
            box(d, "Edit1")->setText(QStringLiteral("7"));
            box(d, "Edit2")->clear();
            d.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(true);
            d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker1"))->setDate(QDate(2010, 5, 4));
            d.findChild<QDateEdit*>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2010, 5, 4));
            static_cast<TFxzxs1&>(d).query();
            box(d, "Edit2")->setFocus();
            seen << state(d);
            return int(QDialog::Rejected);
        });
        QTest::keyClick(&w, Qt::Key_F5);
        // A held order added between the two opens must appear, so the rows are read again on each
        // open.
        hold("XS201005040003", "0", "无卡顾客"); // held meanwhile at another counter
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(dialogs.size(), 2);
        // The dialog stays alive but hidden between uses, and the second 取单 hands over the same
        // object.
        QVERIFY(dialogs[0]); // kept by the entry window
        QCOMPARE(dialogs[1].data(), dialogs[0].data());
        QVERIFY(!dialogs[0]->isVisible());
        QCOMPARE(seen.size(), 3);
        // After the first use the filters read 7, empty and on, and the grid lists card 7's order
        // 0002.
        QCOMPARE(seen[1].mid(0, 3), (QStringList{"7", "", "on"}));
        QVERIFY(seen[1].contains(QStringLiteral("XS201005040002")));
        QVERIFY(seen[1] != seen[0]);
        // A new dialog on the same entry window shows the same as the kept one.
        TFxzxs1 fresh(c.t.dm(), box(w, "hybm")->text(), box(w, "hymc")->text(), &w);
        fresh.show();
        QCoreApplication::processEvents();
        QCOMPARE(seen[2], state(fresh));
        QVERIFY(seen[2].contains(QStringLiteral("XS201005040003")));
        // The rows follow the window's card, 0 here, so card 7's order is left out; the grid has
        // the focus and the first row is current.
        QVERIFY(!seen[2].contains(QStringLiteral("XS201005040002"))); // not the walk-in customer
        QVERIFY(seen[2].contains(QStringLiteral("DBGrid1")));
        QVERIFY(seen[2].contains(QStringLiteral("current 0")));
    }

    // The document query: Enter in the audit choice goes to the number, Enter in 员工 queries.
    void documentQueryEnterOrder() {
        Counter c;
        TFxsgl1 list(c.t.dm(), admin());
        list.show();
        QStringList seen;
        bool queried = false;
        {
            // Enter in ComboBox1 moves to Edit1, Enter in each of Edit1 to Edit3 moves to the next
            // box, and Enter in Edit4 accepts the dialog, which runs the query.
            DialogRunner::Scope s([&](QDialog& d) {
                d.show();
                QWidget* combo = d.findChild<QWidget*>(QStringLiteral("ComboBox1"));
                combo->setFocus();
                QTest::keyClick(combo, Qt::Key_Return);
                seen << d.focusWidget()->objectName();
                for (int i = 0; i < 3; ++i) {
                    QTest::keyClick(d.focusWidget(), Qt::Key_Return);
                    seen << d.focusWidget()->objectName();
                }
                QTest::keyClick(d.focusWidget(), Qt::Key_Return);
                queried = d.result() == QDialog::Accepted;
                return d.result();
            });
            list.runCommand(QStringLiteral("查询"));
        }
        QCOMPARE(seen, (QStringList{"Edit1", "Edit2", "Edit3", "Edit4"}));
        QVERIFY(queried);
    }

    // The card box selects what it holds whenever it takes the focus, so a card typed or read
    // replaces the walk-in "0".
    void memberCardReplacesTheWalkInCard() {
        Counter c;
        TFtjxsd1 w(c.t.dm(), admin());
        w.show();
        // Focus changes need an active window, so the test waits until the window is active.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit* card = box(w, "hybm");
        QCOMPARE(card->text(), QStringLiteral("0"));
        // By Enter from the salesperson.
        QLineEdit* jsr = box(w, "jsr");
        jsr->setText(QStringLiteral("李四"));
        jsr->setFocus();
        // Enter in jsr moves the focus to the card box.
        QTest::keyClick(jsr, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), card);
        // Lets the events queued by the focus change run before the keys are typed.
        QCoreApplication::processEvents();
        QTest::keyClicks(card, QStringLiteral("8001"));
        // Had the 0 not been selected, typing would have left 08001.
        QCOMPARE(card->text(), QStringLiteral("8001"));
        QCOMPARE(box(w, "hymc")->text(), QStringLiteral("张三"));
        // By the mouse, and by Tab.
        for (int way = 0; way < 2; ++way) {
            box(w, "bz")->setFocus();
            if (way == 0) {
                // A click near the left edge normally puts the cursor there and clears any
                // selection; here the box still selects everything, so typing replaces the text.
                QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(2, card->height() / 2));
            } else {
                jsr->setFocus();
                QTest::keyClick(jsr, Qt::Key_Tab);
            }
            QCOMPARE(QApplication::focusWidget(), card);
            QCoreApplication::processEvents();
            QTest::keyClicks(card, QStringLiteral("8001"));
            // The box already holds 8001 each time, and typing 8001 again replaces it instead of
            // giving 80018001.
            QCOMPARE(card->text(), QStringLiteral("8001"));
        }
    }

    // The shared document dataset still holds another window's rows, wide ones, when the
    // held-order picker or the document list binds it: the columns keep their designed widths.
    void documentGridsKeepTheirWidths_data() {
        QTest::addColumn<bool>("picker");
        QTest::newRow("held-order picker") << true;
        QTest::newRow("sales document list") << false;
    }
    void documentGridsKeepTheirWidths() {
        QFETCH(bool, picker);
        Counter c;
        // 120 wide characters in each text field and 13-digit totals are far wider than any
        // designed column.
        const QString wide(120, QChar(u'宽'));
        c.t.db().exec(
            QStringLiteral("insert into xsglz (dh,rq,kdrq,hybm,hymc,jsr,shbj,hjsl,hjje) "
                           "values(?,'2010-05-04','2010-05-04',?,?,?,'未审核',1234567890000,"
                           "1234567890000)"),
            {wide, wide, wide, wide});
        Dataset& ds = *c.t.dm().AQxsz1;
        // The shared dataset is opened on every column of xsglz before either window binds it, the
        // way another window leaves it.
        ds.open(SqlText(QStringLiteral("select * from xsglz")));
        TFtjxsd1 entry(c.t.dm(), admin());
        std::unique_ptr<QWidget> w;
        // The picker is built with an empty card and name, and the list with the admin session.
        if (picker)
            w = std::make_unique<TFxzxs1>(c.t.dm(), QString(), QString());
        else
            w = std::make_unique<TFxsgl1>(c.t.dm(), admin());
        w->show();
        QCoreApplication::processEvents();
        auto* grid = w->findChild<DatasetView*>(QStringLiteral("DBGrid1"));
        QVERIFY(grid);
        int designed = 0;
        // Only visible columns with a designed width are checked, and each must keep exactly that
        // width despite the wide rows.
        for (const GridColumn& col : grid->gridColumns()) {
            if (!col.visible || col.width <= 0)
                continue;
            ++designed;
            QVERIFY2(grid->columnWidth(ds.fieldIndex(col.field)) == col.width,
                     qPrintable(col.field));
        }
        // At least five columns must have been checked, so the test cannot pass by finding none.
        QVERIFY(designed >= 5);
    }
};

QTEST_MAIN(TestSalesWindows)
#include "tst_saleswindows.moc"
