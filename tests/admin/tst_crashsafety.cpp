/*
 * Runs a short version of a crash harness that repeatedly kills a writer process and then checks
 * the database file it leaves. The harness is given this same executable's path, and main first
 * lets CrashHarness::driverMain handle the run when the process was started as a writer. Each data
 * row picks a writer mode and a kill count. The test requires no findings, the exact number of
 * kills and at least one committed unit of work.
 */
#include "CrashHarness.h"

#include <QTemporaryDir>
#include <QTest>

// The short run of the crash harness: a few kills of each writer. bench/crash_harness runs the
// long one.
class TestCrashSafety : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void killedWritersLeaveASoundFile_data();
    void killedWritersLeaveASoundFile();
};

void TestCrashSafety::killedWritersLeaveASoundFile_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kills");
    QTest::newRow("checkouts") << int(CrashHarness::Mode::Checkout) << 25;
    QTest::newRow("imports") << int(CrashHarness::Mode::Import) << 15;
    QTest::newRow("compactions") << int(CrashHarness::Mode::Compact) << 15;
}

void TestCrashSafety::killedWritersLeaveASoundFile() {
    QFETCH(int, mode);
    QFETCH(int, kills);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The seed differs for each mode, so each mode gets its own repeatable sequence.
    const CrashHarness::Figures f =
        CrashHarness::run(QCoreApplication::applicationFilePath(), dir.path(),
                          CrashHarness::Mode(mode), kills, 20100504u + quint32(mode));
    // On failure, the harness findings are printed one per line.
    QVERIFY2(f.ok(), qPrintable(f.findings.join(u'\n')));
    QCOMPARE(f.kills, kills);
    qInfo("%d kills, %d during a write, %d with a copy not yet in place, %lld committed", f.kills,
          f.hotJournals, f.leftCopies, f.committed);
    // The writer got some work done between the kills.
    QVERIFY(f.committed > 0);
}

int main(int argc, char** argv) {
    int code = 0;
    // When driverMain reports that it handled the command line, the process exits with its code
    // instead of starting the test runner.
    if (CrashHarness::driverMain(argc, argv, &code))
        return code;
    QCoreApplication app(argc, argv);
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashsafety.moc"
