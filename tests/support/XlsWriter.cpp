/*
 * Builds spreadsheet files for tests byte by byte. For .xls, workbookStream writes the records of
 * a globals part and one sheet into a Bytes buffer. writeXls then lays that stream into a compound
 * file of 512-byte sectors: header, stream sectors, one directory sector and one FAT sector, in
 * that order. For .xlsx, writeXlsxParts wraps the caller's XML in fixed workbook, relationship and
 * content-type parts and hands them to writeZip, which packs them with libzip.
 */
#include "support/XlsWriter.h"

#include <QDate>
#include <QFile>
#include <QtEndian>

#include <cstring>

#include <zip.h>

namespace {

// Appends little-endian integers, raw double bits and UTF-16 code units to a growing byte array;
// wider writes split into two narrower ones, low half first, so 0x0102 becomes the bytes 02 01.
class Bytes {
public:
    void u8(quint8 v) { m_data.append(char(v)); }
    void u16(quint16 v) {
        u8(quint8(v & 0xFF));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v) {
        u16(quint16(v & 0xFFFF));
        u16(quint16(v >> 16));
    }
    // The double's bit pattern is copied unchanged, low 32 bits first, giving its 8-byte
    // little-endian form.
    void f64(double d) {
        quint64 bits;
        std::memcpy(&bits, &d, 8);
        u32(quint32(bits & 0xFFFFFFFFu));
        u32(quint32(bits >> 32));
    }
    // Writes code units only, with no length or terminator; callers write those themselves.
    void utf16(const QString& s) {
        for (QChar c : s)
            u16(c.unicode());
    }
    void append(const QByteArray& b) { m_data.append(b); }
    void zeros(int n) { m_data.append(QByteArray(n, '\0')); }
    const QByteArray& data() const { return m_data; }
    int size() const { return int(m_data.size()); }

private:
    QByteArray m_data;
};

// A record is its type, its body length and then the body, so each body must be complete before it
// is wrapped.
void record(Bytes& out, quint16 type, const Bytes& body) {
    out.u16(type);
    out.u16(quint16(body.size()));
    out.append(body.data());
}

Bytes bof(quint16 kind) {
    Bytes b;
    b.u16(0x0600);
    b.u16(kind);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x06);
    return b;
}

// The sheet's offset is only known once the globals are complete, so it is patched into the
// sheet-list record at the end.
QByteArray workbookStream(const QList<QStringList>& rows, const QString& sheetName, bool allText) {
    Bytes globals;
    record(globals, 0x0809, bof(0x0005));
    {
        Bytes b;
        b.u16(1200); // UTF-16
        record(globals, 0x0042, b);
    }
    {
        Bytes font;
        font.u16(200);
        font.u16(0);
        font.u16(0x7FFF);
        font.u16(400);
        font.u16(0);
        font.u8(0);
        font.u8(0);
        font.u8(0);
        font.u8(0);
        font.u8(5);
        font.u8(0);
        font.append("Arial");
        for (int i = 0; i < 5; ++i) // fonts 0-3 and 5: index 4 is never used
            record(globals, 0x0031, font);
    }
    {
        // Fifteen identical style entries take indices 0-14, so the two cell entries added after
        // them land at 15 and 16, the numbers each cell refers to below.
        Bytes xf;
        xf.u16(0);      // font
        xf.u16(0);      // format: General
        xf.u16(0xFFF5); // style XF
        xf.zeros(14);
        for (int i = 0; i < 15; ++i)
            record(globals, 0x00E0, xf);
        Bytes cell;
        cell.u16(0);
        cell.u16(0);
        cell.u16(0x0001); // cell XF, locked, parent 0
        cell.zeros(14);
        record(globals, 0x00E0, cell); // XF 15: General
        Bytes date;
        date.u16(0);
        date.u16(14); // built-in format 14: a date
        date.u16(0x0001);
        date.zeros(14);
        record(globals, 0x00E0, date); // XF 16: date
    }
    // Keep the stream above 4096 bytes, so it lives in ordinary sectors and the file needs no
    // mini stream: a record type no reader acts on.
    for (int i = 0; i < 8; ++i) {
        Bytes pad;
        pad.zeros(512);
        record(globals, 0x00EF, pad);
    }
    // Remembers where the sheet-list record starts; its first four body bytes are filled in once
    // the globals have their final size.
    const int boundsheetAt = globals.size();
    Bytes sheetRecord;
    sheetRecord.u32(0); // patched below
    sheetRecord.u16(0);
    // The name length counts characters and is followed by flag 1 and UTF-16 units, the same
    // layout that text cells use below.
    sheetRecord.u8(quint8(sheetName.size()));
    sheetRecord.u8(1);
    sheetRecord.utf16(sheetName);
    record(globals, 0x0085, sheetRecord);
    record(globals, 0x000A, Bytes());

    Bytes sheet;
    record(sheet, 0x0809, bof(0x0010));
    // The widest row sets the column count: rows {"a","b","c"} and {"x"} give 3.
    int columns = 0;
    for (const QStringList& r : rows)
        columns = std::max(columns, int(r.size()));
    {
        Bytes dim;
        dim.u32(0);
        dim.u32(quint32(rows.size()));
        dim.u16(0);
        dim.u16(quint16(columns));
        dim.u16(0);
        record(sheet, 0x0200, dim);
    }
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            const QString& text = rows[r][c];
            // An empty string writes no cell at all, leaving a gap in the row.
            if (text.isEmpty())
                continue;
            bool number = false;
            double d = text.toDouble(&number);
            const QDate date = QDate::fromString(text, Qt::ISODate);
            const bool isDate = !allText && r > 0 && text.size() == 10 && date.isValid();
            // Only exactly ten-character ISO text below the header counts as a date; it becomes
            // the day count from the code's base day (the day after it gives 1) and is stored as a
            // number with style entry 16.
            if (isDate) {
                d = double(QDate(1899, 12, 30).daysTo(date));
                number = true;
            }
            // "007" is a code, not the number 7.
            if (text.size() > 1 && text.startsWith(u'0') && text[1] != u'.')
                number = false;
            // Row, column and style entry. After the leading-zero check, "0.5" and "0" stay
            // numbers but "007" does not.
            Bytes cell;
            cell.u16(quint16(r));
            cell.u16(quint16(c));
            cell.u16(isDate ? 16 : 15);
            // The header row, and every cell when allText is set, take the text branch, so "12" in
            // row 0 is written as text.
            if (number && !allText && r > 0) {
                cell.f64(d);
                record(sheet, 0x0203, cell);
            } else {
                cell.u16(quint16(text.size()));
                cell.u8(1);
                cell.utf16(text);
                record(sheet, 0x0204, cell);
            }
        }
    record(sheet, 0x000A, Bytes());

    QByteArray stream = globals.data();
    // stream.size() here is the length of the globals alone, that is, the offset where the sheet
    // part begins; +4 skips the record's type and length fields.
    qToLittleEndian<quint32>(quint32(stream.size()), stream.data() + boundsheetAt + 4);
    stream += sheet.data();
    return stream;
}

} // namespace

bool writeXls(const QString& path, const QList<QStringList>& rows, const QString& sheetName,
              bool allText) {
    const QByteArray stream = workbookStream(rows, sheetName, allText);
    // For example, a 4700-byte stream rounds up to 10 sectors, so the directory goes in sector 10
    // and the FAT in sector 11.
    const int streamSectors = int((stream.size() + 511) / 512);
    const int dirSector = streamSectors;
    const int fatSector = streamSectors + 1;
    // One FAT sector holds 128 four-byte entries, one for each sector from 0 to fatSector, so the
    // stream can fill at most 126 sectors, about 64 KB.
    if (fatSector + 1 > 128)
        return false; // one FAT sector is enough for the small files tests make

    Bytes header;
    header.append(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    header.zeros(16);
    header.u16(0x003E);
    header.u16(0x0003);
    header.u16(0xFFFE);
    header.u16(9); // 512-byte sectors
    header.u16(6);
    header.zeros(6);
    header.u32(0); // directory sectors (version 3: 0)
    header.u32(1); // FAT sectors
    header.u32(quint32(dirSector));
    header.u32(0);
    header.u32(4096);
    header.u32(0xFFFFFFFE); // no mini FAT
    header.u32(0);
    header.u32(0xFFFFFFFE); // no DIFAT sectors
    header.u32(0);
    header.u32(quint32(fatSector));
    // Only the first slot of the header's FAT location list is used, written just above; the other
    // 108 are marked unused.
    for (int i = 1; i < 109; ++i)
        header.u32(0xFFFFFFFF);

    // Pads the stream to whole sectors so the directory starts on a sector boundary.
    QByteArray body = stream;
    body.append(QByteArray(streamSectors * 512 - stream.size(), '\0'));

    Bytes dir;
    // Each entry is 128 bytes: the name padded to 32 units, its size in bytes including the
    // terminator (18 for "Workbook"), the type, the colour, two sibling links set to none, the
    // child, and the start sector and size.
    auto entry = [&dir](const QString& name, quint8 type, quint32 child, quint32 start,
                        quint32 size) {
        Bytes e;
        e.utf16(name);
        e.zeros(64 - int(name.size()) * 2);
        e.u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        e.u8(type);
        e.u8(1); // black
        e.u32(0xFFFFFFFF);
        e.u32(0xFFFFFFFF);
        e.u32(child);
        e.zeros(16 + 4 + 16);
        e.u32(start);
        e.u32(size);
        e.u32(0);
        dir.append(e.data());
    };
    // The root's child, 1, is the "Workbook" entry, which starts at sector 0; the two blank
    // entries only fill out the sector.
    entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0);
    entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, quint32(stream.size()));
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    entry(QString(), 0, 0xFFFFFFFF, 0, 0);

    Bytes fat;
    // Stream sectors are chained from i to i+1 and the last one ends the chain; for 3 sectors the
    // entries are 1, 2 and the end marker.
    for (int i = 0; i < streamSectors; ++i)
        fat.u32(i + 1 < streamSectors ? quint32(i + 1) : 0xFFFFFFFE);
    fat.u32(0xFFFFFFFE); // directory
    fat.u32(0xFFFFFFFD); // the FAT itself
    // Unused entries pad the FAT out to a full 512-byte sector.
    while (fat.size() < 512)
        fat.u32(0xFFFFFFFF);

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The write order matches the sector numbers set above: the stream from sector 0, then the
    // directory, then the FAT.
    f.write(header.data());
    f.write(body);
    f.write(dir.data());
    f.write(fat.data());
    return f.error() == QFile::NoError;
}

bool writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& parts, bool stored) {
    // Any old file is removed first, and ZIP_TRUNCATE also starts the archive empty.
    QFile::remove(path);
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        return false;
    for (const auto& [name, content] : parts) {
        // libzip reads the buffer when the archive is closed; the parts outlive that.
        zip_source_t* src =
            zip_source_buffer(z, content.constData(), zip_uint64_t(content.size()), 0);
        const zip_int64_t i =
            src ? zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) : -1;
        // When the add fails, the source is still owned here and is freed; zip_discard then drops
        // the whole archive without writing it.
        if (i < 0) {
            if (src)
                zip_source_free(src);
            zip_discard(z);
            return false;
        }
        zip_set_file_compression(z, zip_uint64_t(i), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
    }
    // Nothing reaches the disk until zip_close, which is also when the part buffers are read.
    return zip_close(z) == 0;
}

bool writeXlsxParts(const QString& path, const QByteArray& sheet, const QByteArray& sharedStrings,
                    const QByteArray& styles, bool stored) {
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    // The workbook always names one sheet, Sheet1, reached through relationship rId1 to
    // worksheets/sheet1.xml; the content-types part is an empty element.
    QList<QPair<QString, QByteArray>> parts{
        {QStringLiteral("[Content_Types].xml"),
         head + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {QStringLiteral("xl/workbook.xml"),
         head + "<workbook " + main +
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         head + "<Relationships "
                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" "
                "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         head + "<worksheet " + main + "><sheetData>" + sheet + "</sheetData></worksheet>"},
    };
    // A null array leaves out the shared strings part, while an empty but non-null one writes an
    // empty <sst>, so tests can tell the two apart.
    if (!sharedStrings.isNull())
        parts.append({QStringLiteral("xl/sharedStrings.xml"),
                      head + "<sst " + main + ">" + sharedStrings + "</sst>"});
    // Styles are left out whenever the array is empty, whether it is null or not.
    if (!styles.isEmpty())
        parts.append({QStringLiteral("xl/styles.xml"),
                      head + "<styleSheet " + main + ">" + styles + "</styleSheet>"});
    return writeZip(path, parts, stored);
}
