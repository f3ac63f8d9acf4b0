/*
 * Tests for runWithProgress, which runs a piece of work on another thread while the calling thread
 * waits, shows a progress dialog only when the work lasts, offers 取消 through its button, Esc or
 * the title bar, and reports Finished, Cancelled or the work's own exception. The helpers find the
 * dialog by its object name and poll for it with a QTimer on the calling thread. The timer can
 * only fire while runWithProgress is still waiting, so every test that acts on the dialog relies
 * on that wait processing the caller's events. Each test keeps its `watch` timer alive until it
 * ends.
 */
#include "data/ui/WorkWithProgress.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Scans the top-level widgets for the one named "WorkProgressDialog". A hidden dialog does not
// count, so after a run this returns null once the dialog has closed.
QDialog* visibleProgressDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("WorkProgressDialog") && w->isVisible())
            return qobject_cast<QDialog*>(w);
    return nullptr;
}

// Calls `act` with the progress dialog once it shows (polling from the waiting thread's loop),
// as long as the returned timer lives.
std::unique_ptr<QTimer> whenDialogShows(const std::function<void(QDialog*)>& act) {
    // The timer has no parent, and the returned unique_ptr owns it, so polling stops as soon as
    // the caller's handle is destroyed.
    auto poll = std::make_unique<QTimer>();
    // The raw timer pointer stays valid only while the unique_ptr lives. Stopping before calling
    // `act` means `act` runs once, even if it turns the event loop itself, as QTest::keyClick may.
    QObject::connect(poll.get(), &QTimer::timeout, [timer = poll.get(), act] {
        if (QDialog* d = visibleProgressDialog()) {
            timer->stop();
            act(d);
        }
    });
    poll->start(20);
    return poll;
}

} // namespace

class TestWorkWithProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Quick work must come back Finished, have run on a thread other than the test's, and never
    // show the dialog. processEvents gives a poll that is still pending one chance to fire before
    // dialogSeen is checked.
    void shortWorkRunsApartWithoutADialog() {
        QThread* ranOn = nullptr;
        int result = 0;
        bool dialogSeen = false;
        const auto watch = whenDialogShows([&](QDialog*) { dialogSeen = true; });
        const WorkOutcome outcome = runWithProgress(
            nullptr, QStringLiteral("导入"), QStringLiteral("已读取 %1 行"), [&](WorkProgress& p) {
                ranOn = QThread::currentThread();
                p.setDone(5);
                result = 42;
            });
        QCOMPARE(outcome, WorkOutcome::Finished);
        QCOMPARE(result, 42);
        QVERIFY(ranOn && ranOn != QThread::currentThread());
        QCoreApplication::processEvents();
        QVERIFY(!dialogSeen);
    }

    // The three ways of cancelling that the dialog accepts, each one driving the same test below.
    void cancelStopsTheWorkAndWaitsForIt_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("取消 button") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("title bar close") << "close";
    }

    void cancelStopsTheWorkAndWaitsForIt() {
        QFETCH(QString, how);
        QString shown;
        bool openWhileStopping = false;
        bool workEnded = false;
        // Inside `act`, the label is read before cancelling. Right after the cancel, the work is
        // still in its 200 ms tail sleep, so the dialog must still be visible, with its button
        // disabled.
        const auto watch = whenDialogShows([&](QDialog* d) {
            shown = d->findChild<QLabel*>(QStringLiteral("ProgressLabel"))->text();
            auto* cancel = d->findChild<QPushButton*>(QStringLiteral("CancelButton"));
            QCOMPARE(cancel->text(), QStringLiteral("取消"));
            if (how == QLatin1String("button"))
                cancel->click();
            else if (how == QLatin1String("escape"))
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
            // The work is still winding down: the dialog stays and takes no second 取消.
            openWhileStopping = d->isVisible() && !cancel->isEnabled() && !workEnded;
        });
        // The work checks cancelled() every 5 ms for up to 2000 steps, about 10 s. Each step
        // raises the count by 250, so the label shows a positive number once the dialog appears.
        // After the loop it sleeps 200 ms before setting workEnded, which proves that
        // runWithProgress returns only after the work has finished.
        const WorkOutcome outcome = runWithProgress(
            nullptr, QStringLiteral("导入"), QStringLiteral("已读取 %1 行"), [&](WorkProgress& p) {
                qint64 rows = 0;
                for (int i = 0; i < 2000 && !p.cancelled(); ++i) {
                    p.setDone(rows += 250);
                    std::this_thread::sleep_for(5ms);
                }
                std::this_thread::sleep_for(200ms);
                workEnded = true;
            });
        QCOMPARE(outcome, WorkOutcome::Cancelled);
        QVERIFY(workEnded);
        QVERIFY(openWhileStopping);
        // The label must read "已读取 N 行". The prefix "已读取 " has 4 characters and the suffix " 行"
        // has 2, so for "已读取 1250 行" (10 characters), mid(4, 4) gives "1250".
        QVERIFY2(shown.startsWith(QStringLiteral("已读取 ")) &&
                     shown.endsWith(QStringLiteral(" 行")) &&
                     shown.mid(4, shown.size() - 6).toLongLong() > 0,
                 qPrintable(shown));
        QVERIFY(!visibleProgressDialog());
    }

    // A cancel that ends the work by throwing from throwIfCancelled is reported as Cancelled. The
    // exception does not reach the caller.
    void cancelledByThrowing() {
        const auto watch = whenDialogShows([](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();
        });
        const WorkOutcome outcome = runWithProgress(nullptr, QStringLiteral("导入"),
                                                    QStringLiteral("请稍候"), [](WorkProgress& p) {
                                                        for (int i = 0; i < 2000; ++i) {
                                                            p.throwIfCancelled();
                                                            std::this_thread::sleep_for(5ms);
                                                        }
                                                    });
        QCOMPARE(outcome, WorkOutcome::Cancelled);
    }

    // With 0 ms the work throws before any dialog could show. With 600 ms it throws while the
    // dialog is up.
    void failureOfTheWorkArrivesOnTheCallersThread_data() {
        QTest::addColumn<int>("afterMs");
        QTest::newRow("at once, no dialog") << 0;
        QTest::newRow("while the dialog shows") << 600;
    }

    // The exception thrown on the worker thread must reach this thread with its message intact,
    // and no dialog may remain visible afterwards.
    void failureOfTheWorkArrivesOnTheCallersThread() {
        QFETCH(int, afterMs);
        QString caught;
        try {
            runWithProgress(nullptr, QStringLiteral("导入"), QStringLiteral("已读取 %1 行"),
                            [afterMs](WorkProgress&) {
                                std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
                                throw std::invalid_argument("第3行有误");
                            });
        } catch (const std::invalid_argument& e) {
            caught = QString::fromUtf8(e.what());
        }
        QCOMPARE(caught, QStringLiteral("第3行有误"));
        QVERIFY(!visibleProgressDialog());
    }
};

QTEST_MAIN(TestWorkWithProgress)
#include "tst_workwithprogress.moc"
