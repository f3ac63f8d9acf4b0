#pragma once

#include "core/Refusal.h"
#include "data/SqlText.h"
#include "lists/ListQuery.h"

#include <QDate>
#include <QString>

class Dataset;

// Other income and expense (szfx): rent, wages, small income. Each row is an income ("收入",
// amount in se) or an expense ("支出", amount in ze) under an item of the list szxm. Writes go
// through the shared datasets AQszfx1 and AQszxm1. Engine errors throw DbError.
namespace Finance {

inline QString income() { return QStringLiteral("收入"); }
inline QString expense() { return QStringLiteral("支出"); }

// What the entry dialog holds, as typed.
struct IncomeEntry {
    QDate rq;
    QString jsr;
    QString lb;     // category
    QString xm;     // item
    QString amount; // as typed, never negative
    QString bz;
};

// The checks of 保存 in order: employee, category, item, amount not zero. Fields: "jsr", "lb",
// "xm", "je" (the amount box). A category other than income or expense is refused like an
// empty one: the amount would have no column to go to.
Outcome checkIncomeEntry(const IncomeEntry& entry);
// A new row (the dataset is opened first when closed); it becomes the current row.
Outcome addIncomeRow(Dataset& szfx, const IncomeEntry& entry);
// Rewrites the current row.
Outcome modifyIncomeRow(Dataset& szfx, const IncomeEntry& entry);
// The current row as an entry; the amount is the income or the expense by category.
IncomeEntry incomeEntryFromCurrentRow(const Dataset& szfx);

// Today's rows, as the list shows them when it opens.
SqlText todaysIncome();

// The query-conditions dialog (TFcxszfx1): date range, item, employee, category.
ListQuery::Definition incomeQuery();

// --- items (szxm) -------------------------------------------------------------------------------

// A new item: category and item required, the pair (trimmed) unique ("项目不可重复！", the
// same name under the other category is fine). Fields: "lb", "xm".
Outcome addItem(Dataset& szxm, const QString& lb, const QString& xm);
// Every item in entry order.
SqlText allItems();

} // namespace Finance
