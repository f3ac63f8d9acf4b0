/*
 * Turns a worksheet into rows appended to one table. A fixed layout per table ties each column
 * caption to a field. readSheet picks a reader by the file's first bytes and streams rows to a
 * handler. readRowsChecked matches the captions, converts the cells, skips repeated unique keys
 * and packs the values into a tagged byte buffer. appendChecked unpacks that buffer in the same
 * field order and inserts every row under one transaction. guarded turns any exception into a
 * failed Result, and importFile chains presentKeys, readChecked and appendChecked.
 */
#include "sheets/SpreadsheetImport.h"

#include "core/Money.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "sheets/XlsReader.h"
#include "sheets/XlsxReader.h"

#include <QFile>
#include <QSet>

#include <cstring>
#include <new>

#include <xlsxwriter.h>

namespace SpreadsheetImport {

namespace {

// Called once, from layout's static. Captions are compared with trimmed row-1 cells, and the
// column order fixes the order in which values are packed and later inserted.
QList<Layout> buildLayouts() {
    // Turns the UTF-8 literal pairs into Columns with the default date form and empty value.
    auto cols = [](std::initializer_list<std::pair<const char*, const char*>> l) {
        QList<Column> out;
        for (const auto& [caption, field] : l)
            out.append({QString::fromUtf8(caption), QString::fromUtf8(field)});
        return out;
    };
    QList<Layout> all{
        {QStringLiteral("ghs"),
         cols({{"名称", "mc"},
               {"联系人", "lxr"},
               {"联系方式", "lxdh"},
               {"传真号码", "lxcz"},
               {"联系地址", "lxdz"},
               {"邮政编码", "yb"},
               {"开户银行", "yhmc"},
               {"银行帐号", "yhzh"},
               {"备注", "bz"}}),
         QStringLiteral("mc")},
        {QStringLiteral("kh"),
         cols({{"会员卡号", "bm"},
               {"会员姓名", "mc"},
               {"性别", "xb"},
               {"会员等级", "dj"},
               {"会员折扣", "zk"},
               {"总积分", "zjf"},
               {"总消费", "zxf"},
               {"证件编码", "zj"},
               {"邮政编码", "yb"},
               {"出生日期", "csrq"},
               {"联系方式", "lxdh"},
               {"联系地址", "lxdz"},
               {"备注", "bz"},
               {"开卡日期", "kkrq"},
               {"可用标记", "ztbj"}}),
         QStringLiteral("bm")},
        {QStringLiteral("sp"),
         cols({{"类别", "lb"},
               {"编码", "txm"},
               {"商品名称", "ppgg"},
               {"单位", "dw"},
               {"采购单价", "jj"},
               {"销售单价", "xj"},
               {"库存数量", "kcsl"},
               {"库存单价", "kcjg"},
               {"库存金额", "kcje"},
               {"数量提成", "slt"},
               {"金额提成", "jet"},
               {"积分基数", "jfjs"},
               {"商品描述", "ms"},
               {"备注", "bz"},
               {"打折标记", "ztbj"}}),
         QString()},
        {QStringLiteral("zp"),
         cols({{"编码", "txm"},
               {"商品名称", "ppgg"},
               {"单位", "dw"},
               {"库存数量", "sl"},
               {"库存单价", "jg"},
               {"库存金额", "je"},
               {"所需积分", "jfjs"}}),
         QString()},
    };
    // This pass runs over every layout. A csrq column anywhere gets the 8-digit form, but only
    // kh's zk column gets "1" for an empty cell.
    for (Layout& l : all)
        for (Column& c : l.columns) {
            if (c.field == QLatin1String("csrq"))
                c.dateFormat = QStringLiteral("yyyyMMdd"); // the member dialog's 8 digits
            if (l.table == QLatin1String("kh") && c.field == QLatin1String("zk"))
                c.whenEmpty = QStringLiteral("1"); // no discount, as the member dialog sets it
        }
    return all;
}

// Both readers look only for this sheet, and writeTemplate writes the same name, so its templates
// read back.
const QString kSheet = QStringLiteral("Sheet1");

bool readXls(const QString& path, const SheetRowHandler& onRow, QString* error) {
    XlsReader book;
    // readRows runs only after open succeeds, and whichever call fails fills error.
    return book.open(path, error) && book.readRows(kSheet, onRow, error);
}

bool readXlsx(const QString& path, const SheetRowHandler& onRow, QString* error) {
    XlsxReader book;
    if (!book.open(path, error))
        return false;
    // indexOf gives -1 when no sheet has the name, which the next check catches.
    const int sheet = int(book.sheetNames().indexOf(kSheet));
    if (sheet < 0) {
        *error = QStringLiteral("找不到名为 Sheet1 的工作表");
        return false;
    }
    return book.readRows(sheet, onRow, error);
}

// The text a cell gives a field. Number fields read text in exponent form as the number it
// writes; a date cell takes the field's date form.
QString cellText(const SheetCell& cell, const Column& column, bool number) {
    // A date cell takes the date form even in a number column, so a date in a money column is
    // later rejected or accepted by Money::parse on that text.
    if (cell.type == SheetCell::Type::Date)
        return cell.date.toString(column.dateFormat);
    if (number && cell.type == SheetCell::Type::Text) {
        // When plainNumber yields nothing, the cell's own text is kept for Money::parse to judge.
        const QString plain = plainNumber(cell.text);
        return plain.isEmpty() ? cell.text : plain;
    }
    return cell.text;
}

// Only the text is checked, so an empty cell list counts as blank too.
bool isBlank(const QList<SheetCell>& row) {
    for (const SheetCell& c : row)
        if (!c.text.trimmed().isEmpty())
            return false;
    return true;
}

// Per-column field names and money flags in layout order. uniqueIndex stays -1 when the layout has
// no unique field.
struct Fields {
    QStringList names;
    QList<bool> isMoney;
    int uniqueIndex = -1;
};

Fields fieldsOf(const Layout& lay) {
    Fields out;
    const Schema::Table* schema = Schema::table(lay.table);
    for (int i = 0; i < lay.columns.size(); ++i) {
        const Column& c = lay.columns[i];
        out.names << c.field;
        const Schema::Field* f = schema ? schema->field(c.field) : nullptr;
        // A field that the schema lacks, or a table with no schema, is read as text.
        out.isMoney << (f && f->kind == Schema::Kind::Money);
        if (c.field == lay.uniqueField)
            out.uniqueIndex = i;
    }
    return out;
}

// The values of one row in the buffer: a tag byte each, then the money's ten-thousandths or the
// text's UTF-8 length and bytes.
enum Tag : char { Null = 0, MoneyValue = 1, Text = 2 };

// present is taken by value so that keys from earlier rows of this sheet join it without changing
// the caller's set. A text value costs 5 bytes plus its UTF-8 (so "abc" costs 8), a money value 9,
// and an empty text 1.
Result readRowsChecked(const Layout& lay, const QString& path, QSet<QString> present,
                       QByteArray& values, const std::function<bool(int)>& progress,
                       qint64 maxBytes) {
    Result result;
    const Fields f = fieldsOf(lay);
    // Filled once, from the first row the reader delivers, and used for every later row.
    QList<int> at; // where each template column stands in the sheet
    bool sawRow = false;
    int rowsRead = 0;
    QString stop; // why a row stopped the reading
    // Reused for every row. Each index is rewritten before packing, texts for text columns and
    // amounts for money columns.
    QStringList texts(f.names.size());
    QList<qint64> amounts(f.names.size());
    auto onRow = [&](int row, const QList<SheetCell>& cells) {
        ++rowsRead;
        // The title row is counted too, so progress(1) is the title row.
        if (progress && !progress(rowsRead)) {
            result.cancelled = true;
            return false;
        }
        // Captions are searched only when the first delivered row is row 1. A later first row
        // leaves every caption missing and stops the reading. With a repeated caption, the
        // leftmost cell wins.
        if (!sawRow) {
            sawRow = true;
            // The titles are row 1; a sheet whose first filled row is later has none.
            QStringList missing;
            for (const Column& c : lay.columns) {
                int i = -1;
                for (int k = 0; row == 1 && k < cells.size(); ++k)
                    if (cells[k].text.trimmed() == c.caption) {
                        i = k;
                        break;
                    }
                if (i < 0)
                    missing << c.caption;
                at << i;
            }
            if (!missing.isEmpty()) {
                stop = QStringLiteral("缺少列：%1").arg(missing.join(QStringLiteral("、")));
                return false;
            }
            // The title row holds no data to pack.
            if (row == 1)
                return true;
        }
        // Blank rows count as neither added nor skipped.
        if (isBlank(cells))
            return true;
        for (int i = 0; i < f.names.size(); ++i) {
            const Column& column = lay.columns[i];
            // A row shorter than a column's position reads that column as empty.
            const QString cell =
                at[i] < cells.size() ? cellText(cells[at[i]], column, f.isMoney[i]) : QString();
            if (f.isMoney[i]) {
                // An empty money cell takes the column's whenEmpty text, and a value that still
                // fails to parse stops the whole reading.
                const QString text = cell.trimmed().isEmpty() ? column.whenEmpty : cell;
                const auto m = Money::parse(text);
                if (!m) {
                    stop = QStringLiteral("第%1行“%2”不是有效的数值：%3")
                               .arg(row)
                               .arg(column.caption, cell);
                    return false;
                }
                amounts[i] = m->raw();
            } else {
                texts[i] = cell;
            }
        }
        // The key check comes after every cell has parsed, so a repeated row with a bad number
        // still stops the reading. Keys are compared untrimmed, so " A" and "A" differ.
        if (f.uniqueIndex >= 0) {
            const QString& key = texts[f.uniqueIndex];
            if (key.isEmpty() || present.contains(key)) {
                ++result.skipped;
                return true;
            }
            present.insert(key);
        }
        // Packed in f.names order, which appendChecked reads back in the same order.
        for (int i = 0; i < f.names.size(); ++i) {
            if (f.isMoney[i]) {
                values.append(char(MoneyValue));
                values.append(reinterpret_cast<const char*>(&amounts[i]), sizeof(qint64));
            } else if (texts[i].isEmpty()) {
                values.append(char(Null));
            } else {
                const QByteArray utf8 = texts[i].toUtf8();
                const quint32 n = quint32(utf8.size());
                values.append(char(Text));
                values.append(reinterpret_cast<const char*>(&n), sizeof n);
                values.append(utf8);
            }
        }
        // The check follows the append, so the buffer can pass maxBytes by one row. The message
        // shows megabytes, and 1 << 30 gives 1024.
        if (values.size() > maxBytes) {
            stop = QStringLiteral("电子表格文件过大：到第%1行，数据已超过 %2 MB")
                       .arg(row)
                       .arg(maxBytes >> 20);
            return false;
        }
        ++result.added;
        return true;
    };
    QString why;
    // readSheet fails both when the handler stops and when the reader fails. stop holds the
    // handler's own reason, and a cancel leaves error empty.
    if (!readSheet(path, onRow, &why)) {
        if (!result.cancelled)
            result.error = stop.isEmpty() ? why : stop;
        result.added = result.skipped = 0;
        return result;
    }
    // The handler was never called at all.
    if (!sawRow) {
        result.error = QStringLiteral("工作表是空的");
        return result;
    }
    // Only a title row and blank rows were read.
    if (result.added == 0 && result.skipped == 0) {
        result.error = QStringLiteral("工作表中没有数据");
        return result;
    }
    result.ok = true;
    return result;
}

// Runs a step of the import so that nothing leaves it: the transaction has rolled back by the
// time any of these arrive.
template <typename F> Result guarded(F&& step) {
    // Exceptions are caught in order: bad_alloc comes before std::exception, which it derives
    // from, so running out of memory gets its own message. A caught exception returns a fresh
    // Result with ok false and zero counts.
    Result result;
    try {
        return step();
    } catch (const DbError& e) {
        result.error = e.message();
    } catch (const std::bad_alloc&) {
        result.error = QStringLiteral("内存不足，无法导入这个文件");
    } catch (const std::exception& e) {
        result.error = QString::fromUtf8(e.what());
    } catch (...) {
        result.error = QStringLiteral("导入时发生未知错误");
    }
    return result;
}
} // namespace

// The list is built on first use and never changed, so the returned pointers stay valid for the
// program's life.
const Layout* layout(const QString& table) {
    static const QList<Layout> all = buildLayouts();
    for (const Layout& l : all)
        if (l.table == table)
            return &l;
    return nullptr;
}

QString templateFileName(const QString& table) {
    const Schema::Table* t = Schema::table(table);
    // A table with no schema entry uses its own code as the file name.
    return QStringLiteral("数据导入模版/") + (t ? t->caption : table) + QStringLiteral(".xlsx");
}

// Only the first eight bytes are read. The file is closed before the chosen reader opens the path
// itself, and any other start is rejected.
bool readSheet(const QString& path, const SheetRowHandler& onRow, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开文件：%1").arg(path);
        return false;
    }
    const QByteArray head = f.read(8);
    f.close();
    if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        return readXlsx(path, onRow, error);
    if (head.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return readXls(path, onRow, error);
    *error = QStringLiteral("不是Excel文件（支持 .xls 和 .xlsx）");
    return false;
}

// Entry r - 1 holds sheet row r. Gaps are filled with empty lists, so rows 1 and 3 give [titles,
// [], row 3]. On failure the list is left empty.
bool readSheet(const QString& path, QList<QStringList>* rows, QString* error) {
    rows->clear();
    const bool ok = readSheet(
        path,
        [rows](int row, const QList<SheetCell>& cells) {
            while (rows->size() < row - 1)
                rows->append(QStringList());
            QStringList texts;
            for (const SheetCell& c : cells)
                texts << c.text;
            rows->append(texts);
            return true;
        },
        error);
    if (!ok)
        rows->clear();
    return ok;
}

// Friend of CheckedRows, giving this file's functions write access to the fields its public
// interface shows only through count and clear.
class CheckedRowsAccess {
public:
    static QString& table(CheckedRows& r) { return r.m_table; }
    static QByteArray& values(CheckedRows& r) { return r.m_values; }
    static int& count(CheckedRows& r) { return r.m_count; }
    static const QString& table(const CheckedRows& r) { return r.m_table; }
    static const QByteArray& values(const CheckedRows& r) { return r.m_values; }
};

// Gives an empty set when the table has no layout or no unique field. Null values are left out,
// and the others become strings to match cell text.
QSet<QString> presentKeys(Database& db, const QString& table) {
    QSet<QString> present;
    const Layout* lay = layout(table);
    if (!lay || lay->uniqueField.isEmpty())
        return present;
    for (const QVariantList& r :
         db.rows(QStringLiteral("select %1 from %2").arg(lay->uniqueField, lay->table)))
        if (!r.value(0).isNull())
            present.insert(r.value(0).toString());
    return present;
}

// out is cleared before reading and again on failure, so a half-filled buffer never leaves. Its
// table and count are set only on success.
Result readChecked(const QString& table, const QString& path, const QSet<QString>& present,
                   CheckedRows* out, const std::function<bool(int)>& progress, qint64 maxBytes) {
    out->clear();
    const Layout* lay = layout(table);
    if (!lay) {
        Result result;
        result.error = QStringLiteral("该资料不支持导入");
        return result;
    }
    // The rows are packed straight into out's buffer.
    Result result = guarded([&] {
        return readRowsChecked(*lay, path, present, CheckedRowsAccess::values(*out), progress,
                               maxBytes);
    });
    if (!result.ok) {
        out->clear();
        result.added = result.skipped = 0;
        return result;
    }
    CheckedRowsAccess::table(*out) = table;
    CheckedRowsAccess::count(*out) = result.added;
    return result;
}

Result appendChecked(Database& db, const CheckedRows& rows) {
    // An empty CheckedRows has no table, finds no layout and fails here.
    const Layout* lay = layout(CheckedRowsAccess::table(rows));
    if (!lay) {
        Result result;
        result.error = QStringLiteral("该资料不支持导入");
        return result;
    }
    return guarded([&] {
        Result result;
        const Fields f = fieldsOf(*lay);
        // One placeholder per field; three fields give "?,?,?".
        const QString sql = QStringLiteral("insert into %1 (%2) values(%3)")
                                .arg(lay->table, f.names.join(u','),
                                     QStringList(f.names.size(), QStringLiteral("?")).join(u','));
        const QByteArray& values = CheckedRowsAccess::values(rows);
        const char* p = values.constData();
        const char* const end = p + values.size();
        QVariantList v;
        // commit is reached only after every insert has run without throwing.
        Transaction tx(db);
        for (int row = 0; row < rows.count(); ++row) {
            v.clear();
            for (int i = 0; i < f.names.size(); ++i) {
                // The cursor trusts that the buffer was packed by readRowsChecked with this
                // layout's field order.
                Q_ASSERT(p < end);
                const char tag = *p++;
                if (tag == MoneyValue) {
                    qint64 raw;
                    // memcpy is used because the values sit at unaligned offsets in the buffer.
                    std::memcpy(&raw, p, sizeof raw);
                    p += sizeof raw;
                    v << QVariant::fromValue(Money::fromRaw(raw));
                } else if (tag == Text) {
                    quint32 n;
                    std::memcpy(&n, p, sizeof n);
                    p += sizeof n;
                    v << QVariant(QString::fromUtf8(p, qsizetype(n)));
                    p += n;
                } else {
                    v << QVariant();
                }
            }
            db.exec(sql, v);
            ++result.added;
        }
        tx.commit();
        result.ok = true;
        return result;
    });
}

// presentKeys can throw, so it runs inside guarded, and an error there ends the import before the
// file is read.
Result importFile(Database& db, const QString& table, const QString& path) {
    QSet<QString> present;
    Result result = guarded([&] {
        present = presentKeys(db, table);
        Result r;
        r.ok = true;
        return r;
    });
    if (!result.ok)
        return result;
    CheckedRows rows;
    result = readChecked(table, path, present, &rows);
    if (!result.ok)
        return result;
    // appendChecked's Result knows nothing of the rows skipped while reading, so the read's count
    // is carried over.
    const int skipped = result.skipped;
    result = appendChecked(db, rows);
    if (result.ok)
        result.skipped = skipped;
    return result;
}

// The workbook is written to disk only by workbook_close, whose status is the result.
bool writeTemplate(const QString& table, const QString& path) {
    const Layout* lay = layout(table);
    if (!lay)
        return false;
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(name.constData());
    // workbook_new gives null when the workbook cannot be created.
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    lxw_format* text = workbook_add_format(book);
    format_set_num_format(text, "@");
    lxw_format* title = workbook_add_format(book);
    format_set_num_format(title, "@");
    format_set_bold(title);
    // Columns 0 to n-1 get width 14 and the text format "@", so typed values such as card numbers
    // stay text. The titles are written bold in row 0.
    worksheet_set_column(sheet, 0, lxw_col_t(lay->columns.size() - 1), 14, text);
    for (int i = 0; i < lay->columns.size(); ++i)
        worksheet_write_string(sheet, 0, lxw_col_t(i), lay->columns[i].caption.toUtf8().constData(),
                               title);
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace SpreadsheetImport
