#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// What long work and the window that waits for it share, safe from both threads: how far the work
// has come (and, when it knows, how far it goes) and whether the person pressed 取消.
class WorkProgress {
public:
    void setDone(qint64 done) noexcept { m_done.store(done, std::memory_order_relaxed); }
    void setTotal(qint64 total) noexcept { m_total.store(total, std::memory_order_relaxed); }
    qint64 done() const noexcept { return m_done.load(std::memory_order_relaxed); }
    qint64 total() const noexcept { return m_total.load(std::memory_order_relaxed); }

    bool cancelled() const noexcept { return m_cancelled.load(std::memory_order_acquire); }
    void cancel() noexcept { m_cancelled.store(true, std::memory_order_release); }
    // For work deep in loops: throws WorkCancelled once 取消 was pressed.
    void throwIfCancelled() const;

private:
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::atomic<bool> m_cancelled{false};
};

// Thrown by WorkProgress::throwIfCancelled; runWithProgress takes it as the end of cancelled work.
struct WorkCancelled {};

enum class WorkOutcome { Finished, Cancelled };

// Runs `work` on a thread of its own while the window stays responsive: after a short moment a
// modal progress dialog titled `title` shows `label` with %1 replaced by progress.done() ("已读取
// %1 行"), a bar when the work sets a total, and 取消, which asks the work to stop (the dialog
// stays until it has). Work that ends within the moment shows no dialog. The work must touch no
// window and no database connection the window's thread uses; hand it plain values and take its
// results after the return.
//
// Returns Cancelled when 取消 was pressed (whether or not the work had finished), else Finished.
// An exception the work throws (other than WorkCancelled) is thrown again here, on the caller's
// thread, after the work's thread has ended.
WorkOutcome runWithProgress(QWidget* parent, const QString& title, const QString& label,
                            const std::function<void(WorkProgress&)>& work);
