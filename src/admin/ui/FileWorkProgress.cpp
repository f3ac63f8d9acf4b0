/*
 * Wraps the long part of a file job in the shared progress dialog. Each step reports done and
 * total pages, and gets false once 取消 is pressed. The whole job counts as done only when the
 * dialog finishes.
 */
#include "admin/ui/FileWorkProgress.h"

#include "data/ui/WorkWithProgress.h"

Backup::LongWork fileWorkWithProgress(QWidget* parent, const QString& title) {
    return [parent, title](const std::function<void(const Backup::Progress&)>& part) {
        const WorkOutcome outcome =
            runWithProgress(parent, title, QStringLiteral("已写入 %1 页"), [&](WorkProgress& p) {
                // Total is set before done, so the bar never sees done above a stale total.
                part([&p](qint64 done, qint64 total) {
                    p.setTotal(total);
                    p.setDone(done);
                    return !p.cancelled();
                });
            });
        return outcome == WorkOutcome::Finished;
    };
}
