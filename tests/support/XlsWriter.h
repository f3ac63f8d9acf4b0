#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Writes a minimal Excel 97-2003 workbook (BIFF8 in an OLE2 compound file) with one sheet, so
// tests can make the .xls files a shop receives without an office suite. Below the first row,
// unless `allText` is set, cells whose text is a plain number (without a leading zero) become
// number cells and "yyyy-MM-dd" a date cell (a day number shown as a date); everything else is a
// text cell.
bool writeXls(const QString& path, const QList<QStringList>& rows,
              const QString& sheetName = QStringLiteral("Sheet1"), bool allText = false);

// Writes an .xlsx workbook from its XML parts, so tests can hand the reader exactly the XML they
// mean: `sheet` is the content of <sheetData> of the one sheet, named Sheet1. `styles` is the
// content of styles.xml's <styleSheet> (none when empty); `sharedStrings` the <si> elements.
// Entries are stored uncompressed when `stored` is set, so a test can change their bytes in
// place.
bool writeXlsxParts(const QString& path, const QByteArray& sheet,
                    const QByteArray& sharedStrings = {}, const QByteArray& styles = {},
                    bool stored = false);
// The same from whole parts (name -> content); the names as inside the archive.
bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts,
              bool stored = false);
