#pragma once

#include "core/Money.h"
#include "core/Refusal.h"
#include "data/SqlText.h"
#include "lists/ListQuery.h"

#include <QString>
#include <QStringList>

class Database;
class Dataset;

// The product table sp: saving a product as the product entry dialog does, the discount flag,
// the product query and the category filter of the product list. Refusals are returned with their
// exact texts, never shown; engine errors throw DbError.
namespace Products {

// "无": the code of a product saved without one.
QString noCode();
// "打折" / "不打折".
QString discount();
inline QString noDiscount() { return QStringLiteral("不打折"); }

// What the product entry dialog holds, box by box; the numbers as the number boxes round them.
struct Entry {
    QString lb;   // 类别
    QString ppgg; // 商品名称
    QString txm;  // 商品编码
    QString dw;   // 计量单位
    Money jj;     // 采购单价
    Money xj;     // 销售单价
    Money slt;    // 数量提成
    Money jet;    // 金额提成
    Money kcsl;   // 库存数量
    Money kcjg;   // 库存单价
    Money jfjs;   // 积分基数
    QString ms;   // 商品描述
    QString bz;   // 备注说明

    // The seven number fields in box order: jj xj slt jet kcsl kcjg jfjs.
    static const QStringList& numberFields();
    Money& number(const QString& field);
    const Money& number(const QString& field) const;
};

// kcje = kcsl x kcjg, four-decimal arithmetic, stored rounded to two decimals.
Money stockValue(Money kcsl, Money kcjg);

// True when a product with exactly this name, code and unit exists (the stock key).
bool exists(Database& db, const QString& ppgg, const QString& txm, const QString& dw);

// Saves a new product through the shared product dataset (opened on every product when it is
// closed), so open windows on it show the row at once; the new row becomes current. Texts are
// trimmed and an empty code is stored as "无"; numbers are stored as given; kcje is computed;
// ztbj is "打折". Checks, in order: category "类别不可为空！", name "品名规格型号不可为空！",
// unit "计量单位不可为空！" (trimmed, not empty; information), then the triple (name, code, unit)
// must not exist yet ("商品不可重复！", warning, focus to the code). Nothing is written on a
// refusal.
Outcome add(Dataset& sp, Entry entry);
// Writes the same fields into the dataset's current row; no duplicate test, ztbj unchanged.
Outcome modify(Dataset& sp, Entry entry);
// The current row of the dataset as an entry (mode 修改).
Entry fromCurrentRow(const Dataset& sp);

// --- discount flag (popup of the product list) ---------------------------------------------
// 改标记：不打折 / 改标记：打折 on the dataset's current row. Refuses (warnings) a closed dataset
// "数据表未打开，请先查询！", an empty one "没有商品可修改！" and a row already marked "不打折"
// "“不打折”标记，无须修改！"; marking "打折" a row that already is "打折" writes it again without
// complaint.
Outcome setDiscount(Dataset& sp, bool discountApplies);

// --- queries --------------------------------------------------------------------------------
// The list of a category tree node: "select * from sp" and, for a category, "where lb=?" bound
// to it (an empty category is every product). No order line.
SqlText categoryQuery(const QString& category = {});

// The product query dialog (按条件查询): 商品编码, 商品名称, 商品类别 and the stock choice.
ListQuery::Definition queryDefinition();
// "SELECT * FROM sp"
QString selectLine();

// Mode "kc" of the query dialog: the stock totals of the conditions (quantity, value).
// A total out of range is marked, never an engine error.
struct StockTotals {
    MoneySum quantity;
    MoneySum value;
};
StockTotals stockTotals(Database& db, const SqlText& conditions);
// The stock value total as the stock window shows it: blank unless the operator's stock-price
// setting STkcjg is "显示价格".
QString stockValueText(const MoneySum& value, const QString& STkcjg);

} // namespace Products
