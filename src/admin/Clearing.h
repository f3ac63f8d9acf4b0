#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class TDM1;

// Empties chosen groups of tables so a shop can start afresh. Whatever is chosen, the operator
// "系统管理员" with its permissions, the member level "无卡顾客" and the shop information stay.
namespace Clearing {

// The window's six boxes.
struct Choice {
    bool basicData = false;    // CB1: suppliers, products, employees and the value lists
    bool memberData = false;   // CB0: members, gifts, redemptions
    bool purchaseData = false; // CB2: purchases and their statistics
    bool salesData = false;    // CB3: sales documents, detail and statistics
    bool stockData = false;    // CB4: other stock-in and stock-out; every product's stock to 0
    bool financeData = false;  // CB5: debts, repayments, other income and expense
};

struct Statement {
    QString sql;
    QVariantList binds;
};

// The statements for the choice, in the order they run.
QList<Statement> statements(const Choice& choice);

// Runs them in one transaction (a failure clears nothing and throws DbError), then lets every
// open dataset query again so no window shows rows that are gone.
void clear(TDM1& dm, const Choice& choice);

} // namespace Clearing
