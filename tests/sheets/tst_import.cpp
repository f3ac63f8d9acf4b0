#include "sheets/SpreadsheetImport.h"
#include "sheets/ui/TFdr1.h"
#include "data/DM1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/XlsWriter.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <xlsxwriter.h>

namespace {

// Writes a workbook whose sheet holds the rows as text cells (numbers given as numbers when
// `numbers` is set, as a spreadsheet user would type them).
bool writeSheet(const QString& path, const QList<QStringList>& rows, const char* sheetName = "Sheet1",
                bool numbers = false) {
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            bool isNumber = false;
            const double d = rows[r][c].toDouble(&isNumber);
            if (rows[r][c].startsWith(u'0') && rows[r][c].size() > 1 && rows[r][c][1] != u'.')
                isNumber = false; // a code such as "007"
            if (numbers && r > 0 && isNumber)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), d, nullptr);
            else if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), rows[r][c].toUtf8().constData(),
                                       nullptr);
        }
    return workbook_close(book) == LXW_NO_ERROR;
}

const QStringList kSupplierTitles{"名称", "联系人", "联系方式", "传真号码", "联系地址",
                                  "邮政编码", "开户银行", "银行帐号", "备注"};

const QStringList kMemberTitles{"会员卡号", "会员姓名", "性别", "会员等级", "会员折扣", "总积分", "总消费",
                                "证件编码", "邮政编码", "出生日期", "联系方式", "联系地址", "备注",
                                "开卡日期", "可用标记"};

// "A", "B", ... "Z", "AA": the letters of a zero-based column.
QByteArray columnLetters(int column) {
    QByteArray out;
    for (++column; column > 0; column = (column - 1) / 26)
        out.prepend(char('A' + (column - 1) % 26));
    return out;
}

QByteArray inlineCell(const QByteArray& ref, const QString& text) {
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() + "</t></is></c>";
}

// Row 1 of a sheet: the template's titles of the table.
QByteArray titleRow(const QString& table) {
    QByteArray row = "<row r=\"1\">";
    const auto& columns = SpreadsheetImport::layout(table)->columns;
    for (int i = 0; i < columns.size(); ++i)
        row += inlineCell(columnLetters(i) + "1", columns[i].caption);
    return row + "</row>";
}

int columnOf(const QString& table, const QString& caption) {
    const auto& columns = SpreadsheetImport::layout(table)->columns;
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].caption == caption)
            return i;
    return -1;
}

// Styles: cell style 1 shows a built-in date (format 14), style 2 a custom one.
const QByteArray kDateStyles = "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d;@\"/></numFmts>"
                               "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
                               "<xf numFmtId=\"164\"/></cellXfs>";

int count(Database& db, const char* table) {
    return db.scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt();
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void suppliersAlreadyPresentAreSkipped() {
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("厂商.xlsx"));
        QVERIFY(writeSheet(file, {kSupplierTitles,
                                  {"甲厂", "张三", "010-1234", "", "北京", "100000", "", "", ""},
                                  {"乙厂", "李四"},
                                  {},
                                  {"甲厂", "重复的行"},
                                  {"", "没有名称"}}));
        auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("ghs"), file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.added, 2);
        QCOMPARE(r.skipped, 2);
        QCOMPARE(t.db().scalar(QStringLiteral("select lxr from ghs where mc=?"), {QStringLiteral("甲厂")}).toString(),
                 QStringLiteral("张三"));
        // The same sheet again adds nothing and still succeeds.
        r = SpreadsheetImport::importFile(t.db(), QStringLiteral("ghs"), file);
        QVERIFY(r.ok);
        QCOMPARE(r.added, 0);
        QCOMPARE(count(t.db(), "ghs"), 2);
    }

    void xlsWorkbooksImportToo() {
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("会员资料.xls"));
        const QStringList titles{"会员卡号", "会员姓名", "性别", "会员等级", "会员折扣", "总积分", "总消费",
                                 "证件编码", "邮政编码", "出生日期", "联系方式", "联系地址", "备注",
                                 "开卡日期", "可用标记"};
        QVERIFY(writeXls(file, {titles,
                                {"0", "无卡顾客", "男", "无卡顾客", "1"},
                                {"007", "王五", "男", "金卡", "0.85", "120", "1500.5", "", "", "19810205",
                                 "13800000000", "", "", "2010-05-01", "可用"},
                                {"008", "赵六", "女", "银卡", "0.9"}},
                         QStringLiteral("Sheet1"), false));
        // Card numbers typed as text keep their zeros; the walk-in card "0" is present already.
        const auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("kh"), file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.added, 2);
        QCOMPARE(r.skipped, 1);
        const auto wang = t.db().rows(QStringLiteral("select bm, zk, zxf, csrq, ztbj from kh where mc=?"),
                                      {QStringLiteral("王五")});
        QCOMPARE(wang.size(), 1);
        QCOMPARE(wang[0][1].toLongLong(), 8500);
        QCOMPARE(wang[0][2].toLongLong(), 15005000);
        QCOMPARE(wang[0][3].toString(), QStringLiteral("19810205"));
        QCOMPARE(wang[0][4].toString(), QStringLiteral("可用"));
    }

    void productsAreAppendedEveryTimeWithNumbersExact() {
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("商品.xlsx"));
        const QStringList titles{"类别", "编码", "商品名称", "单位", "采购单价", "销售单价",
                                 "库存数量", "库存单价", "库存金额", "数量提成", "金额提成",
                                 "积分基数", "商品描述", "备注", "打折标记"};
        QVERIFY(writeSheet(file,
                           {titles,
                            {"饮料", "6901234567890", "矿泉水", "瓶", "1.2", "2", "3", "2.556", "7.67",
                             "0", "0", "0.1", "", "", "打折"},
                            {"饮料", "007", "可乐", "瓶", "", "3.5"}},
                           "Sheet1", true));
        for (int round = 1; round <= 2; ++round) {
            const auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("sp"), file);
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.added, 2);
        }
        QCOMPARE(count(t.db(), "sp"), 4);
        const auto row = t.db().rows(QStringLiteral("select txm, kcjg, jj from sp where ppgg=? order by id"),
                                     {QStringLiteral("矿泉水")});
        // A bar code typed as a number keeps all its digits; money keeps four places.
        QCOMPARE(row[0][0].toString(), QStringLiteral("6901234567890"));
        QCOMPARE(row[0][1].toLongLong(), 25560);
        QCOMPARE(row[0][2].toLongLong(), 12000);
        // An empty number cell reads as 0, a code typed as text keeps its leading zeros.
        const auto cola = t.db().rows(QStringLiteral("select txm, jj from sp where ppgg=?"), {QStringLiteral("可乐")});
        QCOMPARE(cola[0][0].toString(), QStringLiteral("007"));
        QCOMPARE(cola[0][1].toLongLong(), 0);
    }

    void badInputIsRefusedAndWritesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a spreadsheet") << "text" << "不是Excel文件";
        QTest::newRow("damaged workbook") << "damaged" << "损坏";
        QTest::newRow("no sheet named Sheet1") << "othersheet" << "Sheet1";
        QTest::newRow("missing column") << "missingcolumn" << "缺少列：邮政编码";
        QTest::newRow("text in a number column") << "text-number" << "第3行“会员折扣”";
        QTest::newRow("empty sheet") << "empty" << "没有数据";
        QTest::newRow("missing file") << "missing" << "无法打开";
    }

    void badInputIsRefusedAndWritesNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("会员.xlsx"));
        const QStringList titles{"会员卡号", "会员姓名", "性别", "会员等级", "会员折扣", "总积分", "总消费",
                                 "证件编码", "邮政编码", "出生日期", "联系方式", "联系地址", "备注",
                                 "开卡日期", "可用标记"};
        const QStringList good{"001", "王五", "男", "金卡", "0.9", "0", "0", "", "", "19810205"};
        if (kind == "text") {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("会员卡号,会员姓名\n001,王五\n");
        } else if (kind == "damaged") {
            QVERIFY(writeSheet(file, {titles, good}));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 size = f.size();
            f.resize(size / 2);
        } else if (kind == "othersheet") {
            QVERIFY(writeSheet(file, {titles, good}, "会员"));
        } else if (kind == "missingcolumn") {
            QStringList fewer = titles;
            fewer.removeAll(QStringLiteral("邮政编码"));
            QVERIFY(writeSheet(file, {fewer, good}));
        } else if (kind == "text-number") {
            QStringList bad = good;
            bad[0] = QStringLiteral("002");
            bad[4] = QStringLiteral("九折");
            QVERIFY(writeSheet(file, {titles, good, bad}));
        } else if (kind == "empty") {
            QVERIFY(writeSheet(file, {titles}));
        }
        const auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("kh"), file);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        QCOMPARE(count(t.db(), "kh"), 1); // only the walk-in customer
    }

    void damagedXlsxIsRefusedAndWritesNothing_data() {
        QTest::addColumn<QByteArray>("damage"); // replaces the name cell of row 6, or a special kind
        QTest::addColumn<QString>("reason");
        QTest::newRow("bare & in row 6 of 10") << QByteArray("<c r=\"B6\" t=\"inlineStr\"><is><t>王&五</t></is></c>")
                                               << "XML有误";
        QTest::newRow("seven column letters") << QByteArray("<c r=\"AAAAAAA6\"><v>1</v></c>") << "单元格位置";
        QTest::newRow("four column letters") << QByteArray("<c r=\"AAAA6\"><v>1</v></c>") << "单元格位置";
        QTest::newRow("column beyond XFD") << QByteArray("<c r=\"XFE6\"><v>1</v></c>") << "单元格位置";
        QTest::newRow("reference to another row") << QByteArray("<c r=\"B7\"><v>1</v></c>") << "单元格位置";
        QTest::newRow("cells out of order") << QByteArray("<c r=\"A6\"><v>1</v></c>") << "顺序";
        QTest::newRow("row beyond 1048576") << QByteArray("</row><row r=\"1048577\">") << "行号";
        QTest::newRow("row number beyond int") << QByteArray("</row><row r=\"4294967302\">") << "行号";
        QTest::newRow("rows out of order") << QByteArray("</row><row r=\"3\">") << "顺序";
        QTest::newRow("shared string index not a number") << QByteArray("<c r=\"B6\" t=\"s\"><v>x</v></c>")
                                                          << "共享字符串索引";
        QTest::newRow("shared string index past the end") << QByteArray("<c r=\"B6\" t=\"s\"><v>1</v></c>")
                                                          << "共享字符串索引";
        QTest::newRow("negative shared string index") << QByteArray("<c r=\"B6\" t=\"s\"><v>-1</v></c>")
                                                      << "共享字符串索引";
        QTest::newRow("number cell holding text") << QByteArray("<c r=\"F6\"><v>abc</v></c>") << "数值";
        QTest::newRow("unknown cell type") << QByteArray("<c r=\"B6\" t=\"zz\"><v>1</v></c>") << "类型";
        QTest::newRow("document type") << QByteArray("dtd") << "XML有误";
        QTest::newRow("a changed byte (checksum)") << QByteArray("crc") << "校验和";
        QTest::newRow("65 MB of shared strings (zip bomb)") << QByteArray("bomb") << "过大";
    }

    void damagedXlsxIsRefusedAndWritesNothing() {
        QFETCH(QByteArray, damage);
        QFETCH(QString, reason);
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("会员.xlsx"));
        QByteArray sheet = titleRow(QStringLiteral("kh"));
        for (int r = 2; r <= 10; ++r) {
            const QByteArray n = QByteArray::number(r);
            sheet += "<row r=\"" + n + "\">" + inlineCell("A" + n, QStringLiteral("00%1").arg(r));
            if (r == 6 && damage.startsWith('<'))
                sheet += damage;
            else
                sheet += inlineCell("B" + n, QStringLiteral("会员%1").arg(r));
            sheet += "</row>";
        }
        QByteArray strings = "<si><t>甲</t></si>";
        if (damage == "bomb")
            strings += QByteArray(65 << 20, ' ');
        if (damage == "dtd") {
            QVERIFY(writeZip(file, {{QStringLiteral("xl/workbook.xml"),
                                     "<!DOCTYPE workbook [<!ENTITY a \"b\">]><workbook><sheets/></workbook>"}}));
        } else {
            QVERIFY(writeXlsxParts(file, sheet, strings, {}, damage == "crc"));
        }
        if (damage == "crc") {
            // Stored entries: one digit of a card number changes, the checksum stays.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            const qsizetype at = bytes.indexOf("<t>004</t>");
            QVERIFY(at > 0);
            bytes[at + 5] = '5';
            f.seek(0);
            f.write(bytes);
        }
        const auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("kh"), file);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(reason), qPrintable(r.error));
        QVERIFY(!r.error.contains(QStringLiteral("空")));
        QCOMPARE(count(t.db(), "kh"), 1); // only the walk-in customer
    }

    void farCellsReserveNoMemory() {
        // The last row and column the format has, in a file of a few hundred bytes.
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("会员.xlsx"));
        QVERIFY(writeXlsxParts(file, titleRow(QStringLiteral("kh")) + "<row r=\"1048576\">" +
                                         inlineCell("A1048576", QStringLiteral("900")) +
                                         inlineCell("XFD1048576", QStringLiteral("x")) + "</row>"));
        const auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("kh"), file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.added, 1);
    }

    void cellsBecomeTheTextOfTheirField_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("cell"); // .xlsx: the <c> element, REF for its place; .xls: the text
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        const QString text = QStringLiteral("<c r=\"REF\" t=\"inlineStr\"><is><t>%1</t></is></c>");
        const QString number = QStringLiteral("<c r=\"REF\"><v>%1</v></c>");
        QTest::newRow("text 1E5 in 类别 stays") << "xlsx" << "sp" << "类别" << text.arg("1E5") << "lb" << "1E5";
        QTest::newRow("text 3E400 in 商品名称 stays") << "xlsx" << "sp" << "商品名称" << text.arg("3E400") << "ppgg" << "3E400";
        QTest::newRow("number 1.5E3 in 采购单价") << "xlsx" << "sp" << "采购单价" << number.arg("1.5E3") << "jj" << "15000000";
        QTest::newRow("text 2.5E-1 in 销售单价") << "xlsx" << "sp" << "销售单价" << text.arg("2.5E-1") << "xj" << "2500";
        QTest::newRow("bar code as a number in exponent form") << "xlsx" << "sp" << "编码" << number.arg("6.9012345678900E+12")
                                                               << "txm" << "6901234567890";
        QTest::newRow("date cell in 开卡日期") << "xlsx" << "kh" << "开卡日期" << "<c r=\"REF\" s=\"1\"><v>45293</v></c>"
                                            << "kkrq" << "2024-01-02";
        QTest::newRow("date cell in 出生日期") << "xlsx" << "kh" << "出生日期" << "<c r=\"REF\" s=\"1\"><v>29622</v></c>"
                                            << "csrq" << "19810205";
        QTest::newRow("custom date format") << "xlsx" << "kh" << "开卡日期" << "<c r=\"REF\" s=\"2\"><v>45293.5</v></c>"
                                            << "kkrq" << "2024-01-02";
        QTest::newRow("ISO date cell in 出生日期") << "xlsx" << "kh" << "出生日期"
                                                << "<c r=\"REF\" t=\"d\"><v>1981-02-05T00:00:00</v></c>" << "csrq" << "19810205";
        QTest::newRow("number without date style") << "xlsx" << "kh" << "出生日期" << number.arg("19810205") << "csrq" << "19810205";
        QTest::newRow("empty 会员折扣 is no discount") << "xlsx" << "kh" << "会员折扣" << "" << "zk" << "10000";
        QTest::newRow("xlsx 1.23454999 rounds once") << "xlsx" << "sp" << "采购单价" << number.arg("1.23454999") << "jj" << "12345";
        QTest::newRow("xls 1.23454999 rounds once") << "xls" << "sp" << "采购单价" << "1.23454999" << "jj" << "12345";
        QTest::newRow("xls date cell in 出生日期") << "xls" << "kh" << "出生日期" << "1981-02-05" << "csrq" << "19810205";
        QTest::newRow("xls date cell in 开卡日期") << "xls" << "kh" << "开卡日期" << "2024-01-02" << "kkrq" << "2024-01-02";
        QTest::newRow("xls empty 会员折扣 is no discount") << "xls" << "kh" << "会员折扣" << "" << "zk" << "10000";
    }

    void cellsBecomeTheTextOfTheirField() {
        QFETCH(QString, format);
        QFETCH(QString, table);
        QFETCH(QString, caption);
        QFETCH(QString, cell);
        QFETCH(QString, field);
        QFETCH(QString, stored);
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("表.") + format);
        const int at = columnOf(table, caption);
        QVERIFY(at >= 0);
        const bool member = table == QLatin1String("kh");
        if (format == QLatin1String("xlsx")) {
            QByteArray row = "<row r=\"2\">";
            if (member)
                row += inlineCell("A2", QStringLiteral("900"));
            if (!cell.isEmpty())
                row += cell.replace(QStringLiteral("REF"), QString::fromLatin1(columnLetters(at) + "2")).toUtf8();
            QVERIFY(writeXlsxParts(file, titleRow(table) + row + "</row>", {}, kDateStyles));
        } else {
            QStringList titles, values;
            for (const auto& c : SpreadsheetImport::layout(table)->columns)
                titles << c.caption;
            values = QStringList(titles.size(), QString());
            if (member)
                values[0] = QStringLiteral("900");
            values[at] = cell;
            QVERIFY(writeXls(file, {titles, values}));
        }
        const auto r = SpreadsheetImport::importFile(t.db(), table, file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.added, 1);
        QCOMPARE(t.db().scalar(QStringLiteral("select %1 from %2 order by id desc limit 1").arg(field, table)).toString(),
                 stored);
    }

    void dialogImportsAndShowsTheTableAgain() {
        TestDatabase t;
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("厂商.xlsx"));
        QVERIFY(writeSheet(file, {kSupplierTitles, {"甲厂"}, {"乙厂"}}));
        t.dm().AQghs1->open();

        TFdr1 dialog(t.dm(), QStringLiteral("导入厂商资料"), QStringLiteral("ghs"),
                     dir.filePath(QStringLiteral("厂商资料.xlsx")));
        auto* source = dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"));
        auto* import = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        QVERIFY(source && import);
        QVERIFY(source->text().isEmpty());

        import->click();
        QCOMPARE(messages.lastText(), QStringLiteral("导入源文件不可为空！"));
        QCOMPARE(messages.boxes.last().icon, Messages::Icon::Information);

        // Enter in the empty source box asks for the file.
        messages.files.enqueue(file);
        source->setFocus();
        QTest::keyClick(source, Qt::Key_Return);
        QCOMPARE(messages.fileDialogs.size(), 1);
        QCOMPARE(messages.fileDialogs[0].caption, QStringLiteral("选择正确的源文件"));
        QVERIFY(!source->text().isEmpty());

        import->click();
        QCOMPARE(messages.lastText(), QStringLiteral("批量导入成功!"));
        QVERIFY(dialog.imported());
        QCOMPARE(t.dm().AQghs1->sql().lines(), QStringList{QStringLiteral("select * from ghs")});
        QVERIFY(t.dm().AQghs1->isOpen());
        QCOMPARE(t.dm().AQghs1->count(), 2);

        // A failure keeps the dialog open, still shows the table and says why.
        TFdr1 again(t.dm(), QStringLiteral("导入厂商资料"), QStringLiteral("ghs"), QString());
        again.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(dir.filePath(QStringLiteral("nofile.xls")));
        again.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QVERIFY(messages.lastText().startsWith(QStringLiteral("批量导入失败!")));
        QCOMPARE(messages.boxes.last().icon, Messages::Icon::Warning);
        QCOMPARE(messages.boxes.last().caption, QStringLiteral("警告"));
        QVERIFY(!again.imported());
        QVERIFY(t.dm().AQghs1->isOpen());
    }

    void templatesCarryTheColumnTitles() {
        QTemporaryDir dir;
        for (const QString& table : {QStringLiteral("sp"), QStringLiteral("ghs"), QStringLiteral("kh"), QStringLiteral("zp")}) {
            const QString path = dir.filePath(table + QStringLiteral(".xlsx"));
            QVERIFY(SpreadsheetImport::writeTemplate(table, path));
            QList<QStringList> rows;
            QString why;
            QVERIFY2(SpreadsheetImport::readSheet(path, &rows, &why), qPrintable(why));
            QStringList expected;
            for (const auto& c : SpreadsheetImport::layout(table)->columns)
                expected << c.caption;
            QCOMPARE(rows.value(0), expected);
        }
        QCOMPARE(SpreadsheetImport::templateFileName(QStringLiteral("sp")), QStringLiteral("数据导入模版/商品资料.xlsx"));
    }
};

QTEST_MAIN(TestImport)
#include "tst_import.moc"
