#pragma once

#include "core/Money.h"
#include "core/Refusal.h"
#include "data/RowChecks.h"
#include "data/SqlText.h"
#include "lists/ListQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

class Database;
class Dataset;

// The two debt ledgers and what settles them: payables to suppliers (yffx, settled by the
// payments in fkfx) and receivables from members (ysfx, settled by the receipts in skfx). Each
// ledger row is one open debt under its own document number; the rules for both sides are the
// same, only the tables, the counterparty fields and the texts differ.
//
// Writes go through the shared datasets (AQyffx1, AQysfx1 ...), so open lists show them at
// once. Engine errors throw DbError.
namespace Finance {

enum class Side {
    Suppliers, // yffx / fkfx, document numbers "YF"
    Members,   // ysfx / skfx, document numbers "YS"
};

struct SideInfo {
    QString ledger;      // "yffx"
    QString settlements; // "fkfx"
    QString prefix;      // "YF"
    // The counterparty as stored: {"ghs"} or {"hybm", "hymc"}.
    QStringList partyFields;
};
const SideInfo& info(Side side);

using RowChecks::audited;
using RowChecks::unaudited;

// An amount as typed in a money box of these windows: blanks around are ignored, "" and a lone
// "-" stand for 0, more than two decimals are rounded to two with an exact half away from zero
// (12.345 -> 12.35). Nothing for a text that is not a number or out of range.
std::optional<Money> amountFromText(const QString& text);

// --- the ledger (yffx / ysfx) ------------------------------------------------------------------

// What the ledger entry dialog holds, as typed.
struct LedgerEntry {
    QString dh; // the number of a new row (kept on modify)
    QDate rq;
    QString party;     // supplier name (ghs), or the member card (hybm)
    QString partyName; // member name (hymc); unused for suppliers
    QString amount;    // qk as typed
    QString jsr;
    QString bz;
};

// The next document number of the day: prefix + today + the sequence after the highest one
// already given today. Rows re-created by un-auditing carry no creation date but keep their
// number, and a payment may still name a deleted row's number, so the highest number of the
// day is taken from the ledger and its settlements rather than from the rows created today.
// Nothing when the day already holds 9999 numbers (DocumentNumber::tooManyText()).
std::optional<QString> nextNumber(Database& db, Side side);

// The rows created today in number order, as the list shows them after 新增.
SqlText todaysRows(Side side);
// Every row in entry order, as the list shows them when it opens.
SqlText allRows(Side side);

// The checks of 保存 in order: counterparty, (member name), amount not zero, employee. Fields:
// "ghs" / "hybm", "hymc", "qk", "jsr".
Outcome checkLedgerEntry(Side side, const LedgerEntry& entry);
// A new row with kdrq = today and the entry's number; it becomes the dataset's current row
// (the dataset is opened first when it is closed).
Outcome addLedgerRow(Dataset& ledger, Side side, const LedgerEntry& entry);
// Writes date, counterparty, amount, employee and remark into the current row; number and
// creation date stay.
Outcome modifyLedgerRow(Dataset& ledger, Side side, const LedgerEntry& entry);
LedgerEntry ledgerEntryFromCurrentRow(const Dataset& ledger, Side side);

// The query-conditions dialog of the ledger list (TFcxyffx1): one box, the counterparty, matched
// with like against the supplier, or against card number and member name.
ListQuery::Definition ledgerQuery(Side side);

} // namespace Finance
