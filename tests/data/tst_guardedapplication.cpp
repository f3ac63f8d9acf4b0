#include "core/Money.h"
#include "data/Database.h"
#include "data/ui/Command.h"
#include "data/ui/GuardedApplication.h"
#include "support/MessageRecorder.h"

#include <QTest>
#include <QTimer>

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
