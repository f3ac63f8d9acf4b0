/*
 * Checks the SalesEntry functions behind the sales entry window: pricing a product for a customer,
 * looking up products and customers, repricing lines, numbering documents, checking a document
 * before it is held, and holding, loading, changing and discarding documents. The line functions
 * work on the AQxsc1 dataset of a TestDatabase, which holds the xsglc lines of one document, while
 * hold writes the xsglz header and settles the bj state of the lines. The helpers do what the
 * window would do: scan looks a code up and appends its priced line, header copies the dataset's
 * totals into a header, and lineStates reads the code and state of each line in insertion order.
 */
#include "SalesFixture.h"

#include "data/DM1.h"
#include "sales/SalesEntry.h"
#include "support/TestDatabase.h"

#include <QTest>

using namespace SalesFixture;
using SalesEntry::Customer;
using SalesEntry::Mode;

namespace {

// Used as rq in the headers built here, and as the kdrq expected after a later hold.
const QString Today = QStringLiteral("2010-05-04");

Customer member(const char* zk) {
    Customer c;
    c.hybm = QStringLiteral("8001");
    c.hymc = QStringLiteral("张三");
    c.ztbj = QStringLiteral("可用");
    c.dj = QStringLiteral("金卡");
    c.zk = m(zk);
    return c;
}

// Adds a line for the product with this code, as a scan does.
void scan(Database& db, Dataset& xsc, const QString& dh, const QString& code, const Customer& c) {
    const auto p = SalesEntry::lookupProduct(db, code);
    QVERIFY(p);
    SalesEntry::appendLine(xsc, dh, SalesEntry::priceLine(*p, c));
}

// The totals come from the lines now in the dataset, so the header must be built after the last
// scan or delete if it is to match what hold stores.
SalesEntry::Header header(const QString& dh, const Dataset& xsc, const Customer& c) {
    const SalesEntry::Totals t = SalesEntry::totals(xsc);
    SalesEntry::Header h;
    h.dh = dh;
    h.rq = Today;
    h.zhidan = QStringLiteral("系统管理员");
    h.jsr = QStringLiteral("李四");
    h.hybm = c.hybm;
    h.hymc = c.hymc;
    h.hjsl = t.sl;
    h.hjje = t.je;
    h.bcjf = t.bcjf;
    return h;
}

// Ordering by id keeps insertion order, so lists such as A/yz, B/yz do not depend on the order the
// database returns rows in.
QStringList lineStates(Database& db, const QString& dh) {
    QStringList out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select txm,bj from xsglc where dh=? order by id"), {dh}))
        out << r[0].toString() + u'/' + r[1].toString();
    return out;
}

} // namespace

class TestSalesEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // jg is xj × zk rounded to cents, half to even: 12.50 × 0.85 = 10.625 gives 10.62 and 12.35 ×
    // 0.9 = 11.115 gives 11.12. bcjf is jg × 2 and maoli is jg - 8.00, so 10.62 gives 21.24 and
    // 2.62. 不打折 ignores the rate, and a walk-in with rate 1 still earns 0 points.
    void pricing_data() {
        QTest::addColumn<QString>("ztbj");
        QTest::addColumn<bool>("walkIn");
        QTest::addColumn<QString>("xj");
        QTest::addColumn<QString>("zk");
        QTest::addColumn<QString>("jg");
        QTest::addColumn<QString>("bcjf");
        QTest::addColumn<QString>("maoli");
        // Cost 8.00, points base 2.
        QTest::newRow("discounted member, tie to even") << "打折" << false << "12.50"
                                                        << "0.85"
                                                        << "10.62"
                                                        << "21.24"
                                                        << "2.62";
        QTest::newRow("tie rounds up to even") << "打折" << false << "12.35"
                                               << "0.9"
                                               << "11.12"
                                               << "22.24"
                                               << "3.12";
        QTest::newRow("不打折 keeps the list price") << "不打折" << false << "12.50"
                                                     << "0.85"
                                                     << "12.50"
                                                     << "25.00"
                                                     << "4.50";
        QTest::newRow("walk-in earns no points") << "打折" << true << "12.50"
                                                 << "1"
                                                 << "12.50"
                                                 << "0.00"
                                                 << "4.50";
    }
    void pricing() {
        QFETCH(QString, ztbj);
        QFETCH(bool, walkIn);
        QFETCH(QString, xj);
        QFETCH(QString, zk);
        QFETCH(QString, jg);
        QFETCH(QString, bcjf);
        QFETCH(QString, maoli);
        const SalesEntry::Product p{QStringLiteral("C1"),
                                    QStringLiteral("可乐"),
                                    QStringLiteral("瓶"),
                                    ztbj,
                                    Money::fromString(xj),
                                    m("8"),
                                    m("2")};
        // The rate from the row replaces the customer's own, so each case is priced with exactly
        // that rate.
        Customer c = walkIn ? Customer::walkIn() : member("1");
        c.zk = Money::fromString(zk);
        const SalesEntry::Line l = SalesEntry::priceLine(p, c);
        // A fresh line is one unit: je equals jg, cbje is the unit cost, and yjg keeps the list
        // price whatever the discount.
        QCOMPARE(l.sl, m("1"));
        QCOMPARE(l.yjg, Money::fromString(xj));
        QCOMPARE(l.jg.toFixed2(), jg);
        QCOMPARE(l.je.toFixed2(), jg);
        QCOMPARE(l.cbje, m("8"));
        QCOMPARE(l.bcjf.toFixed2(), bcjf);
        QCOMPARE(l.maoli.toFixed2(), maoli);
    }

    // lookupProduct finds nothing when a code matches two rows, as B does, and a code holding
    // quotes also finds nothing. lookupCustomer always returns a Customer: an unknown card gives
    // an empty name and rate 1, and card 0 is the walk-in.
    void lookupsNeedExactlyOneRow() {
        TestDatabase t;
        addProduct(t.db(), QStringLiteral("A"), QStringLiteral("甲"), "1");
        addProduct(t.db(), QStringLiteral("B"), QStringLiteral("乙"), "1");
        addProduct(t.db(), QStringLiteral("B"), QStringLiteral("乙二"), "1");
        QVERIFY(SalesEntry::lookupProduct(t.db(), QStringLiteral("A")));
        QVERIFY(!SalesEntry::lookupProduct(t.db(), QStringLiteral("B")));
        QVERIFY(!SalesEntry::lookupProduct(t.db(), QStringLiteral("A' or '1'='1")));

        addMember(t.db(), QStringLiteral("8001"), QStringLiteral("张三"), "0.85");
        const Customer c = SalesEntry::lookupCustomer(t.db(), QStringLiteral("8001"));
        QCOMPARE(c.hymc, QStringLiteral("张三"));
        QCOMPARE(c.zk, m("0.85"));
        QCOMPARE(c.dhdz, QStringLiteral("花园路1号13800000000"));
        const Customer none = SalesEntry::lookupCustomer(t.db(), QStringLiteral("9"));
        QVERIFY(none.hymc.isEmpty());
        QCOMPARE(none.zk, m("1"));
        QVERIFY(SalesEntry::lookupCustomer(t.db(), QStringLiteral("0")).isWalkIn());
    }

    // A card change reprices every line and its points; a card that does not exist brings the
    // list prices back.
    void repricingOnCardChange() {
        // Both lines are scanned for a walk-in, so they start at list price with no points.
        // Repricing for 8001 at 0.85 turns A into 10.62, while B, marked 不打折, stays 10; amount and
        // points both total 20.62, because here the points equal the amounts. Card 404 does not
        // exist, so its rate of 1 brings A back to 12.50 and the total to 22.50.
        TestDatabase t;
        Database& db = t.db();
        Dataset& xsc = *t.dm().AQxsc1;
        addProduct(db, QStringLiteral("A"), QStringLiteral("甲"), "12.50", "8", "0", "1");
        addProduct(db, QStringLiteral("B"), QStringLiteral("乙"), "10.00", "6", "0", "1",
                   QStringLiteral("不打折"));
        addMember(db, QStringLiteral("8001"), QStringLiteral("张三"), "0.85");
        const QString dh = QStringLiteral("XS201005040001");
        SalesEntry::openLines(xsc, dh, Mode::New);
        scan(db, xsc, dh, QStringLiteral("A"), Customer::walkIn());
        scan(db, xsc, dh, QStringLiteral("B"), Customer::walkIn());
        QCOMPARE(SalesEntry::totals(xsc).bcjf, Money());

        SalesEntry::repriceAll(xsc, SalesEntry::lookupCustomer(db, QStringLiteral("8001")));
        QCOMPARE(moneyAt(db, QStringLiteral("select jg from xsglc where txm='A'")), m("10.62"));
        QCOMPARE(moneyAt(db, QStringLiteral("select jg from xsglc where txm='B'")), m("10"));
        QCOMPARE(moneyAt(db, QStringLiteral("select maoli from xsglc where txm='A'")), m("2.62"));
        const SalesEntry::Totals t1 = SalesEntry::totals(xsc);
        QCOMPARE(t1.je, m("20.62"));
        QCOMPARE(t1.bcjf, m("20.62"));

        const Customer unknown = SalesEntry::lookupCustomer(db, QStringLiteral("404"));
        SalesEntry::repriceAll(xsc, unknown);
        QCOMPARE(moneyAt(db, QStringLiteral("select jg from xsglc where txm='A'")), m("12.50"));
        QCOMPARE(moneyAt(db, QStringLiteral("select zk from xsglc where txm='A'")), m("1"));
        QCOMPARE(SalesEntry::totals(xsc).je, m("22.50"));
    }

    // A scanned walk-in line has 0 points, but changeQuantityAndPrice recomputes them along with
    // the rest: -2 at 3.5 gives je -7, cbje -2 × 2 = -4, maoli -7 - (-4) = -3 and points -7.
    // writeLine must store the changed line before currentLine can read it back.
    void walkInPointsOnlyAfterAQuantityChange() {
        TestDatabase t;
        Dataset& xsc = *t.dm().AQxsc1;
        addProduct(t.db(), QStringLiteral("A"), QStringLiteral("甲"), "3.50", "2", "0", "1");
        const QString dh = QStringLiteral("XS201005040001");
        SalesEntry::openLines(xsc, dh, Mode::New);
        scan(t.db(), xsc, dh, QStringLiteral("A"), Customer::walkIn());
        QCOMPARE(SalesEntry::currentLine(xsc).bcjf, Money());

        SalesEntry::Line l = SalesEntry::currentLine(xsc);
        SalesEntry::changeQuantityAndPrice(l, m("-2"), m("3.5"));
        SalesEntry::writeLine(xsc, l);
        const SalesEntry::Line back = SalesEntry::currentLine(xsc);
        QCOMPARE(back.je, m("-7"));
        QCOMPARE(back.cbje, m("-4"));
        QCOMPARE(back.maoli, m("-3"));
        QCOMPARE(back.bcjf, m("-7"));
    }

    // A number is XS, the date as yyyyMMdd and a four-digit count. The count is one more than the
    // highest used that day, so 0009 and 0003 give 0010, and numbers from the day before are
    // ignored. After 9999 nextNumber gives an empty optional, shown here as an empty string.
    void numbers_data() {
        QTest::addColumn<QStringList>("existing"); // dh:kdrq
        QTest::addColumn<QString>("expected");     // empty: refused
        QTest::newRow("first of the day")
            << QStringList{"XS201005030005:2010-05-03"} << "XS201005040001";
        QTest::newRow("after 0009")
            << QStringList{"XS201005040009:2010-05-04", "XS201005040003:2010-05-04"}
            << "XS201005040010";
        QTest::newRow("9999th is the last")
            << QStringList{"XS201005049998:2010-05-04"} << "XS201005049999";
        QTest::newRow("no 10000th") << QStringList{"XS201005049999:2010-05-04"} << "";
    }
    void numbers() {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        TestDatabase t;
        for (const QString& e : existing)
            t.db().exec(QStringLiteral("insert into xsglz (dh,kdrq,shbj) values(?,?,'未审核')"),
                        {e.section(u':', 0, 0), e.section(u':', 1)});
        const auto n = SalesEntry::nextNumber(t.db(), QDate(2010, 5, 4));
        QCOMPARE(n.value_or(QString()), expected);
    }

    // checkDocument reports only the first failing check, in this order: salesperson, member name
    // (reported on field hybm), card state, then at least one line. Each step fixes the previous
    // fault so the next one is reached.
    void checksInOrder() {
        SalesEntry::Header h;
        Customer c = Customer::walkIn();
        // The default header has no salesperson, so it fails first even for a walk-in.
        QCOMPARE(SalesEntry::checkDocument(h, c, 1)->text, QStringLiteral("业务员不可为空！"));
        h.jsr = QStringLiteral("李四");
        c.hymc.clear();
        QCOMPARE(SalesEntry::checkDocument(h, c, 1)->field, QStringLiteral("hybm"));
        c = member("1");
        c.ztbj = QStringLiteral("不可用");
        QCOMPARE(SalesEntry::checkDocument(h, c, 1)->text, QStringLiteral("该会员卡不可用！"));
        c.ztbj = QStringLiteral("可用");
        QCOMPARE(SalesEntry::checkDocument(h, c, 0)->text, QStringLiteral("明细不可为空！"));
        QVERIFY(!SalesEntry::checkDocument(h, c, 1));
    }

    // Hold, load, change and cancel: a held document keeps its lines; a change dropped without
    // saving restores them; another document's unsaved lines are never touched.
    void holdLoadModifyCancel() {
        TestDatabase t;
        Database& db = t.db();
        Dataset& xsc = *t.dm().AQxsc1;
        for (const char* code : {"A", "B", "C"})
            addProduct(db, QString::fromLatin1(code), QString::fromLatin1(code), "2");
        const Customer walkIn = Customer::walkIn();
        const QDate today(2010, 5, 4);

        // Numbers come from the held headers, so the first is 0001, and once it is held the next
        // is 0002.
        const QString first = *SalesEntry::nextNumber(db, today);
        SalesEntry::openLines(xsc, first, Mode::New);
        scan(db, xsc, first, QStringLiteral("A"), walkIn);
        scan(db, xsc, first, QStringLiteral("B"), walkIn);
        // hold writes the header as 未审核 with the dataset's totals (two lines at 2 make 4) and
        // marks its lines yz.
        SalesEntry::hold(db, header(first, xsc, walkIn), Mode::New, today);
        QCOMPARE(lineStates(db, first), (QStringList{"A/yz", "B/yz"}));
        QCOMPARE(db.scalar(QStringLiteral("select shbj from xsglz where dh=?"), {first}).toString(),
                 QStringLiteral("未审核"));
        QCOMPARE(moneyAt(db, QStringLiteral("select hjje from xsglz where dh=?"), {first}), m("4"));

        // A second, unsaved document is being built when the held one is loaded over it.
        const QString second = *SalesEntry::nextNumber(db, today);
        QCOMPARE(second, QStringLiteral("XS201005040002"));
        SalesEntry::openLines(xsc, second, Mode::New);
        scan(db, xsc, second, QStringLiteral("C"), walkIn);
        // A stray unsaved line of some other number stays where it is.
        db.exec(QStringLiteral("insert into xsglc (dh,txm,bj) values('XS201005030009','Z','dz')"));

        // discardEdits drops only the unsaved lines of the number it is given; the stray line of
        // XS201005030009 survives both this call and the later hold.
        SalesEntry::discardEdits(db, second);
        QVERIFY(lineStates(db, second).isEmpty());
        SalesEntry::openLines(xsc, first, Mode::Modify);
        QCOMPARE(xsc.count(), 2);

        // Delete A, add C, then close without saving: A comes back, C goes.
        xsc.setCurrentRow(0);
        // In Modify mode a deleted line leaves the dataset but stays in the table as ds, and an
        // added line is dz, so both can be undone until the document is held.
        SalesEntry::deleteCurrentLine(xsc, first, Mode::Modify);
        QCOMPARE(xsc.count(), 1);
        scan(db, xsc, first, QStringLiteral("C"), walkIn);
        QCOMPARE(lineStates(db, first), (QStringList{"A/ds", "B/yz", "C/dz"}));
        // Discarding turns ds lines back into yz and removes dz lines.
        SalesEntry::discardEdits(db, first);
        QCOMPARE(lineStates(db, first), (QStringList{"A/yz", "B/yz"}));

        // The same change held: A is gone for good, C is saved.
        SalesEntry::openLines(xsc, first, Mode::Modify);
        xsc.setCurrentRow(0);
        SalesEntry::deleteCurrentLine(xsc, first, Mode::Modify);
        scan(db, xsc, first, QStringLiteral("C"), walkIn);
        SalesEntry::Header h = header(first, xsc, walkIn);
        h.bz = QStringLiteral("改过");
        // Holding a change removes ds lines, turns dz lines into yz and updates the existing
        // header instead of adding one. kdrq keeps the date of the first hold, although this hold
        // is given a later date.
        SalesEntry::hold(db, h, Mode::Modify, QDate(2010, 5, 6));
        QCOMPARE(lineStates(db, first), (QStringList{"B/yz", "C/yz"}));
        QCOMPARE(db.scalar(QStringLiteral("select kdrq from xsglz where dh=?"), {first}).toString(),
                 Today);
        QCOMPARE(db.scalar(QStringLiteral("select bz from xsglz where dh=?"), {first}).toString(),
                 QStringLiteral("改过"));
        QCOMPARE(count(db, QStringLiteral("select count(*) from xsglz")), 1);
        QCOMPARE(lineStates(db, QStringLiteral("XS201005030009")), QStringList{"Z/dz"});

        // In a new document F10 removes the line outright.
        SalesEntry::openLines(xsc, second, Mode::New);
        scan(db, xsc, second, QStringLiteral("A"), walkIn);
        // In New mode a deleted line leaves the table at once, and nothing is kept to restore.
        SalesEntry::deleteCurrentLine(xsc, second, Mode::New);
        QVERIFY(lineStates(db, second).isEmpty());

        // On opening the entry window leftovers of an interrupted run are cleaned up.
        SalesEntry::recoverInterruptedEdits(db);
        QVERIFY(lineStates(db, QStringLiteral("XS201005030009")).isEmpty());
    }

    // Holding a loaded document that was deleted meanwhile writes nothing.
    void holdingAVanishedDocumentWritesNothing() {
        // Mode::Modify needs the header row to exist. Without it hold throws DbError, and the
        // unchanged dz line shows that nothing was written before the failure.
        TestDatabase t;
        Database& db = t.db();
        db.exec(QStringLiteral("insert into xsglc (dh,txm,bj) values('XS201005040001','A','dz')"));
        SalesEntry::Header h;
        h.dh = QStringLiteral("XS201005040001");
        QVERIFY_THROWS_EXCEPTION(DbError, SalesEntry::hold(db, h, Mode::Modify, QDate(2010, 5, 4)));
        QCOMPARE(lineStates(db, h.dh), QStringList{"A/dz"});
    }
};

QTEST_MAIN(TestSalesEntry)
#include "tst_salesentry.moc"
