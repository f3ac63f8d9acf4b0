/*
 * Settles a sales document and takes it back again. settle() runs everything in one Transaction:
 * it writes the header as audited, then posts each shown line to xsfx and lowers stock. It then
 * writes any receivable, adds points and spend to the member, and commits the lines. Only after
 * all of that does it call the receipt printer, so a failed receipt leaves the transaction
 * uncommitted. receipt() and previewReceipt() read the saved header and lines back for printing.
 * unaudit() reverses stock, member totals and posted rows, while remove() deletes the rows without
 * reversing anything. The small payment helpers shape the checkout window's numbers before
 * settle() sees them.
 */
#include "sales/Checkout.h"

#include "data/Database.h"
#include "stock/StockMovements.h"

namespace Checkout {

namespace {

QVariant money(Money m) { return QVariant::fromValue(m); }
// A NULL column reads as zero, so a missing amount never blocks the arithmetic.
Money moneyOf(const QVariant& v) { return v.isNull() ? Money() : Money::fromRaw(v.toLongLong()); }

// The question's three lines, a blank line between them.
const QString Lines = QStringLiteral("\n\n");

// The member row checkout and 反审 act on: the first matching card and name.
std::optional<qint64> memberRow(Database& db, const QString& hybm, const QString& hymc) {
    // With several rows for the same card and name, the lowest id wins; with none, nullopt, and
    // the callers then skip or refuse.
    const QVariant id = db.scalar(
        QStringLiteral("SELECT id FROM kh where bm=? and mc=? order by id limit 1"), {hybm, hymc});
    if (id.isNull())
        return std::nullopt;
    return id.toLongLong();
}

// The columns of an xsglc line that settlement posts to xsfx and that unaudit needs to put stock
// back.
struct PostedLine {
    QString txm, ppgg, dw;
    Money sl, jg, je, cbjg, cbje, maoli;
};

// False reads the lines the entry window shows (all but "ds"); true reads every line of the
// document. Both keep entry order by id.
QList<PostedLine> documentLines(Database& db, const QString& dh, bool withDeleted) {
    const QString sql =
        withDeleted
            ? QStringLiteral("SELECT txm,ppgg,dw,sl,jg,je,cbjg,cbje,maoli FROM xsglc where dh=? "
                             "order by id")
            : QStringLiteral("SELECT txm,ppgg,dw,sl,jg,je,cbjg,cbje,maoli FROM xsglc where dh=? "
                             "and bj<>'ds' order by id");
    QList<PostedLine> out;
    for (const QVariantList& r : db.rows(sql, {dh}))
        out.append({r[0].toString(), r[1].toString(), r[2].toString(), moneyOf(r[3]), moneyOf(r[4]),
                    moneyOf(r[5]), moneyOf(r[6]), moneyOf(r[7]), moneyOf(r[8])});
    return out;
}

// Cents, halves to even: 2.345 -> 2.34, 2.355 -> 2.36.
Money twoDecimals(Money m) { return m.rounded(2, Rounding::HalfEven); }

} // namespace

// The halves rule matters for refunds too: -12.35 -> -12.4.
Money amountDue(Money hjje) { return hjje.rounded(1, Rounding::HalfAwayFromZero); }

// The decimals are counted after the first point: "10.250" has three, so it is parsed to one
// decimal, halves to even, giving 10.2; "10.25" has two and is kept as typed. Text that
// Money::parse rejects gives nullopt.
std::optional<Money> paymentFromText(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.isEmpty() || text == u'-')
        return Money();
    const int point = text.indexOf(u'.');
    const bool longDecimals = point >= 0 && text.size() - point - 1 > 2;
    return longDecimals ? Money::parse(text, 1, Rounding::HalfEven) : Money::parse(text);
}

// Only parses the text, without paymentFromText's cut to one decimal. Text that does not parse
// shows "0". Example: yse 12.4 and "20" gives "7.6".
QString changeText(Money yse, const QString& paymentText) {
    if (paymentText.trimmed() == u'-')
        return QStringLiteral("0");
    const std::optional<Money> paid =
        paymentText.trimmed().isEmpty() ? std::optional<Money>(Money()) : Money::parse(paymentText);
    if (!paid)
        return QStringLiteral("0");
    return (*paid - yse).toFixed1();
}

// The case is chosen by the sign of the amount due. For a refund (yse negative), a payment above
// yse means less was paid back: yse -10 with zhifu -8 gives AskRefundShort, while zhifu -12
// settles. The default result is Settle with empty text.
PaymentCheck checkPayment(Money yse, Money zhifu) {
    using V = PaymentCheck::Verdict;
    if (yse.isZero()) {
        if (!zhifu.isZero())
            return {V::Refuse, QStringLiteral("总金额为零，顾客支付只可为零！")};
        return {};
    }
    if (yse > Money()) {
        if (zhifu.isNegative())
            return {V::Refuse, QStringLiteral("收款单据，顾客支付不可为负数！")};
        if (zhifu < yse)
            return {V::AskUnderpaid,
                    QStringLiteral("收款单据，顾客支付＜应收金额，是否重新支付？") + Lines +
                        QStringLiteral("　　［是］：重新填写支付") + Lines +
                        QStringLiteral("　　［否］：计入顾客欠款")};
        return {};
    }
    if (zhifu > Money())
        return {V::Refuse, QStringLiteral("退款单据，顾客支付不可为正数！")};
    if (zhifu > yse)
        return {V::AskRefundShort, QStringLiteral("退款单据，顾客支付＞应收金额，是否重新支付？") +
                                       Lines + QStringLiteral("　　［是］：重新填写支付") + Lines +
                                       QStringLiteral("　　［否］：计入本店欠款")};
    return {};
}

// Examples: yse 12.4 and zhifu 10 gives 2.4, the customer's debt. yse -10 and zhifu -12 gives 2.
// yse -10 and zhifu -8 falls to the next branch and gives -2. A positive overpayment gives 0.
Money receivable(Money yse, Money zhifu) {
    if (zhifu < yse)
        return yse - zhifu;
    // A refund that paid back less than due: the rest is the shop's debt to the member.
    if (yse.isNegative() && zhifu > yse)
        return yse - zhifu;
    return {};
}

bool settle(Database& db, const Sale& sale, const QDate& today,
            const ReceiptPrinter& printReceipt) {
    const SalesEntry::Header& h = sale.header;
    // Committed only at the end: returning false or throwing leaves the guard uncommitted, so
    // nothing is written.
    Transaction tx(db);

    SalesEntry::writeHeader(db, h, sale.mode, today, QStringLiteral("已审核"));

    // Read after the header and before the lines are committed below, so this session's "dz" lines
    // are posted and "ds" lines are left out.
    for (const PostedLine& l : documentLines(db, h.dh, false)) {
        db.exec(QStringLiteral("insert into xsfx (dh,rq,txm,ppgg,dw,sl,jg,je,cbjg,cbje,maoli,"
                               "hybm,hymc,jsr,bz) values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                {h.dh, h.rq, l.txm, l.ppgg, l.dw, money(l.sl), money(l.jg), money(l.je),
                 money(l.cbjg), money(l.cbje), money(l.maoli), h.hybm, h.hymc, h.jsr, h.bz});
        // A sale line takes its quantity out of stock; a refund line with negative sl gives a
        // positive out and raises stock. Cost example: sl 3 and cbjg 1.235 gives out -3 and cost
        // -3.705 -> -3.70.
        const Money out = -l.sl;
        StockMovements::fixedCost(db, {l.txm, l.ppgg, l.dw}, out, twoDecimals(l.cbjg * out),
                                  l.cbjg);
    }

    // The receivable row carries the document number in bz and the sales date in kdrq.
    if (const Money qk = receivable(sale.yse, sale.zhifu); !qk.isZero())
        db.exec(QStringLiteral("insert into ysfx (dh,rq,jsr,hybm,hymc,qk,bz,kdrq) "
                               "values(?,?,?,?,?,?,?,?)"),
                {h.dh, h.rq, h.jsr, h.hybm, h.hymc, money(qk), h.dh, h.rq});

    // When no kh row matches the header's card and name, points and spend are left unchanged.
    if (const auto member = memberRow(db, h.hybm, h.hymc))
        db.exec(QStringLiteral("update kh set zjf=zjf+?,zxf=zxf+? where id=?"),
                {money(h.bcjf), money(sale.yse), *member});

    // The same two statements as SalesEntry's line commit; they must run after the posting loop,
    // which relies on the "dz"/"ds" marks.
    db.exec(QStringLiteral("update xsglc set bj='yz' where dh=? and bj='dz'"), {h.dh});
    db.exec(QStringLiteral("delete from xsglc where dh=? and bj='ds'"), {h.dh});

    // The receipt last: a receipt that fails takes the sale back, and a sale whose writes
    // failed never reaches the printer.
    if (printReceipt && !printReceipt())
        return false;
    tx.commit();
    return true;
}

// The header is read from the file rather than from order.header, so the receipt shows what was
// saved. Level, address and points before the sale come from the order. Change example: zhifu 20
// and hjje 12.35 gives yse 12.4 and zhaoling 7.6.
Receipt receipt(Database& db, const Order& order, Money zhifu, const QDateTime& printed) {
    const std::optional<SalesEntry::HeldDocument> saved =
        SalesEntry::loadHeader(db, order.header.dh);
    if (!saved)
        throw DbError(QStringLiteral("单据 %1 不存在").arg(order.header.dh));
    const SalesEntry::Header& h = saved->header;
    Receipt r;
    r.dh = h.dh;
    r.rq = h.rq;
    r.hybm = h.hybm;
    r.hymc = h.hymc;
    r.dj = order.customer.dj;
    r.dhdz = order.customer.dhdz;
    r.jsr = h.jsr;
    r.bz = h.bz;
    r.hjsl = h.hjsl;
    r.hjje = h.hjje;
    r.zhidan = h.zhidan;
    for (const PostedLine& l : documentLines(db, h.dh, false))
        r.lines.append({l.ppgg, l.dw, l.sl, l.jg, l.je});
    r.yse = amountDue(h.hjje);
    r.zhifu = zhifu;
    r.zhaoling = zhifu - r.yse;
    r.bcjf = h.bcjf;
    r.zjf = order.customer.zjf + h.bcjf;
    r.printed = printed;
    return r;
}

Receipt previewReceipt(Database& db, const Order& order, Money zhifu, const QDate& today,
                       const QDateTime& printed) {
    // Never committed: the guard takes the header back on the way out.
    Transaction tx(db);
    SalesEntry::writeHeader(db, order.header, order.mode, today, QStringLiteral("已审核"));
    // Read while the guard is still open, so it sees the header written just above.
    return receipt(db, order, zhifu, printed);
}

// The amount due is computed from the order's total, the same value unaudit later takes back.
bool settle(Database& db, const Order& order, Money zhifu, const QDate& today,
            const QDateTime& printed, const ReceiptSink& print) {
    const Sale sale{order.header, order.mode, order.amountDue(), zhifu};
    ReceiptPrinter printer;
    if (print)
        printer = [&] { return print(receipt(db, order, zhifu, printed)); };
    return settle(db, sale, today, printer);
}

void remove(Database& db, const QString& dh) {
    // A throw in any delete leaves the guard uncommitted, so the document stays whole.
    Transaction tx(db);
    db.exec(QStringLiteral("delete from xsglc where dh=?"), {dh});
    db.exec(QStringLiteral("delete from xsfx where dh=?"), {dh});
    db.exec(QStringLiteral("delete from ysfx where dh=?"), {dh});
    db.exec(QStringLiteral("delete from xsglz where dh=?"), {dh});
    tx.commit();
}

Outcome unaudit(Database& db, const QString& dh) {
    // The checks run in this order and the first failure returns its warning before anything is
    // written.
    const QList<QVariantList> head = db.rows(
        QStringLiteral("SELECT shbj,hybm,hymc,bcjf,hjje FROM xsglz where dh=? order by id limit 1"),
        {dh});
    if (head.isEmpty())
        return Refusal::warning(QStringLiteral("没有单据可反审，请先查询！"));
    const QVariantList& r = head.first();
    if (r[0].toString() == QStringLiteral("未审核"))
        return Refusal::warning(QStringLiteral("本单据已经反审！"));
    const auto member = memberRow(db, r[1].toString(), r[2].toString());
    if (!member)
        return Refusal::warning(QStringLiteral("会员资料不存在，不可反审！"));
    // Receipts against this sale's debt point at its receivable: taking the sale back would
    // drop that receivable, and reversing a receipt later would bring it back beside the one a
    // new settlement writes, counting the debt twice.
    if (db.exists(QStringLiteral("select id from skfx where dh=?"), {dh}))
        return Refusal::warning(QStringLiteral("本单据已有顾客还款，不可反审！"));

    Transaction tx(db);
    // The spend checkout added was the amount due, the total with one decimal.
    db.exec(QStringLiteral("update kh set zjf=zjf-?,zxf=zxf-? where id=?"),
            {money(moneyOf(r[3])), money(amountDue(moneyOf(r[4]))), *member});
    // Mirrors settle's movement with the sign reversed: sl 3 and cbjg 1.235 puts 3 back at 3.70.
    // Reading with deleted lines included covers every row of the document.
    for (const PostedLine& l : documentLines(db, dh, true))
        StockMovements::fixedCost(db, {l.txm, l.ppgg, l.dw}, l.sl, twoDecimals(l.cbjg * l.sl),
                                  l.cbjg);
    // Posted rows and receivable go, but the lines stay, so the unaudited document can be edited
    // and settled again.
    db.exec(QStringLiteral("delete from xsfx where dh=?"), {dh});
    db.exec(QStringLiteral("delete from ysfx where dh=?"), {dh});
    db.exec(QStringLiteral("update xsglz set shbj='未审核' where dh=?"), {dh});
    tx.commit();
    return std::nullopt;
}

} // namespace Checkout
