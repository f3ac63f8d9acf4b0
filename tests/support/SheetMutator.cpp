/*
 * Produces randomly damaged copies of a spreadsheet file, taking every choice from the given
 * generator so a seed replays the same damage. Most zip inputs make an archive round trip: the
 * entries are unpacked, one entry (preferring names under xl/) gets one to three byte mutations,
 * and writeZip repacks them into a scratch file. Other inputs, or any failed step, fall back to
 * one to three mutations of the raw bytes. xlsxPartDamaged reports whether the workbook parts that
 * are present still open and parse as XML.
 */
#include "support/SheetMutator.h"

#include "support/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>
#include <QXmlStreamReader>

#include <zip.h>

namespace {

// Tokens that break or stretch what the reader checks.
const char* const kTokens[] = {
    "&",
    "<",
    ">",
    "\"",
    "</row>",
    "<row r=\"1048577\">",
    "<row>",
    "99999999999",
    "4294967297",
    "AAAAAAA",
    "XFE",
    "t=\"s\"",
    "t=\"d\"",
    "t=\"zz\"",
    "s=\"1\"",
    "E400",
    "E-400",
    "-1",
    "<v>x</v>",
    "<!DOCTYPE x>",
    "&amp;",
    "&#0;",
    "<c r=\"A1\"/>",
    "\xEF\xBF\xBF",
    "\xC3",
    "\0",
};

// Uniform in 0..n-1, and 0 when n is not positive, so an empty array still yields a usable index
// or length.
int pick(std::mt19937& rng, int n) {
    return n <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(rng));
}

QByteArray mutateBytes(QByteArray b, std::mt19937& rng) {
    const int kind = pick(rng, 7);
    // at runs up to the size inclusive, so an insert can append and a truncate can keep
    // everything.
    const int at = pick(rng, int(b.size()) + 1);
    switch (kind) {
    case 0: // flip a bit
        if (!b.isEmpty())
            b[qMin<qsizetype>(at, b.size() - 1)] ^= char(1 << pick(rng, 8));
        break;
    case 1: { // a token
        const char* t = kTokens[pick(rng, int(std::size(kTokens)))];
        // The NUL token has strlen 0, so its length is forced to 1 to insert a single zero byte.
        b.insert(at, QByteArray(t, t[0] ? qsizetype(strlen(t)) : 1));
        break;
    }
    case 2: // drop a range
        b.remove(at, pick(rng, 64) + 1);
        break;
    case 3: // repeat a range
        b.insert(at,
                 b.mid(pick(rng, int(b.size())), pick(rng, 256) + 1).repeated(pick(rng, 8) + 1));
        break;
    case 4: // cut the end off
        b.truncate(at);
        break;
    case 5: // a digit becomes another, or many
        for (int i = 0; i < 64 && !b.isEmpty(); ++i) {
            const int p = pick(rng, int(b.size()));
            if (b[p] >= '0' && b[p] <= '9') {
                // pick(rng, 3) is 0 one time in three, and then the new digit is written twelve
                // times, e.g. 5 becoming 777777777777. After 64 probes without finding a digit,
                // the bytes stay as they were.
                b.replace(p, 1, QByteArray::number(pick(rng, 10)).repeated(pick(rng, 3) ? 1 : 12));
                break;
            }
        }
        break;
    default: // an interesting byte
        if (!b.isEmpty())
            b[qMin<qsizetype>(at, b.size() - 1)] = "\0\xFF<&\"9A\x80"[pick(rng, 8)];
        break;
    }
    return b;
}

// The entries of a readable archive, or an empty list.
QList<QPair<QString, QByteArray>> unpack(const QString& path) {
    QList<QPair<QString, QByteArray>> out;
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z)
        return out;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // At most 64 entries are read; an entry that fails to open or read empties the whole list, so
    // callers get all entries or none.
    for (zip_int64_t i = 0; i < n && i < 64; ++i) {
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        const char* name = zip_get_name(z, zip_uint64_t(i), 0);
        if (!f || !name) {
            if (f)
                zip_fclose(f);
            out.clear();
            break;
        }
        QByteArray content;
        char buffer[16384];
        zip_int64_t got;
        // Reading stops once the content reaches 4 << 20 bytes, so a large part is cut short
        // rather than failing.
        while ((got = zip_fread(f, buffer, sizeof buffer)) > 0 && content.size() < (4 << 20))
            content.append(buffer, got);
        zip_fclose(f);
        if (got < 0) {
            out.clear();
            break;
        }
        out.append({QString::fromUtf8(name), content});
    }
    zip_discard(z);
    return out;
}

} // namespace

namespace SheetMutator {

QByteArray mutate(const QByteArray& file, std::mt19937& rng, const QString& scratch) {
    // Three times in four a zip input takes the archive path; the rest of the time it is damaged
    // as raw bytes like any other file.
    if (file.startsWith("PK") && pick(rng, 4) != 0) {
        const QString path = QDir(scratch).filePath(QStringLiteral("mutate.zip"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly) && f.write(file) == file.size()) {
            f.close();
            auto parts = unpack(path);
            if (!parts.isEmpty()) {
                // Mostly the parts the reader reads: the sheet, the shared strings, the styles.
                int i = pick(rng, int(parts.size()));
                // Up to four redraws look for an entry under xl/; if none is found, the last draw
                // stands.
                for (int tries = 0; tries < 4 && !parts[i].first.startsWith(QLatin1String("xl/"));
                     ++tries)
                    i = pick(rng, int(parts.size()));
                for (int k = pick(rng, 3); k >= 0; --k)
                    parts[i].second = mutateBytes(parts[i].second, rng);
                // The repacked archive overwrites mutate.zip and is read back whole; writeZip's
                // third argument is true half the time.
                if (writeZip(path, parts, pick(rng, 2) == 0) && f.open(QIODevice::ReadOnly))
                    return f.readAll();
            }
        }
    }
    QByteArray out = file;
    for (int k = pick(rng, 3); k >= 0; --k)
        out = mutateBytes(out, rng);
    return out;
}

// Parts absent from the archive are skipped. An archive or part that will not open, a failed read,
// or XML the stream reader rejects counts as damage.
bool xlsxPartDamaged(const QString& path) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!z)
        return true;
    bool damaged = false;
    for (const char* name : {"xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml",
                             "xl/sharedStrings.xml", "xl/worksheets/sheet1.xml"}) {
        const zip_int64_t i = zip_name_locate(z, name, 0);
        if (i < 0)
            continue;
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        if (!f) {
            damaged = true;
            break;
        }
        QByteArray content;
        char buffer[16384];
        zip_int64_t got;
        // Up to about 300 MiB of each part is read before parsing.
        while ((got = zip_fread(f, buffer, sizeof buffer)) > 0 && content.size() <= (300 << 20))
            content.append(buffer, got);
        zip_fclose(f);
        QXmlStreamReader x(content);
        while (!x.atEnd())
            x.readNext();
        if (got < 0 || x.hasError()) {
            damaged = true;
            break;
        }
    }
    zip_discard(z);
    return damaged;
}

} // namespace SheetMutator
