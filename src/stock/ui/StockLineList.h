#pragma once

#include "core/Refusal.h"
#include "lists/ui/ListDefinition.h"
#include "stock/StockLines.h"

class QWidget;
class RecordListWindow;
class TDM1;

// What the purchase, stock-in and stock-out lists share: the grid of their record table with the
// audit colours, 反审 with its question, today's lines on opening, the query dialog, the print
// form TFdycgfx1 and the totals of quantity and amount. Each list passes its own names.
namespace StockLineList {

struct Names {
    QString objectName; // "TFcgfx1"
    QString title;      // "采购入库"
    QString printTitle; // "采购明细表"
};

// The entry dialog of the list, opened with the mode text "新增" or "修改".
using OpenEntry = std::function<void(RecordListWindow&, const QString& mode)>;

ListDefinition definition(TDM1& dm, const StockLines::Book& book, const Names& names,
                          OpenEntry entry);

// 反审 after the list's common checks: "数据已经反审！", the question, then the service.
void reverseAudit(RecordListWindow& list, const StockLines::Book& book);

// Enter in `box` runs `action` (focus another box, open a picker) in place of the window's
// keyboard rule; call after Keyboard::install so it comes first.
void onEnter(QWidget* box, std::function<void()> action);

// A double click in `box` runs `action` (opens its picker).
void onDoubleClick(QWidget* box, std::function<void()> action);

} // namespace StockLineList
