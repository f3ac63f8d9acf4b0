/*
 * Tests backUp, restore and compact from Backup against a TestDatabase. Each case fills sp through
 * addProducts, runs one operation, then compares files either by contentDigest, a SHA-256 over the
 * rows of every Schema table, or by raw bytes where a file must not change at all. A refusal is
 * checked as a false ok with a non-empty reason. After each run the connection must still be open
 * and leftovers() must find no temporary, .restore or journal file. Bad or older backups are made
 * by copying a good backup and altering the copy with execOn, which talks to SQLite directly
 * instead of going through Database.
 */
#include "admin/Backup.h"
#include "admin/DatabaseFiles.h"
#include "data/DM1.h"
#include "data/Dataset.h"
#include "data/Schema.h"
#include "masterdata/ui/TFsp1.h"
#include "support/FullDisk.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>

#include <sqlite3.h>

namespace {

// Inserts count rows into sp with ids from `from` upward, all in one transaction so they land as a
// single commit. For i=42 the second field is "P000042", because arg pads to 6 decimal digits with
// '0'. The stock field gets Money(i), and the last field is textLength 'x' characters, so callers
// can make rows large enough to fill many pages.
void addProducts(Database& db, int count, int from = 0, int textLength = 8) {
    // Without commit() none of the rows are kept; every caller relies on the rows being committed
    // before it backs up or counts.
    Transaction tx(db);
    for (int i = from; i < from + count; ++i)
        db.exec(QStringLiteral("insert into sp (lb,txm,ppgg,dw,kcsl,ms) values(?,?,?,?,?,?)"),
                {QStringLiteral("未分类"), QStringLiteral("P%1").arg(i, 6, 10, QChar(u'0')),
                 QStringLiteral("商品%1").arg(i), QStringLiteral("个"),
                 QVariant::fromValue(Money(i)), QString(textLength, QChar(u'x'))});
    tx.commit();
}

// Every row of every shop table, in id order, as one digest: two files with equal digests hold
// the same data.
QByteArray contentDigest(const QString& path) {
    // Opened read-only so that taking a digest never changes the file it measures.
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(h);
        // A file that cannot be opened gives an empty digest. Two unopenable files therefore
        // compare equal, but neither matches a real database.
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const Schema::Table& t : Schema::tables()) {
        sqlite3_stmt* s = nullptr;
        // Ordering by id makes the digest independent of the physical row order, so a compacted or
        // copied file with the same rows gives the same value.
        const QByteArray sql = QStringLiteral("select * from %1 order by id").arg(t.name).toUtf8();
        sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr);
        // Hashing each table's SELECT text before its rows marks where one table ends and the next
        // begins, so rows cannot shift between tables and still produce the same digest.
        hash.addData(sql);
        while (sqlite3_step(s) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                // NULL is hashed as a marker that differs from an empty string. The 0x1f separator
                // that follows stops "ab","c" and "a","bc" from hashing alike.
                hash.addData(QByteArrayView(text ? text : "\x01NULL"));
                hash.addData(QByteArrayView("\x1f"));
            }
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return hash.result();
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, so a missing file compares equal only to
    // another empty result.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Truncate matters because the tests overwrite copies of longer backups with shorter contents.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs SQL on a file of its own (building candidate backups).
void execOn(const QString& path, const char* sql) {
    sqlite3* h = nullptr;
    QCOMPARE(sqlite3_open_v2(path.toUtf8().constData(), &h,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
             SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &error);
    // The message is copied into a QString before sqlite3_free releases it, and the handle is
    // closed before QVERIFY2 can return early on failure.
    const QString why = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, qPrintable(why));
}

int productCount(Database& db) {
    return db.scalar(QStringLiteral("select count(*) from sp")).toInt();
}

// Files that a finished operation must not leave behind.
QStringList leftovers(const QString& folder) {
    QStringList found;
    for (const QFileInfo& f :
         QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (f.fileName().contains(QStringLiteral(".tmp")) ||
            f.fileName().startsWith(QStringLiteral(".restore")) ||
            f.fileName().endsWith(QStringLiteral("-journal")))
            found << f.fileName();
    return found;
}

} // namespace

// Each private slot is one QTest case; the slots with a _data partner run once per row that
// partner adds.
class TestBackup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names();
    void bakRule_data();
    void bakRule();
    void backUpWhileAListIsOpen();
    void backUpRefusesWithoutTouchingTheOldBackup();
    void restoreRefusesABadFile_data();
    void restoreRefusesABadFile();
    void restoreReplacesTheLiveFileAndRefreshesTheLists();
    void restoreUpgradesAnOlderBackup();
    void restoreTakesOnlyTheRowsNotTheBackupsSchema();
    void compactionShrinksAndKeepsEveryRow();
    void leftoversOfKilledWorkAreSwept_data();
    void leftoversOfKilledWorkAreSwept();
    void anotherCopyOnTheFileKeepsItFromBeingReplaced();
    void fullDiskIsSaidInChinese_data();
    void fullDiskIsSaidInChinese();
    void failedCompactionLeavesTheDatabaseAsItWas();
    void longWorkShowsItsPagesAndStops_data();
    void longWorkShowsItsPagesAndStops();
};

// The default path is the given folder, then the backup subfolder, then "ZPX" plus the date as
// yyyyMMdd plus ".bak". The proposed name is the same path without the extension.
void TestBackup::names() {
    QCOMPARE(Backup::defaultPath(QStringLiteral("/p"), QDate(2010, 4, 1)),
             QStringLiteral("/p/数据备份库/ZPX20100401.bak"));
    QCOMPARE(Backup::proposedName(QStringLiteral("/p"), QDate(2010, 4, 1)),
             QStringLiteral("/p/数据备份库/ZPX20100401"));
}

// Covers when withBakExtension adds ".bak": a name that contains ".bak" anywhere is kept as given,
// any other name gets ".bak" appended, and an empty (cancelled) choice stays empty.
void TestBackup::bakRule_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("result");
    QTest::newRow("without an extension") << "/b/ZPX20100401"
                                          << "/b/ZPX20100401.bak";
    QTest::newRow("with .bak") << "/b/a.bak"
                               << "/b/a.bak";
    QTest::newRow(".bak anywhere counts") << "/b/a.bak.old"
                                          << "/b/a.bak.old";
    QTest::newRow("another extension") << "/b/a.db"
                                       << "/b/a.db.bak";
    QTest::newRow("cancelled") << ""
                               << "";
}

void TestBackup::bakRule() {
    QFETCH(QString, chosen);
    QFETCH(QString, result);
    QCOMPARE(Backup::withBakExtension(chosen), result);
}

// Backs up while AQsp1 is open at row 5. The test then checks that the copy holds the same rows,
// that the backup folder is created when it is missing, and that the open list keeps its 300 rows
// and its current row.
void TestBackup::backUpWhileAListIsOpen() {
    TestDatabase t;
    addProducts(t.db(), 300);
    TFsp1 list(t.dm(), {});
    t.dm().AQsp1->open(SqlText(QStringLiteral("select * from sp")));
    t.dm().AQsp1->setCurrentRow(5);
    QVERIFY(!QFileInfo::exists(Backup::folder(t.folder())));

    // The default name in a backup folder that is not there yet.
    const QString target = Backup::defaultPath(t.folder(), QDate(2010, 5, 4));
    const Backup::Result r = Backup::backUp(t.db(), target);
    QVERIFY2(r.ok, qPrintable(r.reason));
    QCOMPARE(contentDigest(target), contentDigest(t.db().path()));
    // An empty inspect() result is taken as "no problems found" in the written file.
    QVERIFY(DatabaseFiles::inspect(target).isEmpty());
    // The list and the connection went on as they were.
    QVERIFY(t.db().isOpen());
    QVERIFY(t.dm().AQsp1->isOpen());
    QCOMPARE(t.dm().AQsp1->count(), 300);
    QCOMPARE(t.dm().AQsp1->currentRow(), 5);

    // A second backup of the day replaces the first one.
    addProducts(t.db(), 1, 300);
    // The same target is reused, so the 301st row proves that the second backup replaced the file
    // rather than leaving the first copy in place.
    QVERIFY(Backup::backUp(t.db(), target).ok);
    QCOMPARE(contentDigest(target), contentDigest(t.db().path()));
    QCOMPARE(DatabaseFiles::rowCounts(target).value(QStringLiteral("sp")), 301);
    QCOMPARE(leftovers(Backup::folder(t.folder())), QStringList());
}

// Every refusal in this case must leave the earlier backup's bytes, the live rows and the folders
// exactly as they were.
void TestBackup::backUpRefusesWithoutTouchingTheOldBackup() {
    TestDatabase t;
    addProducts(t.db(), 10);
    const QString target = Backup::defaultPath(t.folder(), QDate(2010, 5, 4));
    QVERIFY(Backup::backUp(t.db(), target).ok);
    const QByteArray before = fileBytes(target);

    // A command still running: its rows are not committed and must not be copied.
    {
        Transaction tx(t.db());
        // The delete is left uncommitted while backUp runs. A successful backup here would copy a
        // state that is never committed.
        t.db().exec(QStringLiteral("delete from sp"));
        const Backup::Result r = Backup::backUp(t.db(), target);
        QVERIFY(!r.ok);
        QVERIFY(!r.reason.isEmpty());
    }
    // Checked after the transaction's scope ends; byte equality shows the refused attempt did not
    // even rewrite the old backup with the same data.
    QCOMPARE(fileBytes(target), before);

    // A folder of that name, the live file itself, a missing folder other than the backup folder.
    QVERIFY(!Backup::backUp(t.db(), Backup::folder(t.folder())).ok);
    QVERIFY(!Backup::backUp(t.db(), t.db().path()).ok);
    QVERIFY(!Backup::backUp(t.db(), t.folder() + QStringLiteral("/没有/x.bak")).ok);
    // A missing folder other than the backup folder is not created on the way to refusing.
    QVERIFY(!QFileInfo::exists(t.folder() + QStringLiteral("/没有")));
    QCOMPARE(productCount(t.db()), 10);
    QVERIFY(t.db().isOpen());
    QCOMPARE(leftovers(Backup::folder(t.folder())), QStringList());
    QCOMPARE(leftovers(t.folder()), QStringList());
}

// An empty reasonHas accepts any reason, because every string contains the empty string. The other
// rows require the reason to name the table or field at fault.
void TestBackup::restoreRefusesABadFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reasonHas");
    QTest::newRow("truncated backup") << "truncated"
                                      << "";
    QTest::newRow("text file") << "text"
                               << "";
    QTest::newRow("empty file") << "empty"
                                << "";
    QTest::newRow("SQLite file of another program") << "foreign"
                                                    << "";
    QTest::newRow("shop file missing a field") << "column"
                                               << "zjf";
    QTest::newRow("shop file with a trigger") << "trigger"
                                              << "";
    QTest::newRow("newer schema version") << "newer"
                                          << "";
    QTest::newRow("damaged page") << "damaged"
                                  << "";
    QTest::newRow("missing file") << "missing"
                                  << "";
    QTest::newRow("no shop row") << "noshop"
                                 << "danwei";
    QTest::newRow("no administrator") << "noadmin"
                                      << "系统管理员";
    QTest::newRow("text in a money field") << "textmoney"
                                           << "sp 的字段 kcsl";
    QTest::newRow("empty money field") << "nullmoney"
                                       << "kh 的字段 zk 有空值";
    QTest::newRow("sp a view that cannot be read") << "brokenview"
                                                   << "sp";
    QTest::newRow("two products with one id") << "duplicateid"
                                              << "sp";
}

void TestBackup::restoreRefusesABadFile() {
    QFETCH(QString, kind);
    QFETCH(QString, reasonHas);
    TestDatabase t;
    // 2000 rows spread the backup over many pages, so cutting the file in half and overwriting one
    // middle page both land on real data.
    addProducts(t.db(), 2000);
    const QString good = QDir(t.folder()).filePath(QStringLiteral("good.bak"));
    QVERIFY(Backup::backUp(t.db(), good).ok);
    const QString bad = QDir(t.folder()).filePath(QStringLiteral("bad.bak"));
    // bad starts as an exact copy of the good backup, and each kind below changes only one thing
    // about it.
    QFile::copy(good, bad);

    if (kind == QStringLiteral("truncated")) {
        // The first half of a valid file still begins with a valid SQLite header, so this case
        // needs more than a header check to be caught.
        writeFile(bad, fileBytes(good).left(int(QFileInfo(good).size() / 2)));
    } else if (kind == QStringLiteral("text")) {
        writeFile(bad, QByteArray("这不是数据库\nsome text\n").repeated(100));
    } else if (kind == QStringLiteral("empty")) {
        writeFile(bad, {});
    } else if (kind == QStringLiteral("foreign")) {
        // Removed first so that execOn creates a brand-new database holding only the notes table.
        QFile::remove(bad);
        execOn(bad, "create table notes(id integer primary key, body text);"
                    "insert into notes(body) values('hello');");
    } else if (kind == QStringLiteral("column")) {
        execOn(bad, "alter table kh drop column zjf");
    } else if (kind == QStringLiteral("trigger")) {
        execOn(bad, "create trigger wipe after insert on xsglz begin delete from sp; end");
    } else if (kind == QStringLiteral("newer")) {
        execOn(bad, "PRAGMA user_version=99");
    } else if (kind == QStringLiteral("damaged")) {
        QByteArray bytes = fileBytes(good);
        // Scribble over a whole page in the middle of the file (product rows).
        const qsizetype page = 4096;
        // Rounds down to a page boundary near the middle: for a 409600-byte file, 409600/4096 =
        // 100 pages, 100/2 = 50, so bytes 204800 to 208895 are overwritten.
        const qsizetype at = bytes.size() / page / 2 * page;
        for (qsizetype i = at; i < at + page; ++i)
            bytes[i] = char(0x5a);
        writeFile(bad, bytes);
    } else if (kind == QStringLiteral("noshop")) {
        execOn(bad, "delete from danwei");
    } else if (kind == QStringLiteral("noadmin")) {
        execOn(bad, "delete from yhsz");
    } else if (kind == QStringLiteral("textmoney")) {
        execOn(bad, "update sp set kcsl='很多' where id=7");
    } else if (kind == QStringLiteral("nullmoney")) {
        // A column without NOT NULL, as another program would make it.
        execOn(bad, "alter table kh rename to kh_old; create table kh as select * from kh_old;"
                    "drop table kh_old; update kh set zk=null");
    } else if (kind == QStringLiteral("brokenview")) {
        // Leaves sp as a view over a table that has been dropped, so any read of sp fails.
        execOn(bad, "alter table sp rename to sp_rows; create view sp as select * from sp_rows;"
                    "drop table sp_rows");
    } else if (kind == QStringLiteral("duplicateid")) {
        // UNION ALL returns every sp row twice, so each id appears two times.
        execOn(bad, "alter table sp rename to sp_rows;"
                    "create view sp as select * from sp_rows union all select * from sp_rows");
    } else {
        // Reached by the "missing" row: there is no file at bad at all.
        QFile::remove(bad);
    }

    // Adds 5 rows after the backup, bringing the live count to 2005. Any restore that went ahead
    // would bring back 2000 rows and show up in the counts below.
    addProducts(t.db(), 5, 5000);
    t.dm().AQsp1->open(SqlText(QStringLiteral("select * from sp")));
    const QByteArray liveBefore = contentDigest(t.db().path());

    const Backup::Result r = Backup::restore(t.dm(), bad);
    QVERIFY(!r.ok);
    QVERIFY(!r.reason.isEmpty());
    QVERIFY2(r.reason.contains(reasonHas), qPrintable(r.reason));
    // The live database is untouched and still connected, the list still shows it.
    QVERIFY(t.db().isOpen());
    QCOMPARE(contentDigest(t.db().path()), liveBefore);
    // The open AQsp1 list must still show the live 2005 rows, not rows taken from the bad file.
    QCOMPARE(t.dm().AQsp1->count(), 2005);
    QCOMPARE(productCount(t.db()), 2005);
    QCOMPARE(leftovers(t.folder()), QStringList());
}

void TestBackup::restoreReplacesTheLiveFileAndRefreshesTheLists() {
    TestDatabase t;
    addProducts(t.db(), 50);
    const QString backup = Backup::defaultPath(t.folder(), QDate(2010, 5, 4));
    QVERIFY(Backup::backUp(t.db(), backup).ok);
    const QByteArray saved = contentDigest(backup);

    // After the backup, sp is cut to ids 1 to 10 and the shop name is changed, so a successful
    // restore is visible both in the row count and in that name.
    t.db().exec(QStringLiteral("delete from sp where id>10"));
    t.db().exec(QStringLiteral("update danwei set mczc='改过的店'"));
    TFsp1 list(t.dm(), {});
    t.dm().AQsp1->open(SqlText(QStringLiteral("select * from sp")));
    QCOMPARE(t.dm().AQsp1->count(), 10);
    // Requeried so the changed name is confirmed as live before the restore, rather than relying
    // on a value cached earlier.
    t.dm().ATdanwei1->requery();
    QCOMPARE(t.dm().danwei().text(QStringLiteral("mczc")), QStringLiteral("改过的店"));

    const Backup::Result r = Backup::restore(t.dm(), backup);
    QVERIFY2(r.ok, qPrintable(r.reason));
    QCOMPARE(contentDigest(t.db().path()), saved);
    QVERIFY(t.db().isOpen());
    // The lists are expected to show the restored rows without the test requerying them.
    QCOMPARE(t.dm().AQsp1->count(), 50);
    QCOMPARE(t.dm().danwei().text(QStringLiteral("mczc")), QStringLiteral("我的小店"));
    // The chosen backup is left as it was.
    QCOMPARE(contentDigest(backup), saved);
    QCOMPARE(leftovers(t.folder()), QStringList());
    // The connection writes to the restored file.
    addProducts(t.db(), 1, 900);
    QCOMPARE(productCount(t.db()), 51);
}

// Makes a backup look like schema version 1, restores it, and checks that the live file ends up at
// Schema::Version with the newer column and index, while the chosen backup keeps version 1.
void TestBackup::restoreUpgradesAnOlderBackup() {
    TestDatabase t;
    addProducts(t.db(), 3);
    const QString backup = QDir(t.folder()).filePath(QStringLiteral("old.bak"));
    QVERIFY(Backup::backUp(t.db(), backup).ok);
    // The file as version 1 left it: no receipt port, no index on the audit flag, the plain
    // date index of the sales lines.
    execOn(backup, "drop index if exists ix_xsglz_shbj; alter table danwei drop column dydk;"
                   "drop index ix_xsfx_rq_totals; create index ix_xsfx_rq on xsfx(rq);"
                   "PRAGMA user_version=1");
    // Emptying sp means the 3 rows counted afterwards can only have come from the restored backup.
    t.db().exec(QStringLiteral("delete from sp"));

    const Backup::Result r = Backup::restore(t.dm(), backup);
    QVERIFY2(r.ok, qPrintable(r.reason));
    QCOMPARE(t.db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
    QVERIFY(!t.db().scalar(QStringLiteral("select dydk from danwei")).isNull());
    QCOMPARE(t.db()
                 .scalar(QStringLiteral("select group_concat(name) from sqlite_master where "
                                        "type='index' and tbl_name='xsfx' and name like "
                                        "'ix_xsfx_rq%'"))
                 .toString(),
             QStringLiteral("ix_xsfx_rq_totals"));
    QCOMPARE(productCount(t.db()), 3);
    QVERIFY(DatabaseFiles::inspect(t.db().path()).isEmpty());
    // The chosen file keeps its own version; only the copy was upgraded.
    sqlite3* h = nullptr;
    // Read with raw SQLite so that checking the backup's version goes through no code that might
    // upgrade it.
    sqlite3_open_v2(backup.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA user_version", -1, &s, nullptr);
    QCOMPARE(sqlite3_step(s), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(s, 0), 1);
    sqlite3_finalize(s);
    sqlite3_close(h);
}

// The backup's own schema never comes along: a view in place of a table and extra columns with
// constraints that every insert of the program would break.
void TestBackup::restoreTakesOnlyTheRowsNotTheBackupsSchema() {
    TestDatabase t;
    addProducts(t.db(), 20);
    t.db().exec(QStringLiteral("delete from sp where id>15"));
    // Deleting ids above 5 in dw sets up the numbering check below: the next dw id has to stay
    // above every id the backup held.
    t.db().exec(QStringLiteral("delete from dw where id>5"));
    const QString backup = QDir(t.folder()).filePath(QStringLiteral("odd.bak"));
    QVERIFY(Backup::backUp(t.db(), backup).ok);
    execOn(backup,
           "alter table sp rename to sp_rows; create view sp as select * from sp_rows;"
           "alter table kh add column card text not null default 'x' check (length(card)=1);"
           "alter table yhsz add column extra integer check (extra > 100);"
           "create index ix_extra on kh(card)");
    t.db().exec(QStringLiteral("delete from sp"));

    const Backup::Result r = Backup::restore(t.dm(), backup);
    QVERIFY2(r.ok, qPrintable(r.reason));
    Database& db = t.db();
    QCOMPARE(db.scalar(QStringLiteral("select type from sqlite_master where name='sp'")).toString(),
             QStringLiteral("table"));
    QCOMPARE(productCount(db), 15);
    QVERIFY(!db.exists(QStringLiteral("select 1 from pragma_table_info('kh') where name='card'")));
    QVERIFY(!db.exists(QStringLiteral("select 1 from sqlite_master where name in "
                                      "('sp_rows','ix_extra')")));
    // The program writes as before, numbering on after the backup's numbers.
    addProducts(db, 1, 900);
    // sp continues from its highest kept id, so with ids 1 to 15 kept the new row gets 16.
    QCOMPARE(db.scalar(QStringLiteral("select max(id) from sp")).toLongLong(), 16);
    db.exec(QStringLiteral("insert into dw (dw) values('新单位')"));
    // The expected id 10 is above the highest kept dw id of 5, so deleted dw ids are not handed
    // out again after the restore.
    QCOMPARE(db.lastInsertId(), 10);
    db.exec(QStringLiteral("insert into kh (bm,mc) values('8001','张三')"));
    db.exec(QStringLiteral("insert into yhsz (yhmc,yhmm) values('收银员','')"));
    // inspect() must find nothing wrong with the live file after the restore and the new inserts.
    QCOMPARE(DatabaseFiles::inspect(db.path()), QString());
}

void TestBackup::compactionShrinksAndKeepsEveryRow() {
    TestDatabase t;
    // 3000 rows with 300-character text, reduced to every fifth id, leave 600 rows and many free
    // pages. The freelist check makes sure there is space for compaction to give back.
    addProducts(t.db(), 3000, 0, 300);
    t.db().exec(QStringLiteral("delete from sp where id % 5 <> 0"));
    QVERIFY(t.db().scalar(QStringLiteral("PRAGMA freelist_count")).toInt() > 100);
    t.dm().AQsp1->open(SqlText(QStringLiteral("select * from sp")));
    const QByteArray before = contentDigest(t.db().path());
    const qint64 sizeBefore = QFileInfo(t.db().path()).size();

    const Backup::Result r = Backup::compact(t.dm());
    QVERIFY2(r.ok, qPrintable(r.reason));
    QVERIFY(t.db().isOpen());
    // The file must shrink below half its former size, the freelist must be empty, and the row
    // digest and user_version must stay the same.
    QVERIFY(QFileInfo(t.db().path()).size() < sizeBefore / 2);
    QCOMPARE(t.db().scalar(QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
    QCOMPARE(contentDigest(t.db().path()), before);
    QCOMPARE(t.db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
    // AQsp1 was open before compaction and must still report the 600 kept rows.
    QCOMPARE(t.dm().AQsp1->count(), 600);
    QCOMPARE(leftovers(t.folder()), QStringList());
    // New rows continue the numbering.
    const qint64 lastId = t.db().scalar(QStringLiteral("select max(id) from sp")).toLongLong();
    addProducts(t.db(), 1, 9000);
    // The next id is exactly one above the highest kept id, so compaction keeps id numbering where
    // it was.
    QCOMPARE(t.db().scalar(QStringLiteral("select max(id) from sp")).toLongLong(), lastId + 1);
}

void TestBackup::leftoversOfKilledWorkAreSwept_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("backup") << "backup";
    QTest::newRow("compaction") << "compaction";
    QTest::newRow("restore") << "restore";
}

// What killed backups, compactions and restores left is removed by the next operation; files
// of the person with names close to ours, and a copy another backup is still writing, stay.
void TestBackup::leftoversOfKilledWorkAreSwept() {
    QFETCH(QString, operation);
    TestDatabase t;
    addProducts(t.db(), 20);
    const QString backups = Backup::folder(t.folder());
    const QString backup = Backup::defaultPath(t.folder(), QDate(2010, 5, 4));
    QVERIFY(Backup::backUp(t.db(), backup).ok);
    const QDir data(t.folder());
    const QDir store(backups);
    const auto plant = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeFile(path, bytes);
    };
    const QByteArray copy = fileBytes(backup);
    const QStringList gone{
        store.filePath(QStringLiteral("ZPX20100503.bak.0123abcd.tmp")),
        store.filePath(QStringLiteral("ZPX20100503.bak.0123abcd.tmp-journal")),
        store.filePath(QStringLiteral("ZPX20100502.bak.ffffffff.tmp")),
        data.filePath(QStringLiteral("ROVAvaz1.mdb.tmp")),
        data.filePath(QStringLiteral(".restore-a1B2c3/ROVAvaz1.mdb")),
    };
    QStringList kept{
        store.filePath(QStringLiteral("ZPX20100503.bak.tmp")),
        store.filePath(QStringLiteral("ZPX20100503.bak.0123abcg.tmp")),
        store.filePath(QStringLiteral("账本.0123abcd.tmp.xls")),
        data.filePath(QStringLiteral("ROVAvaz1.mdb.tmp.bak")),
        data.filePath(QStringLiteral(".restore-x9Y8z7/我的笔记.txt")),
        data.filePath(QStringLiteral(".restore-mine/ROVAvaz1.mdb")),
    };
    for (const QString& f : gone + kept)
        plant(f, copy);
    // A name like ours on a file that is no database.
    const QString notes = store.filePath(QStringLiteral("笔记.0123abcd.tmp"));
    plant(notes, QByteArray("我的笔记"));
    kept << notes;
    // A backup of another copy of the program, still being written.
    const QString writing = store.filePath(QStringLiteral("ZPX20100504.bak.12345678.tmp"));
    // The copy is held open for as long as held lives, so it stands for another copy of the
    // program that is still writing this backup.
    const DatabaseFiles::HeldFile held(writing);
    QVERIFY(held.isValid());

    Backup::Result r;
    if (operation == QStringLiteral("backup"))
        r = Backup::backUp(t.db(), backup);
    else if (operation == QStringLiteral("compaction"))
        r = Backup::compact(t.dm());
    else
        r = Backup::restore(t.dm(), backup);
    QVERIFY2(r.ok, qPrintable(r.reason));

    // Only backUp sweeps the backup folder; compaction and restore sweep only the data folder. For
    // example, during compaction a file under backups gives true != false, so it must still exist.
    const bool sweepsBackups = operation == QStringLiteral("backup");
    for (const QString& f : gone) {
        const bool backupCopy = f.startsWith(backups);
        QVERIFY2(QFileInfo::exists(f) == (backupCopy != sweepsBackups), qPrintable(f));
    }
    if (!sweepsBackups)
        QVERIFY(!QFileInfo::exists(data.filePath(QStringLiteral(".restore-a1B2c3"))));
    for (const QString& f : kept)
        QVERIFY2(QFileInfo::exists(f), qPrintable(f));
    QVERIFY(QFileInfo::exists(writing));
}

// Two copies of the program on one file read and write side by side; neither may replace the
// file under the other.
void TestBackup::anotherCopyOnTheFileKeepsItFromBeingReplaced() {
    TestDatabase t;
    addProducts(t.db(), 10);
    const QString backup = QDir(t.folder()).filePath(QStringLiteral("b.bak"));
    QVERIFY(Backup::backUp(t.db(), backup).ok);
    t.db().exec(QStringLiteral("delete from sp where id>5"));

    // A second Database on the same folder. After the delete, 5 rows remain; each side then adds
    // one row, giving 7 rows seen from both connections.
    Database other(t.folder());
    QCOMPARE(other.open(), Database::OpenError::None);
    other.exec(QStringLiteral("insert into sp (txm,ppgg) values('X1','另一台')"));
    addProducts(t.db(), 1, 100);
    QCOMPARE(productCount(other), 7);
    const QByteArray before = contentDigest(t.db().path());

    const Backup::Result compacted = Backup::compact(t.dm());
    QVERIFY(!compacted.ok);
    // Compaction and restore are refused with fixed messages while the other connection is open. A
    // backup is still allowed because it only reads.
    QCOMPARE(compacted.reason, QStringLiteral("另一个程序正在使用数据库，请先关闭它再压缩数据库"));
    const Backup::Result restored = Backup::restore(t.dm(), backup);
    QVERIFY(!restored.ok);
    QCOMPARE(restored.reason, QStringLiteral("另一个程序正在使用数据库，请先关闭它再恢复数据库"));
    // A backup only reads.
    QVERIFY(Backup::backUp(t.db(), backup).ok);
    QCOMPARE(contentDigest(t.db().path()), before);
    // Both copies go on writing to the one file.
    other.exec(QStringLiteral("insert into sp (txm,ppgg) values('X2','另一台')"));
    addProducts(t.db(), 1, 200);
    // Both connections add another row after the refusals, and each sees the other's write: 9 in
    // total.
    QCOMPARE(productCount(t.db()), 9);
    QCOMPARE(productCount(other), 9);

    // Once the other copy is closed, the file is ours alone.
    other.close();
    // With the other connection closed, compaction succeeds, and the other connection can reopen
    // the compacted file.
    const Backup::Result again = Backup::compact(t.dm());
    QVERIFY2(again.ok, qPrintable(again.reason));
    QCOMPARE(productCount(t.db()), 9);
    // And the other copy opens it again afterwards.
    QCOMPARE(other.open(), Database::OpenError::None);
    QCOMPARE(productCount(other), 9);
}

void TestBackup::fullDiskIsSaidInChinese_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("save") << "save";
    QTest::newRow("backup") << "backup";
    QTest::newRow("compaction") << "compaction";
    QTest::newRow("restore") << "restore";
}

// A full disk is named as such, with the folder that has no room, never as the engine's English
// text or as a fault of the backup; the live file stays as it was.
void TestBackup::fullDiskIsSaidInChinese() {
    QFETCH(QString, operation);
    TestDatabase t;
    addProducts(t.db(), 500, 0, 200);
    const QString backup = QDir(t.folder()).filePath(QStringLiteral("b.bak"));
    QVERIFY(Backup::backUp(t.db(), backup).ok);
    t.db().exec(QStringLiteral("delete from sp where id>400"));
    const QByteArray before = contentDigest(t.db().path());
    QString folder = t.folder();

    QString why;
    if (operation == QStringLiteral("save")) {
        // The engine's own limit on the file's size gives the engine's "full" result.
        t.db().exec(QStringLiteral("PRAGMA max_page_count=%1")
                        .arg(t.db().scalar(QStringLiteral("PRAGMA page_count")).toInt()));
        try {
            addProducts(t.db(), 500, 1000, 400);
        } catch (const DbError& e) {
            QVERIFY(e.diskFull());
            why = e.message();
        }
    } else if (operation == QStringLiteral("backup")) {
        // For a backup, the folder named in the reason must be the backup folder. In the other
        // cases it is the data folder set above.
        folder = Backup::folder(t.folder());
        const FullDisk full(QFile::encodeName(folder), 8192);
        why = Backup::backUp(t.db(), Backup::defaultPath(t.folder(), QDate(2010, 5, 4))).reason;
    } else if (operation == QStringLiteral("compaction")) {
        const FullDisk full(QByteArrayLiteral("ROVAvaz1.mdb.tmp"), 8192);
        why = Backup::compact(t.dm()).reason;
    } else {
        const FullDisk full(QByteArrayLiteral("/.restore-"), 8192);
        why = Backup::restore(t.dm(), backup).reason;
    }
    QVERIFY2(why.startsWith(QStringLiteral("磁盘空间已满")), qPrintable(why));
    // Compared in native separator form, since that is how the folder has to appear inside the
    // reason.
    QVERIFY2(why.contains(QDir::toNativeSeparators(folder)), qPrintable(why));
    QVERIFY(t.db().isOpen());
    QCOMPARE(contentDigest(t.db().path()), before);
    QCOMPARE(leftovers(t.folder()), QStringList());
}

void TestBackup::failedCompactionLeavesTheDatabaseAsItWas() {
    TestDatabase t;
    addProducts(t.db(), 100);
    t.db().exec(QStringLiteral("delete from sp where id > 50"));
    const QByteArray before = fileBytes(t.db().path());
    // The temporary name is taken by a folder that cannot be removed as a file.
    QVERIFY(QDir().mkpath(t.db().path() + QStringLiteral(".tmp/x")));

    const Backup::Result r = Backup::compact(t.dm());
    QVERIFY(!r.ok);
    QVERIFY(!r.reason.isEmpty());
    QVERIFY(t.db().isOpen());
    // Raw bytes, not just rows, must match the file as it was before compaction.
    QCOMPARE(fileBytes(t.db().path()), before);
    QCOMPARE(productCount(t.db()), 50);
}

void TestBackup::longWorkShowsItsPagesAndStops_data() {
    QTest::addColumn<bool>("compaction");
    QTest::newRow("backup") << false;
    QTest::newRow("compaction") << true;
}

// The long part reports pages done of a total as it goes; stopped there (取消), nothing changed
// and nothing is left behind; run to its end, it ends at its total.
void TestBackup::longWorkShowsItsPagesAndStops() {
    QFETCH(bool, compaction);
    TestDatabase t;
    addProducts(t.db(), 3000, 0, 300);
    t.db().exec(QStringLiteral("delete from sp where id % 3 = 0"));
    const QByteArray before = fileBytes(t.db().path());
    const QString target = QDir(t.folder()).filePath(QStringLiteral("b.bak"));
    // The stopped run comes first so that the full run afterwards starts from the same unchanged
    // file. That order is also why target can only be checked as absent in the stopped run.
    for (const bool stop : {true, false}) {
        QList<std::pair<qint64, qint64>> seen;
        bool stopped = false;
        const Backup::LongWork work =
            [&](const std::function<void(const Backup::Progress&)>& part) {
                // The first progress report records (done, total), then returns false when
                // stopping. The LongWork returns false in the same way, and either one has to end
                // the operation as cancelled.
                part([&](qint64 done, qint64 total) {
                    seen << std::pair(done, total);
                    stopped = stop;
                    return !stop;
                });
                return !stopped;
            };
        const Backup::Result r =
            compaction ? Backup::compact(t.dm(), work) : Backup::backUp(t.db(), target, work);
        QVERIFY(!seen.isEmpty());
        QVERIFY(t.db().isOpen());
        if (stop) {
            // A stop must give cancelled with ok false, leave the live bytes unchanged, and write
            // no target file.
            QVERIFY(!r.ok && r.cancelled);
            QCOMPARE(fileBytes(t.db().path()), before);
            QVERIFY(!QFileInfo::exists(target));
            QCOMPARE(leftovers(t.folder()), QStringList());
        } else {
            QVERIFY2(r.ok, qPrintable(r.reason));
            QVERIFY(seen.last().second > 0);
            // A full run's last report must have done equal to a non-zero total. With every id
            // divisible by 3 deleted, 2000 of the 3000 rows remain.
            QCOMPARE(seen.last().first, seen.last().second);
            QCOMPARE(productCount(t.db()), 2000);
        }
    }
}

// Supplies main(), which runs every slot of TestBackup in order.
QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
