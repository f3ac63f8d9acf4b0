// Points redemption: the save's checks in order (the points check at its exact boundary), the
// member's points and the gift's stock moved in one transaction, 反审 giving back once and
// re-creating a deleted gift, modify after 反审.
#include "data/DM1.h"
#include "members/Redemptions.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QTest>

namespace {

// Cards are not unique in this helper: saveChecks inserts card 002 twice to build a card shared by
// two members. The state defaults to 可用, and the grade is always 普通.
void addMember(Database& db, const QString& card, const QString& name, const char* points,
               const QString& state = QStringLiteral("可用")) {
    insertRow(db, QStringLiteral("kh"),
              {{QStringLiteral("bm"), card},
               {QStringLiteral("mc"), name},
               {QStringLiteral("dj"), QStringLiteral("普通")},
               {QStringLiteral("zjf"), moneyValue(points)},
               {QStringLiteral("ztbj"), state}});
}

// The stock value je is stored as quantity times cost, rounded to 2 places. For 5 at 3 that is 15.
// The stock tests read je back after the quantity moves.
void addGift(Database& db, const QString& code, const QString& name, const QString& unit,
             const char* quantity, const char* cost, const char* points) {
    const Money sl = m(quantity), jg = m(cost);
    db.exec(QStringLiteral("insert into zp (txm,ppgg,dw,sl,jg,je,jfjs) values (?,?,?,?,?,?,?)"),
            {code, name, unit, QVariant::fromValue(sl), QVariant::fromValue(jg),
             QVariant::fromValue((sl * jg).rounded(2)), QVariant::fromValue(m(points))});
}

// Member 001 (张三, 1000 points) and gift G1 (杯子, 5 个 at 3, 100 points each) with the
// redemption dataset: where most tests start.
struct CupShop {
    // The members are declared in this order for a reason: default initializers run in declaration
    // order, so t must exist before db and ds bind to its database and its redemption dataset.
    TestDatabase t;
    Database& db = t.db();
    Dataset& ds = *t.dm().AQduihuan1;

    CupShop() {
        addMember(db, QStringLiteral("001"), QStringLiteral("张三"), "1000");
        addGift(db, QStringLiteral("G1"), QStringLiteral("杯子"), QStringLiteral("个"), "5", "3",
                "100");
    }
};

// rows counts the zp rows with the code. It lets a test check that exactly one gift row was
// re-created. The money fields stay zero when no row matches.
struct GiftStock {
    Money sl, jg, je, jfjs;
    int rows = 0;
};

// The columns are read as raw integers through Money::fromRaw, so the comparisons are on exact
// stored amounts, not on doubles.
GiftStock giftStock(Database& db, const QString& code) {
    const auto rows = db.rows(QStringLiteral("select sl,jg,je,jfjs from zp where txm=?"), {code});
    GiftStock g;
    g.rows = int(rows.size());
    if (!rows.isEmpty()) {
        const auto& r = rows.first();
        // This brace assignment replaces every field, so g.rows is passed back in to keep the
        // count taken above.
        g = {Money::fromRaw(r[0].toLongLong()), Money::fromRaw(r[1].toLongLong()),
             Money::fromRaw(r[2].toLongLong()), Money::fromRaw(r[3].toLongLong()), g.rows};
    }
    return g;
}

// Every entry has the same date and handler. The gift boxes ppgg, dw and jfjs stay empty here.
// Callers that want them filled use entryFor.
Redemptions::Entry entry(const QString& card, const QString& code, const char* quantity) {
    Redemptions::Entry e;
    e.rq = QStringLiteral("2010-05-04");
    e.hybm = card;
    e.jsr = QStringLiteral("李四");
    e.txm = code;
    e.sl = m(quantity);
    return e;
}

// The entry with the gift boxes filled as the gift lookup fills them.
Redemptions::Entry entryFor(Database& db, const QString& card, const QString& code,
                            const char* quantity) {
    Redemptions::Entry e = entry(card, code, quantity);
    // For an unknown code the lookup gives nothing, so ppgg stays empty. The "no gift" case relies
    // on this to get the ppgg refusal.
    if (const auto g = Redemptions::gift(db, code)) {
        e.ppgg = g->ppgg;
        e.dw = g->dw;
        e.jfjs = g->jfjs;
    }
    return e;
}

// This counts rows in the database table itself, not in the dataset. That lets tests tell a
// written record from one that only sits in the dataset.
int records(Database& db) {
    return db.scalar(QStringLiteral("select count(*) from duihuan")).toInt();
}

} // namespace

class TestRedemptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveChecks_data();
    void saveChecks();
    void pointsRunOutAtExactlyZero();
    void redeemingMovesGiftStockAtItsCost();
    void reverseAuditGivesBackOnce();
    void reverseAuditRecreatesDeletedGift();
    void reverseAuditRefusesMissingMember();
    void modifyAfterReverseAuditAppliesCorrectedValues();
    void failureWritesNothing();
    void deleteGivesNothingBack();
    void queryBindsTypedText();
};

// Fixture: member 001 with 100 points, blocked member 003 with 50, two members sharing card 002;
// gift G1 needs 100 points, G2 needs 1.
void TestRedemptions::saveChecks_data() {
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("handler");
    // field is the name of the box the refusal points at. It is also empty when the save goes
    // through.
    QTest::addColumn<QString>("expected"); // empty: saved
    QTest::addColumn<QString>("field");

    // 1 × 100 points equals the balance of 100. The save is allowed and leaves the member at
    // exactly 0.
    QTest::newRow("points equal to the balance") << "001"
                                                 << "G1"
                                                 << "1"
                                                 << "李四"
                                                 << ""
                                                 << "";
    // 101 × 1 = 101 points against a balance of 100.
    QTest::newRow("one point short") << "001"
                                     << "G2"
                                     << "101"
                                     << "李四"
                                     << "积分不够，不可兑换！"
                                     << "hybm";
    // 100.01 × 1 point exceeds 100 by a hundredth, so the points check compares the full amount.
    QTest::newRow("fraction of a point short") << "001"
                                               << "G2"
                                               << "100.01"
                                               << "李四"
                                               << "积分不够，不可兑换！"
                                               << "hybm";
    QTest::newRow("unknown card") << "999"
                                  << "G2"
                                  << "1"
                                  << "李四"
                                  << "会员不可为空！"
                                  << "hybm";
    // A card matching two member rows is refused like an unknown card.
    QTest::newRow("card of two members") << "002"
                                         << "G2"
                                         << "1"
                                         << "李四"
                                         << "会员不可为空！"
                                         << "hybm";
    // This entry fails three checks: unknown card, 5 × 100 = 500 points, and no handler. Only the
    // member refusal comes back, so the member is checked first.
    QTest::newRow("member before points") << "999"
                                          << "G1"
                                          << "5"
                                          << ""
                                          << "会员不可为空！"
                                          << "hybm";
    // 2 × 100 = 200 points against 100, and there is no handler. The points refusal wins, so
    // points are checked before the handler.
    QTest::newRow("points before handler") << "001"
                                           << "G1"
                                           << "2"
                                           << ""
                                           << "积分不够，不可兑换！"
                                           << "hybm";
    QTest::newRow("no handler") << "001"
                                << "G2"
                                << "1"
                                << ""
                                << "经办人不可为空！"
                                << "jsr";
    QTest::newRow("no gift") << "001"
                             << "XX"
                             << "1"
                             << "李四"
                             << "品名规格型号不可为空！"
                             << "ppgg";
    QTest::newRow("quantity 0") << "001"
                                << "G2"
                                << "0"
                                << "李四"
                                << "数量不可为0！"
                                << "sl";
    // A quantity of 0.004 must get the same refusal as 0.
    QTest::newRow("quantity rounding to 0") << "001"
                                            << "G2"
                                            << "0.004"
                                            << "李四"
                                            << "数量不可为0！"
                                            << "sl";
    // The 不可用 state does not block redemption. 50 × 1 point equals that member's balance of 50.
    QTest::newRow("blocked card redeems") << "003"
                                          << "G2"
                                          << "50"
                                          << "李四"
                                          << ""
                                          << "";
}

void TestRedemptions::saveChecks() {
    QFETCH(QString, card);
    QFETCH(QString, code);
    QFETCH(QString, quantity);
    QFETCH(QString, handler);
    QFETCH(QString, expected);
    QFETCH(QString, field);
    TestDatabase t;
    Database& db = t.db();
    addMember(db, QStringLiteral("001"), QStringLiteral("张三"), "100");
    addMember(db, QStringLiteral("002"), QStringLiteral("甲"), "100");
    addMember(db, QStringLiteral("002"), QStringLiteral("乙"), "100");
    addMember(db, QStringLiteral("003"), QStringLiteral("王五"), "50", QStringLiteral("不可用"));
    addGift(db, QStringLiteral("G1"), QStringLiteral("杯子"), QStringLiteral("个"), "5", "3",
            "100");
    addGift(db, QStringLiteral("G2"), QStringLiteral("笔"), QStringLiteral("支"), "500", "1", "1");

    // The quantity goes through Latin-1 bytes because m takes a char string. The handler is set
    // after entryFor, so the rows with an empty handler really save without one.
    Redemptions::Entry e = entryFor(db, card, code, quantity.toLatin1().constData());
    e.jsr = handler;
    const Money before = memberPoints(db, card);
    const Outcome r = Redemptions::save(*t.dm().AQduihuan1, e, Redemptions::Mode::New);
    if (expected.isEmpty()) {
        QVERIFY2(!r, qPrintable(r ? r->text : QString()));
        QCOMPARE(records(db), 1);
        // The balance must drop by exactly Redemptions::points(jfjs, sl). For the first row that
        // is 100 × 1 = 100.
        QCOMPARE(memberPoints(db, card), before - Redemptions::points(e.jfjs, e.sl));
    } else {
        QVERIFY(r);
        QCOMPARE(r->text, expected);
        QCOMPARE(r->field, field);
        QCOMPARE(r->kind, Refusal::Kind::Information);
        QCOMPARE(records(db), 0);
        // Only card 001 has a single member row to compare. Card 999 has no row, and card 002 has
        // two.
        if (card == QLatin1String("001"))
            QCOMPARE(memberPoints(db, card), before);
    }
}

// The first save spends all 100 points, leaving Money() (zero). Redeeming one more point is then
// refused, and G2's stock stays at 5.
void TestRedemptions::pointsRunOutAtExactlyZero() {
    TestDatabase t;
    Database& db = t.db();
    addMember(db, QStringLiteral("001"), QStringLiteral("张三"), "100");
    addGift(db, QStringLiteral("G1"), QStringLiteral("杯子"), QStringLiteral("个"), "5", "3",
            "100");
    addGift(db, QStringLiteral("G2"), QStringLiteral("笔"), QStringLiteral("支"), "5", "1", "1");
    Dataset& ds = *t.dm().AQduihuan1;
    QVERIFY(!Redemptions::save(ds, entryFor(db, "001", "G1", "1"), Redemptions::Mode::New));
    QCOMPARE(memberPoints(db, "001"), Money());
    const Outcome second =
        Redemptions::save(ds, entryFor(db, "001", "G2", "1"), Redemptions::Mode::New);
    QVERIFY(second);
    QCOMPARE(second->text, QStringLiteral("积分不够，不可兑换！"));
    QCOMPARE(giftStock(db, "G2").sl, m("5"));
}

void TestRedemptions::redeemingMovesGiftStockAtItsCost() {
    CupShop shop;
    // The names bind to the shop's own members, so t keeps owning the database for the rest of the
    // test.
    auto& [t, db, ds] = shop;
    Redemptions::Entry e = entryFor(db, "001", "G1", "2");
    e.bz = QStringLiteral(" 备注 ");
    QVERIFY(!Redemptions::save(ds, e, Redemptions::Mode::New));

    const GiftStock g = giftStock(db, "G1");
    // Two cups: the stock goes 5 → 3, the value goes 15 → 9 (3 left × cost 3), and the points go
    // 1000 → 800 (2 × 100).
    QCOMPARE(g.sl, m("3"));
    QCOMPARE(g.je, m("9"));
    QCOMPARE(memberPoints(db, "001"), m("800"));
    // The record: audited, the member's name from the card, texts as typed, the points worked out.
    QCOMPARE(ds.count(), 1);
    QCOMPARE(ds.text("shbj"), QStringLiteral("已审核"));
    QCOMPARE(ds.text("hymc"), QStringLiteral("张三"));
    QCOMPARE(ds.text("rq"), QStringLiteral("2010-05-04"));
    QCOMPARE(ds.text("bz"), QStringLiteral(" 备注 "));
    QCOMPARE(ds.money("bcjf"), m("200"));
    // The totals cover the rows now in the dataset: one record of quantity 2 and 200 points.
    const Redemptions::Totals tot = Redemptions::totalsOf(ds);
    QCOMPARE(tot.sl.value(), std::optional(m("2")));
    QCOMPARE(tot.bcjf.value(), std::optional(m("200")));
}

void TestRedemptions::reverseAuditGivesBackOnce() {
    CupShop shop;
    auto& [t, db, ds] = shop;
    QVERIFY(!Redemptions::save(ds, entryFor(db, "001", "G1", "2"), Redemptions::Mode::New));

    // An audited record passes the reverse check. The reverse then gives back 200 points, 2 units
    // and their value of 2 × 3.
    QVERIFY(!Redemptions::checkReverseAudit(ds));
    QVERIFY(!Redemptions::reverseAudit(ds));
    QCOMPARE(ds.text("shbj"), QStringLiteral("未审核"));
    QCOMPARE(memberPoints(db, "001"), m("1000"));
    QCOMPARE(giftStock(db, "G1").sl, m("5"));
    QCOMPARE(giftStock(db, "G1").je, m("15"));

    // A second reverse is refused with a warning, and the points and stock are not given back
    // twice.
    const Outcome again = Redemptions::reverseAudit(ds);
    QVERIFY(again);
    QCOMPARE(again->text, QStringLiteral("数据已经反审！"));
    QCOMPARE(again->kind, Refusal::Kind::Warning);
    QCOMPARE(memberPoints(db, "001"), m("1000"));
    QCOMPARE(giftStock(db, "G1").sl, m("5"));
}

void TestRedemptions::reverseAuditRecreatesDeletedGift() {
    CupShop shop;
    auto& [t, db, ds] = shop;
    QVERIFY(!Redemptions::save(ds, entryFor(db, "001", "G1", "2"), Redemptions::Mode::New));
    // All gift rows are removed, so the reverse finds no G1 to return the stock to.
    db.exec(QStringLiteral("delete from zp"));

    // The reverse re-creates one G1 row. Its quantity is the redeemed 2, its cost and value are
    // zero, and its points, name and unit come from the record.
    QVERIFY(!Redemptions::reverseAudit(ds));
    const GiftStock g = giftStock(db, "G1");
    QCOMPARE(g.rows, 1);
    QCOMPARE(g.sl, m("2"));
    QCOMPARE(g.jg, Money());
    QCOMPARE(g.je, Money());
    QCOMPARE(g.jfjs, m("100"));
    QCOMPARE(db.scalar(QStringLiteral("select ppgg||dw from zp")).toString(),
             QStringLiteral("杯子个"));
}

void TestRedemptions::reverseAuditRefusesMissingMember() {
    CupShop shop;
    auto& [t, db, ds] = shop;
    QVERIFY(!Redemptions::save(ds, entryFor(db, "001", "G1", "2"), Redemptions::Mode::New));
    // All member rows are removed before the reverse.
    db.exec(QStringLiteral("delete from kh"));

    // Without the member the reverse is refused before anything moves: the record stays audited
    // and the stock stays at 3.
    const Outcome r = Redemptions::reverseAudit(ds);
    QVERIFY(r);
    QCOMPARE(r->text, QStringLiteral("会员资料不存在，不可反审！"));
    QCOMPARE(ds.text("shbj"), QStringLiteral("已审核"));
    QCOMPARE(giftStock(db, "G1").sl, m("3"));
}

void TestRedemptions::modifyAfterReverseAuditAppliesCorrectedValues() {
    CupShop shop;
    auto& [t, db, ds] = shop;
    QVERIFY(!Redemptions::save(ds, entryFor(db, "001", "G1", "2"), Redemptions::Mode::New));

    const Outcome audited = Redemptions::checkModify(ds);
    QVERIFY(audited);
    QCOMPARE(audited->text, QStringLiteral("审核数据不可修改，请先反审！"));
    // Saving in Modify mode over an audited record is also refused.
    QVERIFY(Redemptions::save(ds, Redemptions::fromCurrentRow(ds), Redemptions::Mode::Modify));

    QVERIFY(!Redemptions::reverseAudit(ds));
    // After the reverse, the current row reads back as an entry with the saved quantity of 2. Only
    // the quantity is changed, to 1.
    Redemptions::Entry e = Redemptions::fromCurrentRow(ds);
    QCOMPARE(e.sl, m("2"));
    e.sl = m("1");
    QVERIFY(!Redemptions::save(ds, e, Redemptions::Mode::Modify));
    // The modify updates the same record rather than adding one, and it audits it again. It takes
    // 1 × 100 points (1000 → 900) and 1 unit (5 → 4, value 4 × 3 = 12).
    QCOMPARE(ds.count(), 1);
    QCOMPARE(records(db), 1);
    QCOMPARE(ds.text("shbj"), QStringLiteral("已审核"));
    QCOMPARE(ds.money("bcjf"), m("100"));
    QCOMPARE(memberPoints(db, "001"), m("900"));
    QCOMPARE(giftStock(db, "G1").sl, m("4"));
    QCOMPARE(giftStock(db, "G1").je, m("12"));
}

void TestRedemptions::failureWritesNothing() {
    CupShop shop;
    auto& [t, db, ds] = shop;
    // The first cup leaves 900 points and 4 in stock. These are the values that the failures below
    // must leave alone.
    QVERIFY(!Redemptions::save(ds, entryFor(db, "001", "G1", "1"), Redemptions::Mode::New));
    // The gift update is the last step of both commands: when it fails, the steps before it go.
    db.exec(QStringLiteral("create trigger zp_fails before update on zp begin "
                           "select raise(abort,'disk full'); end"));
    // The trigger makes the gift update throw. The member's deduction, made earlier in the same
    // command, is rolled back, so the record count and points stay as they were.
    QVERIFY_THROWS_EXCEPTION(
        DbError, Redemptions::save(ds, entryFor(db, "001", "G1", "2"), Redemptions::Mode::New));
    QCOMPARE(records(db), 1);
    QCOMPARE(ds.count(), 1);
    QCOMPARE(memberPoints(db, "001"), m("900"));

    // The reverse also throws, and neither the points nor the audit state in the table change.
    QVERIFY_THROWS_EXCEPTION(DbError, Redemptions::reverseAudit(ds));
    QCOMPARE(memberPoints(db, "001"), m("900"));
    QCOMPARE(db.scalar(QStringLiteral("select shbj from duihuan")).toString(),
             QStringLiteral("已审核"));
}

void TestRedemptions::deleteGivesNothingBack() {
    CupShop shop;
    auto& [t, db, ds] = shop;
    // Before any save the dataset is not open, and delete is refused for that reason.
    const Outcome closed = Redemptions::checkDelete(ds);
    QVERIFY(closed);
    QCOMPARE(closed->text, QStringLiteral("数据表未打开，请先查询！"));
    QVERIFY(!Redemptions::save(ds, entryFor(db, "001", "G1", "2"), Redemptions::Mode::New));
    QVERIFY(!Redemptions::checkDelete(ds));
    // Deleting the record returns nothing: the points stay at 800 and the stock at 3.
    ds.remove();
    QCOMPARE(records(db), 0);
    QCOMPARE(memberPoints(db, "001"), m("800"));
    QCOMPARE(giftStock(db, "G1").sl, m("3"));
    // With the only record gone, the dataset is open but empty, which gives the other refusal.
    QCOMPARE(Redemptions::checkDelete(ds)->text, QStringLiteral("没有数据可删除，请先查询！"));
}

void TestRedemptions::queryBindsTypedText() {
    TestDatabase t;
    Database& db = t.db();
    // The card contains a quote, so saving and looking up by card must cope with quote characters.
    addMember(db, QStringLiteral("0'1"), QStringLiteral("张三"), "1000");
    addGift(db, QStringLiteral("G1"), QStringLiteral("杯子"), QStringLiteral("个"), "5", "3",
            "100");
    addGift(db, QStringLiteral("G2"), QStringLiteral("笔"), QStringLiteral("支"), "5", "3", "1");
    Dataset& ds = *t.dm().AQduihuan1;
    QVERIFY(!Redemptions::save(ds, entryFor(db, "0'1", "G1", "1"), Redemptions::Mode::New));
    QVERIFY(!Redemptions::save(ds, entryFor(db, "0'1", "G2", "1"), Redemptions::Mode::New));
    // Reversing the last save leaves G1's record audited and G2's record not.
    QVERIFY(!Redemptions::reverseAudit(ds));

    ListQuery::Input in;
    // The first condition picks audited records. The second value is a lone quote, and the query
    // must still run with it.
    in.values = {QStringLiteral("已审核"), QStringLiteral("'"), QString(), QString(), QString()};
    SqlText q(QStringLiteral("SELECT * FROM duihuan"));
    ListQuery::appendConditions(q, Redemptions::queryDefinition(), in);
    // The ordering is appended after the conditions, so the single expected row is read from a
    // predictable position.
    q.add(QStringLiteral("order by id"));
    ds.open(q);
    QCOMPARE(ds.count(), 1);
    QCOMPARE(ds.text("txm"), QStringLiteral("G1"));
}

QTEST_GUILESS_MAIN(TestRedemptions)
#include "tst_redemptions.moc"
