#pragma once

#include "sheets/SheetCell.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class Database;

// Appends the rows of a spreadsheet to one of the master tables (suppliers, members, products,
// gifts). The sheet named "Sheet1" must carry the template's Chinese column titles in its first
// row; further columns are ignored. Suppliers whose name and members whose card number the table
// (or an earlier row of the sheet) already holds are skipped, as are rows without that name or
// card number; products and gifts are appended without a check. Either every qualifying row is
// appended or, on any error, none.
//
// Reads .xls (Excel 97-2003) and .xlsx workbooks.
namespace SpreadsheetImport {

struct Column {
    QString caption; // the spreadsheet's column title, e.g. "名称"
    QString field;   // the table's field, e.g. "mc"
    // How a date cell is written into a text field (出生日期 holds the 8 digits "19810205").
    QString dateFormat = QStringLiteral("yyyy-MM-dd");
    // What an empty cell stores in a number field ("1" for 会员折扣, the factor of no discount).
    QString whenEmpty = QStringLiteral("0");
};

struct Layout {
    QString table;         // "ghs", "kh", "sp", "zp"
    QList<Column> columns; // in the order of the template
    QString uniqueField;   // rows whose value here is already in the table are skipped; empty: none
};

// The layout of a table, or nullptr for a table that has no import.
const Layout* layout(const QString& table);

struct Result {
    bool ok = false;
    bool cancelled = false; // the reading was stopped by its progress callback
    int added = 0;
    int skipped = 0;
    QString error; // why nothing was imported (Chinese, for the user)
};

// The rows of a sheet, read and checked, ready to append: field values packed in one buffer
// (about the size of their text), so a large sheet costs little more than its cells.
class CheckedRows {
public:
    int count() const { return m_count; }
    void clear() { *this = CheckedRows(); }

private:
    friend class CheckedRowsAccess;
    QString m_table;
    QByteArray m_values;
    int m_count = 0;
};

// Reads the file and appends its rows in one transaction: presentKeys, readChecked and
// appendChecked in turn. Never throws: a file that is not a spreadsheet, a missing sheet or
// column, a number column holding text, a damaged file, an empty sheet, and any failure on the
// way (also running out of memory) give ok = false with the reason, and nothing is written.
//
// Number cells read as the plain decimal they hold (text cells in a number column may use an
// exponent, "1.5E3"); text cells stay as typed; a date cell becomes the date text of its field.
Result importFile(Database& db, const QString& table, const QString& path);

// The values of the table's unique field that are already in the table (supplier names, member
// card numbers); empty for tables without one. Throws DbError.
QSet<QString> presentKeys(Database& db, const QString& table);

// The packed rows of one import take at most this much memory: a sheet within the reader's own
// limits can still repeat one long shared string in a million cells. The largest sheet a shop
// fills (1,048,576 rows of the template's columns) needs about a third of it.
constexpr qint64 MaxCheckedBytes = qint64(1) << 30;

// Reads and checks the sheet without touching any database, so it may run on a thread of its own:
// rows whose unique value is in `present` (or on an earlier row) are counted as skipped, the
// others land in `out`. `progress`, when given, is called with the number of rows read so far;
// returning false stops the reading (cancelled, not ok). Never throws; ok = false with the reason
// (the row and column for a bad cell, a sheet whose rows exceed `maxBytes`) on any failure, and
// `out` is then empty.
Result readChecked(const QString& table, const QString& path, const QSet<QString>& present,
                   CheckedRows* out, const std::function<bool(int rowsRead)>& progress = {},
                   qint64 maxBytes = MaxCheckedBytes);

// Appends checked rows in one transaction; every row or, on any failure (ok = false with the
// engine's reason), none. Never throws.
Result appendChecked(Database& db, const CheckedRows& rows);

// Streams the cells of the sheet named "Sheet1" (.xls or .xlsx) to `onRow`. False with a reason
// when the file cannot be read or is damaged; false with the reason untouched when `onRow` stopped.
bool readSheet(const QString& path, const SheetRowHandler& onRow, QString* error);

// The cells of the sheet named "Sheet1" as text, row by row (row 0 holds the titles), for small
// sheets. False with a reason when the file cannot be read.
bool readSheet(const QString& path, QList<QStringList>* rows, QString* error);

// Writes the empty template of a table (the titles in row 1, every column formatted as text) as
// an .xlsx workbook with one sheet named Sheet1. False when the file cannot be written.
bool writeTemplate(const QString& table, const QString& path);

// The template files beside the program, one per table ("数据导入模版/商品资料.xlsx").
QString templateFileName(const QString& table);

} // namespace SpreadsheetImport
