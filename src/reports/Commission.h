#pragma once

#include "core/Money.h"
#include "data/SqlText.h"

#include <QDate>
#include <QString>

class Dataset;

// Employee commission: per salesperson, the quantity commission (sl x slt) and the amount
// commission (je x jet) earned on posted sales lines, from the rates on the product the line
// matches by its exact stock key. Products are multiplied in SQL with mmul, rounding like Money.
namespace Commission {

struct Conditions {
    QString employee; // like "%employee%"
    bool dateRangeOn = false;
    QDate from, to;
};

// One row per salesperson with at least one matching line: yuangong, sltc, jetc, ztc, ordered by
// salesperson. A line whose product was renamed or deleted matches nothing and earns nothing; a
// line whose key two products share counts once per product.
SqlText query(const Conditions& conditions);

struct Totals {
    Money sltc, jetc, ztc;
};
Totals totalsOf(const Dataset& result);

} // namespace Commission
