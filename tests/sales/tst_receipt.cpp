/*
 * Checks the plain-text receipt: TextTicket turns a Receipt into lines, GBK bytes and writes to a
 * device or file, and Receipt itself gives the total in capitals. memberReceipt builds one fixed
 * member sale, and most tests change only a field or two of it. golden loads the expected bytes
 * from the source tree. QTEST_MAIN runs each private slot as a test, and each _data slot supplies
 * the rows for the test of the same name.
 */
#include "SalesFixture.h"

#include "sales/Receipt.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace SalesFixture;

namespace {

// A member sale with a sale line, a return line (quantity -1) and a product name too long for one
// line; the first name also holds a character outside GBK. The totals agree with the lines: 2 - 1
// + 1 = 2 items and 7 - 12.5 + 10 = 4.5.
Receipt memberReceipt() {
    Receipt r;
    r.mcdy = QStringLiteral("好又多超市");
    r.dybz3 = QStringLiteral("谢谢惠顾，欢迎再次光临！");
    r.dybz4 = QStringLiteral("请保留小票，以便退换货");
    r.dh = QStringLiteral("XS201005040007");
    r.rq = QStringLiteral("2010-05-04");
    r.hybm = QStringLiteral("8001");
    r.hymc = QStringLiteral("张三");
    r.dj = QStringLiteral("金卡");
    r.lines = {
        {QStringLiteral("可口可乐\U0001F600500ml"), QStringLiteral("瓶"), m("2"), m("3.5"), m("7")},
        {QStringLiteral("洗衣粉"), QStringLiteral("袋"), m("-1"), m("12.5"), m("-12.5")},
        {QStringLiteral("康师傅红烧牛肉面超级大桶装一百二十克加量版"), QStringLiteral("桶"), m("1"),
         m("10"), m("10")},
    };
    r.hjsl = m("2");
    r.hjje = m("4.5");
    r.yse = m("4.5");
    r.zhifu = m("10");
    r.zhaoling = m("5.5");
    r.bcjf = m("4.5");
    r.zjf = m("104.5");
    // A fixed print time keeps the output the same from run to run, as the byte-for-byte golden
    // comparison needs.
    r.printed = QDateTime(QDate(2010, 5, 4), QTime(10, 0, 5));
    return r;
}

// Reads an expected file under the folder given by the string macro SHOP_TESTS_SOURCE_DIR; a
// missing file aborts the whole run through qFatal instead of failing one test.
QByteArray golden(const char* name) {
    QFile f(QStringLiteral(SHOP_TESTS_SOURCE_DIR "/sales/golden/") + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("no golden file %s", name);
    return f.readAll();
}

} // namespace

class TestReceipt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The whole ticket byte for byte: GBK, CR LF, the centred name, a long name broken at a
    // character before column 32, a character GBK lacks as "?", the member lines.
    void ticketMatchesGoldenFile() {
        QCOMPARE(TextTicket::bytes(memberReceipt()), golden("ticket_member.txt"));
    }

    // A walk-in ticket leaves out the member and points lines, and the change is printed with one
    // decimal, so -2.35 comes out as -2.4.
    void walkInTicketHasNoMemberLines() {
        Receipt r = memberReceipt();
        r.dj = QStringLiteral("无卡顾客");
        r.hybm = QStringLiteral("0");
        r.hymc = QStringLiteral("无卡顾客");
        r.zhaoling = m("-2.35"); // the change as computed, negative when the customer owes
        const QStringList l = TextTicket::lines(r);
        QVERIFY(!l.join(u'\n').contains(QStringLiteral("会员：")));
        QVERIFY(!l.join(u'\n').contains(QStringLiteral("积分：")));
        QVERIFY(l.contains(QStringLiteral("找零：人民币-2.4")));
        QCOMPARE(l.size(), 7 + 6 + 1 + 3 + 2 + 6);
    }

    // The blanks put before the shop name centre it on a 32-byte line: (32 - GBK width) / 2,
    // rounded down and never below 0. Five Chinese characters are 10 bytes, so (32 - 10) / 2 = 11;
    // ABC gives 29 / 2 = 14; 33 bytes get 0; an empty name gets 16.
    void centring_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("blanks");
        QTest::newRow("five Chinese characters, 10 bytes") << QStringLiteral("好又多超市") << 11;
        QTest::newRow("three letters") << QStringLiteral("ABC") << 14;
        QTest::newRow("31 bytes: half of one is none") << QString(31, u'A') << 0;
        QTest::newRow("32 bytes") << QString(16, QChar(0x5E97)) << 0;
        QTest::newRow("33 bytes") << QString(16, QChar(0x5E97)) + u'A' << 0;
        QTest::newRow("empty name") << QString() << 16;
    }
    void centring() {
        QFETCH(QString, name);
        QFETCH(int, blanks);
        Receipt r = memberReceipt();
        r.mcdy = name;
        QCOMPARE(TextTicket::lines(r).first(), QString(blanks, u' ') + name);
    }

    // width counts GBK bytes, two for each Chinese or full-width character such as ￥; toGbk puts a
    // single ? for each character GBK cannot encode.
    void gbkWidths() {
        QCOMPARE(TextTicket::width(QStringLiteral("品名      数量     单价     金额")), 32);
        QCOMPARE(TextTicket::width(QStringLiteral("￥")), 2);
        QCOMPARE(TextTicket::toGbk(QStringLiteral("A\U0001F600B")), QByteArray("A?B"));
    }

    // write gives back no value on success and an error text on failure, and it appends rather
    // than truncates, as the two tickets collected in one file show.
    void writingToTheDevice() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lpt1.txt"));
        QVERIFY(!TextTicket::write(file, "one\r\n"));
        QVERIFY(!TextTicket::write(file, "two\r\n"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("one\r\ntwo\r\n")); // a file collects tickets like paper

        // A missing device is an error and is not created in passing.
        const QString missing = QStringLiteral("/dev/shop-no-such-printer");
        QVERIFY(TextTicket::write(missing, "x"));
        QVERIFY(!QFile::exists(missing));
        // A missing folder, a folder itself and an empty path are all reported as errors, so an
        // unset device does not pass silently.
        QVERIFY(TextTicket::write(dir.filePath(QStringLiteral("no/such/folder/t.txt")), "x"));
        QVERIFY(TextTicket::write(dir.path(), "x")); // a folder
        QVERIFY(TextTicket::write(QString(), "x"));
        // A device that takes nothing.
        const auto full = TextTicket::write(QStringLiteral("/dev/full"), "x");
        QVERIFY(full);
        // /dev/full opens but refuses every write, and the error text names the device.
        QVERIFY(full->contains(QStringLiteral("/dev/full")));
    }

    // The capitals come from hjje alone: a negative total is written as its size with (退) after
    // it, whole jiao with no fen end in 整, and zero is just 零.
    void capitals_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("sale") << "25.5"
                              << "(大写)贰拾伍圆伍角整";
        QTest::newRow("refund") << "-25.5"
                                << "(大写)贰拾伍圆伍角整(退)";
        QTest::newRow("zero") << "0"
                              << "(大写)零";
    }
    void capitals() {
        QFETCH(QString, total);
        QFETCH(QString, text);
        Receipt r;
        r.hjje = Money::fromString(total);
        QCOMPARE(r.capitalsText(), text);
    }
};

QTEST_MAIN(TestReceipt)
#include "tst_receipt.moc"
