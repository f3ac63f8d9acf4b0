#pragma once

#include "core/Money.h"
#include "core/Refusal.h"
#include "data/RowChecks.h"
#include "data/SqlText.h"
#include "lists/ListQuery.h"

#include <QString>

#include <optional>

class Database;
class Dataset;

// Points redemption (duihuan): a member exchanges points for gifts. A record is stored audited
// and, in the same transaction, takes its points off the member (kh.zjf) and its quantity off
// the gift (zp.sl, with the value recomputed at the gift's unit cost). 反审 gives both back and
// marks the record unaudited so that it can be corrected and saved again; deleting a record
// never gives anything back. Refusals come back with their exact texts; engine errors throw
// DbError.
namespace Redemptions {

// "已审核" / "未审核"
using RowChecks::audited;
using RowChecks::unaudited;

// The card lookup of the entry dialog: name and points of the member when exactly one member
// has the card (none, or two or more: nothing).
struct Member {
    QString mc;
    Money zjf;
};
std::optional<Member> member(Database& db, const QString& card);

// The gift lookup of a typed or scanned code: when exactly one gift has it.
struct Gift {
    QString ppgg;
    QString dw;
    Money jfjs;
};
std::optional<Gift> gift(Database& db, const QString& code);

// 本次扣分: points per unit times quantity, "0.00".
Money points(Money jfjs, Money sl);

// What the entry dialog holds. Texts are stored as typed; the numbers are rounded to two
// decimals by the save, and the points of the record are worked out from them.
struct Entry {
    QString rq; // "yyyy-MM-dd"
    QString hybm;
    QString jsr;
    QString txm;
    QString ppgg;
    QString dw;
    Money jfjs;
    Money sl;
    QString bz;
};

enum class Mode { New, Modify };

// Saves a redemption as the entry dialog does. Checks in order, each with the field whose box
// takes the focus: the card names exactly one member ("会员不可为空！", "hybm"); the record's
// points do not exceed the member's ("积分不够，不可兑换！", "hybm"; equal is allowed); a handler
// ("经办人不可为空！", "jsr"); a gift name ("品名规格型号不可为空！", "ppgg"); a quantity that is
// not 0 ("数量不可为0！", "sl"). Then, in one transaction: the record (a new row appended to the
// dataset, or its current row rewritten; modify refuses an audited row) is stored audited, the
// member's points go down by the record's points and the first gift with the exact code, name
// and unit loses the quantity. A missing gift row is not created here.
Outcome save(Dataset& redemptions, const Entry& entry, Mode mode);

// The current row as the entry dialog shows it in mode 修改.
Entry fromCurrentRow(const Dataset& redemptions);

// The checks of 修改: open, rows, and "审核数据不可修改，请先反审！" for an audited row.
Outcome checkModify(const Dataset& redemptions);
// The checks of 反审 before its question: the dataset is open and has rows.
Outcome checkReverseAudit(const Dataset& redemptions);
// After the question: refuses a record already unaudited ("数据已经反审！") and one whose
// member no longer exists ("会员资料不存在，不可反审！", nothing changed). Otherwise, in one
// transaction, the member gets the record's points back, the gift its quantity (a gift row
// deleted meanwhile is created again with the quantity, cost 0 and value 0) and the record is
// marked "未审核". The record is read from the table, so a stale grid cannot give twice.
Outcome reverseAudit(Dataset& redemptions);
// The checks of 删除 before its question: open and rows. Deleting gives nothing back.
Outcome checkDelete(const Dataset& redemptions);

// Quantity and points totals of the rows shown (panels 2 and 4).
struct Totals {
    MoneySum sl;
    MoneySum bcjf;
};
Totals totalsOf(const Dataset& redemptions);

// "SELECT * FROM duihuan", "where rq=?" (today), "order by id": what the list shows on opening.
SqlText todaysRecords();
// The query dialog TFcxdui1.
ListQuery::Definition queryDefinition();

} // namespace Redemptions
