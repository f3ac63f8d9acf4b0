#pragma once

#include "core/Money.h"
#include "core/Refusal.h"
#include "data/SqlText.h"

#include <QString>

class Dataset;

// The stock detail list (sp): its queries, the two operator settings that govern it, and the
// three direct adjustments that write no movement record: zeroing the rows shown, replenishing
// one product and converting stock of one product into another unit. Each adjustment is one
// transaction; refusals come back with their exact texts, engine errors throw DbError.
namespace StockDetail {

// STkcsc "归零": the operator may zero stock. STkcjg "显示价格": the operator sees unit cost and
// value.
bool mayZero(const QString& STkcsc);
bool showsPrices(const QString& STkcjg);

// "全部类别", the root of the category tree.
QString allCategories();
// The rows a window opens on: every product, in entry order.
SqlText openingQuery();
// A click on a tree node: every product of the category, or all of them for the root.
SqlText categoryQuery(const QString& node);

// Quantity and value totals of the rows shown; the value total reads empty without STkcjg
// "显示价格".
struct Totals {
    MoneySum quantity;
    MoneySum value;
};
Totals totalsOf(const Dataset& sp);
QString valueTotalText(const MoneySum& value, const QString& STkcjg);

// 归零 before its question: the right ("你无权归零库存！"), the dataset open and not empty.
Outcome checkZero(const Dataset& sp, const QString& STkcsc);
// Sets quantity and value to 0 on exactly the rows the dataset holds (unit cost stays), in one
// transaction, and reads the rows again.
Outcome zeroShown(Dataset& sp, const QString& STkcsc);

// 补货 / 换算 before their dialogs: open and not empty.
Outcome checkReplenish(const Dataset& sp);
Outcome checkConvert(const Dataset& sp);

// 补货 on the current row: the typed quantity (more than two decimals rounded to two; text that
// is not a number counts as 0) raises the stock quantity and revalues it at the unchanged unit
// cost. "补货数量不可为0！" (field "sl") for 0.
Outcome replenish(Dataset& sp, const QString& quantity);

// What the conversion dialog holds: the target product and the two numbers; the source is the
// stock list's current row.
struct Conversion {
    QString txm, ppgg, dw;                  // target, from lookup or picker
    QString base = QStringLiteral("0");     // 换算基数: target units per source unit
    QString quantity = QStringLiteral("0"); // 换算数量: source units
};
// 完成总量: base x quantity, "0.00".
QString convertedTotal(const QString& base, const QString& quantity);
// 换算 on the current row. Checks in order (field of the box that takes the focus): target
// name ("换算商品不可为空！", "Edit5"), same unit trimmed ("计量单位相同，不可转换！", "Edit3"),
// base 0 ("换算基数不可为0！", "Edit8"), quantity 0 ("换算数量不可为0！", "Edit9"). Then in one
// transaction the source loses the quantity and the target gains base x quantity, each revalued
// at its own unit cost (a missing target is created in "未知" at unit cost 0). The dataset then
// shows the target's stock key.
Outcome convert(Dataset& sp, Conversion conversion);
// The rows the list shows after a conversion: the target's stock key.
SqlText keyQuery(const QString& txm, const QString& ppgg, const QString& dw);

} // namespace StockDetail
