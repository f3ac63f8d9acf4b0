#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// One cell of a spreadsheet as its file types it. Both readers (.xls and .xlsx) give these, so
// the import decides in one place what a number or a date becomes in the field it lands in.
struct SheetCell {
    enum class Type { Empty, Text, Number, Bool, Date, Error };
    Type type = Type::Empty;
    // Text and Error: the text. Number: the value as a plain decimal, without exponent ("1500",
    // "0.25"). Bool: "1" or "0". Date: yyyy-MM-dd.
    QString text;
    QDate date; // Date only
};

// Called once per row that holds cells, rows in ascending order; `row` is the spreadsheet's row
// number (1 for the first), cells[i] is column i, the list as long as the row's last cell.
// Returning false stops the reading.
using SheetRowHandler = std::function<bool(int row, const QList<SheetCell>& cells)>;

namespace SheetLimits {
// The format's own limits (.xlsx; .xls holds fewer).
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
} // namespace SheetLimits

// "1.5E3" -> "1500", "-0.250" -> "-0.25", "6.9012345678900E+12" -> "6901234567890": the number
// written out in plain decimal digits, exactly (no rounding through a double). An empty string
// when the text is not a decimal number or its exponent lies beyond what a double can hold.
QString plainNumber(QStringView text);
