/*
 * Rewrites the ToUnicode character maps of a finished PDF so that extracted text yields unified
 * ideographs instead of Kangxi radicals, supplement radicals, strokes or characters that share
 * another's glyph. correct reads the file and correctedFile parses its classic cross-reference
 * table and trailer, then collects every /ToUnicode object and passes each stream through
 * rewriteCMap. Changed maps are appended as new copies of the same objects, followed by a
 * cross-reference section whose trailer points back with /Prev. Any structure not understood
 * throws Failure, and the file is then left untouched.
 */
#include "print/PdfTextLayer.h"

#include <QChar>
#include <QFile>
#include <QMap>
#include <QSaveFile>
#include <QSet>
#include <QtDebug>

#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace PdfTextLayer {

namespace {

// Unicode's equivalent unified ideographs of the CJK Radicals Supplement (from U+2E80) and of
// the CJK Strokes (from U+31C0); 0 where there is none. The Kangxi radicals decompose to theirs.
constexpr char32_t SupplementFirst = 0x2E80;
constexpr char32_t Supplement[] = {
    0x0,     0x5382,  0x4E5B,  0x4E5A, 0x4E59, 0x4EBB,  0x5182,  0x20628, 0x5200,  0x5202,  0x535C,
    0x353E,  0x5C0F,  0x5C0F,  0x5140, 0x5C23, 0x5C22,  0x21BC2, 0x5DF3,  0x5E7A,  0x5F51,  0x5F50,
    0x5FC4,  0x5FC3,  0x624C,  0x6535, 0x0,    0x65E1,  0x65E5,  0x6708,  0x6B7A,  0x6BCD,  0x6C11,
    0x6C35,  0x6C3A,  0x706C,  0x722B, 0x722B, 0x4E2C,  0x725B,  0x72AD,  0x738B,  0x24D14, 0x76EE,
    0x793A,  0x793B,  0x25AD7, 0x7CF9, 0x7E9F, 0x7F53,  0x7F52,  0x34C1,  0x5197,  0x2626B, 0x7F8A,
    0x2634C, 0x2634B, 0x8002,  0x8080, 0x807F, 0x8089,  0x26951, 0x8279,  0x8279,  0x8279,  0x864E,
    0x8864,  0x8980,  0x897F,  0x89C1, 0x89D2, 0x278B2, 0x8BA0,  0x8D1D,  0x27FB7, 0x8F66,  0x8FB6,
    0x8FB6,  0x8FB6,  0x9091,  0x9485, 0x9577, 0x9578,  0x957F,  0x95E8,  0x28E0F, 0x961D,  0x96E8,
    0x9752,  0x97E6,  0x9875,  0x98CE, 0x98DE, 0x98DF,  0x2967F, 0x98E0,  0x9963,  0x29810, 0x9A6C,
    0x9AA8,  0x9B3C,  0x9C7C,  0x9E1F, 0x5364, 0x9EA6,  0x9EC4,  0x9EFE,  0x6589,  0x9F50,  0x6B6F,
    0x9F7F,  0x7ADC,  0x9F99,  0x9F9C, 0x4E80, 0x9F9F};
constexpr char32_t StrokesFirst = 0x31C0;
constexpr char32_t Strokes[] = {0x0,     0x0,    0x0,     0x0,     0x0,     0x0,    0x200CC,
                                0x0,     0x0,    0x0,     0x0,     0x0,     0x0,    0x0,
                                0x0,     0x4E40, 0x4E00,  0x4E28,  0x4E3F,  0x4E3F, 0x4E36,
                                0x200CD, 0x4E5B, 0x200CA, 0x200CE, 0x2010C, 0x4E85, 0x21FE8,
                                0x200CB, 0x4E40, 0x200D1, 0x4E5A,  0x4E59,  0x2010E};

// Characters the report fonts (Noto CJK SC) draw with the glyph of one that sorts after them,
// and that character, which is what a Chinese text means by that glyph.
constexpr std::pair<char32_t, char32_t> SharedGlyphs[] = {
    {0x2215, 0xFF0F}, // ∕ ／
    {0x2329, 0x3008}, // 〈
    {0x232A, 0x3009}, // 〉
    {0x301C, 0xFF5E}, // 〜 ～
    {0x3B35, 0x80F6}, // 㬵 胶
    {0x6236, 0x6237}, // 戶 户
};

// Returns 0 both for a code outside the table and for a 0 entry, and intended treats both as no
// change. The subtraction only runs once c >= first, so it cannot wrap. For example, Strokes holds
// 34 entries from 0x31C0, so 0x31E2 gives index 34 and returns 0.
char32_t fromTable(const char32_t* table, std::size_t size, char32_t first, char32_t c) {
    if (c < first || c - first >= size)
        return 0;
    return table[c - first];
}

// --- The character map -------------------------------------------------------------------------

bool isSpace(char c) {
    // NUL counts as white space, as PDF syntax treats it.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
bool isDelimiter(char c) {
    return isSpace(c) || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' || c == ')' ||
           c == '/' || c == '{' || c == '}' || c == '%';
}

// begin and end are byte offsets into the tokenized text, which lets rewriteCMap replace a token
// in place.
struct Token {
    enum Kind { Hex, Open, Close, Other } kind;
    qsizetype begin; // the hex digits of a Hex token, else the token itself
    qsizetype end;
    QByteArray text; // keywords only
};

// Splits a character map into tokens; false on a string or hex string without its end.
bool tokenize(const QByteArray& s, QList<Token>& out) {
    // << and >> are tested before a single <, so dictionary brackets are never read as hex
    // strings. A % comment runs to the end of its line. Anything else runs to the next delimiter
    // and keeps its text, which is how keywords such as beginbfchar are recognised. For example,
    // "/Name" is one token, because the loop starts past the first byte before testing for
    // delimiters.
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const char c = s[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '%') {
            while (i < n && s[i] != '\n' && s[i] != '\r')
                ++i;
        } else if (c == '<' && i + 1 < n && s[i + 1] == '<') {
            out.append({Token::Other, i, i + 2, {}});
            i += 2;
        } else if (c == '>' && i + 1 < n && s[i + 1] == '>') {
            out.append({Token::Other, i, i + 2, {}});
            i += 2;
        } else if (c == '<') {
            const qsizetype close = s.indexOf('>', i);
            if (close < 0)
                return false;
            out.append({Token::Hex, i + 1, close, {}});
            i = close + 1;
        } else if (c == '[' || c == ']') {
            out.append({c == '[' ? Token::Open : Token::Close, i, i + 1, {}});
            ++i;
        } else if (c == '(') {
            // Nested parentheses are counted and a backslash skips the next byte. For "(a(b)c)"
            // the depth goes 1, 2, 1, 0 and stops on the last ")", so the token covers the whole
            // string.
            int depth = 0;
            const qsizetype start = i;
            for (; i < n; ++i) {
                if (s[i] == '\\')
                    ++i;
                else if (s[i] == '(')
                    ++depth;
                else if (s[i] == ')' && --depth == 0)
                    break;
            }
            if (i >= n)
                return false;
            ++i;
            out.append({Token::Other, start, i, {}});
        } else {
            const qsizetype start = i++;
            while (i < n && !isDelimiter(s[i]))
                ++i;
            out.append({Token::Other, start, i, s.mid(start, i - start)});
        }
    }
    return true;
}

// A destination as UTF-16 code units; nothing unless it is whole units of hex digits.
std::optional<QList<char16_t>> units(QByteArrayView hex) {
    // Blanks inside the hex string are dropped, then each four digits make one UTF-16 unit:
    // <00410042> gives two units. <041> fails because three digits are not a whole unit, and an
    // empty string fails as well.
    QByteArray digits;
    for (char c : hex)
        if (!isSpace(c))
            digits.append(c);
    if (digits.isEmpty() || digits.size() % 4 != 0)
        return std::nullopt;
    QList<char16_t> out;
    for (qsizetype i = 0; i < digits.size(); i += 4) {
        bool ok = false;
        const uint u = digits.mid(i, 4).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        out.append(char16_t(u));
    }
    return out;
}

// The destination mapped through intended, as hex; empty when nothing changes.
QByteArray mapped(const QList<char16_t>& in) {
    // The units are read as a QString and converted to UCS-4, so a surrogate pair reaches intended
    // as one code point. Writing back iterates QChar units, so a result above U+FFFF comes out as
    // its two surrogates, four uppercase digits each. The empty return lets callers keep the
    // original token byte for byte.
    const QString text = QString(reinterpret_cast<const QChar*>(in.constData()), in.size());
    QString result;
    bool changed = false;
    for (char32_t c : text.toUcs4()) {
        const char32_t to = intended(c);
        changed = changed || to != c;
        result.append(QString::fromUcs4(&to, 1));
    }
    if (!changed)
        return {};
    QByteArray hex;
    for (QChar u : result)
        hex.append(QByteArray::number(u.unicode(), 16).rightJustified(4, '0').toUpper());
    return hex;
}

// The entries of a block of ranges, or -1 when it holds anything else.
int rangeEntries(const QByteArray& body) {
    // Only printable ASCII and white space are allowed. Each entry is two hex codes followed by
    // either one hex destination or a [ ... ] list of hex destinations. "<01> <02> <4E00> <03>
    // <03> [<4E01>]" counts 2; any stray token, keyword included, gives -1.
    for (char c : body)
        if ((c < ' ' || c > '~') && !isSpace(c))
            return -1;
    QList<Token> tokens;
    if (!tokenize(body, tokens))
        return -1;
    int entries = 0;
    for (qsizetype i = 0; i < tokens.size(); ++entries) {
        if (i + 2 >= tokens.size() || tokens[i].kind != Token::Hex ||
            tokens[i + 1].kind != Token::Hex)
            return -1;
        i += 2;
        if (tokens[i].kind == Token::Hex) {
            ++i;
            continue;
        }
        if (tokens[i].kind != Token::Open)
            return -1;
        while (++i < tokens.size() && tokens[i].kind == Token::Hex) {
        }
        if (i >= tokens.size() || tokens[i++].kind != Token::Close)
            return -1;
    }
    return entries;
}

// Qt's writer starts every block of ranges after the first with as many bytes of leftover
// memory as the block before it held, ranges included: anything at all, even the words that
// end a block. Such a block is read past those bytes; a block that holds the entries it
// declares right away is read as it stands.
std::optional<QByteArray> withoutLeftovers(const QByteArray& cmap) {
    // Only the blocks of ranges are checked; the text between them is copied as it stands.
    static const QByteArray Begin = "beginbfrange\n", End = "endbfrange\n";
    QByteArray out;
    qsizetype from = 0;
    qsizetype previous = -1; // the size of the block before, as written
    for (qsizetype begin; (begin = cmap.indexOf(Begin, from)) >= 0;) {
        // The declared count is the run of digits just before the keyword, skipping the one
        // separator byte in between; no digits reads as 0.
        qsizetype digits = begin - 1;
        while (digits > 0 && cmap[digits - 1] >= '0' && cmap[digits - 1] <= '9')
            --digits;
        const int declared = cmap.mid(digits, begin - 1 - digits).toInt();
        const qsizetype body = begin + Begin.size();
        out += cmap.mid(from, body - from);
        qsizetype ranges = body;
        // The first block has no previous size, so it goes straight to the fallback that reads the
        // body as it stands. A later block is first tried past that many bytes, and its entry
        // count must equal the declared one. For example, a first block 40 bytes long makes the
        // second block's ranges be looked for from body + 40.
        qsizetype end = previous > 0 ? cmap.indexOf(End, body + previous) : -1;
        if (end < 0 || rangeEntries(cmap.mid(body + previous, end - body - previous)) != declared) {
            end = cmap.indexOf(End, body);
            if (end < 0 || rangeEntries(cmap.mid(body, end - body)) != declared)
                return std::nullopt;
        } else {
            ranges = body + previous;
        }
        // Only the range bytes are kept; the skipped leftover bytes are dropped from the output.
        out += cmap.mid(ranges, end - ranges);
        // The size recorded includes any skipped bytes, since the next block's leftovers match
        // this block as written.
        previous = end - body;
        from = end;
    }
    return out + cmap.mid(from);
}

// --- The file ----------------------------------------------------------------------------------

struct Failure {
    // Holds a static string. Every Failure is caught in correct, which logs it and leaves the file
    // alone.
    const char* reason;
};

qsizetype skipSpace(const QByteArray& s, qsizetype i) {
    while (i < s.size() && isSpace(s[i]))
        ++i;
    return i;
}

// A non-negative decimal number at i (after blanks); i moves past it.
qint64 number(const QByteArray& s, qsizetype& i) {
    i = skipSpace(s, i);
    const qsizetype start = i;
    // At most 12 digits are read and no sign is taken, so the value always fits a qint64.
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - start < 12)
        ++i;
    if (i == start)
        throw Failure{"number expected"};
    return s.mid(start, i - start).toLongLong();
}

void expect(const QByteArray& s, qsizetype& i, QByteArrayView word) {
    i = skipSpace(s, i);
    // Only a prefix after blanks is checked; on a match, i moves past the word.
    if (!QByteArrayView(s).sliced(i).startsWith(word))
        throw Failure{"unexpected structure"};
    i += word.size();
}

struct XrefEntry {
    qint64 offset;
    int generation;
};

struct Stream {
    bool compressed;
    QByteArray data;
};

QByteArray inflated(const QByteArray& in) {
    // Output is capped at 64 MiB. The loop stops on any zlib result other than Z_OK, at the cap,
    // or once input is consumed with output space left over. Any end other than Z_STREAM_END
    // throws, including a stream cut short by the cap.
    constexpr qsizetype Limit = 64 * 1024 * 1024;
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw Failure{"zlib"};
    QByteArray out;
    char buffer[16384];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    int rc = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    } while (rc == Z_OK && out.size() < Limit && (z.avail_in > 0 || z.avail_out == 0));
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        throw Failure{"stream does not inflate"};
    return out;
}

QByteArray deflated(const QByteArray& in) {
    // compressBound gives the worst-case size; the buffer is then truncated to the size compress2
    // reports.
    uLongf size = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw Failure{"zlib"};
    out.truncate(qsizetype(size));
    return out;
}

// The stream of object `object` at `entry`: a dictionary with a direct /Length and no filter
// or /FlateDecode, as the writer makes its character maps.
Stream readStream(const QByteArray& file, int object, const XrefEntry& entry) {
    qsizetype i = qsizetype(entry.offset);
    // The object header at the offset must repeat both the object number and the generation from
    // the table.
    if (number(file, i) != object || number(file, i) != entry.generation)
        throw Failure{"cross-reference points elsewhere"};
    expect(file, i, "obj");
    expect(file, i, "<<");
    const qsizetype dictEnd = file.indexOf(">>", i);
    if (dictEnd < 0)
        throw Failure{"dictionary without end"};
    const QByteArray dict = file.mid(i, dictEnd - i);
    // A nested dictionary or decode parameters make the stream too complex to rewrite, so the
    // whole file is refused.
    if (dict.contains("<<") || dict.contains("/DecodeParms"))
        throw Failure{"stream dictionary not understood"};
    Stream stream{false, {}};
    if (const qsizetype filter = dict.indexOf("/Filter"); filter >= 0) {
        // 7 is the length of "/Filter"; the same holds for "/Length" below.
        qsizetype f = skipSpace(dict, filter + 7);
        if (!QByteArrayView(dict).sliced(f).startsWith("/FlateDecode"))
            throw Failure{"stream filter not understood"};
        stream.compressed = true;
    }
    const qsizetype lengthAt = dict.indexOf("/Length");
    if (lengthAt < 0)
        throw Failure{"stream without length"};
    qsizetype l = lengthAt + 7;
    const qint64 length = number(dict, l);
    l = skipSpace(dict, l);
    // A digit after the length means an indirect reference such as "/Length 12 0 R", which is
    // refused.
    if (l < dict.size() && dict[l] >= '0' && dict[l] <= '9')
        throw Failure{"indirect stream length"};
    i = dictEnd + 2;
    expect(file, i, "stream");
    // The stream keyword may end with CR LF or LF only.
    if (i < file.size() && file[i] == '\r')
        ++i;
    if (i >= file.size() || file[i] != '\n')
        throw Failure{"stream keyword without end of line"};
    ++i;
    // Checked before mid so that a length running past the file is refused rather than read short.
    if (length > file.size() - i)
        throw Failure{"stream longer than the file"};
    stream.data = file.mid(i, qsizetype(length));
    i += qsizetype(length);
    expect(file, i, "endstream");
    if (stream.compressed)
        stream.data = inflated(stream.data);
    return stream;
}

QByteArray correctedFile(const QByteArray& file, Outcome& outcome) {
    if (!file.startsWith("%PDF-"))
        throw Failure{"not a PDF file"};
    const qsizetype startxref = file.lastIndexOf("startxref");
    // startxref must lie within the last 1024 bytes of the file.
    if (startxref < 0 || file.size() - startxref > 1024)
        throw Failure{"no startxref at the end"};
    qsizetype i = startxref + 9;
    const qint64 xrefOffset = number(file, i);
    expect(file, i, "%%EOF");
    if (xrefOffset >= startxref)
        throw Failure{"cross-reference offset out of range"};

    // The classic cross-reference table: subsections of 20-byte entries.
    QMap<int, XrefEntry> xref;
    i = qsizetype(xrefOffset);
    expect(file, i, "xref");
    for (;;) {
        i = skipSpace(file, i);
        if (QByteArrayView(file).sliced(i).startsWith("trailer"))
            break;
        const qint64 first = number(file, i);
        const qint64 count = number(file, i);
        // count is bounded by the remaining bytes divided by 20, so a huge count cannot run past
        // the file. first is capped at 10,000,000 so that int(first + k) stays in range.
        if (count < 0 || count > (file.size() - i) / 20 || first > 10000000)
            throw Failure{"cross-reference subsection out of range"};
        while (i < file.size() && (file[i] == ' ' || file[i] == '\r' || file[i] == '\n'))
            ++i;
        // Each entry is exactly 20 bytes, for example "0000000017 00000 n \n": offset, space,
        // generation, space, type, two end bytes. Only in-use 'n' entries are recorded.
        for (qint64 k = 0; k < count; ++k, i += 20) {
            const QByteArray line = file.mid(i, 20);
            if (line.size() != 20 || line[10] != ' ' || line[16] != ' ')
                throw Failure{"cross-reference entry not understood"};
            bool offsetOk = false, generationOk = false;
            const qint64 offset = line.left(10).toLongLong(&offsetOk);
            const int generation = line.mid(11, 5).toInt(&generationOk);
            if (!offsetOk || !generationOk || (line[17] != 'n' && line[17] != 'f'))
                throw Failure{"cross-reference entry not understood"};
            if (line[17] == 'n') {
                if (offset >= startxref)
                    throw Failure{"object offset out of range"};
                xref.insert(int(first + k), {offset, generation});
            }
        }
    }
    expect(file, i, "trailer");
    const qsizetype trailerStart = skipSpace(file, i);
    QByteArray trailer = file.mid(trailerStart, startxref - trailerStart).trimmed();
    // A trailer with /Prev, /XRefStm or /Encrypt is refused, so only an unencrypted file with a
    // single classic section is rewritten.
    if (!trailer.startsWith("<<") || !trailer.endsWith(">>") || trailer.contains("/Prev") ||
        trailer.contains("/XRefStm") || trailer.contains("/Encrypt"))
        throw Failure{"trailer not understood"};

    // Every font's character map, once.
    QSet<int> maps;
    // Every /ToUnicode before the table must be followed by an indirect reference "n g R", or
    // number throws. The set drops maps shared by several fonts, and sorting puts the appended
    // objects in ascending order.
    for (qsizetype at = file.indexOf("/ToUnicode"); at >= 0 && at < xrefOffset;
         at = file.indexOf("/ToUnicode", at + 1)) {
        qsizetype r = at + 10;
        const qint64 object = number(file, r);
        number(file, r);
        expect(file, r, "R");
        maps.insert(int(object));
    }
    QList<int> objects = maps.values();
    std::sort(objects.begin(), objects.end());

    QByteArray update;
    // Ensures the first appended object starts on its own line.
    if (!file.endsWith('\n') && !file.endsWith('\r'))
        update.append('\n');
    QList<std::pair<int, qint64>> written;
    for (int object : objects) {
        const auto entry = xref.constFind(object);
        if (entry == xref.constEnd())
            throw Failure{"character map not in the cross-reference table"};
        const Stream stream = readStream(file, object, *entry);
        const std::optional<QByteArray> cmap = rewriteCMap(stream.data);
        if (!cmap)
            throw Failure{"character map not understood"};
        // A map that comes back byte for byte the same is not rewritten.
        if (*cmap == stream.data)
            continue;
        const QByteArray data = stream.compressed ? deflated(*cmap) : *cmap;
        // The offset is where the object will sit in the final file: the old file's size plus what
        // has been appended so far.
        written.append({object, file.size() + update.size()});
        // The map is written under the same number and generation, so the new table entry
        // overrides the old one. A compressed map is deflated again; an uncompressed one is stored
        // plain.
        update += QByteArray::number(object) + ' ' + QByteArray::number(entry->generation) +
                  " obj\n<< /Length " + QByteArray::number(data.size()) +
                  (stream.compressed ? " /Filter /FlateDecode" : "") + " >>\nstream\n" + data +
                  "\nendstream\nendobj\n";
    }
    if (written.isEmpty()) {
        outcome = Outcome::NothingToDo;
        return file;
    }

    const qint64 newXref = file.size() + update.size();
    update += "xref\n";
    // Each object gets its own one-entry subsection. For example, object 12 at byte 5321 gives "12
    // 1\n0000005321 00000 n \n".
    for (const auto& [object, offset] : written)
        update += QByteArray::number(object) + " 1\n" +
                  QByteArray::number(offset).rightJustified(10, '0') + ' ' +
                  QByteArray::number(xref.value(object).generation).rightJustified(5, '0') +
                  " n \n";
    // Drops the closing ">>" and reopens the old trailer with /Prev pointing at the old table. Its
    // other keys are kept, since no new object numbers appear.
    trailer.chop(2);
    update += "trailer\n" + trailer.trimmed() + "\n/Prev " + QByteArray::number(xrefOffset) +
              "\n>>\nstartxref\n" + QByteArray::number(newXref) + "\n%%EOF\n";
    outcome = Outcome::Updated;
    return file + update;
}

} // namespace

// Three sources are tried in order: the Kangxi block through Qt's decomposition, then the
// supplement table, then the strokes table. The result is then checked against the shared glyphs,
// so for example 0x6236 becomes 0x6237. A character found nowhere comes back unchanged.
char32_t intended(char32_t c) {
    if (c >= 0x2F00 && c <= 0x2FD5) {
        // Only a decomposition into exactly one code point is taken; any other leaves c as it was.
        const QList<uint> ideograph = QChar::decomposition(c).toUcs4();
        if (ideograph.size() == 1)
            c = char32_t(ideograph.first());
    } else if (char32_t to = fromTable(Supplement, std::size(Supplement), SupplementFirst, c)) {
        c = to;
    } else if (char32_t stroke = fromTable(Strokes, std::size(Strokes), StrokesFirst, c)) {
        c = stroke;
    }
    // A radical's ideograph may itself share its glyph (U+2F3E is 戶, drawn as 户).
    for (const auto& [from, to] : SharedGlyphs)
        if (from == c)
            return to;
    return c;
}

// Walks the tokens with a small state machine: the current section, the token's position within
// its entry, the range bounds and whether a [ ... ] list is open. Only destinations are edited,
// and sources are kept. Any token that does not fit the expected shape makes the whole map
// unreadable, returning nothing.
std::optional<QByteArray> rewriteCMap(const QByteArray& written) {
    const std::optional<QByteArray> clean = withoutLeftovers(written);
    if (!clean)
        return std::nullopt;
    const QByteArray& cmap = *clean;
    QList<Token> tokens;
    if (!tokenize(cmap, tokens))
        return std::nullopt;
    // Replacements of destination tokens: (begin, end) in cmap -> new text.
    QList<std::tuple<qsizetype, qsizetype, QByteArray>> edits;
    enum { None, Char, Range } section = None;
    int position = 0; // of the token within its entry
    QList<char16_t> low, high;
    bool inArray = false;
    for (const Token& t : tokens) {
        if (t.kind == Token::Other && t.text == "beginbfchar") {
            section = Char;
            position = 0;
            continue;
        }
        if (t.kind == Token::Other && t.text == "beginbfrange") {
            section = Range;
            position = 0;
            continue;
        }
        if (t.kind == Token::Other && (t.text == "endbfchar" || t.text == "endbfrange")) {
            // An end keyword in the middle of an entry, or inside an open list, fails.
            if (position != 0 || inArray)
                return std::nullopt;
            section = None;
            continue;
        }
        // Tokens outside the two sections, such as the header and its dictionaries, pass through
        // unchanged.
        if (section == None)
            continue;
        const QByteArrayView hex = QByteArrayView(cmap).sliced(t.begin, t.end - t.begin);
        if (section == Char) {
            if (t.kind != Token::Hex)
                return std::nullopt;
            if (position == 1) {
                const auto dst = units(hex);
                if (!dst)
                    return std::nullopt;
                if (QByteArray to = mapped(*dst); !to.isEmpty())
                    edits.append({t.begin, t.end, to});
            }
            // In bfchar, positions alternate: 0 is the source and 1 is the destination.
            position = (position + 1) % 2;
            continue;
        }
        // bfrange: <low> <high> then <first destination> or [<destination> ...]
        if (position < 2) {
            // Each source code must be one UTF-16 unit; a code like <03> fails because it has only
            // two digits.
            const auto code = t.kind == Token::Hex ? units(hex) : std::nullopt;
            if (!code || code->size() != 1)
                return std::nullopt;
            (position == 0 ? low : high) = *code;
            ++position;
            continue;
        }
        if (inArray) {
            if (t.kind == Token::Close) {
                inArray = false;
                position = 0;
            } else if (t.kind == Token::Hex) {
                const auto dst = units(hex);
                if (!dst)
                    return std::nullopt;
                if (QByteArray to = mapped(*dst); !to.isEmpty())
                    edits.append({t.begin, t.end, to});
            } else {
                return std::nullopt;
            }
            continue;
        }
        if (t.kind == Token::Open) {
            inArray = true;
            continue;
        }
        if (t.kind != Token::Hex || high.first() < low.first())
            return std::nullopt;
        const auto dst = units(hex);
        if (!dst)
            return std::nullopt;
        // The last code unit counts up along the range; a range that reaches a radical is
        // written out as a list so that each code gets its own destination.
        QList<QByteArray> each;
        bool changed = false;
        // Expands the range one code at a time. For example, <0010> <0012> <4E00> yields the
        // destinations 4E00, 4E01 and 4E02, each passed through mapped. An unchanged one is
        // written out in its original hex.
        for (int k = 0; k <= high.first() - low.first(); ++k) {
            QList<char16_t> d = *dst;
            d.last() = char16_t(d.last() + k);
            QByteArray to = mapped(d);
            changed = changed || !to.isEmpty();
            if (to.isEmpty())
                for (char16_t u : d)
                    to.append(QByteArray::number(u, 16).rightJustified(4, '0').toUpper());
            each.append('<' + to + '>');
        }
        // The edit spans one byte on each side so that the angle brackets are replaced too. A
        // single-code range keeps a single token; a longer one becomes a list.
        if (changed && each.size() == 1)
            edits.append({t.begin - 1, t.end + 1, each.first()});
        else if (changed)
            edits.append({t.begin - 1, t.end + 1, '[' + each.join(' ') + ']'});
        position = 0;
    }
    // Ending inside a section fails.
    if (section != None)
        return std::nullopt;
    QByteArray out = cmap;
    // The edits were collected in ascending order, so they are applied from last to first to keep
    // earlier offsets valid.
    for (auto it = edits.crbegin(); it != edits.crend(); ++it)
        out.replace(std::get<0>(*it), std::get<1>(*it) - std::get<0>(*it), std::get<2>(*it));
    return out;
}

Outcome correct(const QString& pdfPath) {
    QFile in(pdfPath);
    // An unreadable file is reported as NotUnderstood, not as a write failure.
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning("PDF text layer not checked, cannot read %s", qPrintable(pdfPath));
        return Outcome::NotUnderstood;
    }
    const QByteArray file = in.readAll();
    in.close();
    Outcome outcome = Outcome::NothingToDo;
    QByteArray corrected;
    try {
        corrected = correctedFile(file, outcome);
    } catch (const Failure& failure) {
        qWarning("PDF text layer left as written (%s): %s", failure.reason, qPrintable(pdfPath));
        return Outcome::NotUnderstood;
    }
    // NothingToDo returns without touching the file.
    if (outcome != Outcome::Updated)
        return outcome;
    // QSaveFile writes to a temporary file and only replaces the original on commit, so a failed
    // write leaves the original as it was.
    QSaveFile out(pdfPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(corrected) != corrected.size() ||
        !out.commit()) {
        qWarning("PDF text layer left as written, cannot replace %s: %s", qPrintable(pdfPath),
                 qPrintable(out.errorString()));
        return Outcome::WriteFailed;
    }
    return Outcome::Updated;
}

} // namespace PdfTextLayer
