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

// Purchase lines (cgfx), other stock-in (rkfx) and other stock-out (ckfx): one record per line,
// stored audited with its stock effect, un-audited (effect taken back out), modified only while
// unaudited, deleted without touching stock. The three tables differ only in what their Book
// says. Refusals come back with their exact texts; engine errors throw DbError.
namespace StockLines {

// "已审核" / "未审核"
using RowChecks::audited;
using RowChecks::unaudited;

enum class Costing { Average, Fixed };

// What makes one of the three record tables what it is.
struct Book {
    QString table;        // "cgfx"
    QString partyField;   // "ghs" (supplier) or "lx" (stock-in / stock-out type)
    QString partyMissing; // "厂商不可为空！"
    Costing costing;
    int direction;         // +1: the line's quantity enters stock; -1: it leaves stock
    bool negativeQuantity; // the quantity box takes a minus (purchase returns)
};
const Book& purchases();
const Book& stockIn();
const Book& stockOut();

// What the entry dialog holds, box by box; numbers are the boxes' texts.
struct Entry {
    QString rq;    // "yyyy-MM-dd"
    QString party; // 厂商 or 入库类型 / 出库类型
    QString jsr;
    QString txm;
    QString ppgg;
    QString dw;
    QString jg = QStringLiteral("0");
    QString sl = QStringLiteral("0");
    QString je = QStringLiteral("0");
    QString bz;
};

// The code lookup of the entry dialogs: the product of a typed or scanned code when exactly one
// product has it (none, or two or more: nothing). Purchases take the price from jj, other
// stock-in and stock-out from kcjg.
struct Product {
    QString ppgg;
    QString dw;
    Money jj;
    Money kcjg;
};
std::optional<Product> lookup(Database& db, const QString& code);

// A number box's text as it is stored: a value typed with more than two decimals is rounded to
// two, half to even on the typed digits, and given as "0.00" (3.456 -> "3.46"); "3" and "2.5"
// stay as typed; a text without a digit ("", ".", "-", "-.") is "0". A number out of range throws
// std::invalid_argument with the reason, so the command stops with a message.
QString typedNumber(const QString& text);

// The amount box: quantity x price as money, "0.00". A quantity of only "-" and a text that is
// not a number count as 0.
QString amountText(const QString& price, const QString& quantity);

// The save's first two steps, as the dialog shows them: a quantity of only "-" becomes "0"; a
// price, quantity or amount with more than two decimals is rewritten "0.00" (a rewritten price
// or quantity recomputes the amount); a box that is not a number (".", "-.") becomes "0".
void normalise(Entry& entry);

enum class Mode { New, Modify };

// Saves a line as the entry dialog does, after normalising it: checks in order party, handler,
// product, quantity (the first failure comes back, with the field whose box takes the focus:
// "party", "jsr", "txm", "sl"); then, in one transaction, writes the record (a new row appended
// to the dataset, or the dataset's current row rewritten) as audited and moves the product's
// stock by the book's rule. Modify refuses an audited current row. On any failure nothing is
// written and the dataset shows the rows as they were.
Outcome save(Dataset& lines, const Book& book, Entry entry, Mode mode);

// The current row as an entry (mode 修改); the amount box shows the stored amount.
Entry fromCurrentRow(const Dataset& lines, const Book& book);

// The checks of 反审 before its question: the dataset is open, has rows, and the current row is
// not unaudited yet ("数据已经反审！").
Outcome checkReverseAudit(const Dataset& lines);
// Takes the current line's stock effect back out (the book's rule with minus its quantity and
// amount, its price for a new stock row) and marks it "未审核", in one transaction. Reads the
// line from the table, so a stale grid cannot take an effect out twice.
Outcome reverseAudit(Dataset& lines, const Book& book);

// The checks of 修改: open, rows, and "审核数据不可修改，请先反审！" for an audited row.
Outcome checkModify(const Dataset& lines);

// Quantity and amount totals of the rows shown (sl, je).
struct Totals {
    MoneySum quantity;
    MoneySum amount;
};
Totals totalsOf(const Dataset& lines);

// "SELECT * FROM cgfx"
QString selectLine(const Book& book);

// The query dialog of the list: TFcxcg1 for purchases (type 全部/进货/退货 and 厂商), TFcxrk1
// for stock-in and stock-out (audit 全部/已审核/未审核 and 类型).
ListQuery::Definition queryDefinition(const Book& book);

} // namespace StockLines
