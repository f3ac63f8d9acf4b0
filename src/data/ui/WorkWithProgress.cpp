#include "data/ui/WorkWithProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

void WorkProgress::throwIfCancelled() const {
    if (cancelled())
        throw WorkCancelled{};
}

namespace {

// Work that ends sooner shows no dialog (a flash would only distract).
constexpr int kShowAfterMs = 300;
constexpr int kRefreshMs = 100;

// Closes only when the work has ended: Esc, the title bar's close and 取消 ask the work to stop.
class ProgressDialog : public QDialog {
public:
    ProgressDialog(QWidget* parent, const QString& title, const QString& label,
                   WorkProgress& progress)
        : QDialog(parent), m_labelText(label), m_progress(progress) {
        setObjectName(QStringLiteral("WorkProgressDialog"));
        setWindowTitle(title);
        setModal(true);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        m_label = new QLabel(this);
        m_label->setObjectName(QStringLiteral("ProgressLabel"));
        m_label->setMinimumWidth(280);
        m_bar = new QProgressBar(this);
        m_bar->setRange(0, 0); // moving until the work says how far it goes
        m_cancel = new QPushButton(QStringLiteral("取消"), this);
        m_cancel->setObjectName(QStringLiteral("CancelButton"));
        m_cancel->setAutoDefault(false);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(m_cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_label);
        layout->addWidget(m_bar);
        layout->addLayout(buttons);
        connect(m_cancel, &QPushButton::clicked, this, &ProgressDialog::reject);
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &ProgressDialog::refresh);
        timer->start(kRefreshMs);
        refresh();
    }

    void reject() override {
        if (m_progress.cancelled())
            return;
        m_progress.cancel();
        m_cancel->setEnabled(false);
        m_label->setText(QStringLiteral("正在取消……"));
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        reject();
    }

private:
    void refresh() {
        if (m_progress.cancelled())
            return;
        const qint64 done = m_progress.done();
        m_label->setText(m_labelText.contains(QLatin1String("%1")) ? m_labelText.arg(done)
                                                                   : m_labelText);
        const qint64 total = m_progress.total();
        if (total > 0) {
            m_bar->setRange(0, 1000);
            m_bar->setValue(int(std::clamp<qint64>(done * 1000 / total, 0, 1000)));
        }
    }

    QString m_labelText;
    WorkProgress& m_progress;
    QLabel* m_label;
    QProgressBar* m_bar;
    QPushButton* m_cancel;
};

} // namespace

WorkOutcome runWithProgress(QWidget* parent, const QString& title, const QString& label,
                            const std::function<void(WorkProgress&)>& work) {
    WorkProgress progress;
    std::exception_ptr failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (const WorkCancelled&) {
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    thread->start();

    // A short moment without a dialog: the window repaints, but takes no input meanwhile (it is
    // kept for later), as it will take none while the modal dialog is up.
    QElapsedTimer waited;
    waited.start();
    while (!thread->wait(QDeadlineTimer(20)) && waited.elapsed() < kShowAfterMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    if (!thread->isFinished()) {
        ProgressDialog dialog(parent, title, label, progress);
        // finished comes from the work's thread; queued, it reaches the dialog in its own loop.
        QObject::connect(thread.get(), &QThread::finished, &dialog, &QDialog::accept,
                         Qt::QueuedConnection);
        if (!thread->isFinished())
            dialog.exec();
    }
    thread->wait();
    thread.reset();
    if (failure)
        std::rethrow_exception(failure);
    return progress.cancelled() ? WorkOutcome::Cancelled : WorkOutcome::Finished;
}
