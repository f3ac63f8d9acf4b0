#pragma once

#include "masterdata/ValueLists.h"

#include <QString>

// The stock-in and stock-out types (rklx, cklx: one field lx): value lists like categories and
// units, with their own texts. A type of only blanks is empty; the same type twice is refused.
namespace StockTypes {

const ValueList& stockIn();  // rklx, "入库类型"
const ValueList& stockOut(); // cklx, "出库类型"
// The add-type dialog's label decides the table: "出库类型" -> cklx, anything else rklx.
const ValueList& forLabel(const QString& label);

} // namespace StockTypes
