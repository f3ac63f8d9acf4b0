/*
 * Tests spreadsheet import into the shop tables. Workbooks are built in a temporary folder with
 * libxlsxwriter (writeSheet) or with writeXls, writeXlsxParts and writeZip, or are loaded from
 * fixtures saved by LibreOffice Calc. They then go to SpreadsheetImport::importFile, readChecked
 * or the TFdr1 dialog. Sheet XML for the .xlsx cases comes from the import layout: titleRow writes
 * the layout's captions in row 1, columnOf finds a caption's index and columnLetters turns it into
 * a cell reference. After each import the tests query the TestDatabase directly. They check the
 * added and skipped counts, the stored field texts and, for refused input, that the table is
 * unchanged.
 */
#include "data/DM1.h"
#include "sheets/SpreadsheetImport.h"
#include "sheets/XlsReader.h"
#include "sheets/XlsxReader.h"
#include "sheets/ui/TFdr1.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"
#include "support/XlsWriter.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <xlsxwriter.h>

namespace {

// Writes a workbook whose sheet holds the rows as text cells (numbers given as numbers when
// `numbers` is set, as a spreadsheet user would type them).
bool writeSheet(const QString& path, const QList<QStringList>& rows,
                const char* sheetName = "Sheet1", bool numbers = false) {
    // The path is passed in the file-system encoding; a null book means libxlsxwriter could not
    // start a workbook, and the helper fails.
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName);
    // Rows and columns map one to one onto zero-based sheet positions, so rows[0] becomes title
    // row 1.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            bool isNumber = false;
            const double d = rows[r][c].toDouble(&isNumber);
            // A value starting with 0 stays text unless it is the single digit 0 or a decimal such
            // as 0.9. "007" and "0100" are written as strings and keep their zeros.
            if (rows[r][c].startsWith(u'0') && rows[r][c].size() > 1 && rows[r][c][1] != u'.')
                isNumber = false; // a code such as "007"
            // A numeric value becomes a number cell only when numbers is set, and never in row 0.
            // "6901234567890" then becomes a number, while an empty value writes no cell at all.
            if (numbers && r > 0 && isNumber)
                worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), d, nullptr);
            else if (!rows[r][c].isEmpty())
                worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c),
                                       rows[r][c].toUtf8().constData(), nullptr);
        }
    // libxlsxwriter writes the file in workbook_close, so its result is the helper's result.
    return workbook_close(book) == LXW_NO_ERROR;
}

// The nine captions of a ghs sheet, in the order the supplier tests write them as row 1.
const QStringList kSupplierTitles{"名称",     "联系人",   "联系方式", "传真号码", "联系地址",
                                  "邮政编码", "开户银行", "银行帐号", "备注"};

const QStringList kMemberTitles{"会员卡号", "会员姓名", "性别",     "会员等级", "会员折扣",
                                "总积分",   "总消费",   "证件编码", "邮政编码", "出生日期",
                                "联系方式", "联系地址", "备注",     "开卡日期", "可用标记"};

// "A", "B", ... "Z", "AA": the letters of a zero-based column.
QByteArray columnLetters(int column) {
    QByteArray out;
    // Bijective base 26. The column is made one-based; each step takes (n - 1) % 26 as the next
    // letter from the right and (n - 1) / 26 as what remains. Column 26 gives 27: A, then 1: A, so
    // "AA". Column 16383 gives D, F, X: "XFD".
    for (++column; column > 0; column = (column - 1) / 26)
        out.prepend(char('A' + (column - 1) % 26));
    return out;
}

QByteArray inlineCell(const QByteArray& ref, const QString& text) {
    // toHtmlEscaped escapes &, <, > and quotes so that any text makes valid XML; a raw & has to be
    // spliced in by hand, as the damage cases do.
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text.toHtmlEscaped().toUtf8() +
           "</t></is></c>";
}

// Row 1 of a sheet: the template's titles of the table.
QByteArray titleRow(const QString& table) {
    QByteArray row = "<row r=\"1\">";
    // The captions come from the import layout itself, so a title row matches what importFile
    // expects for that table; layout must know the table.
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
    // Returns -1 when no column of the table has that caption; cellsBecomeTheTextOfTheirField
    // checks for it.
    return -1;
}

// Styles: cell style 1 shows a built-in date (format 14), style 2 a custom one.
const QByteArray kDateStyles =
    "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"yyyy/m/d;@\"/></numFmts>"
    "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>"
    "<xf numFmtId=\"164\"/></cellXfs>";

// An .xls file from this test's writer, damaged by the fuzz target so that a string length makes
// the .xls library read past a buffer of its own (qCompress'ed, base64).
const char kStringOverrunXls[] =
    "AAAcAHja7VlnUJNtmw0oRTpKCb33IKE3KaFJLwJSBERCgNAJXYqUgIBS3tAEAamC0iRolF4UQhNC7x0s9A5SF333m2/"
    "9dv/t"
    "7M7srGfmeu7nOfc8f845c133zI3ro57Lq2KcB/wLFAFXAOcX1wCE/4HDuyzSf3xQAS73Ly5+vv5jJbusiz/"
    "4P4VrxJdGEhIA"
    "6sh7iH56+NNvFQA+4M1VUQAtoOOno4+S8P62nAAAQcAfuP5vbMwBaH597l/8Hss//P8Mjwf4r3iK/8RvAi6z8Qf/r/"
    "EnA3/w"
    "JwN/8N/IgFmGnQttYXm58lp7zEUnhd4gQzD5FxflPmnBJX/"
    "NIERMlqqv81+0ViBUcbEgQrBjEvxE9oFM3wJbh1bO5zqyblmG"
    "GKyiyB6+18jhiln1iHw2LtSza1Sq6NlEE3hnZWGFy1DnytWfA4z4sjgAJ953bFcuJ5kSAQAAvGQCXEX8PRAu3k4wmI+"
    "3yK9F"
    "9GaAm2t8yiRikp0qevOEhuxwuB8tnFima9fmNfGys/"
    "BxEKic4oaWU9jY90l6bizByncTs2bs+dr5E82KmVo6lrDt6AOXNXlW"
    "DdzXt07HzvGPgmdDrew+"
    "EXwnHRhgHTmi9wxODdVMSGnYYlRmF8DtSlZEAe9WdO8yyrWyyCmLaGlZ3EZmobuWr1y58xRivUqY"
    "I+0vP7AXcMe86qI/Fza+lNR/+i7SRpeTzJLT/rjenTBhsNCJ23ifnXCZ8f5JKZaqDi6Wc1odzjXarpl0Ju3EQW/"
    "YcSx6J2pd"
    "IMRoy+ZmoODQmZCfPO/+J0M8nkC3NnGFjdxXzhzq+btwBmpuPaACp1Tcbjh/5WnqVDJvjWVDWreYJk+oZsMnhY7BnRt1/"
    "Rke"
    "6Phe/"
    "GSYHKmeX2l1RidG7omuX3F1Taef3L1nazaOOskhAxau6D6N9TTR+2ROsru2yt2ZlYRv6wMl5ti8rcZbvJkiu93I9gy7"
    "657bIoQPTtmz1HfbxDAkE8D5tIYMPOFHHnxus0Zd1TIY1ynC9Jsd1p7fndf0g7L5M+"
    "9XKNRbBQU4o47LulQVfEvPmK5YxjrO"
    "K8XN6PNF69svf3dumlYWDGAvc36YYMlf9OwrCGw3eF8ugYCl3QjZn0MCqTu0EL4vaOvMO8gvQLt5Yx+YNdu4J/"
    "17PiKBzjya"
    "l/ngvYwz5T/zYefh4fIrFkbd+h/BVPW7tCMzcFZnLkvJV590TFTC1OB9vDMSd1nk0SwD5wqrJgKei2/FF6f7ex/"
    "WyEnFheT5"
    "DnxjRmmRkfnCkUMnzIpSiaPSzVlfLT1hEl88VYhKF5zHmYKOJL40O9nUMTtvTqrT1KDbo+ti4UaDOjDXjwpGdYlWLn+"
    "RmnEd"
    "a6jDmR2NPhZFV39sPcd+NEkFbc+kWEdOvNADCW7Ag8y6RyBVZYWt67JUi24nrUyWJyVhAhunkUms6hTG+S+"
    "xShHrE5P6r5Ud"
    "tsnyF67vfBYLp91MmcU5F8hnC2W/"
    "hNPJqY7etdsMjcaHYbOHWvdkC41r1+D2nWTmSnPZNI28HE++0q9fW248kO2pBlF86Rc5"
    "nA+Fwh4SH7J6qlzQrGQe8LnSo8Ksn9h7ArHaFdraN7pwz/QdO5nNhwV8b0+UhkoFg4lVoagFpt9Fr980V9K/"
    "FP3Zpeg0f4vu"
    "7fQAAbM39kHA3R29fyofgurTbwUzYzcV2wbqfDwNoRgv8Pa1PTy6kjdIX29hDQ/"
    "EA1uVaAaqW8CYFlu7Iyg7I+RjNy6hIYoL"
    "AV5dqHph0NgU+kgvde2dBaoiSZWMtJQ9GxWO9OztYvqQG7FbPXjGxU79erHeBg2+00LOyV66LoA0FIizy4/"
    "gLDoQRXKbqb3U"
    "v5MW72l/"
    "E4Qdgvv4kCSNUQzsFsZQSeqAubqJcEPkZIVZpu0mBBkSSV1jH0AFySxJ4S+pVI1L6OqFLdZNw02M59LWvpnxfTNb"
    "SHlX2lP5xoELqE8w6lTZxOTFWLvhoDhRu/"
    "x4zvJ9maS+n+t8tVH6++K8VZ66C0ReEJuiQvv0psSGZGC5wMEUL8oanPXGMnWf"
    "rj9siX4+571FrPvczvgTXP7Gbt3NzbrnVUnEL7D1u+xTs/e2LbINvkZszS5qplFGMc7Yn/1wFACGCK8T/a6/"
    "0tgmR9VlQzRm"
    "AgBu/K2/jxPMDfb381c/XLfQSxzUADbuCmk0Ri5+ohintXjbyYtrbXWWNvTKGrsR1DEG/"
    "azr11keAS3SNoUP6xTNPCyZ4Awf"
    "Ij2TnLzzzmRBZG//NmrbAW3/oJQOQhHreFo/"
    "yxaKrUHsQ3pwHNSonUI32XRnOs7YviuZSLfV3txHVTCOV57XbdtvDGBeqlma"
    "vb9p1fJckFMUopzToTeF4Swa0JtMU3SFBsYWc4cHcd20K7MVUJGnOiIea++pGHXWk2+"
    "XqDKMgM49DJLIV4REPi16JwmdgW6l"
    "8me4HekyH9WoZXNiCaF8J38Zj8PwWexGMMr6zYmES+Foqo93WuIxpt1KaQ2+bTk3RN9F3C1Y/foCVcFN3L6fpY/"
    "8KJs36C99"
    "c7PnxyjpefcHm8rRdVnvUFnAiaL5CujBdGj3954A59wFRIb/+y/"
    "DU4I2i7PmrR4+ciweBREeoK2N642mLrWT+yQz1nMNsDP5"
    "yWn36ohDuqMv1xsfBRZ8v7sty28nwSCSVx3QyyX++KlMnTvyPWAmk6cZH+"
    "YyborjczataDtSpA8BLLW0xfFq6hmLtSrO1cqw"
    "ksSJ4wUk267rVy13F5Xr0qEaL9v6PbZioKAdXuD+Kdas70X+ZTErBfudbqUv3k5MYDt3Za9PSDbkC/5xRv/"
    "o0YnA8ep3fxG2"
    "R7B2HZaLE4MXZwer6Q65A+EijaE72Go+kcYfp31srExzk/iUvkdh7Wr595aI13eBruLE7KpeUnEQJDwK/"
    "3aYBCBI8DXAQ09U"
    "fF6ucKW+Dp8x7FqAG6IpfxXCzRvHGCad/wF/"
    "ajnL9wM405sruei5uJZKtadov9cJkC3T3t8AiZHW4kh+FQuT5qSVPASqMT3m"
    "5iCBHR49o7oyrqAtFDpd1DiHSqSpvW1EZFygQ+"
    "hT0qM2CifzysikQRqaBVcH0fvKiFfNcjw25aa56sCbhjSdCiA3oEmIZ1x8"
    "9r3jubk6Lw/ly9ZKGSvBGB9N4O2GME14fo3wS1pfD9tvau1vNtFwK3USdSzvkl5PTcLU/"
    "KI7cnGoRFyPk+XkL2bVOLu32FSj"
    "azblSa7kXs2dXZ6zRWrZ5WWbOLAYn6afI2dXhfX3JlE9fZf2pyrS57injltuARIZ2gv2pDZRQURMmxQ53EFXEWeqs2c4/"
    "1ls"
    "Y93rtNF1zBNCl1Vvr14RG1nuRH4okXNXh17Ge4dr2kQhYz30sv3BvAZcH0Btpp55zT8kr1uFqJj6UM3TfJKpQRqmlanG3r"
    "k5"
    "z21bvpTNxicAfLEZWC3Onls1sQypmsb1RXtL/"
    "RBMqc3VaLe1fhDf7cHXIxDmou19q1pi0wSO+aJXQoisjmwaLKPP54CCuSBf"
    "DiNaQKCvrJwM82Epooin0TLxktMjDxtGJeBM8e+"
    "TMfpJPl4bJF4zsmqvMDQ8QTXMFnes87hwXaVBdDteExgNsFYLLAtfKUOS"
    "vae10O3Ha4nld23BA7belnLvUgnN1ApVXrOACiIEmySDfFGgvcog9y+Pd0WbcfEjg/"
    "n9iHNV4bXkPJ4C6u3huOw2dD2WLy4m"
    "kl9GRVWK+gS45/"
    "dkjaQE6agRgqEyzHPPCBjuEimdWxLKRMuBdbisDgrT6E7wc+73+XaYZT48IJmexaW0y2YuNDS9tM8ghbpw"
    "dVCagAmJn6KZ3e5ZlcSo0mtzrRwSkFHUgHCkEAt7QY60Bo9eH57HTxpNt/gzrYCvQhg5IXmDrzSp0MXa8vc/"
    "9rxa7RtlKED3"
    "9QynwrfluR8jydErbg4H9/"
    "gzfZMHqGU37HGuxr7kH88vAna8zHQVixOJSCEbFg7UZi7HEwW2i+smMosFGHfMh43ysxK9+a1w"
    "tIjTlMmRq+gsxZGiGttnPu2rsQFVpmmzwd7Ecu8lFsXuXmwA3xFDXNTr+"
    "7yPhrKmzefXBtsaaqoVIisbBq3dRNJLylnsd4YH"
    "2AyCA9jsN5sh8NYU0AyvQliBg/"
    "9BOt5WFX3hPfpzvN87PGM9Y2fi5YSFXgEAyP99wvoEusJ+jdaiZCOXKTAZdvZQ4Ons5BRL"
    "WRmXFhsJUZQb2cOohmM7Hsc3y7ZCWNiLUEQWrz/4m+oL0AXPGfc9vx8+XnezONQWq1CTJ/E0YfGjhHXajSwH/"
    "rOFMYWGQqvU"
    "grIqKQb76WIDTvP7V5UjrgGFAjlXmujVXfXnTOoPFdiDLNmyOGeiK2JCAEVQbQRmzE2KMsqYEGaNYRWIa6fUnPoEGoKdCv"
    "V2"
    "odGp6tZSM8fsMdtJEeaQZfbbt4RcElq4q0x7x0S767h1WT579eZSaoEQUfDYLPsya8axzstfK2PY53Kk7TCU0L7lv0S4oC"
    "8/"
    "UObX5bavb6yatr71nC6gzBS5OP5m8VqHVNhLBTwtUL50wikbWw9VZRoONJHimBV3iKwiNz/J5N0rbnhw3zI8clL+YX/"
    "qklHx"
    "YNPzKZyrg+4M97mkcLVSPG36QVpTbrGK9J46LXwm9TQ1J8WaekEGqEN4MQgW34et++"
    "6g5Ha6G161kpGXM4JY6Bx5zE74nMQ/"
    "YHlW3ssGZRbcPbmdOXTwYMX2jHVf6Xfn7LPcc3kunTO8PBtRXzL2HlBDhIentwjUAwH76V42qtv58kiqfnhGUtAgrDRhiF"
    "xX"
    "vod2zjVMT1tDSmiplROhLLGP7o/rZ11FCzpxTcs7bpAJphONazTZZuNeq1ig8olpBq1KrKMUM01PYzi/"
    "vlp4O0wiOBSp2n1c"
    "YR8Ndpv/7HxlhNTTCCBw+9kr3EyQKtjPlRJVyy1jQvV+Qnvl4/DGm7y15xuAr/"
    "Da5uu3loeMbwGg4jf6qTvHn0ooYVjwsh44"
    "QSJ2KBy1ovtsKO/WPicoQMyntB4SulsaLKwpyogy1VXo1Nq9jT5lOLdsakwsaFchL7ULW0GJt4IMK92sF7p1zK10su8/"
    "pvUg"
    "2CpW/"
    "CY9kxCp69tcQBWm62XQ5bh9OlBmmF38g7N3xzOzjP2QIJBfSrW79FjckPX56fMAfN2aSiXI2b+cd2xqiwf9LzWluvLr"
    "7uKfmj7w9Pxb0hb91Z+SBqsvKfje4dgzkdUoCTPfUiuiM2dyHDCXwSwz5KdVYrWGk/"
    "CF0LXi3r4hYpgPE++kVtnztyvs20CO"
    "DDLrQosYnqCJqewLKAMKkYqegXQehK1p58Sa7uFxMjSDeGRAFqo0dFkF7rmmMjrQdN53ieX5Ju3Ch75uElMBZzMRXIp9uz"
    "oU"
    "8vhmEF/WdmU/TSufvVFc12oO5Qvpk6Sdwg8ULYzl/"
    "GeFpx4+e99cutz9GcvmBvM0IS64zX6czZcIA52qka5WMYJuS4urLU2M"
    "C6wmTdWpYtRF35z6w3nZxCXY4C7eaQ2CSNZi++"
    "w4DVk7osk84FtyTaPGo6NockDeHNQ7yXjT5DmpBVk0t3588FWtYxovaAe+"
    "4ogQ7Xf6BTvtW+A31xZrvwqFbrEYHKc17Ln9uT/5v45/A9ITUws=";

// The table name is appended to the query as it stands, so it must be one of the test's own table
// names.
int count(Database& db, const char* table) {
    return db.scalar(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt();
}

} // namespace

class TestImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A supplier whose name is already present is not imported again, and its stored row is left
    // unchanged.
    void suppliersAlreadyPresentAreSkipped() {
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("厂商.xlsx"));
        // Four rows follow the titles: two new suppliers, then an empty row, a repeat of 甲厂 and a
        // row without a name. Two of those last three count as skipped.
        QVERIFY(writeSheet(file, {kSupplierTitles,
                                  {"甲厂", "张三", "010-1234", "", "北京", "100000", "", "", ""},
                                  {"乙厂", "李四"},
                                  {},
                                  {"甲厂", "重复的行"},
                                  {"", "没有名称"}}));
        // importFile reads the whole sheet against the ghs layout and reports ok, error, added and
        // skipped.
        auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("ghs"), file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.added, 2);
        QCOMPARE(r.skipped, 2);
        // The first 甲厂 row wins: its contact 张三 is kept, not the repeat's 重复的行, which sits in the
        // 联系人 column.
        QCOMPARE(
            t.db()
                .scalar(QStringLiteral("select lxr from ghs where mc=?"), {QStringLiteral("甲厂")})
                .toString(),
            QStringLiteral("张三"));
        // The same sheet again adds nothing and still succeeds.
        r = SpreadsheetImport::importFile(t.db(), QStringLiteral("ghs"), file);
        QVERIFY(r.ok);
        QCOMPARE(r.added, 0);
        QCOMPARE(count(t.db(), "ghs"), 2);
    }

    // An .xls workbook written with writeXls goes through the same importFile as .xlsx.
    void xlsWorkbooksImportToo() {
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("会员资料.xls"));
        const QStringList titles{"会员卡号", "会员姓名", "性别",     "会员等级", "会员折扣",
                                 "总积分",   "总消费",   "证件编码", "邮政编码", "出生日期",
                                 "联系方式", "联系地址", "备注",     "开卡日期", "可用标记"};
        // Data row 1 is card 0, which the test database already holds.
        QVERIFY(writeXls(file,
                         {titles,
                          {"0", "无卡顾客", "男", "无卡顾客", "1"},
                          {"007", "王五", "男", "金卡", "0.85", "120", "1500.5", "", "", "19810205",
                           "13800000000", "", "", "2010-05-01", "可用"},
                          {"008", "赵六", "女", "银卡", "0.9"}},
                         QStringLiteral("Sheet1"), false));
        // Card numbers typed as text keep their zeros; the walk-in card "0" is present already.
        const auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("kh"), file);
        QVERIFY2(r.ok, qPrintable(r.error));
        // Cards 007 and 008 are added; card 0 is the one skipped.
        QCOMPARE(r.added, 2);
        QCOMPARE(r.skipped, 1);
        const auto wang =
            t.db().rows(QStringLiteral("select bm, zk, zxf, csrq, ztbj from kh where mc=?"),
                        {QStringLiteral("王五")});
        QCOMPARE(wang.size(), 1);
        // Money is stored as an integer at four decimal places: 0.85 gives 8500 and 1500.5 gives
        // 15005000.
        QCOMPARE(wang[0][1].toLongLong(), 8500);
        QCOMPARE(wang[0][2].toLongLong(), 15005000);
        QCOMPARE(wang[0][3].toString(), QStringLiteral("19810205"));
        QCOMPARE(wang[0][4].toString(), QStringLiteral("可用"));
    }

    // Exercises XlsReader alone: the rows of a named sheet, reported through a callback.
    void xlsReaderReadsTheSheetOfItsName() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("价格.xls"));
        // Row 3 is left empty so the test can see that the reader's row numbering skips it.
        QVERIFY(writeXls(file, {{"编码", "单价"}, {"A1", "2.5"}, {}, {"B2", "2010-05-01"}},
                         QStringLiteral("价格")));
        XlsReader book;
        QString why;
        QVERIFY2(book.open(file, &why), qPrintable(why));
        QStringList read;
        // The handler receives each non-empty row's one-based number and its cells. The test
        // records every cell as the integer value of its type plus its text, so the expected
        // strings pin both.
        QVERIFY2(book.readRows(
                     QStringLiteral("价格"),
                     [&](int row, const QList<SheetCell>& cells) {
                         QStringList texts;
                         for (const SheetCell& c : cells)
                             texts << QString::number(int(c.type)) + ":" + c.text;
                         read << QString::number(row) + " " + texts.join(u',');
                         return true;
                     },
                     &why),
                 qPrintable(why));
        // Row 3 never reaches the handler, and row 4 follows row 2 with its true number.
        QCOMPARE(read, (QStringList{"1 1:编码,1:单价", "2 1:A1,2:2.5", "4 1:B2,4:2010-05-01"}));

        // Stopped by its handler: false, the reason left alone.
        why = QStringLiteral("untouched");
        QVERIFY(!book.readRows(
            QStringLiteral("价格"), [](int, const QList<SheetCell>&) { return false; }, &why));
        QCOMPARE(why, QStringLiteral("untouched"));
        // A sheet name that is not in the workbook fails with a reason that names the sheet.
        QVERIFY(!book.readRows(
            QStringLiteral("Sheet1"), [](int, const QList<SheetCell>&) { return true; }, &why));
        QCOMPARE(why, QStringLiteral("找不到名为 Sheet1 的工作表"));
    }

    // Products are not checked against existing rows: each run of the same file adds both rows
    // again, so two runs leave four.
    void productsAreAppendedEveryTimeWithNumbersExact() {
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("商品.xlsx"));
        const QStringList titles{"类别",     "编码",     "商品名称", "单位",     "采购单价",
                                 "销售单价", "库存数量", "库存单价", "库存金额", "数量提成",
                                 "金额提成", "积分基数", "商品描述", "备注",     "打折标记"};
        // numbers is set, so every numeric value after the title row becomes a number cell; "007"
        // starts with 0 and stays text.
        QVERIFY(writeSheet(file,
                           {titles,
                            {"饮料", "6901234567890", "矿泉水", "瓶", "1.2", "2", "3", "2.556",
                             "7.67", "0", "0", "0.1", "", "", "打折"},
                            {"饮料", "007", "可乐", "瓶", "", "3.5"}},
                           "Sheet1", true));
        for (int round = 1; round <= 2; ++round) {
            const auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("sp"), file);
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.added, 2);
        }
        QCOMPARE(count(t.db(), "sp"), 4);
        const auto row =
            t.db().rows(QStringLiteral("select txm, kcjg, jj from sp where ppgg=? order by id"),
                        {QStringLiteral("矿泉水")});
        // A bar code typed as a number keeps all its digits; money keeps four places.
        QCOMPARE(row[0][0].toString(), QStringLiteral("6901234567890"));
        // kcjg 2.556 at four places is 25560; the purchase price 1.2 is 12000.
        QCOMPARE(row[0][1].toLongLong(), 25560);
        QCOMPARE(row[0][2].toLongLong(), 12000);
        // An empty number cell reads as 0, a code typed as text keeps its leading zeros.
        const auto cola = t.db().rows(QStringLiteral("select txm, jj from sp where ppgg=?"),
                                      {QStringLiteral("可乐")});
        // The cola's 采购单价 is empty, so writeSheet wrote no cell there, and it reads as 0.
        QCOMPARE(cola[0][0].toString(), QStringLiteral("007"));
        QCOMPARE(cola[0][1].toLongLong(), 0);
    }

    // Each row gives a kind of bad input and a text that the import error must contain.
    void badInputIsRefusedAndWritesNothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a spreadsheet") << "text"
                                           << "不是Excel文件";
        QTest::newRow("damaged workbook") << "damaged"
                                          << "损坏";
        QTest::newRow("no sheet named Sheet1") << "othersheet"
                                               << "Sheet1";
        QTest::newRow("missing column") << "missingcolumn"
                                        << "缺少列：邮政编码";
        QTest::newRow("text in a number column") << "text-number"
                                                 << "第3行“会员折扣”";
        QTest::newRow("empty sheet") << "empty"
                                     << "没有数据";
        // "missing" has no branch below, so no file is written at all.
        QTest::newRow("missing file") << "missing"
                                      << "无法打开";
    }

    // Every kind must fail with its reason and leave kh as the test database created it.
    void badInputIsRefusedAndWritesNothing() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("会员.xlsx"));
        const QStringList titles{"会员卡号", "会员姓名", "性别",     "会员等级", "会员折扣",
                                 "总积分",   "总消费",   "证件编码", "邮政编码", "出生日期",
                                 "联系方式", "联系地址", "备注",     "开卡日期", "可用标记"};
        // A valid member row; the other kinds build on it.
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
            // Cutting the file to half its size leaves a workbook that cannot be read.
            f.resize(size / 2);
        } else if (kind == "othersheet") {
            // The only sheet is named 会员, and the error must mention Sheet1.
            QVERIFY(writeSheet(file, {titles, good}, "会员"));
        } else if (kind == "missingcolumn") {
            QStringList fewer = titles;
            fewer.removeAll(QStringLiteral("邮政编码"));
            QVERIFY(writeSheet(file, {fewer, good}));
        } else if (kind == "text-number") {
            // The bad row is sheet row 3 (titles in row 1, the good row in row 2). 九折 in 会员折扣 is
            // not a number, and the reason must name that row and caption.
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
        // Even the valid row 2 is not written when row 3 fails: the import writes all its rows or
        // none.
        QCOMPARE(count(t.db(), "kh"), 1); // only the walk-in customer
    }

    // Each row either replaces row 6's name cell with a damaged element or names a special kind
    // (dtd, crc, bomb) that is handled apart.
    void damagedXlsxIsRefusedAndWritesNothing_data() {
        QTest::addColumn<QByteArray>(
            "damage"); // replaces the name cell of row 6, or a special kind
        QTest::addColumn<QString>("reason");
        QTest::newRow("bare & in row 6 of 10")
            << QByteArray("<c r=\"B6\" t=\"inlineStr\"><is><t>王&五</t></is></c>") << "XML有误";
        // Column references longer than XFD's three letters, or past XFD itself, must be refused
        // as a cell position.
        QTest::newRow("seven column letters")
            << QByteArray("<c r=\"AAAAAAA6\"><v>1</v></c>") << "单元格位置";
        QTest::newRow("four column letters")
            << QByteArray("<c r=\"AAAA6\"><v>1</v></c>") << "单元格位置";
        QTest::newRow("column beyond XFD")
            << QByteArray("<c r=\"XFE6\"><v>1</v></c>") << "单元格位置";
        // B7 inside row 6 names a row other than the one it sits in.
        QTest::newRow("reference to another row")
            << QByteArray("<c r=\"B7\"><v>1</v></c>") << "单元格位置";
        // A6 repeats the column row 6 has already written, so the columns do not increase.
        QTest::newRow("cells out of order") << QByteArray("<c r=\"A6\"><v>1</v></c>") << "顺序";
        // Splicing "</row><row ...>" closes row 6 after its A cell and opens a new row with the
        // given number. 1048577 is one past the last row, 4294967302 does not fit an int, and 3
        // goes backwards.
        QTest::newRow("row beyond 1048576") << QByteArray("</row><row r=\"1048577\">") << "行号";
        QTest::newRow("row number beyond int")
            << QByteArray("</row><row r=\"4294967302\">") << "行号";
        QTest::newRow("rows out of order") << QByteArray("</row><row r=\"3\">") << "顺序";
        // The shared string table holds one item, index 0, so x, 1 and -1 are each invalid
        // indexes.
        QTest::newRow("shared string index not a number")
            << QByteArray("<c r=\"B6\" t=\"s\"><v>x</v></c>") << "共享字符串索引";
        QTest::newRow("shared string index past the end")
            << QByteArray("<c r=\"B6\" t=\"s\"><v>1</v></c>") << "共享字符串索引";
        QTest::newRow("negative shared string index")
            << QByteArray("<c r=\"B6\" t=\"s\"><v>-1</v></c>") << "共享字符串索引";
        // A cell without a type must hold a number; abc is refused.
        QTest::newRow("number cell holding text")
            << QByteArray("<c r=\"F6\"><v>abc</v></c>") << "数值";
        QTest::newRow("unknown cell type")
            << QByteArray("<c r=\"B6\" t=\"zz\"><v>1</v></c>") << "类型";
        // dtd builds a zip whose only part is a workbook.xml with a DOCTYPE and an entity. crc
        // changes a byte without its checksum. bomb appends 65 MB of spaces to the shared strings.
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
        // Rows 2 to 10 carry cards "002" to "0010" in column A and names 会员2 to 会员10 in B, except
        // where row 6 takes the damage.
        for (int r = 2; r <= 10; ++r) {
            const QByteArray n = QByteArray::number(r);
            sheet += "<row r=\"" + n + "\">" + inlineCell("A" + n, QStringLiteral("00%1").arg(r));
            // Only damage starting with '<' is XML spliced into row 6; the keywords are handled
            // below.
            if (r == 6 && damage.startsWith('<'))
                sheet += damage;
            else
                sheet += inlineCell("B" + n, QStringLiteral("会员%1").arg(r));
            sheet += "</row>";
        }
        QByteArray strings = "<si><t>甲</t></si>";
        // 65 << 20 is 65 × 1,048,576 = 68,157,440 spaces after the one item.
        if (damage == "bomb")
            strings += QByteArray(65 << 20, ' ');
        if (damage == "dtd") {
            QVERIFY(writeZip(
                file, {{QStringLiteral("xl/workbook.xml"),
                        "<!DOCTYPE workbook [<!ENTITY a \"b\">]><workbook><sheets/></workbook>"}}));
        } else {
            // The crc kind asks writeXlsxParts for stored entries, so the XML bytes appear in the
            // file as written and the patch below can find them.
            QVERIFY(writeXlsxParts(file, sheet, strings, {}, damage == "crc"));
        }
        if (damage == "crc") {
            // Stored entries: one digit of a card number changes, the checksum stays.
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray bytes = f.readAll();
            // The search finds row 4's card; at + 5 is its last digit, so "004" becomes "005" with
            // the length and every offset unchanged.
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
        // Valid rows before the damaged one are not written either, so kh keeps only its starting
        // row.
        QCOMPARE(count(t.db(), "kh"), 1); // only the walk-in customer
    }

    // Success here means nothing is sized by the highest row or column: row 1048576 is read and
    // card 900 is added.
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

    // Each row imports one cell into one field and gives the text stored there afterwards.
    void cellsBecomeTheTextOfTheirField_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>(
            "cell"); // .xlsx: the <c> element, REF for its place; .xls: the text
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        const QString text = QStringLiteral("<c r=\"REF\" t=\"inlineStr\"><is><t>%1</t></is></c>");
        const QString number = QStringLiteral("<c r=\"REF\"><v>%1</v></c>");
        // A text cell in a text field stays as typed, even 3E400, which a double could not hold.
        QTest::newRow("text 1E5 in 类别 stays") << "xlsx"
                                                << "sp"
                                                << "类别" << text.arg("1E5") << "lb"
                                                << "1E5";
        QTest::newRow("text 3E400 in 商品名称 stays") << "xlsx"
                                                      << "sp"
                                                      << "商品名称" << text.arg("3E400") << "ppgg"
                                                      << "3E400";
        // A money field is scaled by 10000: the number 1.5E3 is 1500, stored as 15000000, and the
        // text 2.5E-1 is 0.25, stored as 2500.
        QTest::newRow("number 1.5E3 in 采购单价") << "xlsx"
                                                  << "sp"
                                                  << "采购单价" << number.arg("1.5E3") << "jj"
                                                  << "15000000";
        QTest::newRow("text 2.5E-1 in 销售单价") << "xlsx"
                                                 << "sp"
                                                 << "销售单价" << text.arg("2.5E-1") << "xj"
                                                 << "2500";
        // The bar code arrives as a number in exponent form and is stored as its 13 digits.
        QTest::newRow("bar code as a number in exponent form")
            << "xlsx"
            << "sp"
            << "编码" << number.arg("6.9012345678900E+12") << "txm"
            << "6901234567890";
        // A number under a date style is a day count: 45293 gives 2024-01-02 in kkrq, and 29622
        // gives 1981-02-05, which csrq stores as 19810205. The two fields keep different text
        // forms.
        QTest::newRow("date cell in 开卡日期") << "xlsx"
                                               << "kh"
                                               << "开卡日期"
                                               << "<c r=\"REF\" s=\"1\"><v>45293</v></c>"
                                               << "kkrq"
                                               << "2024-01-02";
        QTest::newRow("date cell in 出生日期") << "xlsx"
                                               << "kh"
                                               << "出生日期"
                                               << "<c r=\"REF\" s=\"1\"><v>29622</v></c>"
                                               << "csrq"
                                               << "19810205";
        // The half day in 45293.5 is dropped: custom style 2 yields the same day as style 1.
        QTest::newRow("custom date format") << "xlsx"
                                            << "kh"
                                            << "开卡日期"
                                            << "<c r=\"REF\" s=\"2\"><v>45293.5</v></c>"
                                            << "kkrq"
                                            << "2024-01-02";
        // A cell of type d holds an ISO date and time; only the date goes into csrq.
        QTest::newRow("ISO date cell in 出生日期")
            << "xlsx"
            << "kh"
            << "出生日期"
            << "<c r=\"REF\" t=\"d\"><v>1981-02-05T00:00:00</v></c>"
            << "csrq"
            << "19810205";
        // Without a date style, 19810205 is just a number and is stored as those digits.
        QTest::newRow("number without date style") << "xlsx"
                                                   << "kh"
                                                   << "出生日期" << number.arg("19810205") << "csrq"
                                                   << "19810205";
        // An empty cell string writes no element at all; an empty discount is stored as 10000,
        // that is 1.0 at four places.
        QTest::newRow("empty 会员折扣 is no discount") << "xlsx"
                                                       << "kh"
                                                       << "会员折扣"
                                                       << ""
                                                       << "zk"
                                                       << "10000";
        // Rounding 1.23454999 to four places gives 1.2345, stored as 12345. Rounding first to five
        // places (1.23455) and then to four would give 12346.
        QTest::newRow("xlsx 1.23454999 rounds once")
            << "xlsx"
            << "sp"
            << "采购单价" << number.arg("1.23454999") << "jj"
            << "12345";
        // The same value read from .xls must round the same way.
        QTest::newRow("xls 1.23454999 rounds once") << "xls"
                                                    << "sp"
                                                    << "采购单价"
                                                    << "1.23454999"
                                                    << "jj"
                                                    << "12345";
        // The .xls date rows must end in the same stored forms as the .xlsx ones.
        QTest::newRow("xls date cell in 出生日期") << "xls"
                                                   << "kh"
                                                   << "出生日期"
                                                   << "1981-02-05"
                                                   << "csrq"
                                                   << "19810205";
        QTest::newRow("xls date cell in 开卡日期") << "xls"
                                                   << "kh"
                                                   << "开卡日期"
                                                   << "2024-01-02"
                                                   << "kkrq"
                                                   << "2024-01-02";
        QTest::newRow("xls empty 会员折扣 is no discount") << "xls"
                                                           << "kh"
                                                           << "会员折扣"
                                                           << ""
                                                           << "zk"
                                                           << "10000";
    }

    // Builds a one-row sheet holding only the cell under test, plus a card for kh, imports it and
    // reads the field of the newest row.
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
        // For kh, card number 900 goes into column A beside the tested cell.
        const bool member = table == QLatin1String("kh");
        if (format == QLatin1String("xlsx")) {
            QByteArray row = "<row r=\"2\">";
            if (member)
                row += inlineCell("A2", QStringLiteral("900"));
            // An empty cell string adds nothing, so the field's column is absent from row 2.
            if (!cell.isEmpty())
                row += cell.replace(QStringLiteral("REF"),
                                    QString::fromLatin1(columnLetters(at) + "2"))
                           .toUtf8();
            // kDateStyles gives the s="1" and s="2" attributes their date formats; no shared
            // strings are passed.
            QVERIFY(writeXlsxParts(file, titleRow(table) + row + "</row>", {}, kDateStyles));
        } else {
            QStringList titles, values;
            for (const auto& c : SpreadsheetImport::layout(table)->columns)
                titles << c.caption;
            // For .xls every column of the layout gets a value; all are empty except the card and
            // the tested one.
            values = QStringList(titles.size(), QString());
            if (member)
                values[0] = QStringLiteral("900");
            values[at] = cell;
            QVERIFY(writeXls(file, {titles, values}));
        }
        const auto r = SpreadsheetImport::importFile(t.db(), table, file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.added, 1);
        // Ordering by id desc with limit 1 picks the newest row, which for kh passes over the row
        // the test database starts with.
        QCOMPARE(
            t.db()
                .scalar(
                    QStringLiteral("select %1 from %2 order by id desc limit 1").arg(field, table))
                .toString(),
            stored);
    }

    // Codes a spreadsheet program may write, and whether each shows a date. Quoted and escaped
    // text, bracketed sections such as locale, colour and conditions, and fill or width characters
    // do not count. Time-only codes are not dates, and an m after h or before s means minutes. y,
    // d, a month m, or codes such as ge.m.d make a date.
    void dateFormatCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("date");
        // Number formats as spreadsheet programs write them.
        QTest::newRow("General") << "General" << false;
        QTest::newRow("locale General") << "[$-804]General" << false;
        QTest::newRow("Chinese General") << "G/通用格式" << false;
        QTest::newRow("text @") << "@" << false;
        QTest::newRow("0.00 with a space's width") << "0.00_ " << false;
        QTest::newRow("scientific") << "0.00E+00" << false;
        QTest::newRow("scientific, small exponent") << "##0.0e-0" << false;
        QTest::newRow("grouped") << "#,##0.00" << false;
        QTest::newRow("currency, red negatives") << "\"¥\"#,##0.00;[Red]\"¥\"-#,##0.00" << false;
        QTest::newRow("condition") << "[>=100]0;[Red]0.00" << false;
        QTest::newRow("escaped letters and fill") << "0\\d\\a\\y*m_s" << false;
        QTest::newRow("quoted letters") << "0\" days \"" << false;
        QTest::newRow("text section only") << ";;;@" << false;
        QTest::newRow("time of day") << "h:mm:ss" << false;
        QTest::newRow("minutes and seconds") << "mm:ss" << false;
        QTest::newRow("elapsed hours") << "[h]:mm" << false;
        QTest::newRow("elapsed minutes") << "[mm]:ss" << false;
        QTest::newRow("12-hour clock") << "h:mm AM/PM" << false;
        QTest::newRow("yyyy/m/d") << "yyyy/m/d" << true;
        QTest::newRow("yyyy/m/d;@") << "yyyy/m/d;@" << true;
        QTest::newRow("Chinese date") << "[$-804]yyyy\"年\"m\"月\"d\"日\"" << true;
        QTest::newRow("Chinese date, escaped") << "[$-804]yyyy\\年m\\月d\\日" << true;
        QTest::newRow("date and time") << "m/d/yy h:mm" << true;
        QTest::newRow("dashes escaped") << "yyyy\\-mm\\-dd" << true;
        QTest::newRow("month and year") << "mmm-yy" << true;
        QTest::newRow("month alone") << "mmmm" << true;
        QTest::newRow("day alone") << "dddd" << true;
        QTest::newRow("era year") << "[$-411]ge.m.d" << true;
        QTest::newRow("red date") << "[Red]yyyy-mm-dd" << true;
    }

    // Checks isDateFormatCode directly, with no workbook.
    void dateFormatCodes() {
        QFETCH(QString, code);
        QFETCH(bool, date);
        QCOMPARE(XlsxReader::isDateFormatCode(code), date);
    }

    // Each row names a fixture file, its table, a query over the imported fields and the expected
    // rows, with each row's values joined by |.
    void sheetsSavedByLibreOfficeImportTheirValues_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("rows");
        // Saved by LibreOffice Calc (make-fixtures.py beside them): plain numbers in its "General",
        // money as #,##0.00 and 0.00E+00, a code as a 13-digit number and one as @ text, dates
        // as yyyy/m/d and [$-804]yyyy年m月d日, Chinese text.
        const QString products = QStringLiteral(
            "select lb, txm, ppgg, dw, jj, xj, kcsl, kcjg, kcje, slt, jet, jfjs, ms, bz, ztbj "
            "from sp order by id");
        // Amounts appear as integers at four places: 440700 is 44.07 and 52884000 is 5288.4. The
        // second bar code keeps its leading zeros.
        const QStringList productRows{"饮料|6901234567890|可口可乐 "
                                      "500毫升|瓶|440700|525000|1200000|440700|52884000|1000|0|"
                                      "10000|碳酸饮料，冷藏|2024-01-02|0",
                                      "零食|0012345678905|小店薯片（原味）|袋|33000|45000|2500|"
                                      "33000|8250|0|500|10000|膨化食品|2024-12-31|1"};
        // bm <> '0' leaves out the walk-in customer the test database starts with.
        const QString members = QStringLiteral(
            "select bm, mc, xb, dj, zk, zjf, zxf, zj, yb, csrq, lxdh, lxdz, bz, kkrq, ztbj "
            "from kh where bm <> '0' order by id");
        const QStringList memberRows{"8001|张三|男|普通会员|9500|1200000|34567800||100000|19810205|"
                                     "13800138000|北京市朝阳区||2024-01-02|1"};
        // The .xlsx and .xls saves of the same sheet must give the same rows.
        QTest::newRow("products .xlsx") << "商品资料.xlsx"
                                        << "sp" << products << productRows;
        QTest::newRow("products .xls") << "商品资料.xls"
                                       << "sp" << products << productRows;
        QTest::newRow("members .xlsx") << "会员资料.xlsx"
                                       << "kh" << members << memberRows;
        QTest::newRow("members .xls") << "会员资料.xls"
                                      << "kh" << members << memberRows;
    }

    void sheetsSavedByLibreOfficeImportTheirValues() {
        QFETCH(QString, file);
        QFETCH(QString, table);
        QFETCH(QString, query);
        QFETCH(QStringList, rows);
        TestDatabase t;
        // Fixtures are read from the source tree through SHOP_TESTS_SOURCE_DIR.
        const auto r = SpreadsheetImport::importFile(
            t.db(), table, QStringLiteral(SHOP_TESTS_SOURCE_DIR "/sheets/libreoffice/") + file);
        QVERIFY2(r.ok, qPrintable(r.error));
        QStringList stored;
        // Each value is converted with QVariant::toString, so the expected texts are that form of
        // every field.
        for (const QVariantList& row : t.db().rows(query)) {
            QStringList fields;
            for (const QVariant& v : row)
                fields << v.toString();
            stored << fields.join(u'|');
        }
        QCOMPARE(stored, rows);
    }

    void xlsThatOverrunsTheLibraryFailsAlone() {
        // The library runs apart, so its fault is a failure here, not the program's end.
        TestDatabase t;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("会员.xls"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The embedded bytes are decoded from base64, inflated with qUncompress and written as the
        // .xls file.
        f.write(qUncompress(QByteArray::fromBase64(kStringOverrunXls)));
        f.close();
        const auto r = SpreadsheetImport::importFile(t.db(), QStringLiteral("kh"), file);
        QVERIFY(!r.ok);
        // Either reason is accepted, damaged file or missing Sheet1; in both cases kh still holds
        // its one row.
        QVERIFY2(r.error.contains(QStringLiteral("损坏")) ||
                     r.error.contains(QStringLiteral("Sheet1")),
                 qPrintable(r.error));
        QCOMPARE(count(t.db(), "kh"), 1);
    }

    // Drives TFdr1 through its child widgets' object names. MessageRecorder answers file dialogs
    // from its files queue and records every box.
    void dialogImportsAndShowsTheTableAgain() {
        TestDatabase t;
        MessageRecorder messages;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("厂商.xlsx"));
        QVERIFY(writeSheet(file, {kSupplierTitles, {"甲厂"}, {"乙厂"}}));
        t.dm().AQghs1->open();

        // The fourth argument is the template path that SpeedButton1 tries to open.
        TFdr1 dialog(t.dm(), QStringLiteral("导入厂商资料"), QStringLiteral("ghs"),
                     dir.filePath(QStringLiteral("厂商资料.xlsx")));
        auto* source = dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"));
        auto* import = dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
        QVERIFY(source && import);
        QVERIFY(source->text().isEmpty());

        // No program opens the template here (offscreen): the dialog names the file.
        dialog.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
        QVERIFY2(messages.lastText().startsWith(QStringLiteral("打不开文件：")) &&
                     messages.lastText().contains(QStringLiteral("厂商资料.xlsx")),
                 qPrintable(messages.lastText()));

        import->click();
        // An import with no source is refused with an information box.
        QCOMPARE(messages.lastText(), QStringLiteral("导入源文件不可为空！"));
        QCOMPARE(messages.boxes.last().icon, Messages::Icon::Information);

        // Enter in the empty source box asks for the file.
        messages.files.enqueue(file);
        // Return in the empty source box opens one file dialog, captioned 选择正确的源文件, and the queued
        // answer fills the box.
        source->setFocus();
        QTest::keyClick(source, Qt::Key_Return);
        QCOMPARE(messages.fileDialogs.size(), 1);
        QCOMPARE(messages.fileDialogs[0].caption, QStringLiteral("选择正确的源文件"));
        QVERIFY(!source->text().isEmpty());

        import->click();
        // After success the dialog reports 批量导入成功!, marks itself imported and reopens AQghs1 with
        // select * from ghs, now holding two rows.
        QCOMPARE(messages.lastText(), QStringLiteral("批量导入成功!"));
        QVERIFY(dialog.imported());
        QCOMPARE(t.dm().AQghs1->sql().lines(), QStringList{QStringLiteral("select * from ghs")});
        QVERIFY(t.dm().AQghs1->isOpen());
        QCOMPARE(t.dm().AQghs1->count(), 2);

        // A failure keeps the dialog open, still shows the table and says why.
        TFdr1 again(t.dm(), QStringLiteral("导入厂商资料"), QStringLiteral("ghs"), QString());
        // A second dialog, with no template, is pointed at a file that does not exist.
        again.findChild<QLineEdit*>(QStringLiteral("Edit2"))
            ->setText(dir.filePath(QStringLiteral("nofile.xls")));
        again.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        // The failure text starts with 批量导入失败! and is shown as a warning under 警告; imported()
        // stays false and AQghs1 is open again.
        QVERIFY(messages.lastText().startsWith(QStringLiteral("批量导入失败!")));
        QCOMPARE(messages.boxes.last().icon, Messages::Icon::Warning);
        QCOMPARE(messages.boxes.last().caption, QStringLiteral("警告"));
        QVERIFY(!again.imported());
        QVERIFY(t.dm().AQghs1->isOpen());
    }

    void checkedRowsStayWithinTheirLimit() {
        // One long shared string repeated row after row: small on disk, large once read.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("商品.xlsx"));
        // 200 rows each point at shared string 0, which is 30000 x's: 200 × 30000 = 6,000,000
        // characters once read.
        QByteArray rows = titleRow(QStringLiteral("sp"));
        const int name = columnOf(QStringLiteral("sp"), QStringLiteral("商品名称"));
        for (int r = 2; r <= 201; ++r) {
            const QByteArray n = QByteArray::number(r);
            rows += "<row r=\"" + n + "\"><c r=\"" + columnLetters(name) + n +
                    "\" t=\"s\"><v>0</v></c></row>";
        }
        QVERIFY(writeXlsxParts(file, rows, "<si><t>" + QByteArray(30000, 'x') + "</t></si>"));
        SpreadsheetImport::CheckedRows checked;
        // A limit of 4 MB (4 << 20 = 4,194,304) is passed, and the rows exceed it before the end.
        auto r = SpreadsheetImport::readChecked(QStringLiteral("sp"), file, {}, &checked, {},
                                                qint64(4) << 20);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.startsWith(QStringLiteral("电子表格文件过大：到第")) &&
                     r.error.endsWith(QStringLiteral("超过 4 MB")),
                 qPrintable(r.error));
        // On failure the checked rows stay empty; they do not keep the rows read before the limit.
        QCOMPARE(checked.count(), 0);
        // Without that argument, the default limit lets all 200 rows through.
        r = SpreadsheetImport::readChecked(QStringLiteral("sp"), file, {}, &checked);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(checked.count(), 200);
    }

    // Both cases must stop before anything is written: one through 取消, one through a bad value in
    // the very last row.
    void dialogReadsApartWithProgress_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("message");
        QTest::newRow("取消 writes nothing")
            << true << QStringLiteral("导入已取消，没有写入任何数据。");
        // 150002 is the last sheet row: titles in row 1, then 150001 members.
        QTest::newRow("a bad cell in the last row names it")
            << false << QStringLiteral("批量导入失败!\n第150002行“会员折扣”不是有效的数值：九折");
    }

    void dialogReadsApartWithProgress() {
        QFETCH(bool, cancel);
        QFETCH(QString, message);
        TestDatabase t;
        MessageRecorder messages;
        QTemporaryDir dir;
        // 150,000 members: long enough to read that the progress dialog shows.
        const QString file = dir.filePath(QStringLiteral("会员.xlsx"));
        QByteArray rows = titleRow(QStringLiteral("kh"));
        // Cards are 100000 + r, so 100002 to 250002; only the last row gets 九折 in column E, 会员折扣.
        const int last = 150002;
        for (int r = 2; r <= last; ++r) {
            const QByteArray n = QByteArray::number(r);
            rows += "<row r=\"" + n + "\">" + inlineCell("A" + n, QString::number(100000 + r));
            if (r == last)
                rows += inlineCell("E" + n, QStringLiteral("九折"));
            rows += "</row>";
        }
        QVERIFY(writeXlsxParts(file, rows));
        t.dm().AQkh1->open();

        TFdr1 dialog(t.dm(), QStringLiteral("导入会员资料"), QStringLiteral("kh"), QString());
        dialog.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(file);
        QString progressText;
        // The click runs the whole import before it returns, so a timer polls the top-level
        // widgets every 20 ms while it runs; the import must keep processing events for the timer
        // to fire at all.
        QTimer watch;
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("WorkProgressDialog") && w->isVisible()) {
                    // Stops at the first visible progress dialog, so the title check and the
                    // cancel click happen once.
                    watch.stop();
                    QCOMPARE(w->windowTitle(), QStringLiteral("导入会员资料"));
                    progressText = w->findChild<QLabel*>(QStringLiteral("ProgressLabel"))->text();
                    if (cancel)
                        w->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
                }
        });
        watch.start(20);
        // Returns only after the import has ended, whether by cancel or by failure.
        dialog.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
        QVERIFY2(progressText.startsWith(QStringLiteral("已读取 ")), qPrintable(progressText));
        // The cancel message says nothing was written; the failure message names row 150002, 会员折扣
        // and the value 九折.
        QCOMPARE(messages.lastText(), message);
        QVERIFY(!dialog.imported());
        // In both cases kh keeps its one starting row, and AQkh1 is reopened showing it.
        QCOMPARE(count(t.db(), "kh"), 1);
        QVERIFY(t.dm().AQkh1->isOpen());
        QCOMPARE(t.dm().AQkh1->count(), 1);
    }

    // Each table's template, written and read back, must start with its layout's captions in
    // order.
    void templatesCarryTheColumnTitles() {
        QTemporaryDir dir;
        for (const QString& table : {QStringLiteral("sp"), QStringLiteral("ghs"),
                                     QStringLiteral("kh"), QStringLiteral("zp")}) {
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
        // The template for sp lives under 数据导入模版 as 商品资料.xlsx.
        QCOMPARE(SpreadsheetImport::templateFileName(QStringLiteral("sp")),
                 QStringLiteral("数据导入模版/商品资料.xlsx"));
    }
};

// Builds main for TestImport; tst_import.moc is included for the Q_OBJECT declared in this file.
QTEST_MAIN(TestImport)
#include "tst_import.moc"
