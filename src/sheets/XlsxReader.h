#pragma once

#include "sheets/SheetCell.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct zip;

// Reads the cells of an .xlsx workbook. The archive is read through libzip, which checks every
// entry's CRC-32 and real size; the XML is parsed with its errors checked, and the sheet is
// streamed row by row, so memory follows what the file really holds, not what it declares.
// Any damage (a bad checksum, malformed XML, a cell reference beyond the format's limits, a
// shared-string index that is not one) is a failure with a reason, never a partial sheet.
//
//   XlsxReader book;
//   if (book.open(path, &why))
//       book.readRows(0, [](int row, const QList<SheetCell>& cells) { ...; return true; }, &why);
class XlsxReader {
public:
    // No entry is inflated beyond this many bytes: it bounds the time a zip bomb can take.
    static constexpr qint64 MaxPartSize = qint64(256) << 20;
    // The shared strings are held in memory while the sheet is read, so they get a smaller cap.
    static constexpr qint64 MaxSharedStringsSize = qint64(64) << 20;

    XlsxReader();
    ~XlsxReader();
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    // Opens the archive and reads the sheet names, the cell styles (which cells are dates) and
    // the shared strings. False with a reason (Chinese) when the file cannot be read or is not
    // an .xlsx workbook.
    bool open(const QString& path, QString* error = nullptr);

    // The sheets in workbook order.
    QStringList sheetNames() const { return m_sheetNames; }

    // Streams the rows of a sheet to `onRow`. False with a reason when the sheet is damaged;
    // false with the reason left alone when `onRow` stopped the reading. True means every byte of
    // the sheet was read and checked.
    bool readRows(int sheet, const SheetRowHandler& onRow, QString* error = nullptr);

    // The cells of a small sheet as text: row i of the list is spreadsheet row i + 1, each row as
    // long as its last filled cell. Empty on any failure.
    QList<QStringList> rows(int sheet, QString* error = nullptr);

    // The uncompressed content of a file inside the archive, checked (empty when absent, damaged
    // or larger than MaxPartSize).
    QByteArray entry(const QString& name, QString* error = nullptr) const;
    QStringList entryNames() const;

    // Whether a custom number format code shows a calendar date: by its y, d, e (the era's year)
    // or m codes outside quoted text, [colour], [$-locale] and [condition] blocks, escaped
    // characters and the word General. m beside h, s or an elapsed [h] [mm] [ss] is minutes, and a
    // time of day alone is no date.
    static bool isDateFormatCode(QStringView code);

private:
    bool readStyles(QString* error);
    bool readSharedStrings(QString* error);
    QString sharedString(qsizetype index) const;

    struct ZipCloser {
        void operator()(zip* z) const;
    };
    std::unique_ptr<zip, ZipCloser> m_zip;
    QStringList m_sheetNames;
    QStringList m_sheetPaths;
    // The shared strings, packed: string i is m_strings.mid(m_stringStarts[i], next start - it).
    QString m_strings;
    std::vector<quint32> m_stringStarts;
    std::vector<bool> m_dateStyles; // by cell style index (cellXfs)
    bool m_date1904 = false;
};
