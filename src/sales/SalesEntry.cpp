/*
 * Prices sales lines and manages their edit marks in xsglc. A line appended in this session is
 * "dz"; a line deleted while modifying is marked "ds". Committing turns "dz" into "yz" and removes
 * "ds", and discarding does the reverse. Headers live in xsglz, with "未审核" marking a held
 * document. priceLine() builds a line from a product, reprice() applies the customer's discount to
 * lines flagged for it, and settleAmounts() derives amount, cost, margin and points from quantity
 * and prices. repriceAll(), holding and the recovery commands each run in one transaction.
 */
#include "sales/SalesEntry.h"

#include "core/DocumentNumber.h"
#include "data/Database.h"
#include "data/DatasetWrites.h"

namespace SalesEntry {

namespace {

// Only lines whose zkbj equals this text take the customer's discount.
const QString Discounted = QStringLiteral("打折");

QVariant money(Money m) { return QVariant::fromValue(m); }

Money moneyOf(const QVariant& v) { return v.isNull() ? Money() : Money::fromRaw(v.toLongLong()); }

// The amounts that follow from quantity, price, cost price and points base.
void settleAmounts(Line& l, bool points) {
    l.je = twoDecimals(l.jg * l.sl);
    l.cbje = twoDecimals(l.cbjg * l.sl);
    l.maoli = l.je - l.cbje;
    l.bcjf = points ? twoDecimals(l.je * l.jfjs) : Money();
}

} // namespace

QString walkInLevel() { return QStringLiteral("无卡顾客"); }

// Card "0", with both name and level set to the walk-in text; discount 1 leaves discounted prices
// unchanged.
Customer Customer::walkIn() {
    Customer c;
    c.hybm = QStringLiteral("0");
    c.hymc = walkInLevel();
    c.ztbj = QStringLiteral("可用");
    c.dj = walkInLevel();
    c.zk = Money(1);
    return c;
}

Customer lookupCustomer(Database& db, const QString& hybm) {
    // Two rows are enough to tell "exactly one" from "several".
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT mc,ztbj,dj,zk,lxdz,lxdh,zjf FROM kh where bm=? limit 2"), {hybm});
    Customer c;
    c.hybm = hybm;
    // With no row or several rows, only hybm is filled and the empty name makes checkDocument
    // refuse the document.
    if (rows.size() != 1)
        return c;
    const QVariantList& r = rows.first();
    c.hymc = r[0].toString();
    c.ztbj = r[1].toString();
    c.dj = r[2].toString();
    c.zk = moneyOf(r[3]);
    // Address and phone are joined with no separator between them.
    c.dhdz = r[4].toString() + r[5].toString();
    c.zjf = moneyOf(r[6]);
    return c;
}

// As with customers, a code that matches no product or several products gives nothing.
std::optional<Product> lookupProduct(Database& db, const QString& txm) {
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT txm,ppgg,dw,ztbj,xj,kcjg,jfjs FROM sp where txm=? limit 2"), {txm});
    if (rows.size() != 1)
        return std::nullopt;
    const QVariantList& r = rows.first();
    // Columns fill Product in its declaration order.
    return Product{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(),
                   moneyOf(r[4]),   moneyOf(r[5]),   moneyOf(r[6])};
}

// Halves to even: 1.005 -> 1.00 and 1.015 -> 1.02.
Money twoDecimals(Money value) { return value.rounded(2, Rounding::HalfEven); }

Line priceLine(const Product& p, const Customer& customer) {
    Line l;
    l.txm = p.txm;
    l.ppgg = p.ppgg;
    l.dw = p.dw;
    l.zkbj = p.zkbj;
    // A new line starts at quantity 1.
    l.sl = Money(1);
    l.yjg = p.yjg;
    l.jfjs = p.jfjs;
    l.cbjg = p.cbjg;
    reprice(l, customer);
    return l;
}

void reprice(Line& l, const Customer& customer) {
    l.zk = customer.zk;
    // Example: yjg 10.00 and zk 0.85 give 8.50 on a discounted line; any other line keeps yjg
    // whatever the discount. Points are earned only by a customer who is not a walk-in.
    l.jg = l.zkbj == Discounted ? twoDecimals(l.yjg * l.zk) : l.yjg;
    settleAmounts(l, !customer.isWalkIn());
}

void changeQuantityAndPrice(Line& l, Money sl, Money jg) {
    // Both inputs are cut to cents before the amounts are derived: sl 1.005 becomes 1.00.
    l.sl = twoDecimals(sl);
    l.jg = twoDecimals(jg);
    settleAmounts(l, true);
}

// --- Lines --------------------------------------------------------------------------------------

void openLines(Dataset& xsc, const QString& dh, Mode mode) {
    SqlText q(QStringLiteral("SELECT * FROM xsglc"));
    q.add(QStringLiteral("where dh=?"), dh);
    q.add(mode == Mode::New ? QStringLiteral("and bj='dz'") : QStringLiteral("and bj<>'ds'"));
    q.add(QStringLiteral("order by id"));
    xsc.open(q);
}

namespace {

// Only the price-dependent fields are written; code, name, unit and base prices are left as they
// are.
void setPriced(Dataset& xsc, const Line& l) {
    xsc.setMoney(QStringLiteral("sl"), l.sl);
    xsc.setMoney(QStringLiteral("zk"), l.zk);
    xsc.setMoney(QStringLiteral("jg"), l.jg);
    xsc.setMoney(QStringLiteral("je"), l.je);
    xsc.setMoney(QStringLiteral("bcjf"), l.bcjf);
    xsc.setMoney(QStringLiteral("cbje"), l.cbje);
    xsc.setMoney(QStringLiteral("maoli"), l.maoli);
}

} // namespace

// Every appended line is "dz" until it is committed, so discarding the edits removes it.
void appendLine(Dataset& xsc, const QString& dh, const Line& l) {
    appendRow(xsc, [&] {
        xsc.setText(QStringLiteral("dh"), dh);
        xsc.setText(QStringLiteral("bj"), QStringLiteral("dz"));
        xsc.setText(QStringLiteral("txm"), l.txm);
        xsc.setText(QStringLiteral("ppgg"), l.ppgg);
        xsc.setText(QStringLiteral("dw"), l.dw);
        xsc.setText(QStringLiteral("zkbj"), l.zkbj);
        xsc.setMoney(QStringLiteral("yjg"), l.yjg);
        xsc.setMoney(QStringLiteral("jfjs"), l.jfjs);
        xsc.setMoney(QStringLiteral("cbjg"), l.cbjg);
        setPriced(xsc, l);
    });
}

Line currentLine(const Dataset& xsc) {
    Line l;
    // The id is read as text; text that is not a number gives 0.
    const QString idText = xsc.text(QStringLiteral("id"));
    l.id = idText.toLongLong();
    l.txm = xsc.text(QStringLiteral("txm"));
    l.ppgg = xsc.text(QStringLiteral("ppgg"));
    l.dw = xsc.text(QStringLiteral("dw"));
    l.zkbj = xsc.text(QStringLiteral("zkbj"));
    l.bj = xsc.text(QStringLiteral("bj"));
    l.sl = xsc.money(QStringLiteral("sl"));
    l.yjg = xsc.money(QStringLiteral("yjg"));
    l.zk = xsc.money(QStringLiteral("zk"));
    l.jg = xsc.money(QStringLiteral("jg"));
    l.je = xsc.money(QStringLiteral("je"));
    l.jfjs = xsc.money(QStringLiteral("jfjs"));
    l.bcjf = xsc.money(QStringLiteral("bcjf"));
    l.cbjg = xsc.money(QStringLiteral("cbjg"));
    l.cbje = xsc.money(QStringLiteral("cbje"));
    l.maoli = xsc.money(QStringLiteral("maoli"));
    return l;
}

void writeLine(Dataset& xsc, const Line& l) {
    editRow(xsc, [&] { setPriced(xsc, l); });
}

// Every row is rewritten in one transaction, and the cursor returns to the row it was on.
void repriceAll(Dataset& xsc, const Customer& customer) {
    if (!xsc.isOpen() || xsc.isEmpty())
        return;
    const int keep = xsc.currentRow();
    Transaction tx(xsc.database());
    for (int r = 0; r < xsc.count(); ++r) {
        xsc.setCurrentRow(r);
        Line l = currentLine(xsc);
        reprice(l, customer);
        writeLine(xsc, l);
    }
    tx.commit();
    xsc.setCurrentRow(keep);
}

void deleteCurrentLine(Dataset& xsc, const QString& dh, Mode mode) {
    // A new document holds only "dz" rows, so removing the row loses nothing to restore.
    if (mode == Mode::New) {
        xsc.remove();
        return;
    }
    const int row = xsc.currentRow();
    // The line is marked rather than removed so that discarding the edits can bring it back;
    // reopening hides it. Example: deleting row 4 of 5 leaves 4 rows and selects min(4, 3) = 3.
    editRow(xsc, [&] { xsc.setText(QStringLiteral("bj"), QStringLiteral("ds")); });
    openLines(xsc, dh, Mode::Modify);
    if (!xsc.isEmpty())
        xsc.setCurrentRow(std::min(row, xsc.count() - 1));
}

Totals totals(const Dataset& xsc) {
    // A closed dataset totals zero.
    if (!xsc.isOpen())
        return {};
    // A document whose total leaves the range cannot be settled: the command stops with the
    // range message instead of carrying a wrong amount.
    const auto sum = [&](const char* field) {
        const std::optional<Money> m = xsc.total(QString::fromLatin1(field)).value();
        if (!m)
            throw MoneyOverflow();
        return *m;
    };
    return {sum("sl"), sum("je"), sum("bcjf")};
}

// --- Numbers, holding, cancelling ----------------------------------------------------------------

std::optional<QString> nextNumber(Database& db, const QDate& today) {
    // The highest number among documents opened today, compared as text; with none, the null
    // result reads as an empty string.
    const QString last = db.scalar(QStringLiteral("SELECT max(dh) FROM xsglz where kdrq=?"),
                                   {today.toString(QStringLiteral("yyyy-MM-dd"))})
                             .toString();
    return DocumentNumber::next(QStringLiteral("XS"), today, last);
}

Outcome checkDocument(const Header& h, const Customer& c, int lineCount) {
    // Checks in this order, so the first failure names its message and the field to focus.
    if (h.jsr.isEmpty())
        return Refusal::information(QStringLiteral("业务员不可为空！"), QStringLiteral("jsr"));
    if (c.hymc.isEmpty())
        return Refusal::information(QStringLiteral("会员不可为空！"), QStringLiteral("hybm"));
    if (c.ztbj == QStringLiteral("不可用"))
        return Refusal::information(QStringLiteral("该会员卡不可用！"), QStringLiteral("hybm"));
    if (lineCount == 0)
        return Refusal::information(QStringLiteral("明细不可为空！"));
    return std::nullopt;
}

namespace {

// Marks this session's lines as committed and drops those deleted in it.
void commitLines(Database& db, const QString& dh) {
    db.exec(QStringLiteral("update xsglc set bj='yz' where dh=? and bj='dz'"), {dh});
    db.exec(QStringLiteral("delete from xsglc where dh=? and bj='ds'"), {dh});
}

} // namespace

void writeHeader(Database& db, const Header& h, Mode mode, const QDate& today,
                 const QString& shbj) {
    // A new document is inserted with kdrq set to today; an update leaves kdrq as first written.
    if (mode == Mode::New) {
        db.exec(QStringLiteral("insert into xsglz (dh,kdrq,rq,zhidan,jsr,hybm,hymc,bcjf,bz,hjsl,"
                               "hjje,shbj) values(?,?,?,?,?,?,?,?,?,?,?,?)"),
                {h.dh, today.toString(QStringLiteral("yyyy-MM-dd")), h.rq, h.zhidan, h.jsr, h.hybm,
                 h.hymc, money(h.bcjf), h.bz, money(h.hjsl), money(h.hjje), shbj});
        return;
    }
    const int changed = db.exec(
        QStringLiteral("update xsglz set shbj=?,zhidan=?,rq=?,jsr=?,hybm=?,hymc=?,bcjf=?,bz=?,"
                       "hjsl=?,hjje=? where dh=? and shbj='未审核'"),
        {shbj, h.zhidan, h.rq, h.jsr, h.hybm, h.hymc, money(h.bcjf), h.bz, money(h.hjsl),
         money(h.hjje), h.dh});
    // The held document was deleted or settled elsewhere meanwhile: writing its lines alone
    // would leave a document without a header.
    if (changed == 0)
        throw DbError(QStringLiteral("单据 %1 已不是未审核的挂单").arg(h.dh));
}

void hold(Database& db, const Header& h, Mode mode, const QDate& today) {
    Transaction tx(db);
    // The header is kept "未审核", so it can be loaded and settled later.
    writeHeader(db, h, mode, today, QStringLiteral("未审核"));
    commitLines(db, h.dh);
    tx.commit();
}

void discardEdits(Database& db, const QString& dh) {
    Transaction tx(db);
    // The reverse of commitLines: new lines go and lines deleted in this session come back.
    db.exec(QStringLiteral("delete from xsglc where dh=? and bj='dz'"), {dh});
    db.exec(QStringLiteral("update xsglc set bj='yz' where dh=? and bj='ds'"), {dh});
    tx.commit();
}

void recoverInterruptedEdits(Database& db) {
    Transaction tx(db);
    // The same undo as discardEdits, applied to every document at once.
    db.exec(QStringLiteral("delete from xsglc where bj='dz'"));
    db.exec(QStringLiteral("update xsglc set bj='yz' where bj='ds'"));
    tx.commit();
}

std::optional<HeldDocument> loadHeader(Database& db, const QString& dh) {
    // The lowest id wins when a number appears more than once; with no row, nullopt.
    const QList<QVariantList> rows = db.rows(
        QStringLiteral("SELECT dh,rq,zhidan,jsr,hybm,hymc,bz,bcjf,hjsl,hjje,kdrq FROM xsglz "
                       "where dh=? order by id limit 1"),
        {dh});
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.first();
    HeldDocument d;
    // Values fill Header in its declaration order; kdrq is kept beside the header.
    d.header = {r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                r[5].toString(), r[6].toString(), moneyOf(r[7]),   moneyOf(r[8]),   moneyOf(r[9])};
    d.kdrq = r[10].toString();
    return d;
}

} // namespace SalesEntry
