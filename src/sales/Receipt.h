#pragma once

#include "core/Money.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a sales receipt prints: the document as saved (Checkout::receipt reads it back), the
// checkout's amounts and the shop's settings.
struct Receipt {
    // Shop settings (danwei).
    QString mcdy;
    QString dybz1, dybz2; // footer of the ordinary document
    QString dybz3, dybz4; // footer of the tickets

    // The document.
    QString dh;
    QString rq; // sales date yyyy-MM-dd
    QString hybm, hymc, dj, dhdz, jsr, bz;
    Money hjsl, hjje; // E1, E2
    struct Line {
        QString ppgg, dw;
        Money sl, jg, je;
    };
    QList<Line> lines;

    // The checkout's amounts.
    Money yse, zhifu, zhaoling, bcjf, zjf;

    QString zhidan;    // current operator
    QDateTime printed; // the moment of printing

    bool isWalkIn() const;
    // "yyyy-MM-dd  hh:mm:ss", two blanks between date and time.
    QString timeStamp() const;
    // The amount in capitals of the ordinary document: "(大写)" + capitals of E2, with "(退)"
    // after the capitals of |E2| for a refund.
    QString capitalsText() const;
    // Quantity, price and amount as the lines print them ("2", "3.50", "7.00").
    static QString quantityText(Money sl);
    static QString amountText(Money m);
};

// The plain-text ticket of the mode "并口小票": GBK, 32 columns, a Chinese character two bytes
// and two columns.
namespace TextTicket {

constexpr int Columns = 32;

// The text in GBK; a character GBK cannot hold becomes "?".
QByteArray toGbk(const QString& text);
// Width in columns: the length in GBK bytes.
int width(const QString& text);

// The ticket's lines, in order, before wrapping.
QStringList lines(const Receipt& r);
// The bytes sent to the printer: every line in GBK ended by CR LF. A line wider than 32 columns
// is broken before the character that would cross the edge, so the printer never splits a
// two-byte character across its own line end.
QByteArray bytes(const Receipt& r);

// Writes the ticket to the receipt printer's device (or a file): a path under /dev must exist; a
// file elsewhere is created when missing and the ticket appended. Nothing on success, else why
// (in Chinese, for the operator).
std::optional<QString> write(const QString& device, const QByteArray& bytes);

} // namespace TextTicket
