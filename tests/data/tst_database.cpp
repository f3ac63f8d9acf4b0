#include "core/Clock.h"
#include "core/PasswordHash.h"
#include "data/DM1.h"
#include "data/Schema.h"
#include "data/SqlText.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <unistd.h>

namespace {
// A file's bytes, or an empty array when it does not exist.
QByteArray contentOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestDatabaseFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newDatabaseHasEveryTableAndField() {
        TestDatabase t;
        for (const Schema::Table& table : Schema::tables()) {
            const auto cols = t.db().rows(
                QStringLiteral("select name, type from pragma_table_info(?)"), {table.name});
            QStringList names;
            for (const auto& c : cols)
                names << c[0].toString();
            QStringList expected{QStringLiteral("id")};
            for (const Schema::Field& f : table.fields)
                expected << f.name;
            QCOMPARE(names, expected);
            // Number fields are integer ten-thousandths; everything else is text.
            for (const auto& c : cols) {
                const Schema::Field* f = table.field(c[0].toString());
                if (f)
                    QCOMPARE(c[1].toString(), f->kind == Schema::Kind::Money
                                                  ? QStringLiteral("INTEGER")
                                                  : QStringLiteral("TEXT"));
            }
        }
        QCOMPARE(t.db().scalar(QStringLiteral("PRAGMA user_version")).toInt(), Schema::Version);
        QVERIFY(t.db().exists(QStringLiteral(
            "select 1 from sqlite_master where type='index' and name='ix_xsglc_dh_bj'")));
    }

    void newDatabaseHasTheDefaultRows() {
        TestDatabase t;
        Database& db = t.db();
        const QString admin = QStringLiteral("系统管理员");
        const QString stored =
            db.scalar(QStringLiteral("select yhmm from yhsz where yhmc=?"), {admin}).toString();
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(PasswordHash::verify(stored, QString()));
        QVERIFY(!PasswordHash::verify(stored, QStringLiteral(" ")));

        QStringList granted;
        for (const auto& r :
             db.rows(QStringLiteral("select qx from quanxian where yh=? order by id"), {admin}))
            granted << r[0].toString();
        QCOMPARE(granted, Schema::permissionNames());
        QCOMPARE(granted.size(), 9);

        const auto level = db.rows(QStringLiteral("select dj, zk from dj"));
        QCOMPARE(level.size(), 1);
        QCOMPARE(level[0][0].toString(), QStringLiteral("无卡顾客"));
        QCOMPARE(level[0][1].toLongLong(), Money(1).raw());

        const auto walkIn = db.rows(QStringLiteral("select bm, mc, dj, zk, ztbj from kh"));
        QCOMPARE(walkIn.size(), 1);
        QCOMPARE(walkIn[0][0].toString(), QStringLiteral("0"));
        QCOMPARE(walkIn[0][1].toString(), QStringLiteral("无卡顾客"));
        QCOMPARE(walkIn[0][2].toString(), QStringLiteral("无卡顾客"));
        QCOMPARE(walkIn[0][3].toLongLong(), Money(1).raw());
        QCOMPARE(walkIn[0][4].toString(), QStringLiteral("可用"));

        const auto shop = db.rows(QStringLiteral("select mczc, mcdy, dy from danwei"));
        QCOMPARE(shop.size(), 1);
        QVERIFY(!shop[0][0].toString().isEmpty());
        QVERIFY(!shop[0][1].toString().isEmpty());
        QCOMPARE(shop[0][2].toString(), QStringLiteral("不打印"));
        QVERIFY(db.exists(QStringLiteral("select 1 from dw where dw=?"), {QStringLiteral("个")}));
    }

    void createNewNeverOverwrites() {
        QTemporaryDir dir;
        const QString path = Database::filePath(dir.path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("shop data");
        f.close();
        QVERIFY(!Database::createNew(dir.path()));
        QFile again(path);
        QVERIFY(again.open(QIODevice::ReadOnly));
        QCOMPARE(again.readAll(), QByteArray("shop data"));
    }

    void refusesUnusableFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << "missing" << int(Database::OpenError::Missing);
        QTest::newRow("foreign file") << "foreign" << int(Database::OpenError::NotADatabase);
        QTest::newRow("corrupt") << "corrupt" << int(Database::OpenError::NotADatabase);
        QTest::newRow("empty database") << "empty" << int(Database::OpenError::MissingTables);
        QTest::newRow("products page overwritten")
            << "damaged" << int(Database::OpenError::Damaged);
        QTest::newRow("table lacks a column")
            << "column" << int(Database::OpenError::MissingColumns);
        QTest::newRow("newer schema") << "newer" << int(Database::OpenError::NewerVersion);
        QTest::newRow("another program's WAL file")
            << "wal" << int(Database::OpenError::MissingTables);
        const int foreign = int(Database::OpenError::ForeignSchema);
        QTest::newRow("products table is a view") << "view" << foreign;
        QTest::newRow("extra NOT NULL column without default") << "notnull" << foreign;
        QTest::newRow("extra column with CHECK") << "check" << foreign;
        QTest::newRow("unique index of its own") << "unique" << foreign;
        QTest::newRow("trigger") << "trigger" << foreign;
        QTest::newRow("no shop row") << "noshop" << int(Database::OpenError::MissingRows);
        QTest::newRow("no operator") << "nooperator" << int(Database::OpenError::MissingRows);
    }

    void refusesUnusableFiles() {
        QFETCH(QString, kind);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString path = Database::filePath(dir.path());
        if (kind == "foreign" || kind == "corrupt") {
            QByteArray content("Name,Price\nTea,3.50\n");
            if (kind == "corrupt")
                content = QByteArray("SQLite format 3\0", 16) + QByteArray(4096, '\x5a');
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        } else if (kind == "wal") {
            // Another program's file in WAL mode with rows still in its -wal.
            sqlite3* h = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
            sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            sqlite3_exec(h,
                         "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "create table notes(t text); insert into notes values('keep me');",
                         nullptr, nullptr, nullptr);
            sqlite3_close(h);
            QVERIFY(QFile::exists(path + "-wal"));
        } else if (kind != "missing") {
            QVERIFY(Database::createNew(dir.path()));
            Database db(dir.path());
            QCOMPARE(db.open(), Database::OpenError::None);
            if (kind == "empty") {
                for (const Schema::Table& t : Schema::tables())
                    db.exec(QStringLiteral("drop table ") + t.name);
            } else if (kind == "column") {
                db.exec(QStringLiteral("alter table kh drop column ztbj"));
            } else if (kind == "newer") {
                db.exec(QStringLiteral("PRAGMA user_version=%1").arg(Schema::Version + 1));
            } else if (kind == "view") {
                db.exec(QStringLiteral("alter table sp rename to sp_rows"));
                db.exec(QStringLiteral("create view sp as select * from sp_rows"));
            } else if (kind == "notnull") {
                QStringList cols{QStringLiteral("id INTEGER PRIMARY KEY AUTOINCREMENT")};
                for (const Schema::Field& f : Schema::table(QStringLiteral("yg"))->fields)
                    cols << f.name + (f.kind == Schema::Kind::Money
                                          ? QStringLiteral(" INTEGER NOT NULL DEFAULT 0")
                                          : QStringLiteral(" TEXT"));
                db.exec(QStringLiteral("drop table yg"));
                db.exec(
                    QStringLiteral("create table yg (%1, kq TEXT NOT NULL)").arg(cols.join(u',')));
            } else if (kind == "check") {
                db.exec(QStringLiteral("alter table kh add column kq integer check (kq > 0)"));
            } else if (kind == "unique") {
                db.exec(QStringLiteral("create unique index ix_only on sp(txm)"));
            } else if (kind == "trigger") {
                db.exec(QStringLiteral(
                    "create trigger t after insert on xsglz begin delete from sp; end"));
            } else if (kind == "noshop") {
                db.exec(QStringLiteral("delete from danwei"));
            } else if (kind == "nooperator") {
                db.exec(QStringLiteral("delete from yhsz"));
            } else if (kind == "damaged") {
                for (int i = 0; i < 200; ++i)
                    db.exec(QStringLiteral("insert into sp (txm,ppgg) values(?,?)"),
                            {QString::number(i), QStringLiteral("商品%1").arg(i)});
            }
            const int page = db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
            const int root =
                db.scalar(QStringLiteral("select rootpage from sqlite_master where name='sp'"))
                    .toInt();
            db.close();
            if (kind == "damaged") {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                QVERIFY(f.seek(qint64(root - 1) * page));
                f.write(QByteArray(page, '\x5a'));
            }
        }
        const QByteArray before = contentOf(path);
        const QByteArray walBefore = contentOf(path + "-wal");

        Database db(dir.path());
        QCOMPARE(int(db.open()), error);
        QVERIFY(!db.isOpen());
        if (kind != "missing")
            QVERIFY2(
                db.openErrorText().contains(QRegularExpression(QStringLiteral("[\u4e00-\u9fff]"))),
                qPrintable(db.openErrorText()));
        TDM1 dm(dir.path());
        QVERIFY(!dm.connect());
        // The refusal never creates or changes the file, nor its -wal.
        QCOMPARE(QFile::exists(path), kind != "missing");
        QCOMPARE(contentOf(path), before);
        QCOMPARE(contentOf(path + "-wal"), walBefore);
        QCOMPARE(QFile::exists(path + "-journal"), false);
        if (kind == "nooperator") {
            // The way back in for the owner (shop-initdb) still opens it.
            Database again(dir.path());
            again.allowMissingOperator();
            QCOMPARE(again.open(), Database::OpenError::None);
        }
    }

    // Root passes every permission check, so the test drops to another user for the open.
    void refusesReadOnlyFileOrFolder_data() {
        QTest::addColumn<bool>("folderReadOnly");
        QTest::newRow("read-only file") << false;
        QTest::newRow("read-only folder") << true;
    }

    void refusesReadOnlyFileOrFolder() {
        QFETCH(bool, folderReadOnly);
        QTemporaryDir dir;
        QVERIFY(Database::createNew(dir.path()));
        const QString path = Database::filePath(dir.path());
        const QByteArray before = contentOf(path);
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                         QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                         QFile::WriteOther | QFile::ExeOther;
        const auto readable = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(dir.path(), folderReadOnly ? (readable | QFile::ExeOwner |
                                                            QFile::ExeGroup | QFile::ExeOther)
                                                         : all);
        QFile::setPermissions(path, folderReadOnly ? (readable | QFile::WriteOwner |
                                                      QFile::WriteGroup | QFile::WriteOther)
                                                   : readable);
        const bool root = geteuid() == 0;
        if (root)
            QCOMPARE(seteuid(65534), 0);
        Database db(dir.path());
        const auto result = db.open();
        const QString why = db.openErrorText();
        db.close();
        if (root)
            QCOMPARE(seteuid(0), 0);
        QFile::setPermissions(dir.path(), all);
        QCOMPARE(int(result), int(Database::OpenError::ReadOnly));
        QVERIFY(why.contains(QStringLiteral("不可写入")));
        QCOMPARE(contentOf(path), before);
    }

    // A version-1 file lacking a table that a later version adds: the step runs before the check.
    void upgradesRunInOrderBeforeTheTableCheck() {
        QTemporaryDir dir;
        QVERIFY(Database::createNew(dir.path()));
        {
            Database db(dir.path());
            QCOMPARE(db.open(), Database::OpenError::None);
            db.exec(QStringLiteral("drop table szxm"));
        }
        QStringList ran;
        // Two steps beyond the version a new file has.
        const int v = Schema::Version;
        const QList<Schema::Upgrade> steps{
            {v + 1,
             [&](Database& db) {
                 ran << QStringLiteral("1:") +
                            db.scalar(QStringLiteral("PRAGMA user_version")).toString();
                 db.exec(QStringLiteral(
                     "create table szxm (id INTEGER PRIMARY KEY AUTOINCREMENT, lb TEXT, xm TEXT)"));
             }},
            {v + 2,
             [&](Database& db) {
                 ran << QStringLiteral("2:") +
                            db.scalar(QStringLiteral("PRAGMA user_version")).toString();
                 QVERIFY(db.transactionDepth() > 0);
             }},
        };
        Database db(dir.path());
        db.setUpgrades(steps);
        QCOMPARE(db.open(), Database::OpenError::None);
        QCOMPARE(ran,
                 (QStringList{QStringLiteral("1:%1").arg(v), QStringLiteral("2:%1").arg(v + 1)}));
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), v + 2);
        QVERIFY(db.exists(QStringLiteral("select 1 from sqlite_master where name='szxm'")));
        db.close();
        // Opened again, nothing runs twice; the program without those steps refuses the file.
        ran.clear();
        QCOMPARE(db.open(), Database::OpenError::None);
        QVERIFY(ran.isEmpty());
        db.close();
        Database older(dir.path());
        QCOMPARE(older.open(), Database::OpenError::NewerVersion);
    }

    void failedUpgradeStepKeepsTheLastWholeStep() {
        QTemporaryDir dir;
        QVERIFY(Database::createNew(dir.path()));
        const int v = Schema::Version;
        Database db(dir.path());
        db.setUpgrades(
            {{v + 1, [](Database& d) { d.exec(QStringLiteral("create table extra (t TEXT)")); }},
             {v + 2, [](Database& d) {
                  d.exec(QStringLiteral("create table half (t TEXT)"));
                  d.exec(QStringLiteral("insert into nosuchtable values(1)"));
              }}});
        QCOMPARE(db.open(), Database::OpenError::UpgradeFailed);
        QVERIFY(db.openErrorText().contains(QStringLiteral("升级失败")));
        Database plain(dir.path());
        plain.setUpgrades({{v + 1, [](Database&) {}}});
        QCOMPARE(plain.open(), Database::OpenError::None);
        QCOMPARE(plain.scalar(QStringLiteral("PRAGMA user_version")).toInt(), v + 1);
        QVERIFY(plain.exists(QStringLiteral("select 1 from sqlite_master where name='extra'")));
        QVERIFY(!plain.exists(QStringLiteral("select 1 from sqlite_master where name='half'")));
    }

    void administratorPasswordCanBeReset() {
        TestDatabase t;
        Database& db = t.db();
        const QString admin = QStringLiteral("系统管理员");
        db.exec(QStringLiteral("update yhsz set yhmm=? where yhmc=?"),
                {PasswordHash::hash(QStringLiteral("lost")), admin});
        Schema::resetAdministrator(db);
        QVERIFY(PasswordHash::verify(
            db.scalar(QStringLiteral("select yhmm from yhsz where yhmc=?"), {admin}).toString(),
            QString()));
        QCOMPARE(
            db.scalar(QStringLiteral("select count(*) from quanxian where yh=?"), {admin}).toInt(),
            9);
        // A shop whose administrator row is gone gets it back with every permission.
        db.exec(QStringLiteral("delete from yhsz where yhmc=?"), {admin});
        db.exec(QStringLiteral("delete from quanxian where yh=?"), {admin});
        Schema::resetAdministrator(db);
        QCOMPARE(
            db.scalar(QStringLiteral("select count(*) from yhsz where yhmc=?"), {admin}).toInt(),
            1);
        QCOMPARE(
            db.scalar(QStringLiteral("select count(*) from quanxian where yh=?"), {admin}).toInt(),
            9);
    }

    void connectionSettings() {
        TestDatabase t;
        Database& db = t.db();
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
                 QStringLiteral("delete"));
        QCOMPARE(db.scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2); // FULL
        // Like matches the case as stored.
        QVERIFY(!db.scalar(QStringLiteral("select 'ABC' like '%b%'")).toBool());
        QVERIFY(db.scalar(QStringLiteral("select 'ABC' like '%B%'")).toBool());
        // Money functions round like Money: 12.50 x 0.85 = 10.625 stays exact at four places,
        // 0.0003 x 0.5 = 0.00015 rounds half to even.
        QCOMPARE(db.scalar(QStringLiteral("select mmul(?,?)"), {125000, 8500}).toLongLong(),
                 106250);
        QCOMPARE(db.scalar(QStringLiteral("select mmul(3, 5000)")).toLongLong(), 2);
        QCOMPARE(db.scalar(QStringLiteral("select mdiv(10000, 30000)")).toLongLong(), 3333);
        QVERIFY(db.scalar(QStringLiteral("select mdiv(10000, 0)")).isNull());
        QCOMPARE(db.scalar(QStringLiteral("select mround(125000 + 1250, 2)")).toLongLong(), 126200);
    }

    void sumsOverNoRowsReadAsZero() {
        TestDatabase t;
        SqlText q(QStringLiteral("SELECT sum(sl),sum(je) FROM cgfx"));
        q.add(QStringLiteral("where rq=?"), Clock::todayText());
        const QList<Money> s = t.db().sums(q);
        QCOMPARE(s.size(), 2);
        QCOMPARE(s[0], Money());
        QCOMPARE(s[1], Money());
    }

    void closedConnectionReopensOnNextUse() {
        TestDatabase t;
        t.db().close();
        QVERIFY(!t.db().isOpen());
        t.dm().AQkh1->open();
        QVERIFY(t.db().isOpen());
        QCOMPARE(t.dm().AQkh1->count(), 1);
        // The money functions come back with the connection.
        QCOMPARE(t.db().scalar(QStringLiteral("select mmul(20000, 20000)")).toLongLong(), 40000);
    }

    void rolledBackCommandLeavesNothingBehind() {
        TestDatabase t;
        Dataset& ds = *t.dm().AQdw1;
        ds.open();
        const int before = ds.count();
        try {
            Transaction tx(t.db());
            for (const char* u : {"双", "对"}) {
                ds.append();
                ds.setText(QStringLiteral("dw"), QString::fromUtf8(u));
                ds.post();
            }
            QCOMPARE(ds.count(), before + 2);
            t.db().exec(QStringLiteral("insert into nosuchtable values(1)"));
            tx.commit();
            QFAIL("the failing statement must throw");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains(QStringLiteral("nosuchtable")));
        }
        QCOMPARE(t.db().scalar(QStringLiteral("select count(*) from dw")).toInt(), before);
        // The shared dataset shows the file as it is again.
        QCOMPARE(ds.count(), before);
        QCOMPARE(ds.find(QStringLiteral("dw"), QStringLiteral("双")), -1);
        QCOMPARE(t.db().transactionDepth(), 0);
    }

    void nestedTransactionsCommitWithTheOuterOne() {
        TestDatabase t;
        Database& db = t.db();
        {
            Transaction outer(db);
            db.exec(QStringLiteral("insert into lb (lb) values(?)"), {QStringLiteral("饮料")});
            {
                Transaction inner(db);
                db.exec(QStringLiteral("insert into lb (lb) values(?)"), {QStringLiteral("零食")});
                // inner rolls back on leaving the scope
            }
            outer.commit();
        }
        QVERIFY(db.exists(QStringLiteral("select 1 from lb where lb=?"), {QStringLiteral("饮料")}));
        QVERIFY(
            !db.exists(QStringLiteral("select 1 from lb where lb=?"), {QStringLiteral("零食")}));
    }
};

QTEST_MAIN(TestDatabaseFile)
#include "tst_database.moc"
