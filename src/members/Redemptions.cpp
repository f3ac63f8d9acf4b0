/*
 * Records gift redemptions in duihuan. Saving takes the points from the member's zjf and the
 * quantity from the gift's stock; reverseAudit gives both back and marks the record unaudited.
 * Each of the two runs its reads and writes inside one Transaction and commits only after the last
 * write, so a refusal returns before any commit. member and gift demand a card or code that
 * matches exactly one row, while memberRow and giftRow take the row with the lowest id.
 */
#include "members/Redemptions.h"

#include "data/Database.h"
#include "data/DatasetWrites.h"

#include <QVariant>

namespace Redemptions {

namespace {

// The columns hold a Money in its raw integer form, so the value is rebuilt with fromRaw and is
// not parsed as a decimal.
Money money(const QVariant& v) { return Money::fromRaw(v.toLongLong()); }

// The member a record's points move on: the first one entered with the card.
std::optional<qint64> memberRow(Database& db, const QString& card) {
    // With duplicate cards the points move on the lowest id; save never gets here with duplicates,
    // because checkEntry needs member to find exactly one row.
    const auto rows =
        db.rows(QStringLiteral("select id from kh where bm=? order by id limit 1"), {card});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().at(0).toLongLong();
}

// The sum is formed in SQL on the stored value; change is negative when points are spent and
// positive when they are given back.
void movePoints(Database& db, qint64 memberId, Money change) {
    db.exec(QStringLiteral("update kh set zjf=zjf+? where id=?"),
            {QVariant::fromValue(change), memberId});
}

struct GiftRow {
    qint64 id;
    Money sl, jg;
};

std::optional<GiftRow> giftRow(Database& db, const QString& txm, const QString& ppgg,
                               const QString& dw) {
    // The gift is matched on the whole triple code, name, unit, not on the code alone as in gift.
    const auto rows =
        db.rows(QStringLiteral(
                    "select id,sl,jg from zp where txm=? and ppgg=? and dw=? order by id limit 1"),
                {txm, ppgg, dw});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.first();
    return GiftRow{r.at(0).toLongLong(), money(r.at(1)), money(r.at(2))};
}

// The gift's quantity moves by `change` and its value follows at its own unit cost.
void moveGift(Database& db, const GiftRow& g, Money change) {
    // For example sl 10, jg 2.50 and change -3 give sl 7 and je 17.50.
    const Money sl = g.sl + change;
    db.exec(QStringLiteral("update zp set sl=?,je=? where id=?"),
            {QVariant::fromValue(sl), QVariant::fromValue((sl * g.jg).rounded(2)), g.id});
}

// Checks run in this order and the first failure wins. A missing card and a card held by several
// members both give "会员不可为空！"; points equal to the balance are allowed.
Outcome checkEntry(Database& db, const Entry& e, Money bcjf) {
    const std::optional<Member> m = member(db, e.hybm);
    if (!m)
        return Refusal::information(QStringLiteral("会员不可为空！"), QStringLiteral("hybm"));
    if (bcjf > m->zjf)
        return Refusal::information(QStringLiteral("积分不够，不可兑换！"), QStringLiteral("hybm"));
    if (e.jsr.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("经办人不可为空！"), QStringLiteral("jsr"));
    if (e.ppgg.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("品名规格型号不可为空！"),
                                    QStringLiteral("ppgg"));
    if (e.sl.rounded(2).isZero())
        return Refusal::information(QStringLiteral("数量不可为0！"), QStringLiteral("sl"));
    return {};
}

} // namespace

// Zero rows and two rows both yield no member.
std::optional<Member> member(Database& db, const QString& card) {
    // Two rows are enough to know the card is not unique.
    const auto rows = db.rows(QStringLiteral("select mc,zjf from kh where bm=? limit 2"), {card});
    if (rows.size() != 1)
        return std::nullopt;
    return Member{rows.first().at(0).toString(), money(rows.first().at(1))};
}

// Like member, a code held by no gift or by several gifts yields nothing.
std::optional<Gift> gift(Database& db, const QString& code) {
    const auto rows =
        db.rows(QStringLiteral("select ppgg,dw,jfjs from zp where txm=? limit 2"), {code});
    if (rows.size() != 1)
        return std::nullopt;
    const QVariantList& r = rows.first();
    return Gift{r.at(0).toString(), r.at(1).toString(), money(r.at(2))};
}

// For example jfjs 50 and sl 2 give 100 points.
Money points(Money jfjs, Money sl) { return (jfjs * sl).rounded(2); }

// jfjs and sl are rounded before bcjf is derived, so the points stored and deducted match the
// stored figures.
Outcome save(Dataset& ds, const Entry& in, Mode mode) {
    Entry e = in;
    e.jfjs = e.jfjs.rounded(2);
    e.sl = e.sl.rounded(2);
    const Money bcjf = points(e.jfjs, e.sl);
    Database& db = ds.database();
    if (mode == Mode::Modify) {
        // The modify check runs before the transaction opens; the entry checks run inside it.
        if (Outcome r = checkModify(ds))
            return r;
    }
    Transaction t(db);
    // Checked inside the transaction so the points compared are the ones taken.
    if (Outcome r = checkEntry(db, e, bcjf))
        return r;
    // A new record is appended to today's records, which are opened first when the dataset is
    // closed.
    if (mode == Mode::New && !ds.isOpen())
        ds.open(todaysRecords());
    // checkEntry has just found exactly one member for this card inside the same transaction, so
    // the optional holds a value.
    const Member m = *member(db, e.hybm);
    writeRow(ds, mode == Mode::New ? RowWrite::Append : RowWrite::Edit, [&] {
        // Every saved record is marked audited at once.
        ds.setText(QStringLiteral("shbj"), audited());
        ds.setText(QStringLiteral("rq"), e.rq);
        ds.setText(QStringLiteral("hybm"), e.hybm);
        ds.setText(QStringLiteral("hymc"), m.mc);
        ds.setText(QStringLiteral("jsr"), e.jsr);
        ds.setText(QStringLiteral("txm"), e.txm);
        ds.setText(QStringLiteral("ppgg"), e.ppgg);
        ds.setText(QStringLiteral("dw"), e.dw);
        ds.setMoney(QStringLiteral("jfjs"), e.jfjs);
        ds.setMoney(QStringLiteral("sl"), e.sl);
        ds.setMoney(QStringLiteral("bcjf"), bcjf);
        ds.setText(QStringLiteral("bz"), e.bz);
    });
    // The points and the stock move only after the row is written; a gift with no row for the
    // triple leaves the stock untouched.
    if (const auto id = memberRow(db, e.hybm))
        movePoints(db, *id, -bcjf);
    if (const auto g = giftRow(db, e.txm, e.ppgg, e.dw))
        moveGift(db, *g, -e.sl);
    t.commit();
    return {};
}

Entry fromCurrentRow(const Dataset& ds) {
    Entry e;
    e.rq = ds.text(QStringLiteral("rq"));
    e.hybm = ds.text(QStringLiteral("hybm"));
    e.jsr = ds.text(QStringLiteral("jsr"));
    e.txm = ds.text(QStringLiteral("txm"));
    e.ppgg = ds.text(QStringLiteral("ppgg"));
    e.dw = ds.text(QStringLiteral("dw"));
    e.jfjs = ds.money(QStringLiteral("jfjs"));
    e.sl = ds.money(QStringLiteral("sl"));
    e.bz = ds.text(QStringLiteral("bz"));
    return e;
}

Outcome checkModify(const Dataset& ds) { return RowChecks::modifiable(ds); }

Outcome checkReverseAudit(const Dataset& ds) {
    return RowChecks::current(ds, QStringLiteral("没有数据可反审，请先查询！"));
}

Outcome reverseAudit(Dataset& ds) {
    if (Outcome r = checkReverseAudit(ds))
        return r;
    Database& db = ds.database();
    // The id is taken from the current row before the transaction, and the stored record is then
    // reread by that id.
    const qint64 id = ds.id(ds.currentRow());
    Transaction t(db);
    const auto rows = db.rows(
        QStringLiteral("select hybm,txm,ppgg,dw,sl,jfjs,bcjf,shbj from duihuan where id=?"), {id});
    if (rows.isEmpty())
        return Refusal::warning(QStringLiteral("没有数据可反审，请先查询！"));
    const QVariantList& r = rows.first();
    // A record that is already unaudited is refused, so its points and stock cannot be returned
    // twice.
    if (r.at(7).toString() == unaudited())
        return Refusal::warning(QStringLiteral("数据已经反审！"));
    const std::optional<qint64> memberId = memberRow(db, r.at(0).toString());
    if (!memberId)
        return Refusal::warning(QStringLiteral("会员资料不存在，不可反审！"));
    const QString txm = r.at(1).toString(), ppgg = r.at(2).toString(), dw = r.at(3).toString();
    const Money sl = money(r.at(4));
    // The stored bcjf, not a recomputed one, is added back to the member.
    movePoints(db, *memberId, money(r.at(6)));
    if (const auto g = giftRow(db, txm, ppgg, dw))
        moveGift(db, *g, sl);
    else
        db.exec(QStringLiteral("insert into zp (txm,ppgg,dw,sl,jg,je,jfjs) values (?,?,?,?,0,0,?)"),
                {txm, ppgg, dw, QVariant::fromValue(sl), QVariant::fromValue(money(r.at(5)))});
    // Only the dataset's row is marked unaudited; its other fields stay as saved.
    editRow(ds, [&] { ds.setText(QStringLiteral("shbj"), unaudited()); });
    t.commit();
    return {};
}

Outcome checkDelete(const Dataset& ds) {
    return RowChecks::current(ds, QStringLiteral("没有数据可删除，请先查询！"));
}

Totals totalsOf(const Dataset& ds) {
    // A closed dataset yields default Totals; an open one sums sl and the points bcjf.
    if (!ds.isOpen())
        return {};
    return {ds.total(QStringLiteral("sl")), ds.total(QStringLiteral("bcjf"))};
}

SqlText todaysRecords() { return ListQuery::todaysRows(QStringLiteral("duihuan")); }

// The query offers the audit choice, a like condition on the member card hybm, the line fields for
// the gift name and a date range, and puts the focus on Edit1.
ListQuery::Definition queryDefinition() {
    using ListQuery::Field;
    ListQuery::Definition d;
    d.objectName = QStringLiteral("TFcxdui1");
    d.dateRange = ListQuery::DateRange{};
    d.fields = {
        Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("审核"),
                      ListQuery::auditChoices()),
        Field::text(QStringLiteral("Edit4"), QStringLiteral("会员"),
                    QStringLiteral("where hybm like ?")),
    };
    d.fields += ListQuery::lineFields(QStringLiteral("赠品名称"));
    d.focus = QStringLiteral("Edit1");
    return d;
}

} // namespace Redemptions
