// ledger-harness: 10,000 random but reproducible operations through the real services, with
// every invariant checked after each (see tests/admin/LedgerHarness.h).
//
//   build-bench/bin/ledger-harness [--ops N] [--seed S] [--integrity-every N]

#include "LedgerHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

// The exit code is 2 when the database cannot be created or opened, 1 when any invariant was
// violated, and 0 otherwise.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int ops = 10000;
    quint32 seed = 20100504u;
    // By default the file's integrity is checked after every operation; a larger value checks less
    // often.
    int integrityEvery = 1;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--ops"))
            ops = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--seed"))
            seed = args[i + 1].toUInt();
        else if (args[i] == QStringLiteral("--integrity-every"))
            integrityEvery = args[i + 1].toInt();
    }
    QTemporaryDir dir;
    if (!Database::createNew(dir.path()))
        return 2;
    TDM1 dm(dir.path());
    if (!dm.connect())
        return 2;
    LedgerHarness::Run run(dm, seed);
    run.setIntegrityEvery(integrityEvery);
    // prepare is called before the timer starts, so whatever it sets up is not counted in the
    // reported seconds.
    run.prepare();
    QElapsedTimer timer;
    timer.start();
    const LedgerHarness::Figures f = run.run(ops, [&](qint64 done) {
        // Progress goes to stderr every 1,000 operations, so stdout holds only the final report.
        if (done % 1000 == 0) {
            std::fprintf(stderr, "%lld operations, %.1f s\n", done,
                         double(timer.elapsed()) / 1000.0);
        }
    });
    const double seconds = double(timer.elapsed()) / 1000.0;
    // Operations that were neither applied nor refused are counted as having had nothing to act
    // on.
    std::printf(
        "seed %u: %lld operations (%lld applied, %lld refused, %lld with nothing to act on) "
        "in %.1f s\n",
        seed, f.operations, f.applied, f.refused, f.operations - f.applied - f.refused, seconds);
    std::printf("%lld invariant checks, %lld violations in %lld steps\n", f.checks, f.violations,
                f.violatingSteps);
    for (auto it = f.perOperation.cbegin(); it != f.perOperation.cend(); ++it)
        std::printf("  %-24s %6lld\n", qPrintable(it.key()), it.value());
    for (const QString& finding : f.findings)
        std::printf("  ! %s\n", qPrintable(finding));
    // The file size is reported after the run, so it reflects everything the operations wrote.
    std::printf("file: %lld bytes\n", qint64(QFileInfo(Database::filePath(dir.path())).size()));
    return f.violations == 0 ? 0 : 1;
}
