#pragma once

#include "core/Refusal.h"

#include <QString>

class Dataset;

// The stock-in and stock-out types (rklx, cklx: one field lx) that the add-type dialog saves and
// the types window lists and deletes.
namespace StockTypes {

// "入库类型" -> rklx, "出库类型" -> cklx: the add-type dialog's label decides its table.
QString tableFor(const QString& label);

// Adds a type to the dataset's table (opened on every type when it is closed, so the types window
// shows the row at once). The name is trimmed; "类型不可为空！" (information) when nothing is
// left, "类型不可重复！" (warning) when the table holds it already (exact comparison).
Outcome add(Dataset& types, const QString& name);

// 选择 and 删除 of the types window: "没有类型可选择！" / "没有类型可删除！" with no rows.
Outcome checkChoose(const Dataset& types);
Outcome checkDelete(const Dataset& types);

} // namespace StockTypes
