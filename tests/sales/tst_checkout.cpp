/*
 * Tests checkout of sales documents: rounding of the amount due, parsing of typed payments,
 * payment verdicts, what settlement writes, rollback on failure, receipts, unaudit and removal.
 * Each data test builds its own Shop, which seeds three products and one member. It enters lines
 * through SalesEntry on the xsc dataset and hands the resulting header to Checkout. Results are
 * checked by querying tables directly. Snapshot comparisons show that refused or failed operations
 * change nothing.
 */
#include "SalesFixture.h"

#include "data/DM1.h"
#include "sales/Checkout.h"
#include "sales/SalesEntry.h"
#include "support/TestDatabase.h"

#include <QTest>

using namespace SalesFixture;
using SalesEntry::Customer;
using SalesEntry::Mode;
using Verdict = Checkout::PaymentCheck::Verdict;

namespace {

// Today is the settlement date passed to settle; Dh is the document number every test uses unless
// it gives another.
const QDate Today(2010, 5, 4);
const QString Dh = QStringLiteral("XS201005040001");

// A shop with two products and a member.
struct Shop {
    // t must stay the first member: db and xsc are initialised from it in declaration order.
    TestDatabase t;
    Database& db = t.db();
    Dataset& xsc = *t.dm().AQxsc1;

    // A and B have cost and stock, and Z sells at 0 for zero-value lines. Member 8001 starts with
    // zjf 100 and zxf 50, the bases the later checks add to.
    Shop() {
        // Code, name, price, unit cost, stock, points base.
        addProduct(db, QStringLiteral("A"), QStringLiteral("可乐"), "12.40", "8.00", "10", "1");
        addProduct(db, QStringLiteral("B"), QStringLiteral("洗衣粉"), "10.00", "7.50", "5", "0");
        addProduct(db, QStringLiteral("Z"), QStringLiteral("赠品"), "0", "1.25", "3", "0");
        addMember(db, QStringLiteral("8001"), QStringLiteral("张三"), "1", QStringLiteral("金卡"),
                  QStringLiteral("可用"), "100", "50");
    }

    Customer member() { return SalesEntry::lookupCustomer(db, QStringLiteral("8001")); }

    // Builds a new document of (code, quantity) lines for the customer and returns its header.
    SalesEntry::Header build(const QList<std::pair<QString, const char*>>& lines, const Customer& c,
                             const QString& dh = Dh, Mode mode = Mode::New) {
        // In Modify mode the lines already saved for dh stay in the dataset, and the lines given
        // here are appended after them.
        SalesEntry::openLines(xsc, dh, mode);
        for (const auto& [code, qty] : lines) {
            // Each line is priced for the customer at quantity 1, so only other quantities are
            // rewritten, keeping the line's price jg.
            SalesEntry::appendLine(xsc, dh,
                                   SalesEntry::priceLine(*SalesEntry::lookupProduct(db, code), c));
            SalesEntry::Line l = SalesEntry::currentLine(xsc);
            if (m(qty) != Money(1)) {
                SalesEntry::changeQuantityAndPrice(l, m(qty), l.jg);
                // For a walk-in customer bcjf is cleared before the line is written back, so the
                // header total carries no points.
                if (c.isWalkIn())
                    l.bcjf = Money();
                SalesEntry::writeLine(xsc, l);
            }
        }
        // Totals are taken from every line in the dataset, including lines kept from a held
        // document.
        const SalesEntry::Totals tot = SalesEntry::totals(xsc);
        SalesEntry::Header h;
        h.dh = dh;
        // rq is set one day before Today so the checks can tell the entered date from the
        // settlement date.
        h.rq = QStringLiteral("2010-05-03");
        h.zhidan = QStringLiteral("系统管理员");
        h.jsr = QStringLiteral("李四");
        h.hybm = c.hybm;
        h.hymc = c.hymc;
        h.bz = QStringLiteral("备注");
        h.hjsl = tot.sl;
        h.hjje = tot.je;
        h.bcjf = tot.bcjf;
        return h;
    }

    Checkout::Sale sale(const SalesEntry::Header& h, const char* zhifu, Mode mode = Mode::New) {
        // yse is the rounded amount due, for example a total of 12.35 gives 12.4; zhifu is the
        // payment as typed.
        return {h, mode, Checkout::amountDue(h.hjje), m(zhifu)};
    }

    Money stock(const char* code) {
        return moneyAt(db, QStringLiteral("select kcsl from sp where txm=?"),
                       {QString::fromLatin1(code)});
    }
    Money stockValue(const char* code) {
        return moneyAt(db, QStringLiteral("select kcje from sp where txm=?"),
                       {QString::fromLatin1(code)});
    }
    Money member(const char* field) {
        // field is inserted into the SQL text as a column name of kh.
        return moneyAt(
            db, QStringLiteral("select %1 from kh where bm='8001'").arg(QLatin1String(field)));
    }
    int rows(const char* table) {
        // Counts only the rows of table that belong to Dh.
        return count(db,
                     QStringLiteral("select count(*) from %1 where dh=?").arg(QLatin1String(table)),
                     {Dh});
    }
};

} // namespace

// No database state is shared between tests: each one that touches data creates its own Shop.
class TestCheckout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amountDue_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("due");
        // One decimal, half away from zero: 12.35 and 12.45 round up, -12.35 goes to -12.4, and
        // 12.34 rounds down.
        QTest::newRow("half away from zero") << "12.35"
                                             << "12.4";
        QTest::newRow("12.45") << "12.45"
                               << "12.5";
        QTest::newRow("refund") << "-12.35"
                                << "-12.4";
        QTest::newRow("below half") << "12.34"
                                    << "12.3";
    }
    void amountDue() {
        QFETCH(QString, total);
        QFETCH(QString, due);
        QCOMPARE(Checkout::amountDue(Money::fromString(total)), Money::fromString(due));
    }

    void paymentTyping() {
        // A lone '-' and empty text read as zero. Two decimals are kept as typed. A third decimal
        // is rounded with ties to even, so 12.250 gives 12.2 and 12.351 gives 12.4. Text such as
        // 1-2 yields no value.
        QCOMPARE(Checkout::paymentFromText(QStringLiteral("-")), m("0"));
        QCOMPARE(Checkout::paymentFromText(QString()), m("0"));
        QCOMPARE(Checkout::paymentFromText(QStringLiteral("12.35")), m("12.35"));
        QCOMPARE(Checkout::paymentFromText(QStringLiteral("12.250")), m("12.2")); // tie to even
        QCOMPARE(Checkout::paymentFromText(QStringLiteral("12.351")), m("12.4"));
        QVERIFY(!Checkout::paymentFromText(QStringLiteral("1-2")));
        // Change is payment minus due: 20 - 12.4 gives 7.6, and empty text counts as nothing paid
        // and gives -12.4. A lone '-' gives 0. For a refund, -15 - (-10) gives -5.0.
        QCOMPARE(Checkout::changeText(m("12.4"), QStringLiteral("20")), QStringLiteral("7.6"));
        QCOMPARE(Checkout::changeText(m("12.4"), QStringLiteral("-")), QStringLiteral("0"));
        QCOMPARE(Checkout::changeText(m("12.4"), QString()), QStringLiteral("-12.4"));
        QCOMPARE(Checkout::changeText(m("-10"), QStringLiteral("-15")), QStringLiteral("-5.0"));
    }

    void paymentChecks_data() {
        QTest::addColumn<QString>("yse");
        QTest::addColumn<QString>("zhifu");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("start");
        // With zero due only a zero payment settles. A sale must not be paid negative, and paying
        // less than yse asks. A refund must not be paid positive, and paying back less than the
        // refund asks, zero included; paying back more settles.
        QTest::newRow("zero due, zero paid") << "0"
                                             << "0" << int(Verdict::Settle) << "";
        QTest::newRow("zero due, paid") << "0"
                                        << "1" << int(Verdict::Refuse) << "总金额为零";
        QTest::newRow("sale, negative")
            << "12.4"
            << "-1" << int(Verdict::Refuse) << "收款单据，顾客支付不可为负数！";
        QTest::newRow("sale, short")
            << "12.4"
            << "10" << int(Verdict::AskUnderpaid) << "收款单据，顾客支付＜应收金额";
        QTest::newRow("sale, change") << "12.4"
                                      << "20" << int(Verdict::Settle) << "";
        QTest::newRow("refund, positive")
            << "-10"
            << "1" << int(Verdict::Refuse) << "退款单据，顾客支付不可为正数！";
        QTest::newRow("refund, less back")
            << "-10"
            << "-5" << int(Verdict::AskRefundShort) << "退款单据，顾客支付＞应收金额";
        QTest::newRow("refund, more back") << "-10"
                                           << "-15" << int(Verdict::Settle) << "";
        QTest::newRow("refund, zero back") << "-10"
                                           << "0" << int(Verdict::AskRefundShort) << "退款单据";
    }
    void paymentChecks() {
        QFETCH(QString, yse);
        QFETCH(QString, zhifu);
        QFETCH(int, verdict);
        QFETCH(QString, start);
        const auto c = Checkout::checkPayment(Money::fromString(yse), Money::fromString(zhifu));
        QCOMPARE(int(c.verdict), verdict);
        // An empty start means no message is expected; otherwise only the beginning of the message
        // is compared.
        QVERIFY2(start.isEmpty() ? c.text.isEmpty() : c.text.startsWith(start), qPrintable(c.text));
        if (c.verdict == Verdict::AskUnderpaid)
            QCOMPARE(c.text,
                     QStringLiteral("收款单据，顾客支付＜应收金额，是否重新支付？\n\n"
                                    "　　［是］：重新填写支付\n\n　　［否］：计入顾客欠款"));
    }

    // Every settlement case: what is written for each payment.
    void settlement_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("zhifu");
        QTest::addColumn<QString>("receivable"); // empty: none
        // receivable is the expected qk, yse minus zhifu. A at 12.4 paid 10 leaves 2.4. A B refund
        // of -10 leaves 5 when -15 is paid back and -5 when -5 is paid back. Change given, an
        // exact refund or a zero total write no ysfx row.
        QTest::newRow("zero document") << "Z"
                                       << "2"
                                       << "0"
                                       << "";
        QTest::newRow("change given") << "A"
                                      << "1"
                                      << "20"
                                      << "";
        QTest::newRow("underpaid, answered No") << "A"
                                                << "1"
                                                << "10"
                                                << "2.4";
        QTest::newRow("refund, more paid back") << "B"
                                                << "-1"
                                                << "-15"
                                                << "5";
        QTest::newRow("refund, less paid back, No") << "B"
                                                    << "-1"
                                                    << "-5"
                                                    << "-5";
        QTest::newRow("refund, exact") << "B"
                                       << "-1"
                                       << "-10"
                                       << "";
    }
    void settlement() {
        QFETCH(QString, code);
        QFETCH(QString, qty);
        QFETCH(QString, zhifu);
        QFETCH(QString, receivable);
        Shop s;
        const QByteArray q = qty.toLatin1();
        const SalesEntry::Header h = s.build({{code, q.constData()}}, s.member());
        const QByteArray c = code.toLatin1();
        const Money stockBefore = s.stock(c.constData());
        const QByteArray paid = zhifu.toLatin1();
        // The underpaid and short-refund rows expect a ysfx row, so settle without a printer
        // callback records the shortfall instead of refusing.
        QVERIFY(Checkout::settle(s.db, s.sale(h, paid.constData()), Today));

        // The header is marked audited, kdrq becomes Today and rq keeps the entered date.
        QCOMPARE(s.db.scalar(QStringLiteral("select shbj||kdrq||rq from xsglz where dh=?"), {Dh})
                     .toString(),
                 QStringLiteral("已审核2010-05-042010-05-03"));
        QCOMPARE(s.rows("xsfx"), 1);
        QCOMPARE(s.db.scalar(QStringLiteral("select hybm||hymc||jsr||bz||rq from xsfx")).toString(),
                 QStringLiteral("8001张三李四备注2010-05-03"));
        const Money sl = Money::fromString(qty);
        // Stock falls by the sold quantity, so a refund line of -1 raises it. kcje is then
        // recomputed at the unit cost, for example A: 8.00 × 9 = 72.00.
        QCOMPARE(s.stock(c.constData()), stockBefore - sl);
        const Money kcjg = moneyAt(s.db, QStringLiteral("select kcjg from sp where txm=?"), {code});
        QCOMPARE(s.stockValue(c.constData()), (kcjg * (stockBefore - sl)).rounded(2));
        if (receivable.isEmpty()) {
            QCOMPARE(s.rows("ysfx"), 0);
        } else {
            QCOMPARE(moneyAt(s.db, QStringLiteral("select qk from ysfx where dh=?"), {Dh}),
                     Money::fromString(receivable));
            // Both ysfx dates take the entered rq, and bz holds the document number.
            QCOMPARE(s.db.scalar(QStringLiteral("select bz||kdrq||rq from ysfx")).toString(),
                     Dh + QStringLiteral("2010-05-032010-05-03"));
        }
        // Points add the header's bcjf; spend adds the rounded amount due, not the raw total.
        QCOMPARE(s.member("zjf"), m("100") + h.bcjf);
        QCOMPARE(s.member("zxf"), m("50") + Checkout::amountDue(h.hjje));
        // Every line row of every document ends marked yz after settling.
        QCOMPARE(count(s.db, QStringLiteral("select count(*) from xsglc where bj<>'yz'")), 0);
    }

    // The receipt runs after every write (it sees them) and before the commit; when it fails
    // or throws, or the engine fails part-way, the file is exactly as before.
    void failuresLeaveTheFileAsItWas_data() {
        QTest::addColumn<QString>("failure");
        QTest::newRow("receipt refused") << "print";
        QTest::newRow("receipt throws") << "throw";
        QTest::newRow("receivable insert fails") << "ysfx";
        QTest::newRow("member update fails") << "kh";
        QTest::newRow("stock update fails") << "sp";
    }
    void failuresLeaveTheFileAsItWas() {
        QFETCH(QString, failure);
        Shop s;
        const SalesEntry::Header h =
            s.build({{QStringLiteral("A"), "2"}, {QStringLiteral("B"), "1"}}, s.member());
        // Each trigger aborts one write inside settle: the ysfx insert, any kh update, or the sp
        // update of product B's row only.
        if (failure == QLatin1String("ysfx"))
            s.db.exec(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE INSERT ON ysfx "
                                     "BEGIN SELECT RAISE(ABORT,'磁盘已满'); END"));
        else if (failure == QLatin1String("kh"))
            s.db.exec(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE UPDATE ON kh "
                                     "BEGIN SELECT RAISE(ABORT,'磁盘已满'); END"));
        else if (failure == QLatin1String("sp"))
            s.db.exec(QStringLiteral("CREATE TEMP TRIGGER boom BEFORE UPDATE ON sp "
                                     "WHEN new.txm='B' BEGIN SELECT RAISE(ABORT,'磁盘已满'); END"));
        // Taken after the triggers exist; temporary triggers live in sqlite_temp_master, which
        // snapshot does not read.
        const QStringList before = snapshot(s.db);

        bool sawWrites = false;
        // When it runs, the printer records whether every write is visible: both lines in xsfx,
        // the debt in ysfx (10 paid against 34.8 due), and no line still marked dz.
        auto printer = [&]() -> bool {
            sawWrites =
                s.rows("xsfx") == 2 && s.rows("ysfx") == 1 &&
                count(s.db, QStringLiteral("select count(*) from xsglc where bj='dz'")) == 0;
            if (failure == QLatin1String("throw"))
                throw DbError(QStringLiteral("打印失败"));
            return failure != QLatin1String("print");
        };
        bool settled = true;
        try {
            settled = Checkout::settle(s.db, s.sale(h, "10"), Today, printer);
        } catch (const DbError& e) {
            settled = false;
            // A refused receipt makes settle return false rather than throw; a trigger failure
            // arrives as DbError carrying the RAISE message.
            QVERIFY(failure != QLatin1String("print"));
            if (failure != QLatin1String("throw"))
                QVERIFY2(e.message().contains(QStringLiteral("磁盘已满")), qPrintable(e.message()));
        }
        QVERIFY(!settled);
        // Trigger failures stop settle before the receipt runs, so only the print and throw cases
        // see the writes.
        QCOMPARE(sawWrites, failure == QLatin1String("print") || failure == QLatin1String("throw"));
        QCOMPARE(snapshot(s.db), before);
        // Depth 0 shows no transaction is left open on any failure path.
        QCOMPARE(s.db.transactionDepth(), 0);
    }

    void productMissingByKeyComesBackAsUnknown() {
        Shop s;
        const SalesEntry::Header h = s.build({{QStringLiteral("A"), "3"}}, Customer::walkIn());
        s.db.exec(QStringLiteral("update sp set dw='箱' where txm='A'")); // key no longer matches
        // With dw changed, settle finds no row for A's key and inserts one with lb 未知 and the
        // line's dw. Its kcsl is -3, its kcjg is 8, and its kcje is 8 × -3 = -24.
        QVERIFY(Checkout::settle(s.db, s.sale(h, "100"), Today));
        const QList<QVariantList> r =
            s.db.rows(QStringLiteral("select lb,kcsl,kcjg,kcje from sp where txm='A' and dw='个'"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("未知"));
        QCOMPARE(Money::fromRaw(r[0][1].toLongLong()), m("-3"));
        QCOMPARE(Money::fromRaw(r[0][2].toLongLong()), m("8"));
        QCOMPARE(Money::fromRaw(r[0][3].toLongLong()), m("-24"));
        // The walk-in member row takes the spend, with no points.
        QCOMPARE(moneyAt(s.db, QStringLiteral("select zxf from kh where bm='0'")), m("37.2"));
        QCOMPARE(moneyAt(s.db, QStringLiteral("select zjf from kh where bm='0'")), m("0"));
    }

    // A loaded held document: "ds" lines are not posted and go; lines added are posted.
    void settlingALoadedHeldDocument() {
        Shop s;
        SalesEntry::Header h =
            s.build({{QStringLiteral("A"), "1"}, {QStringLiteral("B"), "1"}}, s.member());
        // After holding, reopening in Modify mode and deleting row 0 removes A, so only B is left
        // before Z is added.
        SalesEntry::hold(s.db, h, Mode::New, QDate(2010, 5, 3));
        SalesEntry::openLines(s.xsc, Dh, Mode::Modify);
        s.xsc.setCurrentRow(0);
        SalesEntry::deleteCurrentLine(s.xsc, Dh, Mode::Modify);
        h = s.build({{QStringLiteral("Z"), "1"}}, s.member(), Dh, Mode::Modify);
        QCOMPARE(h.hjje, m("10")); // B and Z
        QVERIFY(Checkout::settle(s.db, s.sale(h, "10", Mode::Modify), Today));
        // Only lines still in the document are posted, and A's line row is gone from xsglc rather
        // than kept under another mark.
        QCOMPARE(s.db.rows(QStringLiteral("select txm from xsfx order by id")),
                 (QList<QVariantList>{{QStringLiteral("B")}, {QStringLiteral("Z")}}));
        QCOMPARE(s.db.rows(QStringLiteral("select txm,bj from xsglc order by id")),
                 (QList<QVariantList>{{QStringLiteral("B"), QStringLiteral("yz")},
                                      {QStringLiteral("Z"), QStringLiteral("yz")}}));
        // A's stock stays at 10 because its line was deleted before settling.
        QCOMPARE(s.stock("A"), m("10"));
        // kdrq keeps the date given to hold rather than Today, and settling reuses the held header
        // row instead of inserting another.
        QCOMPARE(s.db.scalar(QStringLiteral("select kdrq from xsglz")).toString(),
                 QStringLiteral("2010-05-03"));
        QCOMPARE(count(s.db, QStringLiteral("select count(*) from xsglz")), 1);
    }

    // The receipt is the document as saved: the header as settling writes it (not as held),
    // the lines but "ds" in entry order, the member's points after the sale. The preview reads
    // it the same way and leaves nothing behind.
    void receiptOfTheSavedDocument() {
        Shop s;
        SalesEntry::Header h =
            s.build({{QStringLiteral("A"), "2"}, {QStringLiteral("B"), "1"}}, s.member());
        SalesEntry::hold(s.db, h, Mode::New, QDate(2010, 5, 3));
        SalesEntry::openLines(s.xsc, Dh, Mode::Modify);
        // Row 1 is B, so the document ends as two A at 12.4 plus one Z at 0.
        s.xsc.setCurrentRow(1);
        SalesEntry::deleteCurrentLine(s.xsc, Dh, Mode::Modify);
        h = s.build({{QStringLiteral("Z"), "1"}}, s.member(), Dh, Mode::Modify);
        // Changed after holding, so the receipt must take bz from the header handed to checkout.
        h.bz = QStringLiteral("改过的备注");
        const Checkout::Order order{h, Mode::Modify, s.member()};
        const QDateTime at(Today, QTime(10, 0, 5));
        const auto fields = [](const Receipt& r) {
            QStringList f{r.dh, r.rq, r.hybm, r.hymc, r.dj, r.dhdz, r.jsr, r.bz, r.zhidan};
            for (Money x : {r.hjsl, r.hjje, r.yse, r.zhifu, r.zhaoling, r.bcjf, r.zjf})
                f << x.toShortString();
            f << r.timeStamp();
            for (const Receipt::Line& l : r.lines)
                f << l.ppgg << l.dw << l.sl.toShortString() << l.jg.toShortString()
                  << l.je.toShortString();
            return f;
        };

        const QStringList before = snapshot(s.db);
        // Paying 30 against 24.8 due gives zhaoling 5.2 in both the preview and the printed
        // receipt.
        const Receipt preview = Checkout::previewReceipt(s.db, order, m("30"), Today, at);
        QCOMPARE(snapshot(s.db), before);
        QCOMPARE(s.db.transactionDepth(), 0);

        std::optional<Receipt> printed;
        // The receipt reaches the callback after the writes, so zjf already shows 100 + 24.8 =
        // 124.8.
        QVERIFY(Checkout::settle(s.db, order, m("30"), Today, at, [&](const Receipt& r) {
            printed = r;
            return true;
        }));
        QVERIFY(printed);
        QCOMPARE(fields(*printed), fields(preview));
        QCOMPARE(TextTicket::bytes(*printed), TextTicket::bytes(preview));
        // hjsl is 3 (two A and one Z), hjje and yse are 24.8, zhifu is 30, zhaoling is 5.2 and
        // bcjf is 24.8. The lines follow the time stamp; B does not appear.
        QCOMPARE(
            fields(*printed).join(u'|'),
            Dh + QStringLiteral("|2010-05-03|8001|张三|金卡|花园路1号13800000000|李四|改过的备注|"
                                "系统管理员|3|24.8|24.8|30|5.2|24.8|124.8|2010-05-04  10:00:05|"
                                "可乐|个|2|12.4|24.8|赠品|个|1|0|0"));
    }

    // 反审 gives back stock, points and exactly the spend checkout added; twice is refused.
    void unauditReversesTheSale() {
        Shop s;
        // Total 12.35 (A at 12.40 minus 5 ct on the price): the spend added is 12.4.
        SalesEntry::Header h = s.build({{QStringLiteral("A"), "1"}}, s.member());
        // Re-pricing the single A line to 12.35 changes je and bcjf, which are copied into the
        // header by hand because build has already returned.
        SalesEntry::Line l = SalesEntry::currentLine(s.xsc);
        SalesEntry::changeQuantityAndPrice(l, m("1"), m("12.35"));
        SalesEntry::writeLine(s.xsc, l);
        h.hjje = l.je;
        h.bcjf = l.bcjf;
        // A second audited document with an xsfx row shows that unaudit touches only the rows of
        // Dh.
        s.db.exec(QStringLiteral("insert into xsglz (dh,shbj) values('XS201005040099','已审核')"));
        s.db.exec(QStringLiteral("insert into xsfx (dh,txm) values('XS201005040099','A')"));
        QVERIFY(Checkout::settle(s.db, s.sale(h, "10"), Today));
        // 62.4 = 50 + 12.4, the rounded due rather than 12.35, and unaudit must take back exactly
        // that.
        QCOMPARE(s.member("zxf"), m("62.4"));
        s.db.exec(QStringLiteral("update sp set kcjg=? where txm='A'"), {v("9")}); // cost moved on

        // An empty Outcome means unaudit went ahead.
        QVERIFY(!Checkout::unaudit(s.db, Dh));
        QCOMPARE(s.member("zxf"), m("50"));
        QCOMPARE(s.member("zjf"), m("100"));
        QCOMPARE(s.stock("A"), m("10"));
        QCOMPARE(s.stockValue("A"), m("90")); // recomputed at the current unit cost
        QCOMPARE(s.rows("xsfx"), 0);
        QCOMPARE(s.rows("ysfx"), 0);
        QCOMPARE(s.db.scalar(QStringLiteral("select shbj from xsglz where dh=?"), {Dh}).toString(),
                 QStringLiteral("未审核"));
        // The line row stays, while the posted xsfx rows and the debt are removed.
        QCOMPARE(s.rows("xsglc"), 1);
        QCOMPARE(count(s.db, QStringLiteral("select count(*) from xsfx")), 1); // the other one

        const QStringList afterFirst = snapshot(s.db);
        // A second call is refused as a warning and leaves the file unchanged.
        const Outcome again = Checkout::unaudit(s.db, Dh);
        QVERIFY(again);
        QCOMPARE(again->text, QStringLiteral("本单据已经反审！"));
        QCOMPARE(again->kind, Refusal::Kind::Warning);
        QCOMPARE(snapshot(s.db), afterFirst);
    }

    void unauditRefusesWithoutTheMember() {
        Shop s;
        const SalesEntry::Header h = s.build({{QStringLiteral("A"), "1"}}, s.member());
        QVERIFY(Checkout::settle(s.db, s.sale(h, "12.4"), Today));
        // Only the name changes, yet the test expects a refusal, so the member must still match
        // the name on the document.
        s.db.exec(QStringLiteral("update kh set mc='张三丰' where bm='8001'"));
        const QStringList before = snapshot(s.db);
        const Outcome r = Checkout::unaudit(s.db, Dh);
        QVERIFY(r);
        QCOMPARE(r->text, QStringLiteral("会员资料不存在，不可反审！"));
        QCOMPARE(snapshot(s.db), before);
    }

    // A debt with a receipt against it keeps its sale settled: otherwise reversing the receipt
    // and settling the sale again would leave two receivables for one sale.
    void unauditRefusesWhenTheDebtHasReceipts() {
        Shop s;
        const SalesEntry::Header h = s.build({{QStringLiteral("A"), "1"}}, s.member());
        // Paying 5 of 12.4 leaves a debt row in ysfx.
        QVERIFY(Checkout::settle(s.db, s.sale(h, "5"), Today));
        QCOMPARE(s.rows("ysfx"), 1);
        // An audited skfx row for Dh stands for a customer payment against that debt.
        s.db.exec(QStringLiteral("insert into skfx (dh,hybm,je,shbj) values(?,'8001',?,'已审核')"),
                  {Dh, v("2")});
        const QStringList before = snapshot(s.db);
        const Outcome r = Checkout::unaudit(s.db, Dh);
        QVERIFY(r);
        QCOMPARE(r->text, QStringLiteral("本单据已有顾客还款，不可反审！"));
        QCOMPARE(snapshot(s.db), before);
    }

    void unauditOfAWalkInSaleWithADeletedProduct() {
        Shop s;
        const SalesEntry::Header h = s.build({{QStringLiteral("B"), "2"}}, Customer::walkIn());
        // The bm '0' row's zxf goes from 0 to 20, which is 2 × 10.00.
        QVERIFY(Checkout::settle(s.db, s.sale(h, "20"), Today));
        QCOMPARE(moneyAt(s.db, QStringLiteral("select zxf from kh where bm='0'")), m("20"));
        s.db.exec(QStringLiteral("delete from sp where txm='B'"));
        // With B's row deleted, unaudit recreates it with lb 未知, gives back stock 2 and sets kcje
        // to 15, which is 2 × 7.50, B's cost when it was sold.
        QVERIFY(!Checkout::unaudit(s.db, Dh));
        QCOMPARE(moneyAt(s.db, QStringLiteral("select zxf from kh where bm='0'")), m("0"));
        const QList<QVariantList> r =
            s.db.rows(QStringLiteral("select lb,kcsl,kcjg,kcje from sp where txm='B'"));
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].toString(), QStringLiteral("未知"));
        QCOMPARE(Money::fromRaw(r[0][1].toLongLong()), m("2"));
        QCOMPARE(Money::fromRaw(r[0][3].toLongLong()), m("15"));
    }

    // 删除 removes the document's rows only; stock, points and spend stay as the sale left them.
    void deletingASettledDocumentKeepsItsEffects() {
        Shop s;
        const SalesEntry::Header h = s.build({{QStringLiteral("A"), "2"}}, s.member());
        QVERIFY(Checkout::settle(s.db, s.sale(h, "20"), Today));
        // A second, unsettled document gives remove rows it must leave alone.
        s.build({{QStringLiteral("B"), "1"}}, s.member(), QStringLiteral("XS201005040002"));
        const Money zjf = s.member("zjf"), zxf = s.member("zxf");
        Checkout::remove(s.db, Dh);
        for (const char* table : {"xsglz", "xsglc", "xsfx", "ysfx"})
            QCOMPARE(s.rows(table), 0);
        // Stock stays at 10 - 2 = 8; remove does not give it back.
        QCOMPARE(s.stock("A"), m("8"));
        QCOMPARE(s.member("zjf"), zjf);
        QCOMPARE(s.member("zxf"), zxf);
        QCOMPARE(
            count(s.db, QStringLiteral("select count(*) from xsglc where dh='XS201005040002'")), 1);
    }
};

QTEST_MAIN(TestCheckout)
#include "tst_checkout.moc"
