#include "core/Money.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/SqlText.h"
#include "data/ui/Command.h"
#include "data/ui/GuardedApplication.h"
#include "support/MessageRecorder.h"
#include "support/TestDatabase.h"

#include <QTest>
#include <QTimer>

#include <sqlite3.h>

namespace {

// Fails the way a command could.
void fail(int kind) {
    switch (kind) {
    case 0:
        throw MoneyOverflow();
    case 1:
        throw DbError(QStringLiteral("integer overflow"));
    case 2:
        throw std::bad_alloc();
    case 3:
        (void)(Money(1) / Money());
        return;
    default:
        throw 42;
    }
}

// An object whose handler fails.
class Failing : public QObject {
public:
    int kind = 0;
    bool event(QEvent* e) override {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        fail(kind);
        return true;
    }
};

// An SQL function that fails while `unreadable` is set, as a read of a damaged disk does.
bool unreadable = false;
const char* const ReadFailure = "磁盘读取错误";
void readCheck(sqlite3_context* ctx, int, sqlite3_value**) {
    if (unreadable)
        sqlite3_result_error(ctx, ReadFailure, -1);
    else
        sqlite3_result_int(ctx, 0);
}

} // namespace

class TestGuardedApplication : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noExceptionLeavesAnEventHandler_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("money overflow") << 0 << QStringLiteral("数值超出范围");
        QTest::newRow("engine error") << 1 << QStringLiteral("integer overflow");
        QTest::newRow("out of memory") << 2 << QStringLiteral("内存不足，操作未完成");
        QTest::newRow("division by zero") << 3 << QStringLiteral("除数不可为零");
        QTest::newRow("unknown") << 4 << QStringLiteral("操作未完成：未知错误");
    }

    void noExceptionLeavesAnEventHandler() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        MessageRecorder rec;
        Failing target;
        target.kind = kind;
        // Through the event loop, as a click or a timer reaches a handler.
        QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
        QCoreApplication::processEvents();
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes[0].text, text);
        QCOMPARE(rec.boxes[0].icon, Messages::Icon::Error);
        // The program goes on: the next event is handled as usual.
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        QTRY_VERIFY(ran);
    }

    // A rollback makes the datasets that wrote inside it read the file again; when that read
    // fails, the Transaction's destructor must neither throw nor end the program: the failure
    // is shown once the event loop runs, after the command's own error when it has one.
    void failedReadAfterARollbackIsShownLater_data() {
        QTest::addColumn<bool>("commandFails");
        QTest::addColumn<QStringList>("texts");
        const QString read = QString::fromUtf8(ReadFailure);
        QTest::newRow("left without commit") << false << QStringList{read};
        QTest::newRow("command failed") << true << QStringList{QStringLiteral("写入失败"), read};
    }

    void failedReadAfterARollbackIsShownLater() {
        QFETCH(bool, commandFails);
        QFETCH(QStringList, texts);
        TestDatabase t;
        Database& db = t.db();
        QCOMPARE(sqlite3_create_function(db.handle(), "read_check", 0, SQLITE_UTF8, nullptr,
                                         readCheck, nullptr, nullptr),
                 SQLITE_OK);
        db.exec(QStringLiteral("insert into dw (dw) values('箱')"));
        Dataset ds(db, QStringLiteral("units"), QStringLiteral("dw"));
        ds.open(SqlText(QStringLiteral("select * from dw where read_check()=0")));
        const int before = ds.count();
        MessageRecorder rec;
        runCommand(nullptr, [&] {
            Transaction tx(db);
            ds.append();
            ds.setText(QStringLiteral("dw"), QStringLiteral("双"));
            ds.post();
            unreadable = true;
            if (commandFails)
                throw DbError(QStringLiteral("写入失败"));
        });
        unreadable = false;
        QCOMPARE(db.transactionDepth(), 0);
        QTRY_COMPARE(rec.texts(), texts);
        QCOMPARE(rec.boxes.last().icon, Messages::Icon::Error);
        // Nothing of the command is in the file, and the list reads it again once it can.
        QVERIFY(!db.exists(QStringLiteral("select 1 from dw where dw='双'")));
        ds.open();
        QCOMPARE(ds.count(), before);
    }

    // A command run through runCommand stops with the same text as a handler would.
    void runCommandShowsTheSameText_data() { noExceptionLeavesAnEventHandler_data(); }

    void runCommandShowsTheSameText() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        MessageRecorder rec;
        QVERIFY(!runCommand(nullptr, [&] { fail(kind); }));
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes[0].text, text);
        QCOMPARE(rec.boxes[0].icon, Messages::Icon::Error);
        QVERIFY(runCommand(nullptr, [] {}));
        QCOMPARE(rec.boxes.size(), 1);
    }
};

int main(int argc, char** argv) {
    GuardedApplication app(argc, argv);
    TestGuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedapplication.moc"
