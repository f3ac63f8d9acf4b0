// A short, repeatable fuzz run of both spreadsheet readers: files the tests make, damaged a few
// hundred times over with a fixed seed. The long run is tools/fuzz (libFuzzer).
#include "sheets/SpreadsheetImport.h"
#include "support/SheetMutator.h"
#include "support/TestDatabase.h"
#include "support/XlsWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

namespace {

// Takes the captions of the table's import layout in column order, so each written file starts
// with the header row the reader matches against.
QStringList titles(const char* table) {
    QStringList out;
    for (const auto& c : SpreadsheetImport::layout(QString::fromLatin1(table))->columns)
        out << c.caption;
    return out;
}

// Member rows mix the header with a full row, a short row holding an empty cell and an exponent
// number, and a two-cell row whose name contains an entity-like sequence that the xlsx writer has
// to escape.
const QList<QStringList> kMembers{titles("kh"),
                                  {"001", "王五", "男", "金卡", "0.85", "120", "1500.5", "", "",
                                   "1981-02-05", "13800000000", "北京", "", "2010-05-01", "可用"},
                                  {"002", "赵六", "女", "银卡", "", "3E2"},
                                  {"003", "李&lt;四"}};
// Product rows carry a 13-digit code, a price with more than two decimals, an exponent number and
// a code with a leading zero.
const QList<QStringList> kProducts{
    titles("sp"),
    {"饮料", "6901234567890", "矿泉水", "瓶", "1.23454999", "2", "3", "2.556"},
    {"1E5", "007", "可乐", "瓶", "", "3.5"}};

// Writes every row into one worksheet through libxlsxwriter. The header row is always written as
// text.
bool writeWithLibrary(const QString& path, const QList<QStringList>& rows) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "yyyy-mm-dd");
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            // Each text cell becomes one of three kinds. From the second row on, text that parses
            // as an ISO date is written as its day count from 1899-12-30 with the yyyy-mm-dd
            // format. Text that parses as a number and does not start with '0' is written as a
            // number. Any other non-empty text is written as a string. So "001" and also "0.85"
            // stay strings, and empty cells are never written.
            const QString& text = rows[r][c];
            bool number = false;
            const double d = text.toDouble(&number);
            const QDate day = QDate::fromString(text, Qt::ISODate);
            if (r > 0 && day.isValid())
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c),
                                       double(QDate(1899, 12, 30).daysTo(day)), date);
            else if (r > 0 && number && !text.startsWith(u'0'))
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), d, nullptr);
            else if (!text.isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), text.toUtf8().constData(),
                                       nullptr);
        }
    // The file is only written when the workbook is closed, so success is known only from this
    // return code.
    return workbook_close(book) == LXW_NO_ERROR;
}

// The table name is pasted into the SQL, so callers pass only the fixed names kh and sp.
int count(Database& db, const QString& table) {
    return db.scalar(QStringLiteral("select count(*) from ") + table).toInt();
}

} // namespace

class TestSheetMutations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each round mutates each of the five seed files. Every mutated file is offered to both the kh
    // and the sp import. An import either adds exactly the rows it reports or writes nothing and
    // gives a message.
    void damagedFilesFailWholeOrImportWhole() {
        QTemporaryDir dir;
        QList<QByteArray> corpus;
        // Writes one seed file, keeps its bytes in the corpus and, when SHEET_CORPUS_DIR is set,
        // copies it there under the same name.
        auto add = [&](const QString& name, auto write) {
            const QString path = dir.filePath(name);
            QVERIFY(write(path));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            corpus << f.readAll();
            // The fuzz target's seed corpus: SHEET_CORPUS_DIR=folder tst_sheet_mutations
            const QString keep = qEnvironmentVariable("SHEET_CORPUS_DIR");
            if (!keep.isEmpty())
                QFile::copy(path, QDir(keep).filePath(name));
        };
        add(QStringLiteral("members.xlsx"),
            [](const QString& p) { return writeWithLibrary(p, kMembers); });
        add(QStringLiteral("products.xlsx"),
            [](const QString& p) { return writeWithLibrary(p, kProducts); });
        add(QStringLiteral("members.xls"), [](const QString& p) { return writeXls(p, kMembers); });
        add(QStringLiteral("products.xls"),
            [](const QString& p) { return writeXls(p, kProducts); });
        // A hand-built xlsx with a two-run rich-text shared string and a built-in date number
        // format (id 14) on B2. The reader has to resolve both shared-string indices and style
        // indices.
        add(QStringLiteral("parts.xlsx"), [](const QString& p) {
            return writeXlsxParts(
                p,
                "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" "
                "t=\"s\"><v>1</v></c></row>"
                "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\" "
                "s=\"1\"><v>45293</v></c></row>",
                "<si><t>类别</t></si><si><t>编码</t></si><si><r><t>饮</t></r><r><t>料</t></r></si>",
                "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>");
        });

        TestDatabase t;
        // One generator with a fixed seed feeds every mutation, so the run repeats exactly. Adding
        // or reordering seed files shifts every file after them.
        std::mt19937 rng(20100504);
        // Every mutated file overwrites this one path before it is imported.
        const QString file = dir.filePath(QStringLiteral("mutated"));
        int tried = 0, imported = 0, refused = 0;
        for (int round = 0; round < 100; ++round)
            for (const QByteArray& original : corpus) {
                const QByteArray bytes = SheetMutator::mutate(original, rng, dir.path());
                QFile f(file);
                QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(bytes);
                f.close();
                ++tried;
                // For zip-based files, the helper inspects the mutated file's inner parts. A file
                // it reports as damaged must never import.
                const bool damagedXml =
                    bytes.startsWith("PK") && SheetMutator::xlsxPartDamaged(file);
                // Both tables try every file, so a member sheet is also fed to the product import
                // and must be refused or imported whole.
                for (const QString& table : {QStringLiteral("kh"), QStringLiteral("sp")}) {
                    const int before = count(t.db(), table);
                    const auto r = SpreadsheetImport::importFile(t.db(), table, file);
                    if (r.ok) {
                        ++imported;
                        QVERIFY2(
                            !damagedXml,
                            qPrintable(
                                QStringLiteral("round %1 imported a damaged file").arg(round)));
                        // On success the table grows by exactly the reported count, with no stray
                        // extra rows.
                        QCOMPARE(count(t.db(), table), before + r.added);
                    } else {
                        ++refused;
                        QVERIFY(!r.error.isEmpty());
                        // A refusal must come with a message and must leave the table's row count
                        // unchanged.
                        QCOMPARE(count(t.db(), table), before);
                    }
                }
            }
        qInfo("%d files, %d imports, %d refusals", tried, imported, refused);
        // Guards against a run in which every file is refused, which would check the success path
        // nowhere.
        QVERIFY(imported > 0); // the mutations leave some files sound
    }
};

QTEST_MAIN(TestSheetMutations)
#include "tst_sheet_mutations.moc"
