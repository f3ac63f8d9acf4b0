/*
 * Tests for the finance services: payables owed to suppliers and receivables due from members, the
 * settlements that pay them off, income and expense rows, and income/expense items. Each test
 * starts from a fresh TestDatabase and works through the shared DM1 datasets, which the helpers
 * pick by Side. Entries are built as typed text, saved through the service functions, and checked
 * by reading the ledger row back as a "|"-joined string. A service returns an Outcome that is
 * false on success and otherwise holds a Refusal with text, field and kind, while a database
 * failure throws DbError. Expected bill numbers and creation dates take 2010-05-04 as today.
 */
#include "core/Clock.h"
#include "core/DocumentNumber.h"
#include "data/DM1.h"
#include "finance/Ledger.h"
#include "finance/OtherIncome.h"
#include "finance/Settlements.h"
#include "support/TestDatabase.h"

#include <QTest>

using namespace Finance;

// Registering Side as a metatype is what lets it serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(Finance::Side)

namespace {

const QString Today = QStringLiteral("2010-05-04");
// The date the tests treat as today. Debts are dated one day earlier, so a stored rq can be told
// apart from the kdrq creation date.
const QDate TodayDate(2010, 5, 4);

// Suppliers use the AQyffx1 dataset and members use AQysfx1. The shared datasets are the ones the
// services update, so tests can inspect what they show afterwards.
Dataset& ledgerOf(TDM1& dm, Side side) {
    return side == Side::Suppliers ? *dm.AQyffx1 : *dm.AQysfx1;
}
Dataset& settlementsOf(TDM1& dm, Side side) {
    return side == Side::Suppliers ? *dm.AQfkfx1 : *dm.AQskfx1;
}

// A supplier is named in `party` alone and leaves partyName empty, while a member has card 1001 in
// `party` and the name in partyName. The 李会计 employee and 三月货款 remark mark the values that came
// from the debt.
LedgerEntry debt(Side side, const QString& dh, const QString& amount) {
    LedgerEntry e;
    e.dh = dh;
    e.rq = TodayDate.addDays(-1);
    e.party = side == Side::Suppliers ? QStringLiteral("东方纸业") : QStringLiteral("1001");
    e.partyName = side == Side::Suppliers ? QString() : QStringLiteral("王小明");
    e.amount = amount;
    e.jsr = QStringLiteral("李会计");
    e.bz = QStringLiteral("三月货款");
    return e;
}

// A settlement uses today's date with a different employee and remark (张出纳, 现金), so a ledger row
// re-created from the payment can be told apart from the original debt.
SettlementEntry settlement(Side side, const QString& dh, const QString& amount) {
    SettlementEntry e;
    e.rq = TodayDate;
    e.dh = dh;
    e.party = side == Side::Suppliers ? QStringLiteral("东方纸业") : QStringLiteral("1001");
    e.partyName = side == Side::Suppliers ? QString() : QStringLiteral("王小明");
    e.amount = amount;
    e.jsr = QStringLiteral("张出纳");
    e.bz = QStringLiteral("现金");
    return e;
}

// Opens the ledger only when it is closed, so repeated calls in one test keep adding to the same
// open dataset. A refusal makes QVERIFY2 return from this helper alone, and the calling test goes
// on.
void addDebt(TDM1& dm, Side side, const QString& dh, const QString& amount) {
    Dataset& ledger = ledgerOf(dm, side);
    if (!ledger.isOpen())
        ledger.open(allRows(side));
    const Outcome r = addLedgerRow(ledger, side, debt(side, dh, amount));
    QVERIFY2(!r, r ? qPrintable(r->text) : "");
}

// Saves a new payment or receipt against the bill. Today's settlements are opened only when the
// dataset is closed, so the row just saved stays current for the checks that follow.
void pay(TDM1& dm, Side side, const QString& dh, const QString& amount) {
    Dataset& s = settlementsOf(dm, side);
    if (!s.isOpen())
        s.open(todaysSettlements(side));
    const Outcome r =
        saveSettlement(s, ledgerOf(dm, side), side, EntryMode::Add, settlement(side, dh, amount));
    QVERIFY2(!r, r ? qPrintable(r->text) : "");
}

// The ledger row of the bill as "qk|kdrq|rq|party|jsr|bz", or "" when there is none.
QString ledgerRow(Database& db, Side side, const QString& dh) {
    // A supplier bill has the single column ghs. For members, SQL joins card and name into
    // "1001/王小明" so both fit in one field of the result.
    const QString party =
        side == Side::Suppliers ? QStringLiteral("ghs") : QStringLiteral("hybm||'/'||hymc");
    const auto rows = db.rows(QStringLiteral("select qk,kdrq,rq,%1,jsr,bz from %2 where dh=?")
                                  .arg(party, info(side).ledger),
                              {dh});
    // An empty result means the bill has no ledger row. Tests compare against QString() to assert
    // that a settled row was removed.
    if (rows.isEmpty())
        return {};
    const QVariantList& r = rows.first();
    // qk is stored as a raw integer and shown through Money's short form. The expected strings
    // show 12.345 typed becoming "12.35", while 80 and -20 come out as "80" and "-20".
    QStringList parts{Money::fromRaw(r[0].toLongLong()).toShortString()};
    for (int i = 1; i < r.size(); ++i)
        parts << r[i].toString();
    return parts.join(u'|');
}

// Counts every row of a table, letting a test prove that a refused command wrote nothing.
int count(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

} // namespace

class TestFinanceServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Resets the default locale to C before each test, so that number text parsed and formatted
    // through QLocale does not depend on the machine running the tests.
    void init() { QLocale::setDefault(QLocale::c()); }

    void amountsAsTyped_data();
    void amountsAsTyped();
    void numbering_data();
    void numbering();
    void ledgerEntryRefusals_data();
    void ledgerEntryRefusals();
    void ledgerRowsAreStoredAsEntered();
    void settlementArithmetic_data();
    void settlementArithmetic();
    void settlementRefusals_data();
    void settlementRefusals();
    void auditStateGuardsModifyAndReverse();
    void modifyingAReversedPaymentAppliesItToTheNewBill();
    void deletingAPaymentLeavesTheLedger();
    void failureMidCommandWritesNothing_data();
    void failureMidCommandWritesNothing();
    void checkoutReceivablePaidThroughTheBillSearch();
    void typedTextIsBoundInSearches();
    void incomeAndExpense();
    void incomeRefusals_data();
    void incomeRefusals();
    void itemsAreUniquePerCategory();
};

void TestFinanceServices::amountsAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // "none": not an amount

    QTest::newRow("two decimals kept") << "12.34"
                                       << "12.34";
    QTest::newRow("third decimal rounds half away from zero") << "12.345"
                                                              << "12.35";
    QTest::newRow("negative half") << "-12.345"
                                   << "-12.35";
    QTest::newRow("below half") << "0.124"
                                << "0.12";
    QTest::newRow("lone minus is zero") << "-"
                                        << "0";
    QTest::newRow("empty is zero") << ""
                                   << "0";
    QTest::newRow("blanks around") << " 7.5 "
                                   << "7.5";
    QTest::newRow("lone point") << "."
                                << "none";
    QTest::newRow("minus after digits") << "5-"
                                        << "none";
    QTest::newRow("letters") << "1e3"
                             << "none";
    QTest::newRow("out of range") << "99999999999999999999"
                                  << "none";
}

// When amountFromText gives no amount, the optional is empty and the comparison uses the "none"
// marker.
void TestFinanceServices::amountsAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const auto m = amountFromText(typed);
    QCOMPARE(m ? m->toShortString() : QStringLiteral("none"), expected);
}

// A number is the side's prefix, the date as yyyyMMdd and a four-digit serial, so after
// YF201005040009 comes YF201005040010. Serials count only today's numbers with the same prefix,
// whether they sit in the ledger with or without a creation date or in fkfx payments. YF and XS
// rows don't advance YS. A day that already holds serial 9999 gets no number.
void TestFinanceServices::numbering_data() {
    QTest::addColumn<Side>("side");
    QTest::addColumn<QStringList>("existing"); // "table:dh:kdrq"
    QTest::addColumn<QString>("expected");     // empty: refused

    QTest::newRow("first of the day") << Side::Suppliers << QStringList{} << "YF201005040001";
    QTest::newRow("tenth") << Side::Suppliers << QStringList{"yffx:YF201005040009:2010-05-04"}
                           << "YF201005040010";
    QTest::newRow("yesterday's numbers do not count")
        << Side::Suppliers << QStringList{"yffx:YF201005030042:2010-05-03"} << "YF201005040001";
    QTest::newRow("re-created row without creation date keeps its number taken")
        << Side::Suppliers << QStringList{"yffx:YF201005040003:2010-05-04", "yffx:YF201005040004:"}
        << "YF201005040005";
    QTest::newRow("a paid number is not given again")
        << Side::Suppliers << QStringList{"fkfx:YF201005040006:"} << "YF201005040007";
    QTest::newRow("receivables count apart")
        << Side::Members << QStringList{"yffx:YF201005040008:2010-05-04"} << "YS201005040001";
    QTest::newRow("checkout rows of today are not receivable numbers")
        << Side::Members << QStringList{"ysfx:XS201005040031:2010-05-04"} << "YS201005040001";
    QTest::newRow("9999 a day") << Side::Members << QStringList{"ysfx:YS201005049999:2010-05-04"}
                                << "";
}

// Each existing row is inserted raw. An fkfx row gets only dh and je. A ledger row gets dh, kdrq
// (NULL when the third part is empty) and qk=1. value_or turns a refused number into the empty
// string the data rows expect.
void TestFinanceServices::numbering() {
    QFETCH(Side, side);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    TestDatabase t;
    for (const QString& row : existing) {
        const QStringList p = row.split(u':');
        if (p[0] == QLatin1String("fkfx"))
            t.db().exec(QStringLiteral("insert into fkfx (dh,je) values(?,1)"), {p[1]});
        else
            t.db().exec(QStringLiteral("insert into %1 (dh,kdrq,qk) values(?,?,1)").arg(p[0]),
                        {p[1], p[2].isEmpty() ? QVariant() : QVariant(p[2])});
    }
    QCOMPARE(nextNumber(t.db(), side).value_or(QString()), expected);
}

// `emptied` names the field to clear: "party", "blank" (spaces), "name" or "jsr". Every amount
// that does not parse, rounds to zero (0.004 gives 0.00) or is out of range yields the same zero
// refusal on qk. The "amount before employee" row shows that the amount is checked before the
// employee. A supplier's party is reported as ghs, and a member's as hybm and hymc.
void TestFinanceServices::ledgerEntryRefusals_data() {
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("emptied"); // party, name, jsr or nothing
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    const Side S = Side::Suppliers;
    const Side M = Side::Members;
    QTest::newRow("no supplier") << S << "party"
                                 << "10"
                                 << "厂商不可为空！"
                                 << "ghs";
    QTest::newRow("blank supplier") << S << "blank"
                                    << "10"
                                    << "厂商不可为空！"
                                    << "ghs";
    QTest::newRow("zero") << S << ""
                          << "0"
                          << "应付金额不可为零！"
                          << "qk";
    QTest::newRow("lone minus") << S << ""
                                << "-"
                                << "应付金额不可为零！"
                                << "qk";
    QTest::newRow("empty amount") << S << ""
                                  << ""
                                  << "应付金额不可为零！"
                                  << "qk";
    QTest::newRow("rounds to zero") << S << ""
                                    << "0.004"
                                    << "应付金额不可为零！"
                                    << "qk";
    QTest::newRow("not a number") << S << ""
                                  << "."
                                  << "应付金额不可为零！"
                                  << "qk";
    QTest::newRow("too large") << S << ""
                               << "99999999999999999999"
                               << "应付金额不可为零！"
                               << "qk";
    QTest::newRow("amount before employee") << S << "jsr"
                                            << "0"
                                            << "应付金额不可为零！"
                                            << "qk";
    QTest::newRow("no employee") << S << "jsr"
                                 << "10"
                                 << "经办人不可为空！"
                                 << "jsr";
    QTest::newRow("no card") << M << "party"
                             << "10"
                             << "会员卡号不可为空！"
                             << "hybm";
    QTest::newRow("card without member") << M << "name"
                                         << "10"
                                         << "会员姓名不可为空！"
                                         << "hymc";
    QTest::newRow("receivable zero") << M << ""
                                     << "-"
                                     << "应收金额不可为零！"
                                     << "qk";
    QTest::newRow("receivable employee") << M << "jsr"
                                         << "5"
                                         << "经办人不可为空！"
                                         << "jsr";
}

// Each refusal must be of kind Information, name the field to return to, and leave the ledger
// table empty.
void TestFinanceServices::ledgerEntryRefusals() {
    QFETCH(Side, side);
    QFETCH(QString, emptied);
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QFETCH(QString, field);
    TestDatabase t;
    LedgerEntry e = debt(side, QStringLiteral("YF201005040001"), amount);
    if (emptied == QLatin1String("party"))
        e.party.clear();
    // A party of only spaces is refused like an empty one, so the check trims before testing for
    // emptiness.
    if (emptied == QLatin1String("blank"))
        e.party = QStringLiteral("  ");
    if (emptied == QLatin1String("name"))
        e.partyName.clear();
    if (emptied == QLatin1String("jsr"))
        e.jsr.clear();
    Dataset& ledger = ledgerOf(t.dm(), side);
    ledger.open(allRows(side));
    const Outcome r = addLedgerRow(ledger, side, e);
    QVERIFY(r);
    QCOMPARE(r->text, text);
    QCOMPARE(r->field, field);
    QCOMPARE(r->kind, Refusal::Kind::Information);
    QCOMPARE(count(t.db(), info(side).ledger), 0);
}

// Shows how entries are stored. The amount is rounded, kdrq is set to today while rq keeps the
// typed date, and the number sequence advances to 0003 after two rows. A modify then rewrites
// amount, party and date, but keeps kdrq, and ignores e.dh, which is why the row is still found
// under YF201005040001.
void TestFinanceServices::ledgerRowsAreStoredAsEntered() {
    TestDatabase t;
    addDebt(t.dm(), Side::Suppliers, QStringLiteral("YF201005040001"), QStringLiteral("12.345"));
    addDebt(t.dm(), Side::Suppliers, QStringLiteral("YF201005040002"), QStringLiteral("-50"));
    // Created today, dated yesterday.
    QCOMPARE(ledgerRow(t.db(), Side::Suppliers, QStringLiteral("YF201005040001")),
             QStringLiteral("12.35|2010-05-04|2010-05-03|东方纸业|李会计|三月货款"));
    QCOMPARE(
        ledgerRow(t.db(), Side::Suppliers, QStringLiteral("YF201005040002")).section(u'|', 0, 0),
        QStringLiteral("-50"));
    QCOMPARE(nextNumber(t.db(), Side::Suppliers).value_or(QString()),
             QStringLiteral("YF201005040003"));

    // 修改 rewrites everything but number and creation date.
    Dataset& ledger = *t.dm().AQyffx1;
    // todaysRows picks rows by creation date, so both debts created today appear even though they
    // are dated yesterday.
    ledger.open(todaysRows(Side::Suppliers));
    QCOMPARE(ledger.count(), 2);
    ledger.setCurrentRow(0);
    // Reading the current row back gives the stored, rounded amount, so 12.345 typed returns as
    // "12.35".
    LedgerEntry e = ledgerEntryFromCurrentRow(ledger, Side::Suppliers);
    QCOMPARE(e.amount, QStringLiteral("12.35"));
    e.party = QStringLiteral("西山文具");
    e.amount = QStringLiteral("80");
    e.rq = TodayDate;
    e.dh = QStringLiteral("ignored");
    QVERIFY(!modifyLedgerRow(ledger, Side::Suppliers, e));
    QCOMPARE(ledgerRow(t.db(), Side::Suppliers, QStringLiteral("YF201005040001")),
             QStringLiteral("80|2010-05-04|2010-05-04|西山文具|李会计|三月货款"));

    // Receivables carry card and name.
    addDebt(t.dm(), Side::Members, QStringLiteral("YS201005040001"), QStringLiteral("-20"));
    QCOMPARE(ledgerRow(t.db(), Side::Members, QStringLiteral("YS201005040001")),
             QStringLiteral("-20|2010-05-04|2010-05-03|1001/王小明|李会计|三月货款"));
}

// Paying subtracts from the bill's qk. For example, 100 - 120 = -20, 100 - 30.5 = 69.5, and a
// refund 100 - (-20) = 120. A row that reaches zero is removed. Reversing adds the amount back to
// a row that still exists, giving the original debt row with its dates and remark. A removed row
// is re-created from the payment instead, with no kdrq, the payment's date as rq, and its party,
// employee and remark.
void TestFinanceServices::settlementArithmetic_data() {
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("owed");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("afterPaying");    // the row's qk, or "" when removed
    QTest::addColumn<QString>("afterReversing"); // the whole row

    const Side S = Side::Suppliers;
    const Side M = Side::Members;
    // Reversing a removed row re-creates it from the payment: its date, no creation date.
    QTest::newRow("pay exactly: removed, re-created") << S << "100"
                                                      << "100"
                                                      << ""
                                                      << "100||2010-05-04|东方纸业|张出纳|现金";
    QTest::newRow("pay 120 of 100: -20, back to 100")
        << S << "100"
        << "120"
        << "-20"
        << "100|2010-05-04|2010-05-03|东方纸业|李会计|三月货款";
    QTest::newRow("part payment") << S << "100"
                                  << "30.5"
                                  << "69.5"
                                  << "100|2010-05-04|2010-05-03|东方纸业|李会计|三月货款";
    QTest::newRow("refund from the supplier raises the debt")
        << S << "100"
        << "-20"
        << "120"
        << "100|2010-05-04|2010-05-03|东方纸业|李会计|三月货款";
    QTest::newRow("refund settles a negative debt") << S << "-50"
                                                    << "-50"
                                                    << ""
                                                    << "-50||2010-05-04|东方纸业|张出纳|现金";
    QTest::newRow("receipt exactly: removed, re-created")
        << M << "30"
        << "30"
        << ""
        << "30||2010-05-04|1001/王小明|张出纳|现金";
    QTest::newRow("receipt over: negative")
        << M << "30"
        << "45.25"
        << "-15.25"
        << "30|2010-05-04|2010-05-03|1001/王小明|李会计|三月货款";
}

// After a payment the settlement row is audited and holds the amount paid. The shared ledger
// dataset shows one row, or none when the bill was settled. Reversing must leave exactly one
// ledger row and mark the payment unaudited, both in the open dataset and in the table.
void TestFinanceServices::settlementArithmetic() {
    QFETCH(Side, side);
    QFETCH(QString, owed);
    QFETCH(QString, paid);
    QFETCH(QString, afterPaying);
    QFETCH(QString, afterReversing);
    TestDatabase t;
    // The bill number is the side's prefix plus a serial of today, for example "YF201005040001"
    // for suppliers.
    const QString dh = info(side).prefix + QStringLiteral("201005040001");
    addDebt(t.dm(), side, dh, owed);
    pay(t.dm(), side, dh, paid);

    Database& db = t.db();
    QCOMPARE(ledgerRow(db, side, dh).section(u'|', 0, 0), afterPaying);
    Dataset& s = settlementsOf(t.dm(), side);
    QCOMPARE(s.count(), 1);
    QCOMPARE(s.text(QStringLiteral("shbj")), audited());
    QCOMPARE(s.money(QStringLiteral("je")), Money::fromString(paid));
    // The shared ledger dataset shows the bill as it now stands.
    QCOMPARE(ledgerOf(t.dm(), side).count(), afterPaying.isEmpty() ? 0 : 1);

    QVERIFY(!reverseSettlement(s, ledgerOf(t.dm(), side), side));
    QCOMPARE(ledgerRow(db, side, dh), afterReversing);
    QCOMPARE(count(db, info(side).ledger), 1);
    QCOMPARE(s.text(QStringLiteral("shbj")), unaudited());
    QCOMPARE(
        db.scalar(QStringLiteral("select shbj from %1").arg(info(side).settlements)).toString(),
        unaudited());
}

// `change` selects the fault. "nobill" clears number and party, and is reported on ghs or hybm
// depending on the side. A bill that is settled or unknown both report a zero balance on qk. In
// "huge", paying -10 against a near-maximum qk would overflow, and this is reported as the
// zero-payment refusal on je.
void TestFinanceServices::settlementRefusals_data() {
    QTest::addColumn<Side>("side");
    QTest::addColumn<QString>("change"); // what is wrong with the entry
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    const Side S = Side::Suppliers;
    const Side M = Side::Members;
    QTest::newRow("no bill") << S << "nobill"
                             << "帐单不可为空！"
                             << "ghs";
    QTest::newRow("bill paid off") << S << "paidoff"
                                   << "应付款为零，无须支付！"
                                   << "qk";
    QTest::newRow("unknown bill") << S << "unknown"
                                  << "应付款为零，无须支付！"
                                  << "qk";
    QTest::newRow("zero payment") << S << "zero"
                                  << "本次付款不可为零！"
                                  << "je";
    QTest::newRow("lone minus") << S << "minus"
                                << "本次付款不可为零！"
                                << "je";
    QTest::newRow("result out of range") << S << "huge"
                                         << "本次付款不可为零！"
                                         << "je";
    QTest::newRow("no employee") << S << "nojsr"
                                 << "经办人不可为空！"
                                 << "jsr";
    QTest::newRow("receipt without bill") << M << "nobill"
                                          << "帐单不可为空！"
                                          << "hybm";
    QTest::newRow("receivable paid off") << M << "paidoff"
                                         << "应收款为零，无须支付！"
                                         << "qk";
    QTest::newRow("zero receipt") << M << "zero"
                                  << "本次收款不可为零！"
                                  << "je";
}

// Each fault is set up, then the payment is refused with the expected text and field, leaving both
// the settlement count and the bill's ledger row as they were.
void TestFinanceServices::settlementRefusals() {
    QFETCH(Side, side);
    QFETCH(QString, change);
    QFETCH(QString, text);
    QFETCH(QString, field);
    TestDatabase t;
    const QString dh = info(side).prefix + QStringLiteral("201005040001");
    addDebt(t.dm(), side, dh, QStringLiteral("100"));
    // Paying the full 100 first removes the bill, so the refused second payment finds no balance.
    if (change == QLatin1String("paidoff"))
        pay(t.dm(), side, dh, QStringLiteral("100"));
    // qk is set five raw units below the int64 maximum. Subtracting a payment of -10 adds at least
    // 10 raw units, which passes the maximum.
    if (change == QLatin1String("huge"))
        t.db().exec(QStringLiteral("update %1 set qk=?").arg(info(side).ledger),
                    {QVariant::fromValue(Money::fromRaw(std::numeric_limits<int64_t>::max() - 5))});
    const int paymentsBefore = count(t.db(), info(side).settlements);
    const QString ledgerBefore = ledgerRow(t.db(), side, dh);

    SettlementEntry e = settlement(side, dh, QStringLiteral("10"));
    if (change == QLatin1String("nobill")) {
        e.dh.clear();
        e.party.clear();
        e.partyName.clear();
    }
    if (change == QLatin1String("unknown"))
        e.dh = info(side).prefix + QStringLiteral("201005049999");
    if (change == QLatin1String("zero"))
        e.amount = QStringLiteral("0.00");
    if (change == QLatin1String("minus"))
        e.amount = QStringLiteral("-");
    if (change == QLatin1String("huge"))
        e.amount = QStringLiteral("-10");
    if (change == QLatin1String("nojsr"))
        e.jsr = QStringLiteral(" ");
    Dataset& s = settlementsOf(t.dm(), side);
    s.open(todaysSettlements(side));
    const Outcome r = saveSettlement(s, ledgerOf(t.dm(), side), side, EntryMode::Add, e);
    QVERIFY(r);
    QCOMPARE(r->text, text);
    QCOMPARE(r->field, field);
    QCOMPARE(count(t.db(), info(side).settlements), paymentsBefore);
    QCOMPARE(ledgerRow(t.db(), side, dh), ledgerBefore);
}

// Paying 40 against 100 leaves 60. Saving over the audited payment is refused with a warning and
// leaves 60. Reversing restores 100 and makes the payment modifiable, and a second reverse is
// refused as already reversed.
void TestFinanceServices::auditStateGuardsModifyAndReverse() {
    TestDatabase t;
    const Side side = Side::Suppliers;
    addDebt(t.dm(), side, QStringLiteral("YF201005040001"), QStringLiteral("100"));
    pay(t.dm(), side, QStringLiteral("YF201005040001"), QStringLiteral("40"));
    Dataset& s = *t.dm().AQfkfx1;

    // An audited payment cannot be saved over: it would be subtracted twice.
    QCOMPARE(checkModifiable(s), Refusal::warning(QStringLiteral("审核数据不可修改，请先反审！")));
    const Outcome r = saveSettlement(s, *t.dm().AQyffx1, side, EntryMode::Modify,
                                     settlement(side, QStringLiteral("YF201005040001"), "40"));
    QVERIFY(r);
    QCOMPARE(r->text, QStringLiteral("审核数据不可修改，请先反审！"));
    QCOMPARE(ledgerRow(t.db(), side, QStringLiteral("YF201005040001")).section(u'|', 0, 0),
             QStringLiteral("60"));

    QVERIFY(!reverseSettlement(s, *t.dm().AQyffx1, side));
    QVERIFY(!checkModifiable(s));
    QCOMPARE(reverseSettlement(s, *t.dm().AQyffx1, side),
             Outcome(Refusal::warning(QStringLiteral("数据已经反审！"))));
    QCOMPARE(ledgerRow(t.db(), side, QStringLiteral("YF201005040001")).section(u'|', 0, 0),
             QStringLiteral("100"));
}

// Paying 40 on bill 0001 and reversing it restores 0001 to 100. Modifying the unaudited payment to
// 70 on bill 0002 updates the same fkfx row and audits it again. Bill 0002 falls to 70 - 70 = 0,
// so its ledger row is removed, while 0001 stays at 100.
void TestFinanceServices::modifyingAReversedPaymentAppliesItToTheNewBill() {
    TestDatabase t;
    const Side side = Side::Suppliers;
    addDebt(t.dm(), side, QStringLiteral("YF201005040001"), QStringLiteral("100"));
    addDebt(t.dm(), side, QStringLiteral("YF201005040002"), QStringLiteral("70"));
    pay(t.dm(), side, QStringLiteral("YF201005040001"), QStringLiteral("40"));
    Dataset& s = *t.dm().AQfkfx1;
    QVERIFY(!reverseSettlement(s, *t.dm().AQyffx1, side));

    // A settlement read back from the current row shows its amount with two decimals, "40.00",
    // unlike the short form of the ledger helper.
    SettlementEntry e = settlementFromCurrentRow(s, side);
    QCOMPARE(e.amount, QStringLiteral("40.00"));
    e.dh = QStringLiteral("YF201005040002");
    e.amount = QStringLiteral("70");
    QVERIFY(!saveSettlement(s, *t.dm().AQyffx1, side, EntryMode::Modify, e));

    QCOMPARE(count(t.db(), QStringLiteral("fkfx")), 1);
    QCOMPARE(s.text(QStringLiteral("shbj")), audited());
    QCOMPARE(s.text(QStringLiteral("dh")), QStringLiteral("YF201005040002"));
    QCOMPARE(ledgerRow(t.db(), side, QStringLiteral("YF201005040001")).section(u'|', 0, 0),
             QStringLiteral("100"));
    QCOMPARE(ledgerRow(t.db(), side, QStringLiteral("YF201005040002")), QString());
}

// Removing an audited receipt deletes it from the table and from the open dataset, but does not
// add the 25 back: the bill stays at 100 - 25 = 75.
void TestFinanceServices::deletingAPaymentLeavesTheLedger() {
    TestDatabase t;
    const Side side = Side::Members;
    addDebt(t.dm(), side, QStringLiteral("YS201005040001"), QStringLiteral("100"));
    pay(t.dm(), side, QStringLiteral("YS201005040001"), QStringLiteral("25"));
    removeSettlement(*t.dm().AQskfx1);
    QCOMPARE(count(t.db(), QStringLiteral("skfx")), 0);
    QCOMPARE(t.dm().AQskfx1->count(), 0);
    QCOMPARE(ledgerRow(t.db(), side, QStringLiteral("YS201005040001")).section(u'|', 0, 0),
             QStringLiteral("75"));
}

// Each SQLite trigger aborts one write with a message. "pay 40" fails updating yffx, where 100
// would become 60, and "pay 100" fails deleting the settled row. The reverse cases pay first and
// fail on the fkfx audit flag after the ledger has already been written back.
void TestFinanceServices::failureMidCommandWritesNothing_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("trigger");

    // Each trigger lets the first write of the command through and fails the ledger step (or,
    // for 反审, the settlement step after the ledger was written).
    QTest::newRow("payment: ledger update fails")
        << "pay 40"
        << "before update on yffx begin select raise(abort,'磁盘已满'); end";
    QTest::newRow("payment: ledger removal fails")
        << "pay 100"
        << "before delete on yffx begin select raise(abort,'磁盘已满'); end";
    QTest::newRow("reverse: flag update fails after the ledger")
        << "reverse"
        << "before update on fkfx begin select raise(abort,'磁盘已满'); end";
    QTest::newRow("reverse of a removed row: flag update fails")
        << "reverse removed"
        << "before update on fkfx begin select raise(abort,'磁盘已满'); end";
}

// Every case must throw DbError carrying the trigger's message, leave no transaction open, and
// leave both tables exactly as they were before.
void TestFinanceServices::failureMidCommandWritesNothing() {
    QFETCH(QString, command);
    QFETCH(QString, trigger);
    TestDatabase t;
    const Side side = Side::Suppliers;
    const QString dh = QStringLiteral("YF201005040001");
    addDebt(t.dm(), side, dh, QStringLiteral("100"));
    // The setup payment is made before the trigger exists, so only the command under test meets
    // the failure.
    if (command.startsWith(QLatin1String("reverse")))
        pay(t.dm(), side, dh, command.endsWith(QLatin1String("removed")) ? "100" : "40");
    t.db().exec(QStringLiteral("create trigger fail_midway ") + trigger);

    const auto before = std::pair(t.db().rows(QStringLiteral("select * from yffx")),
                                  t.db().rows(QStringLiteral("select * from fkfx")));
    Dataset& s = *t.dm().AQfkfx1;
    // The settlements dataset may still be open from the setup payment. It is opened here only
    // when it is closed.
    if (!s.isOpen())
        s.open(todaysSettlements(side));
    const int shownBefore = s.count();
    bool threw = false;
    try {
        if (command.startsWith(QLatin1String("pay")))
            (void)saveSettlement(s, *t.dm().AQyffx1, side, EntryMode::Add,
                                 settlement(side, dh, command.section(u' ', 1)));
        else
            (void)reverseSettlement(s, *t.dm().AQyffx1, side);
    } catch (const DbError& e) {
        threw = true;
        QVERIFY2(e.message().contains(QStringLiteral("磁盘已满")), qPrintable(e.message()));
    }
    QVERIFY(threw);
    QCOMPARE(t.db().transactionDepth(), 0);
    QCOMPARE(t.db().rows(QStringLiteral("select * from yffx")), before.first);
    QCOMPARE(t.db().rows(QStringLiteral("select * from fkfx")), before.second);
    // The payments list shows the file as it is.
    QCOMPARE(s.count(), shownBefore);
    if (shownBefore)
        QCOMPARE(s.text(QStringLiteral("shbj")), audited());
}

// A checkout sale owes 30 and has its own number in bz. billSearch with a partial card "100", part
// of the name and the "XS" prefix finds only that sale, not the YS debt of 8. lookUpBill reports
// 30 owed. Paying 30 removes the sale's row, and a blank search then shows only YS201005040001.
void TestFinanceServices::checkoutReceivablePaidThroughTheBillSearch() {
    TestDatabase t;
    // A sale paid 30 short, as checkout writes it.
    t.db().exec(QStringLiteral("insert into ysfx (dh,kdrq,rq,hybm,hymc,qk,jsr,bz) "
                               "values(?,?,?,?,?,?,?,?)"),
                {QStringLiteral("XS201005030007"), QStringLiteral("2010-05-03"),
                 QStringLiteral("2010-05-03"), QStringLiteral("1001"), QStringLiteral("王小明"),
                 QVariant::fromValue(Money(30)), QStringLiteral("小刘"),
                 QStringLiteral("XS201005030007")});
    addDebt(t.dm(), Side::Members, QStringLiteral("YS201005040001"), QStringLiteral("8"));

    Dataset& ledger = *t.dm().AQysfx1;
    ledger.open(billSearch(Side::Members, QStringLiteral("100"), QStringLiteral("小明"),
                           QStringLiteral("XS")));
    QCOMPARE(ledger.count(), 1);
    SettlementEntry e = settlement(Side::Members, ledger.text(QStringLiteral("dh")), "30");
    e.party = ledger.text(QStringLiteral("hybm"));
    e.partyName = ledger.text(QStringLiteral("hymc"));
    QCOMPARE(lookUpBill(ledger, Side::Members, e.dh), Money(30));

    Dataset& s = *t.dm().AQskfx1;
    s.open(todaysSettlements(Side::Members));
    QVERIFY(!saveSettlement(s, ledger, Side::Members, EntryMode::Add, e));
    QCOMPARE(ledgerRow(t.db(), Side::Members, QStringLiteral("XS201005030007")), QString());
    QCOMPARE(count(t.db(), QStringLiteral("ysfx")), 1);
    ledger.open(billSearch(Side::Members, {}, {}, {}));
    QCOMPARE(ledger.count(), 1);
    QCOMPARE(ledger.text(QStringLiteral("dh")), QStringLiteral("YS201005040001"));
}

// Typed text is bound as values, so stored names keep their quote and percent sign. A lone "'"
// finds O'Brien. Text shaped as an always-true condition finds nothing, and an empty value finds
// all three. For members a value matches the card or the name, so "8808" finds both the card 8808
// and the name 张8808.
void TestFinanceServices::typedTextIsBoundInSearches() {
    TestDatabase t;
    Dataset& ledger = *t.dm().AQyffx1;
    ledger.open(allRows(Side::Suppliers));
    for (const char* name : {"O'Brien 五金", "百分之10%商行", "普通商行"}) {
        LedgerEntry e = debt(Side::Suppliers, QString(), QStringLiteral("10"));
        // A fresh number is taken on each pass, so the three bills get successive serials. The
        // dereference expects numbering to succeed.
        e.dh = *nextNumber(t.db(), Side::Suppliers);
        e.party = QString::fromUtf8(name);
        QVERIFY(!addLedgerRow(ledger, Side::Suppliers, e));
    }
    QCOMPARE(t.db().scalar(QStringLiteral("select ghs from yffx where id=1")).toString(),
             QStringLiteral("O'Brien 五金"));

    auto found = [&](Side side, const QString& text) {
        SqlText q(QStringLiteral("SELECT * FROM %1").arg(info(side).ledger));
        ListQuery::Input in;
        in.values = {text};
        ListQuery::appendConditions(q, ledgerQuery(side), in);
        q.add(QStringLiteral("order by id"));
        ledgerOf(t.dm(), side).open(q);
        return ledgerOf(t.dm(), side).count();
    };
    QCOMPARE(found(Side::Suppliers, QStringLiteral("'")), 1);
    QCOMPARE(found(Side::Suppliers, QStringLiteral("' or '1'='1")), 0);
    QCOMPARE(found(Side::Suppliers, QString()), 3);
    QCOMPARE(found(Side::Suppliers, QStringLiteral("10%")), 1);
    // A typed % is a wildcard in a like search.
    QCOMPARE(found(Side::Suppliers, QStringLiteral("百%商行")), 1);

    // Receivables: card number or member name.
    t.db().exec(QStringLiteral("insert into ysfx (dh,hybm,hymc,qk) values('a','8808','O''Neil',1),"
                               "('b','1234','张8808',1),('c','5555','李四',1)"));
    QCOMPARE(found(Side::Members, QStringLiteral("8808")), 2);
    QCOMPARE(found(Side::Members, QStringLiteral("O'N")), 1);

    // The settlement query: party, employee, audit state and dates together.
    t.db().exec(QStringLiteral("insert into skfx (rq,dh,hybm,hymc,je,jsr,shbj) values"
                               "('2010-05-01','a','8808','O''Neil',1,'张出纳','已审核'),"
                               "('2010-04-01','b','1234','张8808',1,'张出纳','已审核'),"
                               "('2010-05-02','c','5555','李四',1,'张出纳','未审核'),"
                               "('2010-05-02','c','5555','李四',1,'王会计','已审核')"));
    // The values are party, employee and audit state ("全部" means any), with an optional rq range
    // from 2010-04-15 to 2010-05-04. For example, "8808" matches rows a and b, but with dates row
    // b (2010-04-01) drops out, leaving 1. "张" with dates finds a and the unaudited c, giving 2,
    // while "5555", audited, finds only the 王会计 row.
    auto settlements = [&](const QStringList& values, bool dates) {
        SqlText q(QStringLiteral("SELECT * FROM skfx"));
        ListQuery::Input in;
        in.values = values;
        in.dateRangeOn = dates;
        in.from = QDate(2010, 4, 15);
        in.to = QDate(2010, 5, 4);
        ListQuery::appendConditions(q, settlementQuery(Side::Members), in);
        return t.db()
            .scalar(q.withSelect(QStringLiteral("SELECT count(*) FROM skfx")).text(), q.binds())
            .toInt();
    };
    QCOMPARE(settlements({"", "", "全部"}, false), 4);
    QCOMPARE(settlements({"8808", "", "全部"}, false), 2);
    QCOMPARE(settlements({"8808", "", "全部"}, true), 1);
    QCOMPARE(settlements({"", "张", "全部"}, true), 2);
    QCOMPARE(settlements({"", "张", "未审核"}, false), 1);
    QCOMPARE(settlements({"5555", "", "已审核"}, true), 1);
}

// The category is trimmed, so " 支出 " counts as expense. An expense puts its amount in ze and
// income in se, leaving the other column zero. 35.505 rounds to 35.51, so the day's totals are
// 35.51, 120 and 35.51 - 120 = -84.49. Changing the row's category to income moves its 120 from ze
// to se.
void TestFinanceServices::incomeAndExpense() {
    TestDatabase t;
    Dataset& szfx = *t.dm().AQszfx1;
    szfx.open(todaysIncome());
    IncomeEntry e{TodayDate,
                  QStringLiteral("李会计"),
                  QStringLiteral(" 支出 "),
                  QStringLiteral("房租"),
                  QStringLiteral("120"),
                  {}};
    QVERIFY(!addIncomeRow(szfx, e));
    e.lb = income();
    e.xm = QStringLiteral("废品");
    e.amount = QStringLiteral("35.505");
    QVERIFY(!addIncomeRow(szfx, e));

    QCOMPARE(szfx.count(), 2);
    // Row 0 is the expense entered first, as its text and columns confirm.
    szfx.setCurrentRow(0);
    QCOMPARE(szfx.text(QStringLiteral("lb")), expense());
    QCOMPARE(szfx.money(QStringLiteral("se")), Money());
    QCOMPARE(szfx.money(QStringLiteral("ze")), Money(120));
    const QList<Money> totals = t.db().sums(
        todaysIncome().withSelect(QStringLiteral("SELECT sum(se),sum(ze),sum(se-ze) FROM szfx")));
    QCOMPARE(totals,
             (QList<Money>{Money::fromString(u"35.51"), Money(120), Money::fromString(u"-84.49")}));

    // Changing the category moves the amount to the other column.
    IncomeEntry changed = incomeEntryFromCurrentRow(szfx);
    QCOMPARE(changed.amount, QStringLiteral("120.00"));
    changed.lb = income();
    QVERIFY(!modifyIncomeRow(szfx, changed));
    QCOMPARE(szfx.money(QStringLiteral("se")), Money(120));
    QCOMPARE(szfx.money(QStringLiteral("ze")), Money());
}

// Checks run in a fixed order: the employee is checked first even when everything else is empty,
// then a blank category, a category other than 收入 or 支出, and the item. An amount that rounds to
// zero (0.001), does not parse, or is negative gives the same refusal on je.
void TestFinanceServices::incomeRefusals_data() {
    QTest::addColumn<QString>("jsr");
    QTest::addColumn<QString>("lb");
    QTest::addColumn<QString>("xm");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("employee first") << ""
                                    << ""
                                    << ""
                                    << "0"
                                    << "经办人不可为空！"
                                    << "jsr";
    QTest::newRow("category") << "李"
                              << " "
                              << ""
                              << "0"
                              << "类别不可为空！"
                              << "lb";
    QTest::newRow("unknown category has no column") << "李"
                                                    << "其他"
                                                    << "水费"
                                                    << "5"
                                                    << "类别只能是收入或支出！"
                                                    << "lb";
    QTest::newRow("item") << "李"
                          << "支出"
                          << ""
                          << "0"
                          << "项目不可为空！"
                          << "xm";
    QTest::newRow("zero") << "李"
                          << "支出"
                          << "水费"
                          << "0.001"
                          << "金额不可为零！"
                          << "je";
    QTest::newRow("not a number") << "李"
                                  << "收入"
                                  << "水费"
                                  << "."
                                  << "金额不可为零！"
                                  << "je";
    QTest::newRow("negative") << "李"
                              << "收入"
                              << "水费"
                              << "-5"
                              << "金额不可为零！"
                              << "je";
}

void TestFinanceServices::incomeRefusals() {
    QFETCH(QString, jsr);
    QFETCH(QString, lb);
    QFETCH(QString, xm);
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QFETCH(QString, field);
    TestDatabase t;
    t.dm().AQszfx1->open(todaysIncome());
    const Outcome r = addIncomeRow(*t.dm().AQszfx1, {TodayDate, jsr, lb, xm, amount, {}});
    QVERIFY(r);
    QCOMPARE(r->text, text);
    QCOMPARE(r->field, field);
    QCOMPARE(count(t.db(), QStringLiteral("szfx")), 0);
}

// Items are unique within a category after trimming both parts. " 房租2 " under expense blocks "房租2"
// under "支出 ", while the same item under income is allowed. O'Brien is stored with its quote and
// refused a second time. Empty category and item give information refusals. Three items are added,
// and the last one added is current.
void TestFinanceServices::itemsAreUniquePerCategory() {
    TestDatabase t;
    Dataset& szxm = *t.dm().AQszxm1;
    szxm.open(allItems());
    const int before = szxm.count();
    QVERIFY(!addItem(szxm, expense(), QStringLiteral(" 房租2 ")));
    QCOMPARE(addItem(szxm, QStringLiteral("支出 "), QStringLiteral("房租2")),
             Outcome(Refusal::warning(QStringLiteral("项目不可重复！"), QStringLiteral("xm"))));
    QVERIFY(!addItem(szxm, income(), QStringLiteral("房租2")));
    QVERIFY(!addItem(szxm, income(), QStringLiteral("O'Brien")));
    QCOMPARE(addItem(szxm, income(), QStringLiteral("O'Brien")),
             Outcome(Refusal::warning(QStringLiteral("项目不可重复！"), QStringLiteral("xm"))));
    QCOMPARE(addItem(szxm, QString(), QStringLiteral("x")),
             Outcome(Refusal::information(QStringLiteral("类别不可为空！"), QStringLiteral("lb"))));
    QCOMPARE(addItem(szxm, income(), QStringLiteral(" ")),
             Outcome(Refusal::information(QStringLiteral("项目不可为空！"), QStringLiteral("xm"))));
    QCOMPARE(szxm.count(), before + 3);
    QCOMPARE(szxm.text(QStringLiteral("xm")), QStringLiteral("O'Brien"));
}

QTEST_MAIN(TestFinanceServices)
#include "tst_finance_services.moc"
