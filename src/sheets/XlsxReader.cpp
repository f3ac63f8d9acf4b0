/*
 * Opens an .xlsx archive with libzip and turns its XML parts into typed cells. open() reads, in
 * this order, the workbook relationships, workbook.xml (sheet names and the 1904 flag), styles.xml
 * (which cell styles show dates) and the shared strings. readRows() then streams one worksheet
 * through a ZipEntryDevice into QXmlStreamReader, checks row and cell order, and hands SheetCell
 * values to the caller row by row. Every part goes through ZipEntryDevice, which caps the inflated
 * size and surfaces libzip's read and checksum errors, and every parse loop refuses a DTD.
 * Failures come back as a Chinese reason string through fail().
 */
#include "sheets/XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>

namespace {

// The workbook, its relationships and the styles are small; anything larger is not a workbook.
constexpr qint64 kMaxSmallPart = qint64(16) << 20;

// Stores the reason only when the caller asked for one, and always yields false, so callers can
// write return fail(...).
bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

QString damaged(const QString& why) { return QStringLiteral("电子表格文件已损坏：") + why; }

// Encryption errors get one message with no part name, memory gets its own, and any code not
// listed is reported as a damaged part.
QString zipFailure(const QString& name, zip_error_t* e) {
    switch (zip_error_code_zip(e)) {
    case ZIP_ER_CRC:
        return damaged(QStringLiteral("%1 的校验和不符").arg(name));
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
        return QStringLiteral("电子表格文件已加密，请先取消密码");
    case ZIP_ER_COMPNOTSUPP:
        return damaged(QStringLiteral("%1 的压缩方式不受支持").arg(name));
    case ZIP_ER_MEMORY:
        return QStringLiteral("内存不足，无法读取电子表格文件");
    default:
        return damaged(QStringLiteral("无法读取 %1").arg(name));
    }
}

QString tooLarge(const QString& name, qint64 limit) {
    // The limit is shown in whole megabytes: 256 << 20 shifted back gives 256.
    return QStringLiteral("电子表格文件过大：%1 解压后超过 %2 MB").arg(name).arg(limit >> 20);
}

// One entry of the archive as a sequential device, so QXmlStreamReader pulls it in small blocks.
// libzip checks the CRC-32 when the end is reached; reading past `limit` bytes is an error.
class ZipEntryDevice : public QIODevice {
public:
    // The declared size is checked first, so an entry that admits to being too big fails before
    // anything is inflated. The device is opened even after a failure so that read() goes through
    // readData, which reports it. Unbuffered keeps QIODevice from reading ahead, so m_total counts
    // exactly the bytes handed out.
    ZipEntryDevice(zip_t* archive, zip_int64_t index, const QString& name, qint64 limit)
        : m_name(name), m_limit(limit) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(index), 0, &st) == 0 &&
            (st.valid & ZIP_STAT_SIZE) && st.size > zip_uint64_t(limit)) {
            m_failure = tooLarge(name, limit);
        } else if (!(m_file = zip_fopen_index(archive, zip_uint64_t(index), 0))) {
            m_failure = zipFailure(name, zip_get_error(archive));
        }
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~ZipEntryDevice() override {
        if (m_file)
            zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    // A failure counts as the end, so QXmlStreamReader stops pulling, and parseFailure or entry()
    // picks the failure up afterwards.
    bool atEnd() const override { return m_end || !m_failure.isEmpty(); }
    QString failure() const { return m_failure; }

    // Reads what is left (so the checksum is checked) and reports whether all of it was sound.
    bool drain() {
        char buffer[65536];
        // Loops until readData returns 0 at the end or -1 on a failure; libzip compares the CRC-32
        // only once the last byte has been read.
        while (read(buffer, sizeof buffer) > 0) {
        }
        return m_failure.isEmpty();
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Once a read has failed, every later read returns -1, so a reader cannot go on past a bad
        // block.
        if (!m_failure.isEmpty() || !m_file)
            return -1;
        if (m_end || maxSize <= 0)
            return 0;
        // A negative result carries libzip's error, which includes a CRC mismatch found at the end
        // of the entry.
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            m_failure = zipFailure(m_name, zip_file_get_error(m_file));
            return -1;
        }
        if (n == 0)
            m_end = true;
        // A declared size can lie, so the real count is kept here too: when the inflated bytes
        // pass m_limit the read fails, even though the header's size passed the constructor's
        // check.
        m_total += n;
        if (m_total > m_limit) {
            m_failure = tooLarge(m_name, m_limit);
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    zip_file_t* m_file = nullptr;
    QString m_name;
    qint64 m_limit;
    qint64 m_total = 0;
    bool m_end = false;
    QString m_failure;
};

// After a parse loop: the reason when the device or the XML failed, else empty.
QString parseFailure(const QXmlStreamReader& x, ZipEntryDevice& device, const QString& name) {
    // The device's failure is reported first, because a truncated or bad stream also makes the XML
    // look broken, and the device's reason is the real one.
    if (!device.failure().isEmpty())
        return device.failure();
    if (x.hasError())
        return damaged(QStringLiteral("%1 第%2行第%3列的XML有误")
                           .arg(name)
                           .arg(x.lineNumber())
                           .arg(x.columnNumber()));
    // The parse loop can stop at the root's end tag before the last bytes, so the rest is read to
    // let libzip verify the checksum.
    if (!device.drain())
        return device.failure();
    return {};
}

// Workbooks carry no document type; one would only serve entity tricks.
bool refuseDtd(QXmlStreamReader& x) {
    // Used as a loop condition after each readNext. Raising an error makes atEnd() true and sets
    // hasError(), so the loop ends and the caller reports malformed XML.
    if (x.tokenType() != QXmlStreamReader::DTD)
        return false;
    x.raiseError(QStringLiteral("DTD"));
    return true;
}

// The text of an <si> or <is> element: its <t> texts, without phonetic runs.
void appendRichText(QXmlStreamReader& x, QStringView element, QString& out) {
    // A counter rather than a flag, so nested rPh elements keep their text hidden until the
    // outermost one closes; readElementText consumes the whole <t>, its end tag included.
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"rPh")
                ++phonetic;
            else if (x.name() == u"t") {
                const QString t = x.readElementText();
                if (phonetic == 0)
                    out += t;
            }
        } else if (x.isEndElement()) {
            if (x.name() == u"rPh")
                --phonetic;
            else if (x.name() == element)
                return;
        } else if (refuseDtd(x)) {
            return;
        }
    }
}

// "worksheets/sheet1.xml" relative to xl/, or an absolute "/xl/worksheets/sheet1.xml".
QString resolveTarget(const QString& target) {
    // Example: "../styles2.xml" becomes "styles2.xml" once cleaned. Zip entry names carry no
    // leading slash, hence mid(1) for absolute targets.
    if (target.isEmpty())
        return {};
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(QStringLiteral("xl/") + target);
}

// Number formats that show a date. Built in: 14-17, 22, and the Chinese ones 27-31, 36, 50-58.
bool isBuiltInDateFormat(int id) {
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 31) || id == 36 ||
           (id >= 50 && id <= 58);
}

// A serial day number of a date cell; invalid when it lies outside 1900..9999.
QDate dateFromSerial(double serial, bool date1904) {
    // Written as !(in range) so that a NaN serial also gives an invalid date; serial 2958465 is 31
    // December 9999.
    if (!(serial >= 1 && serial < 2958466))
        return {};
    // The fraction is the time of day and is dropped.
    const qint64 days = qint64(std::floor(serial));
    // Worked examples: serial 59 gives 1899-12-31 + 59 = 28 February 1900, and serial 61 gives
    // 1899-12-30 + 61 = 1 March 1900. In the 1904 system, serial 1 is 2 January 1904.
    if (date1904)
        return QDate(1904, 1, 1).addDays(days);
    // Day 60 is the 29 February 1900 that the format counts although it never was.
    return days >= 61 ? QDate(1899, 12, 30).addDays(days) : QDate(1899, 12, 31).addDays(days);
}

// "BC12" -> column 54 (zero-based) and row 12. False beyond the format's limits: at most three
// letters, column XFD, row 1048576.
bool parseReference(QStringView ref, int* column, int* row) {
    qsizetype i = 0;
    int col = 0;
    // The loop takes at most four letters, so col cannot overflow on a long run of letters; a
    // fourth letter then fails the i > 3 test.
    for (; i < ref.size() && i < 4; ++i) {
        const char16_t c = ref[i].unicode();
        if (c >= u'A' && c <= u'Z')
            col = col * 26 + (c - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            col = col * 26 + (c - u'a' + 1);
        else
            break;
    }
    if (i == 0 || i > 3 || col > SheetLimits::MaxColumns)
        return false;
    const QStringView digits = ref.mid(i);
    // Seven digits are enough for 1048576 and keep toInt from overflowing.
    if (digits.isEmpty() || digits.size() > 7)
        return false;
    // isDigit also accepts non-ASCII digits, which toInt would not read, hence the extra ASCII
    // check.
    for (QChar d : digits)
        if (!d.isDigit() || d.unicode() > 127)
            return false;
    const int r = digits.toInt();
    if (r < 1 || r > SheetLimits::MaxRows)
        return false;
    *column = col - 1;
    *row = r;
    return true;
}

// Accepts up to ten ASCII digits with no sign, space or other character; callers still range-check
// the value.
bool isPlainIndex(QStringView v) {
    if (v.isEmpty() || v.size() > 10)
        return false;
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

bool XlsxReader::isDateFormatCode(QStringView code) {
    // Only the first section counts: it is the one a date's positive serial number is shown with.
    bool year = false, day = false, month = false, time = false;
    auto startsWith = [&](qsizetype i, QLatin1String word) {
        return code.mid(i).startsWith(word, Qt::CaseInsensitive);
    };
    // Examples: "yyyy-mm-dd" sets year and is a date. "h:mm" sets time and month and is not.
    // "[h]:mm:ss" counts as elapsed time, not a date. "mm" alone is a month. "0.00E+00" skips the
    // exponent and is not a date.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u';') {
            break;
        } else if (c == u'"') {
            // Leaves i on the closing quote (or past the end), and the for loop's ++i steps over
            // it.
            while (++i < code.size() && code[i] != u'"') {
            }
        } else if (c == u'[') {
            // Colours, locales and conditions are no codes; [h] [mm] [ss] are elapsed time.
            const qsizetype close = code.indexOf(u']', i + 1);
            // With no closing bracket, the rest of the code is taken as the block and the scan
            // stops.
            const QStringView inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1);
            // A block counts as elapsed time only when every character is h, m or s and all are
            // the same letter: [hh] and [mm] qualify, [Red] and [$-804] do not.
            bool elapsed = !inside.isEmpty();
            for (QChar e : inside)
                elapsed = elapsed && QStringView(u"hHmMsS").contains(e) &&
                          e.toLower() == inside[0].toLower();
            time = time || elapsed;
            if (close < 0)
                break;
            i = close;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // an escaped character, the width of a character, a fill character
        } else if (startsWith(i, QLatin1String("general"))) {
            // Skips the rest of the word so that its e is not taken as the era's year; i += 6 plus
            // the loop's ++i passes all seven letters.
            i += 6;
        } else if (startsWith(i, QLatin1String("am/pm"))) {
            time = true;
            i += 4;
        } else if (startsWith(i, QLatin1String("a/p"))) {
            time = true;
            i += 2;
        } else if (c == u'e') {
            // E+ and E- are a scientific exponent; a lone e is the era's year.
            if (i + 1 < code.size() && (code[i + 1] == u'+' || code[i + 1] == u'-'))
                ++i;
            else
                year = true;
        } else if (c == u'y') {
            year = true;
        } else if (c == u'd') {
            day = true;
        } else if (c == u'm') {
            month = true;
        } else if (c == u'h' || c == u's') {
            time = true;
        }
    }
    // m beside h or s is minutes; a time of day alone is no date.
    return year || day || (month && !time);
}

void XlsxReader::ZipCloser::operator()(zip* z) const {
    // zip_discard closes without writing anything back, which fits an archive opened read-only.
    if (z)
        zip_discard(z);
}

XlsxReader::XlsxReader() = default;
XlsxReader::~XlsxReader() = default;

bool XlsxReader::open(const QString& path, QString* error) {
    // All state is cleared first, so a failed reopen leaves no sheets, strings or styles from the
    // previous file.
    m_zip.reset();
    m_sheetNames.clear();
    m_sheetPaths.clear();
    m_strings.clear();
    m_stringStarts.clear();
    m_dateStyles.clear();
    m_date1904 = false;

    int code = 0;
    // ZIP_CHECKCONS asks libzip for stricter consistency checks of the archive; QFile::encodeName
    // gives the path in the local 8-bit encoding that the C library takes.
    m_zip.reset(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!m_zip) {
        switch (code) {
        case ZIP_ER_NOENT:
        case ZIP_ER_OPEN:
        case ZIP_ER_READ:
            return fail(error, QStringLiteral("无法打开文件：%1").arg(path));
        case ZIP_ER_MEMORY:
            return fail(error, QStringLiteral("内存不足，无法读取电子表格文件"));
        case ZIP_ER_NOZIP:
            return fail(error, damaged(QStringLiteral("找不到压缩包的目录")));
        default:
            return fail(error, damaged(QStringLiteral("压缩包的目录有误")));
        }
    }

    // Sheets: names and relationship ids in workbook.xml, their files in its relationships.
    QHash<QString, QString> targets;
    {
        // The relationships are read before the workbook because each sheet element names its file
        // only by relationship id. An absent rels part leaves the map empty, so every sheet path
        // comes out empty and readRows reports the sheet as missing.
        const QString name = QStringLiteral("xl/_rels/workbook.xml.rels");
        QString why;
        const QByteArray rels = entry(name, &why);
        if (!why.isEmpty())
            return fail(error, why);
        if (!rels.isEmpty()) {
            QXmlStreamReader x(rels);
            while (!x.atEnd() && !refuseDtd(x)) {
                // A duplicate Id replaces the earlier target.
                if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"Relationship")
                    targets.insert(x.attributes().value(QLatin1String("Id")).toString(),
                                   x.attributes().value(QLatin1String("Target")).toString());
            }
            if (x.hasError())
                return fail(error, damaged(QStringLiteral("%1 的XML有误").arg(name)));
        }
    }
    {
        const QString name = QStringLiteral("xl/workbook.xml");
        QString why;
        const QByteArray workbook = entry(name, &why);
        if (!why.isEmpty())
            return fail(error, why);
        // An archive without workbook.xml is some other kind of zip file.
        if (workbook.isEmpty())
            return fail(error, QStringLiteral("不是有效的电子表格文件"));
        QXmlStreamReader x(workbook);
        while (!x.atEnd() && !refuseDtd(x)) {
            if (x.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (x.name() == u"workbookPr") {
                const QStringView v = x.attributes().value(QLatin1String("date1904"));
                // Both the numeric and the word form of the boolean are accepted; any other value
                // means the 1900 system.
                m_date1904 = v == u"1" || v == u"true";
            }
            if (x.name() != u"sheet")
                continue;
            QString rid;
            // Matched on the local name, so r:id works whatever prefix the file binds to the
            // relationships namespace.
            for (const QXmlStreamAttribute& a : x.attributes())
                if (a.name() == u"id") // r:id, whatever the prefix
                    rid = a.value().toString();
            // Names and paths are appended together, so index i refers to the same sheet in both
            // lists.
            m_sheetNames << x.attributes().value(QLatin1String("name")).toString();
            m_sheetPaths << resolveTarget(targets.value(rid));
        }
        if (x.hasError())
            return fail(error, damaged(QStringLiteral("%1 的XML有误").arg(name)));
    }
    return readStyles(error) && readSharedStrings(error);
}

// The position of an xf within cellXfs is a cell's s attribute, so m_dateStyles is filled in that
// order. A custom numFmt is known only if it came before the xf that uses it; other ids fall back
// to the built-in date list. xf elements outside cellXfs are ignored.
bool XlsxReader::readStyles(QString* error) {
    const QString name = QStringLiteral("xl/styles.xml");
    QString why;
    const QByteArray styles = entry(name, &why);
    if (!why.isEmpty())
        return fail(error, why);
    QHash<int, bool> customDates;
    bool inCellXfs = false;
    QXmlStreamReader x(styles);
    // An absent styles part skips the loop, and then no cell counts as a date.
    while (!styles.isEmpty() && !x.atEnd() && !refuseDtd(x)) {
        x.readNext();
        if (x.isStartElement()) {
            if (x.name() == u"numFmt")
                customDates.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                   XlsxReader::isDateFormatCode(
                                       x.attributes().value(QLatin1String("formatCode"))));
            else if (x.name() == u"cellXfs")
                inCellXfs = true;
            else if (x.name() == u"xf" && inCellXfs) {
                const int id = x.attributes().value(QLatin1String("numFmtId")).toInt();
                m_dateStyles.push_back(customDates.contains(id) ? customDates.value(id)
                                                                : isBuiltInDateFormat(id));
            }
        } else if (x.isEndElement() && x.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (x.hasError())
        return fail(error, damaged(QStringLiteral("%1 的XML有误").arg(name)));
    return true;
}

bool XlsxReader::readSharedStrings(QString* error) {
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    const zip_int64_t index = zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0);
    if (index < 0)
        return true; // a workbook without text cells has none
    // Streamed through the device rather than entry(), under the smaller shared-string cap, so the
    // XML is never held whole next to the packed text.
    ZipEntryDevice device(m_zip.get(), index, name, MaxSharedStringsSize);
    QXmlStreamReader x(&device);
    while (!x.atEnd() && !refuseDtd(x)) {
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == u"si") {
            // The start offset is recorded before appending, so an <si> with no text still gets an
            // entry and later indices stay aligned.
            m_stringStarts.push_back(quint32(m_strings.size()));
            appendRichText(x, u"si", m_strings);
        }
    }
    const QString why = parseFailure(x, device, name);
    if (!why.isEmpty())
        return fail(error, why);
    return true;
}

// Example: the texts "ab", "" and "cde" pack to "abcde" with starts 0, 2, 2. Index 1 runs from 2
// to 2 and is empty; index 2, the last, runs to the end of m_strings and gives "cde". The caller
// must have checked the index against m_stringStarts.
QString XlsxReader::sharedString(qsizetype index) const {
    const qsizetype start = m_stringStarts[size_t(index)];
    const qsizetype end = size_t(index) + 1 < m_stringStarts.size()
                              ? m_stringStarts[size_t(index) + 1]
                              : m_strings.size();
    return m_strings.mid(start, end - start);
}

// An absent part returns empty with error untouched, so callers tell absent from failed by whether
// the error was set. Worksheets get MaxPartSize and every other part gets kMaxSmallPart. Reading
// runs until read() returns 0 or -1, so the end is reached and the checksum is checked.
QByteArray XlsxReader::entry(const QString& name, QString* error) const {
    if (!m_zip)
        return {};
    const zip_int64_t index = zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0);
    if (index < 0)
        return {};
    ZipEntryDevice device(m_zip.get(), index, name,
                          name.startsWith(QLatin1String("xl/worksheets/")) ? MaxPartSize
                                                                           : kMaxSmallPart);
    QByteArray out;
    char buffer[65536];
    qint64 n;
    while ((n = device.read(buffer, sizeof buffer)) > 0)
        out.append(buffer, n);
    if (!device.failure().isEmpty()) {
        fail(error, device.failure());
        return {};
    }
    return out;
}

QStringList XlsxReader::entryNames() const {
    QStringList out;
    if (!m_zip)
        return out;
    const zip_int64_t n = zip_get_num_entries(m_zip.get(), 0);
    // Entries whose name libzip cannot give are left out.
    for (zip_int64_t i = 0; i < n; ++i)
        if (const char* name = zip_get_name(m_zip.get(), zip_uint64_t(i), 0))
            out << QString::fromUtf8(name);
    return out;
}

// Rows must come in strictly rising order, and cells in strictly rising columns within their row;
// a missing r attribute means the next row or column. Any breach, an unknown cell type or a bad
// number ends the read with a reason through refuse, which also raises an error on the XML reader.
bool XlsxReader::readRows(int sheet, const SheetRowHandler& onRow, QString* error) {
    if (!m_zip || sheet < 0 || sheet >= m_sheetPaths.size())
        return fail(error, QStringLiteral("找不到工作表"));
    const QString name = m_sheetPaths[sheet];
    // An empty path means the workbook's relationship for this sheet had no target.
    const zip_int64_t index =
        name.isEmpty() ? -1 : zip_name_locate(m_zip.get(), name.toUtf8().constData(), 0);
    if (index < 0)
        return fail(error,
                    damaged(QStringLiteral("找不到工作表“%1”的内容").arg(m_sheetNames[sheet])));

    ZipEntryDevice device(m_zip.get(), index, name, MaxPartSize);
    QXmlStreamReader x(&device);
    QList<SheetCell> cells;
    int row = 0;
    int lastRow = 0;
    int column = -1;
    bool inRow = false;
    auto refuse = [&](const QString& why) {
        x.raiseError(why);
        return fail(error, damaged(QStringLiteral("工作表第%1行：%2").arg(row).arg(why)));
    };
    while (!x.atEnd() && !refuseDtd(x)) {
        x.readNext();
        if (x.isEndElement() && x.name() == u"row") {
            inRow = false;
            // Rows whose cells were all empty are not passed on. A false from onRow returns at
            // once and leaves error as it was.
            if (!cells.isEmpty() && !onRow(row, cells))
                return false;
            continue;
        }
        if (!x.isStartElement())
            continue;
        if (x.name() == u"row") {
            if (inRow)
                return refuse(QStringLiteral("行套在行中"));
            const QStringView r = x.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                // Example: a row with r="3" followed by one without r gives rows 3 and 4.
                row = lastRow + 1;
            } else {
                bool ok = isPlainIndex(r);
                // isPlainIndex runs first, so signs, spaces and non-ASCII digits never reach
                // toInt; ok turns false when ten digits overflow int.
                row = ok ? r.toInt(&ok) : 0;
                if (!ok || row < 1 || row > SheetLimits::MaxRows)
                    return refuse(QStringLiteral("行号“%1”无效").arg(r.left(20)));
            }
            // The MaxRows test matters for a row without r that follows the last allowed row.
            if (row <= lastRow || row > SheetLimits::MaxRows)
                return refuse(QStringLiteral("行的顺序有误"));
            lastRow = row;
            inRow = true;
            column = -1;
            cells.clear();
            continue;
        }
        if (x.name() != u"c")
            continue;
        if (!inRow)
            return refuse(QStringLiteral("单元格不在行中"));
        const QStringView ref = x.attributes().value(QLatin1String("r"));
        // Without r, a cell takes the column after the previous cell's, starting at column 0 in
        // each row.
        int col = column + 1;
        if (!ref.isEmpty()) {
            int refRow = 0;
            // A reference that names a different row from its row element is refused.
            if (!parseReference(ref, &col, &refRow) || refRow != row)
                return refuse(QStringLiteral("单元格位置“%1”无效").arg(ref.left(20)));
        }
        if (col <= column || col >= SheetLimits::MaxColumns)
            return refuse(QStringLiteral("单元格的顺序有误"));
        column = col;
        const QString type = x.attributes().value(QLatin1String("t")).toString();
        const QStringView style = x.attributes().value(QLatin1String("s"));
        // A style index outside the cellXfs list counts as not a date.
        const bool dateStyle = !style.isEmpty() && isPlainIndex(style) &&
                               size_t(style.toUInt()) < m_dateStyles.size() &&
                               m_dateStyles[size_t(style.toUInt())];
        QString value;
        QString inlineText;
        bool hasInline = false;
        // The cell's content: <v> (number, shared string index, formula result) or <is>.
        while (!x.atEnd()) {
            x.readNext();
            if (x.isEndElement() && x.name() == u"c")
                break;
            if (!x.isStartElement())
                continue;
            if (x.name() == u"v") {
                value = x.readElementText();
            } else if (x.name() == u"is") {
                hasInline = true;
                appendRichText(x, u"is", inlineText);
            } else {
                x.skipCurrentElement(); // a formula, extensions
            }
        }
        // A broken cell leaves the main loop, and parseFailure then gives the reason.
        if (x.hasError())
            break;

        SheetCell cell;
        if (type == u"s") {
            const QStringView v = QStringView(value).trimmed();
            // Keeps sharedString within the table: the index must be plain digits below the number
            // of <si> entries.
            if (!isPlainIndex(v) || v.toULongLong() >= m_stringStarts.size())
                return refuse(QStringLiteral("共享字符串索引“%1”无效").arg(v.left(20)));
            cell.type = SheetCell::Type::Text;
            cell.text = sharedString(qsizetype(v.toULongLong()));
        } else if (type == u"inlineStr" || (type.isEmpty() && hasInline)) {
            cell.type = SheetCell::Type::Text;
            cell.text = inlineText;
        } else if (type == u"str") {
            cell.type = SheetCell::Type::Text;
            cell.text = value;
        } else if (type == u"b") {
            cell.type = SheetCell::Type::Bool;
            cell.text = value.trimmed();
        } else if (type == u"e") {
            cell.type = SheetCell::Type::Error;
            cell.text = value;
        } else if (type == u"d") {
            // Only the date part of an ISO date-time is kept; a date that cannot be read stays as
            // its raw text.
            const QDate d = QDate::fromString(value.left(10), Qt::ISODate);
            cell.type = d.isValid() ? SheetCell::Type::Date : SheetCell::Type::Text;
            cell.date = d;
            cell.text = d.isValid() ? d.toString(Qt::ISODate) : value;
        } else if (type.isEmpty() || type == u"n") {
            // A number cell with no value stays Empty and is dropped below.
            if (!value.trimmed().isEmpty()) {
                const QString number = plainNumber(value);
                if (number.isEmpty())
                    return refuse(QStringLiteral("数值“%1”无效").arg(QStringView(value).left(20)));
                // A date style turns the number into a date only when the serial is within the
                // supported range; a date-styled 0, for one, stays a number.
                const QDate d = dateStyle ? dateFromSerial(number.toDouble(), m_date1904) : QDate();
                if (d.isValid()) {
                    cell.type = SheetCell::Type::Date;
                    cell.date = d;
                    cell.text = d.toString(Qt::ISODate);
                } else {
                    cell.type = SheetCell::Type::Number;
                    cell.text = number;
                }
            }
        } else {
            return refuse(QStringLiteral("单元格类型“%1”无效").arg(QStringView(type).left(20)));
        }
        // Empty cells are not stored, but column has already moved on, so the next cell still
        // lands at its right position.
        if (cell.type == SheetCell::Type::Empty)
            continue;
        // Pads the gap with empty cells so that each cell sits at its zero-based column: cells in
        // A and C give a list of three with an empty middle.
        while (cells.size() < column)
            cells.append(SheetCell());
        cells.append(std::move(cell));
    }
    const QString why = parseFailure(x, device, name);
    if (!why.isEmpty())
        return fail(error, why);
    if (inRow)
        return fail(error, damaged(QStringLiteral("工作表在第%1行中断").arg(row)));
    return true;
}

// Example: if only rows 1 and 4 hold cells, rows 2 and 3 are filled in as empty lists, so out[3]
// is row 4. Rows after the last filled one are not added.
QList<QStringList> XlsxReader::rows(int sheet, QString* error) {
    QList<QStringList> out;
    const bool ok = readRows(
        sheet,
        [&out](int row, const QList<SheetCell>& cells) {
            while (out.size() < row - 1)
                out.append(QStringList());
            QStringList texts;
            for (const SheetCell& c : cells)
                texts << c.text;
            out.append(texts);
            return true;
        },
        error);
    return ok ? out : QList<QStringList>();
}
