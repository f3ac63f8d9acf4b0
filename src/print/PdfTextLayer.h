#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The text layer of the PDF files the program writes (what searching and copying give). Qt's
// PDF writer tells readers which character a glyph stands for by taking the lowest character
// the font draws with that glyph. The CJK fonts draw the radicals (U+2F29 like 小, U+2F47 like
// 日 ...) and a few other characters with the glyphs of common ideographs and punctuation, so
// 小店, 日期, 金额 would be searched and copied as look-alikes. Its maps of more than 100 ranges
// also carry leftover memory. Both are corrected after the file is written.
namespace PdfTextLayer {

enum class Outcome {
    Updated,       // the character maps were corrected in an update appended to the file
    NothingToDo,   // every map was right
    NotUnderstood, // not laid out as Qt's PDF writer lays files out: left as it is
    WriteFailed,   // the file could not be replaced: left as it is
};

// Corrects the character maps of a PDF file Qt has just written. The file's own bytes stay as
// they are; the corrected maps follow them as an incremental update (the same objects again, a
// new cross-reference section and trailer). Anything unexpected leaves the file untouched and
// is logged.
Outcome correct(const QString& pdfPath);

// The character a text drawn in the report fonts means by the glyph the font shares with `c`:
// the ideograph for a radical or stroke, "户" for "戶" ...; else `c` itself.
char32_t intended(char32_t c);

// A ToUnicode character map with its leftovers dropped and every destination mapped through
// intended(); the input itself when nothing changes, nothing when it cannot be read.
std::optional<QByteArray> rewriteCMap(const QByteArray& cmap);

} // namespace PdfTextLayer
