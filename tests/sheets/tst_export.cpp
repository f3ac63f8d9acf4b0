/*
 * Tests the export of a grid to a spreadsheet. A TestDatabase supplies the tables, a DatasetView
 * shows a dataset with chosen columns and sort, and GridExport::exportGrid writes that view to an
 * .xlsx file and hands the path to an opener. OpenerSpy replaces the opener with a recorder, and
 * MessageRecorder catches the message boxes. readBack reopens the written file with XlsxReader so
 * each test can compare cell texts row by row. The cases cover column order and formats, a long
 * list, an opener that fails and a folder that cannot be written.
 */
#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "sheets/SpreadsheetExport.h"
#include "sheets/XlsxReader.h"
#include "sheets/ui/GridExport.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// Removes every kh row, including any the test database starts with, so the exported rows are
// exactly those a test adds.
void clearMembers(Database& db) { db.exec(QStringLiteral("delete from kh")); }

// Each member gets ztbj 可用, which is why that column reads 可用 on every exported row.
void addMember(Database& db, const QString& card, const QString& name, const QString& points) {
    insertRow(db, QStringLiteral("kh"),
              {{QStringLiteral("bm"), card},
               {QStringLiteral("mc"), name},
               {QStringLiteral("zjf"), QVariant::fromValue(m(points))},
               {QStringLiteral("ztbj"), QStringLiteral("可用")}});
}

// Captures the file the export opens instead of starting a desktop program.
struct OpenerSpy {
    QStringList opened;
    bool succeeds = true;
    // The opener keeps a pointer to this spy, so a spy must live until the last export it watches
    // and must not be copied.
    OpenerSpy() {
        GridExport::setOpener([this](const QString& path) {
            opened << path;
            return succeeds;
        });
    }
    // Clears the opener so that a later export does not call into a destroyed spy.
    ~OpenerSpy() { GridExport::setOpener({}); }
};

// Reads the first sheet back as text; an open failure is only logged, and rows(0) is still
// returned.
QList<QStringList> readBack(const QString& path) {
    XlsxReader book;
    QString why;
    if (!book.open(path, &why))
        qWarning() << why;
    return book.rows(0);
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void gridAsShownIsWrittenAsText() {
        TestDatabase t;
        MessageRecorder rec;
        OpenerSpy opener;
        clearMembers(t.db());
        addMember(t.db(), QStringLiteral("007"), QStringLiteral(" 乙 "), QStringLiteral("12.5"));
        addMember(t.db(), QStringLiteral("0100"), QStringLiteral("甲"), QStringLiteral("3"));
        addMember(t.db(), QStringLiteral("02"), QStringLiteral("丙"), QStringLiteral("-1"));
        Dataset& ds = *t.dm().AQkh1;
        ds.open(SqlText(QStringLiteral("SELECT * FROM kh")).add(QStringLiteral("order by id")));
        DatasetView grid;
        grid.setDataset(&ds);
        // The third value, false, hides mc; the export must still keep it as an empty column in
        // its place.
        grid.setColumns({{QStringLiteral("bm")},
                         {QStringLiteral("mc"), QString(), false},
                         {QStringLiteral("zjf")},
                         {QStringLiteral("ztbj")}});
        grid.clickTitle(ds.fieldIndex(QStringLiteral("bm")));
        // Two clicks on the bm title sort it descending as text: "02" before "0100" before "007",
        // since their second characters compare 2 > 1 > 0.
        grid.clickTitle(ds.fieldIndex(QStringLiteral("bm"))); // descending

        const QString path = GridExport::exportGrid(nullptr, grid, QStringLiteral("会员资料"));
        QVERIFY(!path.isEmpty());
        // On success the opener is asked exactly once, with the written path, and no message box
        // appears.
        QCOMPARE(opener.opened, QStringList{path});
        QVERIFY(rec.boxes.isEmpty());
        QCOMPARE(QFileInfo(path).dir().dirName(), QStringLiteral("导出数据"));
        QVERIFY(
            QFileInfo(path).absolutePath().startsWith(QFileInfo(t.folder()).absoluteFilePath()));

        const QList<QStringList> rows = readBack(path);
        QCOMPARE(rows.size(), 4);
        // The hidden column keeps its place and stays empty; texts keep their leading zeros,
        // numbers their grid form; rows in the grid's order.
        QCOMPARE(rows[0], (QStringList{"会员卡号", "", "总积分", "可用标记"}));
        QCOMPARE(rows[1], (QStringList{"02", "", "-1.00", "可用"}));
        QCOMPARE(rows[2], (QStringList{"0100", "", "3.00", "可用"}));
        QCOMPARE(rows[3], (QStringList{"007", "", "12.50", "可用"}));
        // Every column is formatted as text (built-in format 49, "@").
        XlsxReader book;
        QVERIFY(book.open(path));
        QVERIFY(book.entry(QStringLiteral("xl/styles.xml")).contains("numFmtId=\"49\""));
        // ... and every cell is a text cell.
        const QString sheet =
            QString::fromUtf8(book.entry(QStringLiteral("xl/worksheets/sheet1.xml")));
        // Four rows times three visible columns gives 12 cells; the hidden column writes none, and
        // its header and cells read back as empty texts.
        QCOMPARE(sheet.count(QRegularExpression(QStringLiteral("<c "))), 12);
        QCOMPARE(sheet.count(QRegularExpression(QStringLiteral("<c [^>]*t=\"(s|inlineStr)\""))),
                 12);
        // After the export the current row is the last one.
        QCOMPARE(ds.currentRow(), 2);
    }

    void longListIsWrittenCompletely() {
        TestDatabase t;
        MessageRecorder rec;
        OpenerSpy opener;
        clearMembers(t.db());
        {
            Transaction tx(t.db());
            // Card numbers are padded to five digits, so i = 5999 gives "05999", the last row read
            // back.
            for (int i = 0; i < 6000; ++i)
                addMember(t.db(), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                          QStringLiteral("会员%1").arg(i), QStringLiteral("1"));
            tx.commit();
        }
        Dataset& ds = *t.dm().AQkh1;
        ds.open(SqlText(QStringLiteral("SELECT * FROM kh")).add(QStringLiteral("order by id")));
        DatasetView grid;
        grid.setDataset(&ds);
        grid.setColumns({{QStringLiteral("bm")}, {QStringLiteral("mc")}});
        const QString path = GridExport::exportGrid(nullptr, grid, QStringLiteral("会员资料"));
        QVERIFY(!path.isEmpty());
        const QList<QStringList> rows = readBack(path);
        // 6001 rows: the title row plus all 6000 members.
        QCOMPARE(rows.size(), 6001);
        QCOMPARE(rows[6000], (QStringList{"05999", "会员5999"}));
    }

    void noProgramToOpenItSaysWhereItIs() {
        TestDatabase t;
        MessageRecorder rec;
        OpenerSpy opener;
        // The opener reports failure, so the export must tell the user where the file was written.
        opener.succeeds = false;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        DatasetView grid;
        grid.setDataset(&ds);
        const QString path = GridExport::exportGrid(nullptr, grid, QStringLiteral("厂商资料"));
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes[0].caption, QStringLiteral("提示"));
        // The box shows the path with the platform's own separators.
        QVERIFY(rec.boxes[0].text.contains(QDir::toNativeSeparators(path)));
        // An empty list still gives the header row.
        QCOMPARE(readBack(path).value(0).value(0), QStringLiteral("名称"));
    }

    void failureToWriteIsReported() {
        TestDatabase t;
        MessageRecorder rec;
        OpenerSpy opener;
        Dataset& ds = *t.dm().AQghs1;
        ds.open();
        DatasetView grid;
        grid.setDataset(&ds);
        // The export folder's place is taken by a file of that name: the file cannot be made.
        QFile blocker(QDir(t.folder()).filePath(QStringLiteral("导出数据")));
        // An empty file now stands where the export folder would be created.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString folder = GridExport::exportFolder(t.folder());
        QVERIFY(!folder.startsWith(t.folder())); // falls back to the temporary folder
        // Writing a path inside a plain file throws DbError from the writer itself.
        QVERIFY_THROWS_EXCEPTION(
            DbError, SpreadsheetExport::write(QDir(blocker.fileName()).filePath("x.xlsx"),
                                              SpreadsheetExport::Sheet({})));
        // Given an explicit path under the blocking file, exportGrid must catch that error. It
        // returns an empty path, shows 数据导出失败！ under 提示 and never calls the opener.
        const QString path = GridExport::exportGrid(nullptr, grid, QStringLiteral("厂商资料"),
                                                    QDir(blocker.fileName()).filePath("x"));
        QVERIFY(path.isEmpty());
        QCOMPARE(rec.texts(), QStringList{"数据导出失败！"});
        QCOMPARE(rec.boxes[0].caption, QStringLiteral("提示"));
        QVERIFY(opener.opened.isEmpty());
    }
};

// Builds the test's main function; the moc include below is needed because TestExport is a
// Q_OBJECT declared in this .cpp.
QTEST_MAIN(TestExport)
#include "tst_export.moc"
