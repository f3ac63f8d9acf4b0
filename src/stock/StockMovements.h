#pragma once

#include "core/Money.h"

#include <QString>

class Database;

// The two rules by which every movement changes a product's stock (`kcsl` quantity, `kcjg` unit
// cost, `kcje` value in `sp`). The product is found by its stock key, the exact triple of code,
// name and unit (no trimming, case as stored); when several rows share a key only the first one
// entered moves, and when none has it the movement creates a product of category "未知" holding
// the movement itself. Stock may go below zero: no movement checks for enough stock.
//
// Both run on the caller's transaction; a caller writing a record together with its stock effect
// wraps the two in one Transaction.
namespace StockMovements {

struct Key {
    QString txm, ppgg, dw;
};

// The category of a product created by a movement whose key has no row.
QString unknownCategory(); // "未知"

// Purchases and their un-audits: quantity and value move together and the unit cost follows
// from them (a moving average). q, v: quantity and value change; p: the unit cost of a new row.
//   10 @ 30.00 + 5 for 10.00 -> 15, 40.00, unit cost 2.67
// A quantity that comes to exactly 0 sets the value to 0 and keeps the last unit cost; a value
// of 0 with quantity left is revalued at the unit cost.
void averageCost(Database& db, const Key& key, Money q, Money v, Money p);

// Other stock-in and stock-out, sales and their un-audits: the quantity moves by q, the unit
// cost stays and the value is recomputed from it (v only seeds a new row, with unit cost p).
void fixedCost(Database& db, const Key& key, Money q, Money v, Money p);

// The same rule on one product row chosen by its id (补货, the source of a conversion): that row
// moves, whatever other rows share its key. False when the row is gone.
bool fixedCost(Database& db, qint64 id, Money q);

} // namespace StockMovements
