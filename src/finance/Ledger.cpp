/*
 * Keeps the supplier payable ledger (yffx) and the member receivable ledger (ysfx) behind one set
 * of functions that branch on Side. info() maps a side to its tables, number prefix and
 * counterparty columns. checkLedgerEntry turns typed text into an amount and refuses bad entries,
 * and the add and modify functions run it before writing anything. writeLedger is the one place
 * that maps an entry to columns. nextNumber reads both the ledger and its settlement table,
 * because a number stays in use after its ledger row is gone.
 */
#include "finance/Ledger.h"

#include "core/Clock.h"
#include "core/DocumentNumber.h"
#include "data/Database.h"
#include "data/DatasetWrites.h"

namespace Finance {

namespace {

// Used both for a zero amount and for text that does not parse, so the person sees one message
// either way.
QString zeroText(Side side) {
    return side == Side::Suppliers ? QStringLiteral("应付金额不可为零！")
                                   : QStringLiteral("应收金额不可为零！");
}

// Writes only the columns an edit may change. dh and kdrq are set by addLedgerRow alone, which is
// why modifying a row keeps its number and creation date. Supplier rows fill ghs, member rows fill
// hybm and hymc.
void writeLedger(Dataset& ledger, Side side, const LedgerEntry& e, Money amount) {
    ledger.setText(QStringLiteral("rq"), e.rq.toString(QStringLiteral("yyyy-MM-dd")));
    if (side == Side::Suppliers) {
        ledger.setText(QStringLiteral("ghs"), e.party);
    } else {
        ledger.setText(QStringLiteral("hybm"), e.party);
        ledger.setText(QStringLiteral("hymc"), e.partyName);
    }
    ledger.setMoney(QStringLiteral("qk"), amount);
    ledger.setText(QStringLiteral("jsr"), e.jsr);
    ledger.setText(QStringLiteral("bz"), e.bz);
}

} // namespace

// The two tables are built once, on the first call. The returned reference stays valid for the
// rest of the program.
const SideInfo& info(Side side) {
    static const SideInfo suppliers{QStringLiteral("yffx"),
                                    QStringLiteral("fkfx"),
                                    QStringLiteral("YF"),
                                    {QStringLiteral("ghs")}};
    static const SideInfo members{QStringLiteral("ysfx"),
                                  QStringLiteral("skfx"),
                                  QStringLiteral("YS"),
                                  {QStringLiteral("hybm"), QStringLiteral("hymc")}};
    return side == Side::Suppliers ? suppliers : members;
}

std::optional<Money> amountFromText(const QString& text) {
    const QString t = text.trimmed();
    // A lone "-" counts as blank, so a box where only the sign has been typed reads as zero rather
    // than as text that fails to parse.
    if (t.isEmpty() || t == u'-')
        return Money();
    return Money::parse(t, 2, Rounding::HalfAwayFromZero);
}

std::optional<QString> nextNumber(Database& db, Side side) {
    const SideInfo& s = info(side);
    const QDate today = Clock::today();
    // The prefix, then today as yyyyMMdd. The range below covers that day's sequences 0000 to 9999
    // and nothing else.
    const QString day = s.prefix + today.toString(QStringLiteral("yyyyMMdd"));
    // A range on dh (not like) so the lookup uses the index on dh.
    const QVariantList range{day + QStringLiteral("0000"), day + QStringLiteral("9999")};
    QString last;
    // Each number of the day has the same prefix, date and four-digit sequence, so text order is
    // numeric order. Example: if yffx's highest ends in 0007 and fkfx's ends in 0012, last ends in
    // 0012.
    for (const QString& table : {s.ledger, s.settlements}) {
        const QString top =
            db.scalar(QStringLiteral("select max(dh) from %1 where dh>=? and dh<=?").arg(table),
                      range)
                .toString();
        // A table with no number today gives an empty text, which never replaces a number already
        // found.
        if (top > last)
            last = top;
    }
    return DocumentNumber::next(s.prefix, today, last);
}

SqlText todaysRows(Side side) {
    return ListQuery::todaysRows(info(side).ledger, QStringLiteral("kdrq"), QStringLiteral("dh"));
}

SqlText allRows(Side side) {
    SqlText q(QStringLiteral("SELECT * FROM %1").arg(info(side).ledger));
    q.add(QStringLiteral("order by id"));
    return q;
}

Outcome checkLedgerEntry(Side side, const LedgerEntry& e) {
    if (side == Side::Suppliers) {
        if (e.party.trimmed().isEmpty())
            return Refusal::information(QStringLiteral("厂商不可为空！"), QStringLiteral("ghs"));
    } else {
        if (e.party.trimmed().isEmpty())
            return Refusal::information(QStringLiteral("会员卡号不可为空！"),
                                        QStringLiteral("hybm"));
        if (e.partyName.trimmed().isEmpty())
            return Refusal::information(QStringLiteral("会员姓名不可为空！"),
                                        QStringLiteral("hymc"));
    }
    // A text that is no number (or too large) cannot be an amount: the same refusal as 0.
    const std::optional<Money> amount = amountFromText(e.amount);
    // Only zero is refused; a negative amount passes this check.
    if (!amount || amount->isZero())
        return Refusal::information(zeroText(side), QStringLiteral("qk"));
    if (e.jsr.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("经办人不可为空！"), QStringLiteral("jsr"));
    return {};
}

Outcome addLedgerRow(Dataset& ledger, Side side, const LedgerEntry& e) {
    if (Outcome r = checkLedgerEntry(side, e))
        return r;
    // Only a new row gets a creation date and a number.
    appendRowOpening(ledger, [&] {
        ledger.setText(QStringLiteral("kdrq"), Clock::todayText());
        ledger.setText(QStringLiteral("dh"), e.dh);
        // checkLedgerEntry has already refused text with no amount, so the optional holds a value
        // here.
        writeLedger(ledger, side, e, *amountFromText(e.amount));
    });
    return {};
}

Outcome modifyLedgerRow(Dataset& ledger, Side side, const LedgerEntry& e) {
    if (Outcome r = checkLedgerEntry(side, e))
        return r;
    editRow(ledger, [&] { writeLedger(ledger, side, e, *amountFromText(e.amount)); });
    return {};
}

LedgerEntry ledgerEntryFromCurrentRow(const Dataset& ledger, Side side) {
    LedgerEntry e;
    e.dh = ledger.text(QStringLiteral("dh"));
    // Stored text that is not yyyy-MM-dd gives an invalid QDate.
    e.rq = QDate::fromString(ledger.text(QStringLiteral("rq")), QStringLiteral("yyyy-MM-dd"));
    if (side == Side::Suppliers) {
        e.party = ledger.text(QStringLiteral("ghs"));
    } else {
        e.party = ledger.text(QStringLiteral("hybm"));
        e.partyName = ledger.text(QStringLiteral("hymc"));
    }
    // The amount stays as stored text; saving parses it again through amountFromText.
    e.amount = ledger.text(QStringLiteral("qk"));
    e.jsr = ledger.text(QStringLiteral("jsr"));
    e.bz = ledger.text(QStringLiteral("bz"));
    return e;
}

ListQuery::Definition ledgerQuery(Side side) {
    ListQuery::Definition d;
    d.objectName = QStringLiteral("TFcxyffx1");
    // Card number or name: one condition, so that a later line cannot split the "or".
    const QString line = side == Side::Suppliers
                             ? QStringLiteral("where ghs like ?")
                             : QStringLiteral("where (hybm like ? or hymc like ?)");
    // The members line has two placeholders, card number and name, both fed from the one box.
    d.fields = {ListQuery::Field::text(QStringLiteral("Edit1"), QStringLiteral("往来单位"), line)};
    return d;
}

} // namespace Finance
