/*
 * Checks PdfTextLayer in two ways. First, rewriteCMap gets hand-built ToUnicode CMaps and must
 * turn radical and stroke destinations into the ideographs of the same shape, or refuse malformed
 * input with an empty optional. Second, correct() runs on PDFs produced by Qt's own PDF writer in
 * the report font. After correct(), the command-line tools pdftotext, pdfinfo and pdftoppm must
 * read the file without complaint, its text must equal what was drawn, and the old bytes must
 * remain the head of the file. Damaged files must come back NotUnderstood and unchanged byte for
 * byte.
 */
#include "print/PdfTextLayer.h"
#include "print/ui/ReportEngine.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using PdfTextLayer::Outcome;

namespace {

// What `tool path` prints (stdout), with its stderr and exit code.
struct Run {
    QString out;
    QString err;
    // Stays -1 in the empty Run returned on timeout, so a hung tool fails every exit-code check
    // against 0.
    int code = -1;
};
// Waits at most a minute. waitForFinished also returns false when the tool could not be started,
// which gives the same empty Run.
Run run(const QString& tool, const QStringList& args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000))
        return {};
    return {QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()), p.exitCode()};
}

// A page written by Qt's PDF writer alone, in the report font: its text layer as Qt makes it.
bool writeRawPdf(const QString& path, const QString& text) {
    QPdfWriter writer(path);
    QPainter p;
    if (!p.begin(&writer))
        return false;
    QFont f(ReportDocument::fontFamily());
    f.setPixelSize(120);
    f.setStyleStrategy(QFont::PreferNoShaping);
    p.setFont(f);
    constexpr int PerLine = 60;
    for (qsizetype i = 0; i < text.size(); i += PerLine)
        p.drawText(QPointF(200, 400 + 150 * (i / PerLine)), text.mid(i, PerLine));
    // end() finishes the document, and its result is the helper's, so a failed write fails the
    // QVERIFY around the call.
    return p.end();
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty one compare
// equal.
QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True only when the file opened and every byte was written. Truncate keeps shorter content
    // from leaving the old tail behind.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Mixes ideographs with ASCII digits and a full-width tilde. It is shared by the shop-words row
// and the damage cases, where "already updated" relies on correct() returning Updated for it.
const QString Shop = QStringLiteral("我的小店 日期 金额 口香糖 角门民 客户 胶带 1～5");

} // namespace

class TestPdfTextLayer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QSKIP in initTestCase skips every test of the class, the pure CMap rows included, when
    // pdftotext is not on the path.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
    }

    // Each row pairs an input CMap with the expected result. An empty expected array means
    // rewriteCMap must return no value.
    void cmapDestinationsBecomeIdeographs_data() {
        QTest::addColumn<QByteArray>("in");
        QTest::addColumn<QByteArray>("out");
        // The CMap preamble with a two-byte code space. map() wraps each body in it and the
        // closing lines, so rows differ only in their bfchar and bfrange sections.
        const QByteArray head =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
        const QByteArray tail =
            "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        auto map = [&](const QByteArray& body) { return head + body + tail; };
        // Only destinations are rewritten: the source code <2F29> keeps its value, and the
        // lowercase destination <2f47> comes back in upper case.
        QTest::newRow("single codes; a code that looks like a radical stays")
            << map("3 beginbfchar\n<0003> <2F29>\n<2F29> <0041>\n<0004> <2f47>\nendbfchar\n")
            << map("3 beginbfchar\n<0003> <5C0F>\n<2F29> <0041>\n<0004> <65E5>\nendbfchar\n");
        // An array destination is rewritten element by element; <0041> is no radical and stays.
        QTest::newRow("range with a list")
            << map("1 beginbfrange\n<0001> <0004> [<2F47> <0041> <2EC6> <2FA6>]\nendbfrange\n")
            << map("1 beginbfrange\n<0001> <0004> [<65E5> <0041> <89D2> <91D1>]\nendbfrange\n");
        // <0010> <0012> <2F1C> gives three codes consecutive destinations. Their ideographs are
        // not consecutive, so the range is spelled out as a list of three, while the <0000> range
        // stays as it is.
        QTest::newRow("counting range over radicals becomes a list")
            << map("2 beginbfrange\n<0000> <0000> <0000>\n<0010> <0012> <2F1C>\nendbfrange\n")
            << map("2 beginbfrange\n<0000> <0000> <0000>\n<0010> <0012> [<53C8> <53E3> "
                   "<56D7>]\nendbfrange\n");
        // A destination above U+FFFF is written as a UTF-16 surrogate pair, eight hex digits in
        // one string.
        QTest::newRow("ideograph outside the basic plane")
            << map("1 beginbfchar\n<0001> <2E87>\nendbfchar\n")
            << map("1 beginbfchar\n<0001> <D841DE28>\nendbfchar\n");
        // A stroke destination is replaced, while <2E80>, for which the rewrite has no ideograph,
        // stays.
        QTest::newRow("strokes; a radical without an ideograph stays")
            << map("2 beginbfchar\n<0001> <31D0>\n<0002> <2E80>\nendbfchar\n")
            << map("2 beginbfchar\n<0001> <4E00>\n<0002> <2E80>\nendbfchar\n");
        // The rewrite also covers some destinations outside the radical blocks: two codes here get
        // another character, and <76EE> keeps its own.
        QTest::newRow("glyphs shared with other characters")
            << map("3 beginbfchar\n<0005> <6236>\n<0006> <301C>\n<0007> <76EE>\nendbfchar\n")
            << map("3 beginbfchar\n<0005> <6237>\n<0006> <FF5E>\n<0007> <76EE>\nendbfchar\n");
        // Qt starts a block after the first with as many bytes of leftover memory as the block
        // before it held, here with the word that ends a block among them.
        const QByteArray first = "<0000> <0000> <0000>\n<0001> <0001> <2F29>\n";
        // These bytes hold a NUL, the word endbfrange and an entry that looks valid; the expected
        // output drops all of them.
        QByteArray leftover =
            QByteArray("\x01\xfe\0\x7f", 4) + "endbfrange\n<0001> <0001> <2F29>\n";
        // Pads with 'x' or cuts to exactly first.size() bytes, the length the comment above
        // describes.
        leftover = leftover.leftJustified(first.size(), 'x', true);
        QTest::newRow("leftover memory before the ranges")
            << map("2 beginbfrange\n" + first + "endbfrange\n1 beginbfrange\n" + leftover +
                   "<0002> <0003> <4E00>\nendbfrange\n")
            << map("2 beginbfrange\n<0000> <0000> <0000>\n<0001> <0001> <5C0F>\nendbfrange\n"
                   "1 beginbfrange\n<0002> <0003> <4E00>\nendbfrange\n");
        // Same bytes, but the second block declares two ranges while only one real range follows
        // the leftover, so the whole map is refused.
        QTest::newRow("fewer ranges than declared")
            << map("2 beginbfrange\n" + first + "endbfrange\n2 beginbfrange\n" + leftover +
                   "<0002> <0003> <4E00>\nendbfrange\n")
            << QByteArray();
        // A map with nothing to rewrite still yields a value, identical byte for byte, rather than
        // an empty optional.
        const QByteArray plain = map("1 beginbfrange\n<0010> <0012> <4E00>\nendbfrange\n1 "
                                     "beginbfchar\n<0001> <5C0F>\nendbfchar\n");
        QTest::newRow("nothing to change") << plain << plain;
        // The rows from here on are cut off or malformed, and each must be refused.
        QTest::newRow("hex string without end")
            << map("1 beginbfchar\n<0001> <2F29\n") << QByteArray();
        QTest::newRow("code without destination")
            << map("1 beginbfchar\n<0001>\nendbfchar\n") << QByteArray();
        QTest::newRow("range without end")
            << map("1 beginbfrange\n<0001> <0002> [<2F29>\n") << QByteArray();
        QTest::newRow("odd digits")
            << map("1 beginbfchar\n<0001> <2F2>\nendbfchar\n") << QByteArray();
    }
    // An empty expected output means refusal, so the result must then hold no value.
    void cmapDestinationsBecomeIdeographs() {
        QFETCH(QByteArray, in);
        QFETCH(QByteArray, out);
        const std::optional<QByteArray> result = PdfTextLayer::rewriteCMap(in);
        if (out.isEmpty()) {
            QVERIFY(!result);
            return;
        }
        QVERIFY(result);
        QCOMPARE(*result, out);
    }

    // The fixture shows the fault: Qt writes radicals into the text layer (and leftovers into
    // a long map). Corrected, the text is exactly what was drawn, and the original bytes stay
    // the head of a valid file.
    void writtenFileReadsAsDrawn_data() {
        QTest::addColumn<QString>("drawn");
        QTest::newRow("a shop's words") << Shop;
        // Over 100 ranges in the map: the first 5000 ideographs in order.
        QString many;
        // All 5000 code points, U+4E00 to U+6187, fit one char16_t each, and drawn in order they
        // give the map its many ranges.
        for (char16_t c = 0x4E00; c < 0x4E00 + 5000; ++c)
            many += QChar(c);
        QTest::newRow("a long map") << many;
    }
    void writtenFileReadsAsDrawn() {
        QFETCH(QString, drawn);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        QVERIFY(writeRawPdf(path, drawn));
        // Kept so the prefix can be compared after correct().
        const QByteArray before = contents(path);
        // pdftotext adds line breaks and spacing of its own, so all whitespace is removed on both
        // sides before comparing.
        auto squeezed = [](QString s) {
            return s.remove(QRegularExpression(QStringLiteral("\\s")));
        };
        // The raw file must read differently from what was drawn. If Qt ever writes the text
        // right, this fails with the message instead of the test passing without checking
        // anything.
        QVERIFY2(squeezed(run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).out) !=
                     squeezed(drawn),
                 "Qt's own text layer no longer needs the correction");

        QCOMPARE(PdfTextLayer::correct(path), Outcome::Updated);
        const QByteArray after = contents(path);
        // correct() appends rather than rewrites: the file grows, and its first before.size()
        // bytes are the untouched original.
        QVERIFY(after.size() > before.size());
        QCOMPARE(after.left(before.size()), before);
        const Run text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QCOMPARE(text.code, 0);
        QCOMPARE(squeezed(text.out), squeezed(drawn));
        QCOMPARE(text.err, QString()); // no repaired cross-reference table
        const Run info = run(QStringLiteral("pdfinfo"), {path});
        QCOMPARE(info.code, 0);
        QCOMPARE(info.err, QString());
        QVERIFY(info.out.contains(QStringLiteral("Pages:")));
        // Renders the page at 20 dpi into the temporary folder. Only a clean exit and empty stderr
        // are checked, showing the updated file still renders without complaint.
        const Run page = run(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                              path, dir.filePath(QStringLiteral("page"))});
        QCOMPARE(page.code, 0);
        QCOMPARE(page.err, QString());
    }

    // Text whose map has nothing to rewrite: correct() reports NothingToDo and the file keeps
    // every byte.
    void fileWithoutRadicalsIsNotTouched() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        QVERIFY(writeRawPdf(path, QStringLiteral("C0001 商品 12.50")));
        const QByteArray before = contents(path);
        QCOMPARE(PdfTextLayer::correct(path), Outcome::NothingToDo);
        QCOMPARE(contents(path), before);
    }

    // Anything not laid out as expected is left exactly as it was.
    void damagedFilesAreLeftAsTheyAre_data() {
        QTest::addColumn<QString>("damage");
        for (const char* d :
             {"not a PDF", "cut short", "cross-reference elsewhere", "map length too long",
              "map beyond the file", "map not inflating", "already updated", "missing file"})
            QTest::newRow(d) << QString::fromLatin1(d);
    }
    void damagedFilesAreLeftAsTheyAre() {
        QFETCH(QString, damage);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        QVERIFY(writeRawPdf(path, Shop));
        QByteArray bytes = contents(path);
        // Finds the map's object: the number after /ToUnicode, then the line beginning with that
        // number and " 0 obj", its /Length key, and the first data byte 7 bytes after the word
        // stream. For "/ToUnicode 12 0 R" the search is for "\n12 0 obj".
        const qsizetype map = bytes.indexOf("/ToUnicode");
        QVERIFY(map > 0);
        const int object = bytes.mid(map + 10, 12).trimmed().split(' ').value(0).toInt();
        const qsizetype mapObject = bytes.indexOf('\n' + QByteArray::number(object) + " 0 obj");
        QVERIFY(mapObject > 0);
        const qsizetype length = bytes.indexOf("/Length", mapObject);
        const qsizetype data = bytes.indexOf("stream", mapObject) + 7;
        if (damage == QLatin1String("not a PDF")) {
            // Drops the first five bytes, the "%PDF-" of the header, and puts a PostScript header
            // in their place.
            bytes = "%!PS-Adobe-3.0\n" + bytes.mid(5);
        } else if (damage == QLatin1String("cut short")) {
            // Half the file leaves no trailer or startxref to read.
            bytes.truncate(bytes.size() / 2);
        } else if (damage == QLatin1String("cross-reference elsewhere")) {
            // Skips "startxref" and the byte after it, then replaces the offset with 17, which
            // points into the head of the file.
            const qsizetype at = bytes.lastIndexOf("startxref") + 10;
            bytes.replace(at, bytes.indexOf('\n', at) - at, "17");
        } else if (damage == QLatin1String("map length too long")) {
            // Puts a 1 in front of the length value, so 345 becomes 1345, more than the stream
            // holds.
            bytes.insert(bytes.indexOf(' ', length) + 1, '1');
        } else if (damage == QLatin1String("map beyond the file")) {
            // Prefixing 99999999 makes the length reach far past the end of the file.
            bytes.insert(bytes.indexOf(' ', length) + 1, "99999999");
        } else if (damage == QLatin1String("map not inflating")) {
            // Compressed maps lose their zlib header; plain ones their end.
            if (bytes.mid(length, 200).contains("/FlateDecode"))
                bytes[data] = 'x';
            else
                bytes.replace(bytes.indexOf("endbfrange", data), 10, "endbfXange");
        } else if (damage == QLatin1String("already updated")) {
            // The first correct() updates the file; the damage here is handing those updated bytes
            // to correct() again.
            QVERIFY(write(path, bytes));
            QCOMPARE(PdfTextLayer::correct(path), Outcome::Updated);
            bytes = contents(path);
        } else if (damage == QLatin1String("missing file")) {
            // correct() on a missing path must not create the file.
            QCOMPARE(PdfTextLayer::correct(dir.filePath(QStringLiteral("none.pdf"))),
                     Outcome::NotUnderstood);
            QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
            return;
        }
        // Every other case writes its damaged bytes and expects them unchanged after the refusal.
        QVERIFY(write(path, bytes));
        QCOMPARE(PdfTextLayer::correct(path), Outcome::NotUnderstood);
        QCOMPARE(contents(path), bytes);
    }
};

QTEST_MAIN(TestPdfTextLayer)
#include "tst_pdftextlayer.moc"
