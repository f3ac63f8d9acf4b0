// Peak memory of a large spreadsheet import, measured from outside with /usr/bin/time -v:
//   sheet-import-memory write FILE.xlsx ROWS   writes a member sheet of ROWS rows and an empty
//                                              database beside it (FILE.xlsx.db/)
//   sheet-import-memory import FILE.xlsx       imports it into a copy of that database
// The two steps run as separate processes so neither the writer nor the password hash of a new
// database (64 MB) counts.
#include "data/Database.h"
#include "sheets/SpreadsheetImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

bool writeMembers(const QString& path, int rows) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // the writer keeps one row in memory
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        return false;
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Sheet1");
    const auto* layout = SpreadsheetImport::layout(QStringLiteral("kh"));
    for (int c = 0; c < layout->columns.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c),
                               layout->columns[c].caption.toUtf8().constData(), nullptr);
    for (int r = 1; r <= rows; ++r) {
        const QByteArray card = QByteArray::number(100000 + r);
        const QByteArray name = QStringLiteral("会员%1").arg(r).toUtf8();
        worksheet_write_string(sheet, lxw_row_t(r), 0, card.constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 1, name.constData(), nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 2, r % 2 ? "男" : "女", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 3, "金卡", nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 4, 0.9, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 5, r % 1000, nullptr);
        worksheet_write_number(sheet, lxw_row_t(r), 6, r * 1.25, nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 9, "19810205", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 10, "13800000000", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 11, "北京市海淀区某某路100号", nullptr);
        worksheet_write_string(sheet, lxw_row_t(r), 14, "可用", nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("write")) {
        QDir().mkpath(args[2] + QStringLiteral(".db"));
        return writeMembers(args[2], args[3].toInt()) &&
                       (QFile::exists(Database::filePath(args[2] + QStringLiteral(".db"))) ||
                        Database::createNew(args[2] + QStringLiteral(".db")))
                   ? 0
                   : 1;
    }
    if (args.size() != 3 || args[1] != QLatin1String("import")) {
        QTextStream(stderr) << "usage: sheet-import-memory write FILE ROWS | import FILE\n";
        return 2;
    }
    QTemporaryDir dir;
    if (!QFile::copy(Database::filePath(args[2] + QStringLiteral(".db")),
                     Database::filePath(dir.path())))
        return 1;
    Database db(dir.path());
    if (db.open() != Database::OpenError::None)
        return 1;
    const auto r = SpreadsheetImport::importFile(db, QStringLiteral("kh"), args[2]);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out << (r.ok ? "imported " : "failed ") << r.added << " rows " << r.error << ", peak "
        << usage.ru_maxrss / 1024 << " MB\n";
    return r.ok ? 0 : 1;
}
