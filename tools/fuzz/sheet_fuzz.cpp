// libFuzzer target over both spreadsheet readers, through the import itself. Each input is
// imported as a member and as a product sheet; the target stops (a "crash") when an import
// writes rows and fails, writes other rows than it reports, or succeeds on an .xlsx file whose
// workbook, styles, shared strings or sheet are damaged (a partial import).
#include "data/Database.h"
#include "sheets/SpreadsheetImport.h"
#include "support/SheetMutator.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    QString file;
    Fixture() {
        if (!dir.isValid() || !Database::createNew(dir.path()))
            std::abort();
        db = std::make_unique<Database>(dir.path());
        if (db->open() != Database::OpenError::None)
            std::abort();
        file = dir.filePath(QStringLiteral("input"));
    }
};

Fixture& fixture() {
    static int argc = 1;
    static char name[] = "sheet-fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Fixture f;
    return f;
}

void violation(const char* what) {
    std::fprintf(stderr, "sheet-fuzz: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& f = fixture();
    {
        QFile out(f.file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        out.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const bool zip = size >= 2 && data[0] == 'P' && data[1] == 'K';
    for (const char* table : {"kh", "sp"}) {
        const QString t = QString::fromLatin1(table);
        const QString countSql = QStringLiteral("select count(*) from ") + t;
        const int before = f.db->scalar(countSql).toInt();
        const qlonglong lastId =
            f.db->scalar(QStringLiteral("select coalesce(max(id),0) from ") + t).toLongLong();
        const auto r = SpreadsheetImport::importFile(*f.db, t, f.file);
        const int after = f.db->scalar(countSql).toInt();
        if (!r.ok && (after != before || r.error.isEmpty()))
            violation("a failed import wrote rows or gave no reason");
        if (r.ok && after != before + r.added)
            violation("an import wrote other rows than it reports");
        if (r.ok && zip && SheetMutator::xlsxPartDamaged(f.file))
            violation("partial import: a damaged .xlsx file was imported");
        if (r.ok)
            f.db->exec(QStringLiteral("delete from %1 where id > ?").arg(t), {lastId});
    }
    return 0;
}

// Half the time the file is damaged inside: one XML part changed and the archive packed again.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    Fixture& f = fixture();
    std::mt19937 rng(seed);
    if (size >= 2 && data[0] == 'P' && data[1] == 'K' && (seed & 1)) {
        const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
        const QByteArray out = SheetMutator::mutate(in, rng, f.dir.path());
        if (size_t(out.size()) <= maxSize && out != in) {
            std::memcpy(data, out.constData(), size_t(out.size()));
            return size_t(out.size());
        }
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}
