/*
 * Applies payments (fkfx) and receipts (skfx) to ledger rows. Every step that needs a bill reopens
 * the shared ledger dataset on that bill's number through findBill. saveSettlement checks first,
 * computes the new amount owed, and only then writes the settlement and changes or removes the
 * bill inside one Transaction. reverseSettlement does the opposite: it adds the amount back, or
 * re-creates a removed bill from the settlement's fields, then marks the settlement unaudited.
 * Callers depend on the ledger dataset showing one bill afterwards, because findBill replaced
 * whatever it showed before.
 */
#include "finance/Settlements.h"

#include "data/Database.h"
#include "data/DatasetWrites.h"

namespace Finance {

namespace {

const QString Rq = QStringLiteral("rq");
const QString Dh = QStringLiteral("dh");
const QString Qk = QStringLiteral("qk");
const QString Je = QStringLiteral("je");
const QString Jsr = QStringLiteral("jsr");
const QString Bz = QStringLiteral("bz");
const QString Shbj = QStringLiteral("shbj");

QString dateText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

QString amountZeroText(Side side) {
    return side == Side::Suppliers ? QStringLiteral("本次付款不可为零！")
                                   : QStringLiteral("本次收款不可为零！");
}

// The ledger row of the bill becomes the dataset's current row; false when there is none.
bool findBill(Dataset& ledger, Side side, const QString& dh) {
    // Reopens the shared ledger dataset on this one number, which replaces the rows any open list
    // was showing.
    SqlText q(QStringLiteral("SELECT * FROM %1").arg(info(side).ledger));
    q.add(QStringLiteral("where dh=?"), dh);
    ledger.open(q);
    if (ledger.isEmpty())
        return false;
    ledger.first();
    return true;
}

void writeParty(Dataset& ds, Side side, const QString& party, const QString& partyName) {
    if (side == Side::Suppliers) {
        ds.setText(QStringLiteral("ghs"), party);
    } else {
        ds.setText(QStringLiteral("hybm"), party);
        ds.setText(QStringLiteral("hymc"), partyName);
    }
}

} // namespace

Money lookUpBill(Dataset& ledger, Side side, const QString& dh) {
    // A missing bill and a fully paid one both give zero, so checkSettlement refuses both the same
    // way.
    return findBill(ledger, side, dh) ? ledger.money(Qk) : Money();
}

Outcome checkSettlement(Dataset& ledger, Side side, const SettlementEntry& e) {
    // The refusal points at the first counterparty column, "ghs" or "hybm".
    const QString partyField = info(side).partyFields.first();
    if (e.dh.trimmed().isEmpty() || e.party.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("帐单不可为空！"), partyField);
    // Only exactly zero is refused. An overpaid bill, owed below 0, can still take a settlement.
    if (lookUpBill(ledger, side, e.dh).isZero())
        return Refusal::information(side == Side::Suppliers
                                        ? QStringLiteral("应付款为零，无须支付！")
                                        : QStringLiteral("应收款为零，无须支付！"),
                                    Qk);
    const std::optional<Money> amount = amountFromText(e.amount);
    if (!amount || amount->isZero())
        return Refusal::information(amountZeroText(side), Je);
    if (e.jsr.trimmed().isEmpty())
        return Refusal::information(QStringLiteral("经办人不可为空！"), Jsr);
    return {};
}

Outcome checkModifiable(const Dataset& settlements) {
    if (settlements.text(Shbj) == audited())
        return Refusal::warning(QStringLiteral("审核数据不可修改，请先反审！"));
    return {};
}

Outcome saveSettlement(Dataset& settlements, Dataset& ledger, Side side, EntryMode mode,
                       const SettlementEntry& e) {
    // Saving over an audited settlement would subtract it a second time.
    if (mode == EntryMode::Modify)
        if (Outcome r = checkModifiable(settlements))
            return r;
    if (Outcome r = checkSettlement(ledger, side, e))
        return r;
    // Safe to dereference: checkSettlement refused text with no amount.
    const Money amount = *amountFromText(e.amount);
    // The bill is current after the check; an overflowing result is refused before any write.
    Money owed;
    try {
        // Examples with qk 100.00: paying 30.00 leaves 70.00; paying 100.00 leaves 0 and removes
        // the bill; paying 120.00 leaves -20.00.
        owed = ledger.money(Qk) - amount;
    } catch (const MoneyOverflow&) {
        // An overflow reuses the zero-amount message and the je field.
        return Refusal::information(amountZeroText(side), Je);
    }

    // The transaction starts only after every check and calculation, and commit is the last step.
    // Anything that throws in between leaves it uncommitted.
    Transaction tx(settlements.database());
    // Only an append needs an open dataset. A modify writes into the row that is already current.
    if (mode == EntryMode::Add && !settlements.isOpen())
        settlements.open();
    writeRow(settlements, mode == EntryMode::Add ? RowWrite::Append : RowWrite::Edit, [&] {
        // Every save marks the settlement audited, including a modify of one that had been
        // reversed.
        settlements.setText(Shbj, audited());
        settlements.setText(Rq, dateText(e.rq));
        writeParty(settlements, side, e.party, e.partyName);
        settlements.setText(Dh, e.dh);
        settlements.setMoney(Je, amount);
        settlements.setText(Jsr, e.jsr);
        settlements.setText(Bz, e.bz);
    });
    // Look the bill up again: it is the row to change, whatever the ledger dataset showed.
    if (findBill(ledger, side, e.dh)) {
        if (owed.isZero()) {
            ledger.remove();
        } else {
            editRow(ledger, [&] { ledger.setMoney(Qk, owed); });
        }
    }
    tx.commit();
    return {};
}

Outcome reverseSettlement(Dataset& settlements, Dataset& ledger, Side side) {
    if (settlements.text(Shbj) == unaudited())
        return Refusal::warning(QStringLiteral("数据已经反审！"));
    const SettlementEntry e = settlementFromCurrentRow(settlements, side);
    // Read as money from the stored column, not by parsing the entry's text.
    const Money amount = settlements.money(Je);
    // The settlement's row is kept so it can be made current again before it is marked.
    const int settlementRow = settlements.currentRow();

    Transaction tx(settlements.database());
    const bool billStands = findBill(ledger, side, e.dh);
    // When the bill is gone, the whole settlement amount becomes the re-created bill's debt.
    // Example: a bill paid off by 100.00 comes back owing 100.00; one still owing 70.00 after
    // 30.00 goes back to 100.00.
    Money owed = amount;
    if (billStands) {
        try {
            owed = ledger.money(Qk) + amount;
        } catch (const MoneyOverflow&) {
            return Refusal::warning(QStringLiteral("数值超出范围"));
        }
    }
    writeRow(ledger, billStands ? RowWrite::Edit : RowWrite::Append, [&] {
        if (!billStands) {
            // Paid off and removed: the row comes back as the settlement left it, without a
            // creation date.
            ledger.setText(Rq, dateText(e.rq));
            ledger.setText(Dh, e.dh);
            writeParty(ledger, side, e.party, e.partyName);
            ledger.setText(Jsr, e.jsr);
            ledger.setText(Bz, e.bz);
        }
        // Written in both cases, whether editing the bill or re-creating it.
        ledger.setMoney(Qk, owed);
    });
    // Makes the reversed settlement current again, so the unaudited mark lands on it.
    settlements.setCurrentRow(settlementRow);
    editRow(settlements, [&] { settlements.setText(Shbj, unaudited()); });
    tx.commit();
    return {};
}

void removeSettlement(Dataset& settlements) {
    // Only the settlement row is touched, audited or not.
    Transaction tx(settlements.database());
    settlements.remove();
    tx.commit();
}

SettlementEntry settlementFromCurrentRow(const Dataset& ds, Side side) {
    SettlementEntry e;
    e.rq = QDate::fromString(ds.text(Rq), QStringLiteral("yyyy-MM-dd"));
    e.dh = ds.text(Dh);
    if (side == Side::Suppliers) {
        e.party = ds.text(QStringLiteral("ghs"));
    } else {
        e.party = ds.text(QStringLiteral("hybm"));
        e.partyName = ds.text(QStringLiteral("hymc"));
    }
    e.amount = ds.text(Je);
    e.jsr = ds.text(Jsr);
    e.bz = ds.text(Bz);
    return e;
}

// Unlike the ledger's todaysRows, this passes only the table.
SqlText todaysSettlements(Side side) { return ListQuery::todaysRows(info(side).settlements); }

SqlText billSearch(Side side, const QString& party, const QString& partyName,
                   const QString& number) {
    SqlText q(QStringLiteral("SELECT * FROM %1").arg(info(side).ledger));
    if (side == Side::Suppliers) {
        // Every condition is added whatever the box holds. SqlText::contains builds each like
        // pattern.
        q.add(QStringLiteral("where ghs like ?"), SqlText::contains(party));
    } else {
        q.add(QStringLiteral("where hybm like ?"), SqlText::contains(party));
        q.add(QStringLiteral("and hymc like ?"), SqlText::contains(partyName));
    }
    q.add(QStringLiteral("and dh like ?"), SqlText::contains(number));
    q.add(QStringLiteral("order by id"));
    return q;
}

ListQuery::Definition settlementQuery(Side side) {
    using ListQuery::Field;
    ListQuery::Definition d;
    // The same object name is used for both sides.
    d.objectName = QStringLiteral("TFcxfkfx1");
    const QString party = side == Side::Suppliers
                              ? QStringLiteral("where ghs like ?")
                              : QStringLiteral("where (hybm like ? or hymc like ?)");
    d.fields = {
        Field::text(QStringLiteral("Edit1"), QStringLiteral("往来单位"), party),
        Field::text(QStringLiteral("Edit2"), QStringLiteral("员工"),
                    QStringLiteral("and jsr like ?")),
        Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("审核"),
                      ListQuery::auditChoices()),
    };
    // A default date range is added along with the three fields.
    d.dateRange = ListQuery::DateRange{};
    d.focus = QStringLiteral("Edit1");
    return d;
}

} // namespace Finance
