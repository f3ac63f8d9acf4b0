/*
 * Checks the printed forms of a sale: the USB tickets and the ordinary document rendered to PDF,
 * the printing path chosen for each print mode, and where the receipt printer's device is stored.
 * receipt builds a member or walk-in sale or refund, SalesForms::report turns it into a
 * ReportDocument, and pdfText prints that document to a PDF and reads its text back with pdftotext
 * and pdfinfo. squeezed removes the blanks from both sides of each comparison, so only the order
 * of the printed words is checked.
 */
#include "SalesFixture.h"

#include "admin/ShopInfo.h"
#include "admin/ui/TFdanwei1.h"
#include "data/DM1.h"
#include "data/Schema.h"
#include "print/ui/ReportEngine.h"
#include "sales/ui/SalesForms.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace SalesFixture;
using SalesForms::Form;

namespace {

// yse is the total rounded to one decimal, half away from zero, and the change is the payment
// minus yse. A sale of 12.25 gives 12.3 due and 20 - 12.3 = 7.7 change; a refund of -25.5 stays
// -25.5 and gives -26 - (-25.5) = -0.5. rq is a day before the print time, which shows which date
// each form prints.
Receipt receipt(bool refund, bool walkIn) {
    Receipt r;
    r.mcdy = QStringLiteral("好又多超市");
    r.dybz1 = QStringLiteral("谢谢惠顾");
    r.dybz2 = QStringLiteral("地址：花园路1号");
    r.dybz3 = QStringLiteral("欢迎再次光临");
    r.dybz4 = QStringLiteral("请保留小票");
    r.dh = QStringLiteral("XS201005040007");
    r.rq = QStringLiteral("2010-05-03");
    r.hybm = walkIn ? QStringLiteral("0") : QStringLiteral("8001");
    r.hymc = walkIn ? QStringLiteral("无卡顾客") : QStringLiteral("张三");
    r.dj = walkIn ? QStringLiteral("无卡顾客") : QStringLiteral("金卡");
    r.dhdz = QStringLiteral("花园路1号");
    r.jsr = QStringLiteral("李四");
    r.bz = QStringLiteral("送货上门");
    r.zhidan = QStringLiteral("系统管理员");
    if (refund) {
        r.lines = {{QStringLiteral("洗衣粉"), QStringLiteral("袋"), m("-3"), m("8.5"), m("-25.5")}};
        r.hjsl = m("-3");
        r.hjje = m("-25.5");
    } else {
        r.lines = {{QStringLiteral("可口可乐"), QStringLiteral("瓶"), m("2"), m("3.5"), m("7")},
                   {QStringLiteral("面包"), QStringLiteral("个"), m("1"), m("5.25"), m("5.25")}};
        r.hjsl = m("3");
        r.hjje = m("12.25");
    }
    r.yse = r.hjje.rounded(1, Rounding::HalfAwayFromZero);
    r.zhifu = refund ? m("-26") : m("20");
    r.zhaoling = r.zhifu - r.yse;
    r.bcjf = walkIn ? Money() : m("12.25");
    r.zjf = walkIn ? Money() : m("112.25");
    r.printed = QDateTime(QDate(2010, 5, 4), QTime(10, 0, 5));
    return r;
}

// Prints the document into a PDF and gives back its text (pdftotext, layout kept).
QString pdfText(ReportDocument& doc, const QString& folder, int* pages = nullptr) {
    const QString pdf = folder + QStringLiteral("/out.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    // A failed print gives an empty text, which then fails every contains check that follows.
    if (!doc.print(printer))
        return {};
    // When SHOP_SCREENSHOTS names a folder, a copy of each PDF is kept there under its form name
    // and the time, so the layout can be looked at by eye.
    if (const QByteArray keep = qgetenv("SHOP_SCREENSHOTS"); !keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep) + u'/' + doc.report().form.name + u'-' +
                             QString::number(QDateTime::currentMSecsSinceEpoch()) +
                             QStringLiteral(".pdf"));
    QProcess p;
    // -layout keeps the words of a row on one line, and - sends the text to standard output; the
    // 30 s is an upper limit, not a pause.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    if (pages) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(30000);
        // pdfinfo prints a Pages: line, and the number after it up to the end of that line is the
        // page count.
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        *pages = out.section(QStringLiteral("Pages:"), 1).trimmed().section(u'\n', 0, 0).toInt();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Without blanks.
QString squeezed(const QString& text) {
    QString s = text;
    s.remove(u' ');
    // U+3000 is the ideographic space used in Chinese text; it is removed along with the ASCII
    // space.
    s.remove(QChar(0x3000));
    return s;
}

} // namespace

class TestSalesPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The C locale is set before each test so printed amounts use a dot as the decimal sign.
    void init() { QLocale::setDefault(QLocale::c()); }

    // Both ticket forms are 57 × 70 mm and differ only in their right margin, 5 mm against 0 mm.
    void ticketsInPdf_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<bool>("walkIn");
        QTest::addColumn<double>("rightMargin");
        QTest::newRow("USB ticket 1, member") << int(Form::Ticket1) << false << 5.0;
        QTest::newRow("USB ticket 2, walk-in") << int(Form::Ticket2) << true << 0.0;
    }
    void ticketsInPdf() {
        QFETCH(int, form);
        QFETCH(bool, walkIn);
        QFETCH(double, rightMargin);
        QTemporaryDir dir;
        ReportDocument doc(SalesForms::report(Form(form), receipt(false, walkIn)));
        // The paper size is in points, 72 to the inch, so width / 72 × 25.4 gives millimetres.
        QCOMPARE(qRound(doc.paperSize().width() / 72 * 25.4), 57);
        QCOMPARE(qRound(doc.paperSize().height() / 72 * 25.4), 70);
        QCOMPARE(doc.pageLayout().margins(QPageLayout::Millimeter).right(), rightMargin);
        const QString text = squeezed(pdfText(doc, dir.path()));
        // Once squeezed, "23.507.00" is the quantity 2, the price 3.50 and the amount 7.00 run
        // together. The ticket's date is the print time's, 2010-05-04, not the document's rq.
        for (const char* expected :
             {"好又多超市", "单号：XS201005040007", "日期：2010-05-04", "10:00:05",
              "品名数量单价金额", "可口可乐", "23.507.00", "15.255.25", "应付：人民币12.3",
              "付款：人民币20.0", "找零：人民币7.7", "欢迎再次光临", "请保留小票"})
            QVERIFY2(text.contains(squeezed(QString::fromUtf8(expected))), qPrintable(text));
        // A walk-in ticket prints 无卡顾客 and 无积分 where a member ticket has the card and the points.
        if (walkIn) {
            QVERIFY(text.contains(squeezed(QStringLiteral("会员：无卡顾客"))));
            QVERIFY(text.contains(squeezed(QStringLiteral("积分：无积分"))));
        } else {
            QVERIFY(text.contains(squeezed(QStringLiteral("会员：8001张三"))));
            QVERIFY(text.contains(squeezed(QStringLiteral("积分：12.25总分：112.25"))));
        }
    }

    // The document shows the total in capitals after 合计 and the amount after ￥. 12.25 has fen, so
    // it ends in 伍分 without 整; a refund adds (退) after the size of the amount.
    void documentInPdf_data() {
        QTest::addColumn<bool>("refund");
        QTest::addColumn<QString>("capitals");
        QTest::addColumn<QString>("amount");
        QTest::newRow("sale") << false << "合计:(大写)壹拾贰圆贰角伍分"
                              << "￥12.25";
        QTest::newRow("refund") << true << "合计:(大写)贰拾伍圆伍角整(退)"
                                << "￥-25.5";
    }
    void documentInPdf() {
        QFETCH(bool, refund);
        QFETCH(QString, capitals);
        QFETCH(QString, amount);
        QTemporaryDir dir;
        // The document paper is 241 × 93 mm. Unlike the tickets, the document prints rq
        // (2010-05-03) together with the address, remark, salesperson and maker.
        ReportDocument doc(SalesForms::report(Form::Document, receipt(refund, false)));
        QCOMPARE(qRound(doc.paperSize().width() / 72 * 25.4), 241);
        QCOMPARE(qRound(doc.paperSize().height() / 72 * 25.4), 93);
        const QString text = squeezed(pdfText(doc, dir.path()));
        for (const QString& expected :
             {QStringLiteral("好又多超市销售单"), QStringLiteral("顾客:张三花园路1号"),
              QStringLiteral("单号:XS201005040007"), QStringLiteral("日期:2010-05-03"),
              QStringLiteral("备注:送货上门"), QStringLiteral("商品名称单位数量单价金额"), capitals,
              amount, QStringLiteral("业务:李四"), QStringLiteral("制单:系统管理员"),
              QStringLiteral("谢谢惠顾"), QStringLiteral("地址：花园路1号")})
            QVERIFY2(text.contains(squeezed(expected)), qPrintable(expected + u'\n' + text));
    }

    // A long document goes on over further pages of the 93 mm paper with the column header.
    void longDocumentPages() {
        // Thirty more lines overflow one 93 mm page. The column header must appear in the text
        // once per page, and the last line, 商品29, must still be printed.
        Receipt r = receipt(false, false);
        for (int i = 0; i < 30; ++i)
            r.lines.append(
                {QStringLiteral("商品%1").arg(i), QStringLiteral("个"), m("1"), m("1"), m("1")});
        QTemporaryDir dir;
        ReportDocument doc(SalesForms::report(Form::Document, r));
        int pages = 0;
        const QString text = squeezed(pdfText(doc, dir.path(), &pages));
        QVERIFY(pages > 1);
        QCOMPARE(text.count(squeezed(QStringLiteral("商品名称单位数量单价金额"))), pages);
        QVERIFY(text.contains(squeezed(QStringLiteral("商品29"))));
    }

    void printModes() {
        QTemporaryDir dir;
        const QString port = dir.filePath(QStringLiteral("lpt1"));
        int printed = 0;
        // A counter replaces the report printer, so no real printer is used. It fails only for
        // form TFdyxsd3, which here only USB口小票2 reaches. It is set back to empty at the end so
        // later tests print normally.
        SalesForms::setReportPrinter([&](ReportDocument& d) -> std::optional<QString> {
            ++printed;
            if (d.report().form.name == QStringLiteral("TFdyxsd3"))
                return QStringLiteral("打印失败");
            return std::nullopt;
        });
        const Receipt r = receipt(false, false);
        // 并口小票 writes the TextTicket bytes straight to the port file without the report printer,
        // so the file holds exactly one ticket and a full device is an error. 不打印 and an empty
        // mode print nothing.
        QVERIFY(!SalesForms::printReceipt(QStringLiteral("并口小票"), port, r));
        QCOMPARE(QFileInfo(port).size(), TextTicket::bytes(r).size());
        QVERIFY(
            SalesForms::printReceipt(QStringLiteral("并口小票"), QStringLiteral("/dev/full"), r));
        QVERIFY(!SalesForms::printReceipt(QStringLiteral("不打印"), port, r));
        QVERIFY(!SalesForms::printReceipt(QString(), port, r));
        QCOMPARE(printed, 0);
        QVERIFY(!SalesForms::printReceipt(QStringLiteral("USB口小票1"), port, r));
        QVERIFY(!SalesForms::printReceipt(QStringLiteral("普通单据"), port, r));
        QCOMPARE(
            SalesForms::printReceipt(QStringLiteral("USB口小票2"), port, r).value_or(QString()),
            QStringLiteral("打印失败"));
        // Three calls reached the report printer: the two USB tickets and the ordinary document.
        QCOMPARE(printed, 3);
        SalesForms::setReportPrinter({});
    }

    // The receipt printer's device is kept in danwei beside the print mode, edited in the shop
    // window, and an older file gets it with the default.
    void receiptPortSetting() {
        // A new database has /dev/lp0 as the device.
        TestDatabase t;
        QCOMPARE(ShopInfo::load(t.dm()).dydk, QStringLiteral("/dev/lp0"));
        {
            TFdanwei1 w(t.dm());
            w.show();
            auto* port = w.findChild<QLineEdit*>(QStringLiteral("Edit13"));
            QVERIFY(port);
            QCOMPARE(port->text(), QStringLiteral("/dev/lp0"));
            // The blanks typed around the device in Edit13 are trimmed before it is saved.
            port->setText(QStringLiteral(" /dev/usb/lp0 "));
            w.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        }
        QCOMPARE(t.db().scalar(QStringLiteral("select dydk from danwei")).toString(),
                 QStringLiteral("/dev/usb/lp0"));

        // Dropping dydk and setting user_version to 1 makes the file look like an older schema;
        // reopening it must upgrade it to Schema::Version and add the column back with its
        // default.
        t.db().exec(QStringLiteral("ALTER TABLE danwei DROP COLUMN dydk"));
        t.db().exec(QStringLiteral("PRAGMA user_version=1"));
        t.db().close();
        QCOMPARE(t.db().open(), Database::OpenError::None);
        QCOMPARE(t.db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
        QCOMPARE(t.db().scalar(QStringLiteral("select dydk from danwei")).toString(),
                 QStringLiteral("/dev/lp0"));
    }
};

QTEST_MAIN(TestSalesPrint)
#include "tst_salesprint.moc"
