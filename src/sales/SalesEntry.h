#pragma once

#include "core/Money.h"
#include "core/Refusal.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;
class Dataset;

// The rules of the counter's sales document: the customer and product looked up by code, the
// priced line, repricing on a card change, the line states of the document and holding it.
// No widgets; engine errors throw DbError.
//
// Line states in xsglc.bj: "dz" added and not yet saved, "yz" saved, "ds" a saved line deleted
// while a held document is changed (removed when the document is saved again). Every statement on
// the states acts on one document's number only, never on other documents' lines.
namespace SalesEntry {

QString walkInLevel(); // "无卡顾客"

// The customer of the document as the entry window shows it.
struct Customer {
    QString hybm;
    QString hymc; // empty: no such member (the document can be neither held nor settled)
    QString ztbj; // "可用" / "不可用"
    QString dj;
    Money zk = Money(1);
    QString dhdz; // address directly followed by the phone
    Money zjf;    // accumulated points

    // The walk-in customer, whether its member row exists or not.
    static Customer walkIn();
    // Such a customer earns no points.
    bool isWalkIn() const { return dj == walkInLevel(); }
};

// The member with exactly this card number; otherwise the card with an empty name, discount 1,
// no points.
Customer lookupCustomer(Database& db, const QString& hybm);

// The product context of the line being entered, from sp.
struct Product {
    QString txm, ppgg, dw;
    QString zkbj; // the product's ztbj: "打折" lets the member discount apply
    Money yjg;    // sale price xj
    Money cbjg;   // stock unit cost kcjg
    Money jfjs;   // points base
};

// The one product with exactly this code; nothing when none or several carry it.
std::optional<Product> lookupProduct(Database& db, const QString& txm);

// "with two decimals": the exact product rounded to four places, then to two, halves to even.
Money twoDecimals(Money value);

// A line of xsglc.
struct Line {
    qint64 id = 0;
    QString txm, ppgg, dw, zkbj;
    Money sl = Money(1);
    Money yjg, zk = Money(1), jg, je, jfjs, bcjf, cbjg, cbje, maoli;
    QString bj = QStringLiteral("dz");
};

// A new line of quantity 1: the list price times the discount for a discountable product, the
// list price otherwise; points 0 for the walk-in customer.
Line priceLine(const Product& product, const Customer& customer);
// A card change: the customer's discount, price, amount and points anew (cost kept).
void reprice(Line& line, const Customer& customer);
// The line dialog's 保存: quantity and price as typed (rounded to two decimals); amount, cost,
// profit and points follow. Points are counted for every customer here, the walk-in one too.
void changeQuantityAndPrice(Line& line, Money sl, Money jg);

// --- The lines of one document, through the shared line dataset --------------------------------

enum class Mode { New, Modify }; // "新增" / "修改"

// Opens the lines shown for the document: its "dz" lines for a new one, every line but "ds" of a
// loaded one, in entry order.
void openLines(Dataset& xsc, const QString& dh, Mode mode);
// Appends a line under the document as "dz"; it becomes the current row.
void appendLine(Dataset& xsc, const QString& dh, const Line& line);
// Reads the current row.
Line currentLine(const Dataset& xsc);
// Writes the priced fields of the line into the current row.
void writeLine(Dataset& xsc, const Line& line);
// Reprices every line shown, in one transaction.
void repriceAll(Dataset& xsc, const Customer& customer);
// F10 on the current line: removed in a new document; in a loaded one marked "ds" and the lines
// reopened without it, so closing without saving brings it back.
void deleteCurrentLine(Dataset& xsc, const QString& dh, Mode mode);

struct Totals {
    Money sl, je, bcjf;
};
Totals totals(const Dataset& xsc);

// --- Numbers, holding, cancelling -----------------------------------------------------------

// The number 开单 gives: after the last of today's documents (by kdrq), or the first of the day.
// Nothing when today already holds 9999.
std::optional<QString> nextNumber(Database& db, const QDate& today);

// The header as the entry window holds it.
struct Header {
    QString dh;
    QString rq;     // sales date yyyy-MM-dd
    QString zhidan; // current operator
    QString jsr, hybm, hymc, bz;
    Money bcjf, hjsl, hjje;
};

// The checks shared by 挂单 and 结帐, in their order: salesperson, member, usable card, lines.
Outcome checkDocument(const Header& header, const Customer& customer, int lineCount);

// Writes the header with the given audit flag: appended in a new document (kdrq today), the
// loaded held row otherwise (dh and kdrq kept). A loaded row that is no longer held throws
// DbError. Runs inside the caller's transaction.
void writeHeader(Database& db, const Header& header, Mode mode, const QDate& today,
                 const QString& shbj);

// 挂单, in one transaction: the header written "未审核" (appended in a new document, kdrq today;
// the loaded row otherwise, dh and kdrq kept), the document's "dz" lines committed, its "ds"
// lines removed.
void hold(Database& db, const Header& header, Mode mode, const QDate& today);

// Leaving the document without saving (关闭, 开单 over it, loading another): its unsaved lines are
// dropped and its deleted lines come back. One transaction.
void discardEdits(Database& db, const QString& dh);

// Left over from a run that ended with the entry window open: unsaved lines of every document
// dropped, deleted lines restored. Runs when the (single) entry window opens, while no other
// document is being edited.
void recoverInterruptedEdits(Database& db);

// A held document for the entry window (选择 of the held-order picker).
struct HeldDocument {
    Header header;
    QString kdrq;
};
std::optional<HeldDocument> loadHeader(Database& db, const QString& dh);

} // namespace SalesEntry
