#pragma once

#include "core/Money.h"
#include "core/Refusal.h"
#include "sales/Receipt.h"
#include "sales/SalesEntry.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

class Database;

// Checkout and the two commands that undo a sale. Each command is one transaction: a failure
// anywhere writes nothing. No widgets; engine errors throw DbError.
namespace Checkout {

// The amount due handed to the checkout window: the document total with one decimal, halves
// away from zero (12.35 -> 12.4). Also what checkout adds to the member's spend.
Money amountDue(Money hjje);

// The payment as typed, made ready for the checks: a lone "-" (or nothing) is 0; more than two
// decimals are cut to one, halves to even. Nothing when the text is not a number.
std::optional<Money> paymentFromText(const QString& text);

// The change shown while typing: payment - amount due, one decimal, halves away from zero; "0"
// while the payment is a lone "-".
QString changeText(Money yse, const QString& paymentText);

// What 确定收款 does with the payment before settling.
struct PaymentCheck {
    enum class Verdict {
        Settle,         // go on
        Refuse,         // information box with `text`, stop
        AskUnderpaid,   // Yes/No `text`: Yes pays again, No records the customer's debt
        AskRefundShort, // Yes/No `text`: Yes pays again, No records the shop's debt
    };
    Verdict verdict = Verdict::Settle;
    QString text;
};
PaymentCheck checkPayment(Money yse, Money zhifu);

// The receivable the settlement writes, if any: amount due - payment when less was paid than due
// (an underpaid sale, a refund that paid back more than due), and the same negative difference
// when a refund paid back less than due (the shop's debt to the member). 0: none.
Money receivable(Money yse, Money zhifu);

// Everything the settlement writes, taken from the entry and checkout windows.
struct Sale {
    SalesEntry::Header header;
    SalesEntry::Mode mode = SalesEntry::Mode::New;
    Money yse;   // amount due (one decimal)
    Money zhifu; // payment after checkPayment
};

// Called after every write of the settlement and before its commit; returns false (or throws)
// when the receipt could not be produced, which takes the whole settlement back.
using ReceiptPrinter = std::function<bool()>;

// 确定收款's settlement, in one transaction and this order: the header "已审核" (appended, or the
// loaded held row); per line shown (every line of the document but "ds"), its xsfx row and the
// product's stock lowered by the fixed-cost update (a product missing by code, name and unit comes
// back as an "未知" row with negative stock); the receivable; the member row matching card and
// name gets the points and the amount due as spend; the lines committed ("dz" -> "yz", "ds"
// removed); then the receipt, if asked for. Returns false when the receipt failed (nothing
// written); throws DbError on an engine error (nothing written).
bool settle(Database& db, const Sale& sale, const QDate& today,
            const ReceiptPrinter& printReceipt = {});

// The document the entry window hands to checkout, as a value: its header and mode, and the
// member as the entry window found it (level and address for the receipt, points before the sale).
struct Order {
    SalesEntry::Header header;
    SalesEntry::Mode mode = SalesEntry::Mode::New;
    SalesEntry::Customer customer;

    Money amountDue() const { return Checkout::amountDue(header.hjje); }
};

// What the checkout window gives back for the settlement: the payment after checkPayment and
// whether the receipt is to be printed. The change is payment - amount due.
struct Payment {
    Money zhifu;
    bool print = true;
};

// The receipt of the order's document as the file holds it: the header and every line but "ds",
// in entry order, read back; the member's level and address and the points before the sale from
// the order; the amounts from the payment; no shop settings. Reads only.
Receipt receipt(Database& db, const Order& order, Money zhifu, const QDateTime& printed);

// The receipt the settlement would print, for the preview: the header written as settling writes
// it, the receipt read back as above, and the write taken back. Nothing is left in the file;
// throws DbError like the settlement's header (a held document settled elsewhere meanwhile).
Receipt previewReceipt(Database& db, const Order& order, Money zhifu, const QDate& today,
                       const QDateTime& printed);

// Gets the receipt read back inside the settlement; returns false (or throws) when it could not
// be printed, which takes the whole settlement back.
using ReceiptSink = std::function<bool(const Receipt&)>;

// settle() of the order with this payment; `print`, when given, gets receipt() of the saved
// document after every write and before the commit.
bool settle(Database& db, const Order& order, Money zhifu, const QDate& today,
            const QDateTime& printed, const ReceiptSink& print = {});

// 删除 of a document, held or settled: its lines, posted rows, receivable and header, in one
// transaction. Stock, points and spend are not given back.
void remove(Database& db, const QString& dh);

// 反审 of a settled document, in one transaction: the member matching card and name gives back
// the points and exactly the spend checkout added; every line's quantity goes back into stock; the
// posted rows and the receivable go; the header becomes "未审核". Refuses, changing nothing, a
// document already unaudited ("本单据已经反审！") and one whose member no longer matches
// ("会员资料不存在，不可反审！"), and one whose debt has receipts against it
// ("本单据已有顾客还款，不可反审！").
Outcome unaudit(Database& db, const QString& dh);

} // namespace Checkout
