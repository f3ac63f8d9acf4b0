// crash-harness: kills a writer of the shop's database with SIGKILL at random moments, at least
// 1,000 times, and checks the file after every kill (see tests/admin/CrashHarness.h). The same
// executable is the writer when started with --crash-driver.
//
//   build-bench/bin/crash-harness [--kills N] [--seed S] [--delay MS] [--mode
//   checkout|import|compact]
//
// --delay: the longest a writer runs before its kill (default: 250 ms for checkouts, 60 for
// imports, 150 for compactions).
//
// Without --mode it runs checkouts (N kills), imports (N/5) and compactions (N/5).

#include "CrashHarness.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    int code = 0;
    if (CrashHarness::driverMain(argc, argv, &code))
        return code;
    QCoreApplication app(argc, argv);
    int kills = 1000;
    quint32 seed = 20100504u;
    int delay = 0; // the mode's own
    QList<CrashHarness::Mode> modes;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--kills"))
            kills = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--seed"))
            seed = args[i + 1].toUInt();
        else if (args[i] == QStringLiteral("--delay"))
            delay = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--mode")) {
            CrashHarness::Mode m;
            if (!CrashHarness::modeFromName(args[i + 1], &m)) {
                std::fprintf(stderr, "unknown mode %s\n", qPrintable(args[i + 1]));
                return 2;
            }
            modes << m;
        }
    }
    if (modes.isEmpty()) {
        modes << CrashHarness::Mode::Checkout << CrashHarness::Mode::Import
              << CrashHarness::Mode::Compact;
    }

    std::printf("%-10s %7s %9s %9s %6s %10s %11s %7s %9s\n", "writer", "kills", "in-write",
                "copy-left", "opens", "integrity", "half-posted", "other", "seconds");
    bool allOk = true;
    for (CrashHarness::Mode mode : modes) {
        const int n = modes.size() > 1 && mode != modes.first() ? std::max(1, kills / 5) : kills;
        QTemporaryDir dir;
        QElapsedTimer timer;
        timer.start();
        const CrashHarness::Figures f = CrashHarness::run(app.applicationFilePath(), dir.path(),
                                                          mode, n, seed + quint32(mode), delay);
        std::printf("%-10s %7d %9d %9d %6d %10d %11d %7d %9.1f\n",
                    qPrintable(CrashHarness::modeName(mode)), f.kills, f.hotJournals, f.leftCopies,
                    f.kills - f.openFailures, f.integrityErrors, f.halfPosted, f.otherViolations,
                    double(timer.elapsed()) / 1000.0);
        for (const QString& finding : f.findings)
            std::printf("  %s\n", qPrintable(finding));
        if (mode == CrashHarness::Mode::Checkout)
            std::printf("  %lld sales settled in the file at the end\n", f.committed);
        std::fflush(stdout);
        allOk = allOk && f.ok();
    }
    return allOk ? 0 : 1;
}
