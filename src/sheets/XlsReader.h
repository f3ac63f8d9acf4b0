#pragma once

#include "sheets/SheetCell.h"

#include <QString>

// Reads the cells of an .xls (Excel 97-2003) workbook. libfreexl, which reads the format, trusts
// the lengths and sizes a file declares, so it never runs in this program: the small program
// shop-xlsread (beside this one) reads the sheet under a memory limit and sends its rows back
// through a pipe. A crash, a limit reached or a silence there is a damaged file here, never the
// end of the program.
//
//   XlsReader book;
//   if (book.open(path, &why))
//       book.readRows("Sheet1", [](int row, const QList<SheetCell>& cells) { ...; return true; },
//       &why);
class XlsReader {
public:
    // Finds the reader program for the file. False with a reason (Chinese) when there is none.
    bool open(const QString& path, QString* error = nullptr);

    // Streams the rows of the sheet of that name to `onRow`. False with a reason when the file is
    // damaged, is no .xls workbook or has no such sheet; false with the reason left alone when
    // `onRow` stopped the reading. True means the whole sheet was read.
    bool readRows(const QString& sheet, const SheetRowHandler& onRow, QString* error = nullptr);

    // The reader program: its name, and its path (beside this program, else in the build's
    // program folder), empty when there is none.
    static QString programName();
    static QString program();

    // The reader program's work: reads the sheet of `path` under a memory limit and writes its
    // rows as frames to `fd`, then a last frame saying whether the whole sheet was read. True
    // when it was.
    static bool serve(const QString& path, const QString& sheet, int fd);

private:
    QString m_path;
    QString m_program;
};
