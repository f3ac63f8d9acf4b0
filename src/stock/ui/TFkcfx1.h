#pragma once

#include "lists/ui/RecordListWindow.h"

class CategoryTree;
class TDM1;

// 库存明细表: every product's stock on AQkcfx1 with the category tree at its left, and the three
// adjustments 补货, 归零 and 换算. Two settings of the operator govern it: STkcsc ("归零" may
// zero stock) and STkcjg ("显示价格" sees unit cost, value and the value total). Without the price
// setting those columns stay hidden and panel 4 blank however the rows were filled (opening,
// tree, query, conversion).
class TFkcfx1 : public RecordListWindow {
    Q_OBJECT
public:
    // The operator session's STkcsc and STkcjg decide zeroing and prices.
    TFkcfx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm, const QString& STkcjg);

    CategoryTree* tree() const { return m_tree; }
    bool showsPrices() const;

    // A tree node's rows ("全部类别": every product) with their totals.
    bool showCategory(const QString& node);

    // The commands as their buttons run them.
    void replenish();
    void zero();
    void convert();
    // The two print choices of 打印: "1、不带库存价打印" (false), "2、带库存价打印" (true).
    void printStock(bool withPrices);

private:
    void printMenu();

    TDM1& m_dm;
    CategoryTree* m_tree;
};
