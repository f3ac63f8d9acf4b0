#pragma once

#include "finance/Ledger.h"

class Dataset;

// Payments to suppliers (fkfx) and receipts from members (skfx): each settles one ledger row,
// found by its number dh. A saved settlement is audited ("已审核") and has been subtracted once
// from its ledger row; un-auditing adds it back and leaves it unaudited; deleting changes no
// ledger row.
//
// Every command that writes the settlement and its ledger row runs in one transaction: a
// failure writes neither, and the datasets show the file as it was.
namespace Finance {

// What the payment or receipt dialog holds, as typed.
struct SettlementEntry {
    QDate rq;
    QString dh;        // the bill: the ledger row's number
    QString party;     // supplier (ghs), or the member card (hybm)
    QString partyName; // member name (hymc); unused for suppliers
    QString amount;    // je as typed; below 0 is a refund
    QString jsr;
    QString bz;
};

enum class EntryMode { Add, Modify };

// The bill's outstanding amount: runs "SELECT * FROM yffx where dh=?" (or ysfx) on the shared
// ledger dataset, which then shows that bill; its amount owed, or 0 when there is none.
Money lookUpBill(Dataset& ledger, Side side, const QString& dh);

// The checks of 保存 in order: a bill is chosen ("帐单不可为空！"), it is still owed ("应付款为零，
// 无须支付！" / "应收款为零，无须支付！"), the amount is not zero, the employee is there. Fields:
// "ghs" / "hybm" for the bill, "qk", "je", "jsr". Looks the bill up on the ledger dataset.
Outcome checkSettlement(Dataset& ledger, Side side, const SettlementEntry& entry);

// 保存: writes the settlement audited (appended, or into the current row when modifying an
// unaudited one) and subtracts it from its ledger row, which is removed when it reaches 0 and
// turns negative when overpaid. One transaction.
Outcome saveSettlement(Dataset& settlements, Dataset& ledger, Side side, EntryMode mode,
                       const SettlementEntry& entry);

// 修改 is refused on an audited settlement ("审核数据不可修改，请先反审！").
Outcome checkModifiable(const Dataset& settlements);

// 反审 of the current settlement: refused when it is already unaudited ("数据已经反审！").
// Adds its amount back to its ledger row, or re-creates a removed row from the settlement's
// date, number, counterparty, employee and remark with no creation date; then marks it
// unaudited. One transaction.
Outcome reverseSettlement(Dataset& settlements, Dataset& ledger, Side side);

// 删除 of the current settlement; its ledger row keeps whatever was applied to it.
void removeSettlement(Dataset& settlements);

SettlementEntry settlementFromCurrentRow(const Dataset& settlements, Side side);

// Today's settlements, as the list shows them when it opens.
SqlText todaysSettlements(Side side);

// The bill picker's search (TFxzyf1 / TFxzys1): bills whose counterparty (card and name for
// members) and number contain the texts, in entry order.
SqlText billSearch(Side side, const QString& party, const QString& partyName,
                   const QString& number);

// The query-conditions dialog of the settlement list (TFcxfkfx1): date range, counterparty,
// employee and audit state.
ListQuery::Definition settlementQuery(Side side);

} // namespace Finance
