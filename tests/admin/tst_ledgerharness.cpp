#include "LedgerHarness.h"

#include "support/TestDatabase.h"

#include <QTest>

// The short run of the ledger harness; bench/ledger-harness runs 10,000 operations.
class TestLedgerHarness : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomOperationsKeepEveryInvariant_data();
    void randomOperationsKeepEveryInvariant();
};

void TestLedgerHarness::randomOperationsKeepEveryInvariant_data() {
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 1") << 1u;
    QTest::newRow("seed 20100504") << 20100504u;
}

void TestLedgerHarness::randomOperationsKeepEveryInvariant() {
    QFETCH(quint32, seed);
    TestDatabase t;
    LedgerHarness::Run run(t.dm(), seed);
    run.prepare();
    const LedgerHarness::Figures f = run.run(300);
    QVERIFY2(f.violations == 0, qPrintable(f.findings.join(u'\n')));
    QCOMPARE(f.operations, 300);
    // Most operations did something; a run that only refused would prove nothing.
    QVERIFY2(f.applied > f.operations / 2,
             qPrintable(QStringLiteral("%1 applied, %2 refused").arg(f.applied).arg(f.refused)));
}

QTEST_MAIN(TestLedgerHarness)
#include "tst_ledgerharness.moc"
