/*
 * Exports the rows of the dataset behind a grid to a new .xlsx file and then opens it. exportGrid
 * gathers the rows into a SpreadsheetExport::Sheet in steps on the GUI thread. It then writes the
 * file on a worker thread while a local event loop moves the progress bar and passes cancellation
 * through atomics. The file name comes from the title plus a timestamp, in the folder exportFolder
 * picks. Opening uses the function given to setOpener, or the desktop's default handler when none
 * is set.
 */
#include "sheets/ui/GridExport.h"

#include "core/Clock.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ui/DatasetView.h"
#include "data/ui/Messages.h"
#include "sheets/SpreadsheetExport.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>

namespace GridExport {

namespace {

// Rows gathered per step between calls that process events.
constexpr int GatherStep = 2000;
// From this many rows on, a progress dialog is shown and user input is let through.
constexpr int LargeList = 5000;

Opener& opener() {
    static Opener o;
    return o;
}

bool openFile(const QString& path) {
    // An empty opener means the desktop's default handler is used.
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Characters that Windows forbids in file names become underscores, and a timestamp is appended.
// When that name exists, _2, _3 and so on are tried until a free one is found.
QString fileName(const QString& folder, const QString& title) {
    QString base = title;
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    for (QChar& c : base)
        if (forbidden.contains(c))
            c = u'_';
    base += QStringLiteral("_") + Clock::now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QDir dir(folder);
    QString path = dir.filePath(base + QStringLiteral(".xlsx"));
    for (int i = 2; QFileInfo::exists(path); ++i)
        path = dir.filePath(QStringLiteral("%1_%2.xlsx").arg(base).arg(i));
    return path;
}

} // namespace

void setOpener(Opener o) { opener() = std::move(o); }

QString exportFolder(const QString& programFolder) {
    QDir dir(programFolder);
    const QString name = QStringLiteral("导出数据");
    // mkpath also succeeds when the folder already exists; the writable check catches a folder
    // that exists but cannot take files.
    if (dir.mkpath(name) && QFileInfo(dir.filePath(name)).isWritable())
        return dir.filePath(name);
    // A program folder that cannot be written to: the user's temporary folder.
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

QString exportGrid(QWidget* parent, DatasetView& grid, const QString& title,
                   const QString& folder) {
    Dataset* ds = grid.dataset();
    if (!ds || !ds->isOpen())
        return {};

    QList<SpreadsheetExport::Column> columns;
    for (const GridColumn& c : grid.gridColumns())
        columns << SpreadsheetExport::Column{c.field, c.caption, c.visible};
    SpreadsheetExport::Sheet sheet(columns);
    const int total = ds->count();

    // A long list gets a progress dialog, shown at once and modal to the main window, so the
    // list cannot change or close while it is read and written; a short one is done before
    // anyone could click.
    const bool large = total >= LargeList;
    // For short lists, user input is held back while events are processed, so the grid cannot be
    // changed mid-export without a dialog guarding it.
    const QEventLoop::ProcessEventsFlags events =
        large ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    std::unique_ptr<QProgressDialog> progress;
    if (large) {
        // The range is twice the row count: the first half tracks gathering and the second tracks
        // writing.
        progress = std::make_unique<QProgressDialog>(QStringLiteral("正在导出数据，请稍候……"),
                                                     QStringLiteral("取消"), 0, total * 2, parent);
        progress->setObjectName(QStringLiteral("ExportProgress"));
        progress->setWindowTitle(QStringLiteral("导出"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        // The dialog neither closes nor resets at its maximum, so wasCanceled and the value stay
        // readable until the end.
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->show();
    }
    auto cancelled = [&] { return progress && progress->wasCanceled(); };

    // Read the rows in steps, keeping the window painted.
    for (int from = 0; from < total; from += GatherStep) {
        sheet.gather(*ds, from, from + GatherStep);
        if (progress)
            progress->setValue(std::min(from + GatherStep, total));
        QApplication::processEvents(events);
        if (cancelled())
            return {};
    }

    const QString path =
        fileName(folder.isEmpty() ? exportFolder(ds->database().folder()) : folder, title);

    // Write on a worker while the progress moves.
    std::atomic<int> written{0};
    std::atomic<bool> cancel{false};
    bool ok = false;
    QString failure;
    // The worker captures these locals by reference; they outlive it because the function waits
    // for the thread before leaving. Exceptions are caught inside because one escaping a thread
    // function would end the program.
    QThread* worker = QThread::create([&] {
        try {
            // The callback reports the rows written and returns false once cancel is set, which
            // stops the write.
            ok = SpreadsheetExport::write(path, sheet, [&](int rows) {
                written.store(rows);
                return !cancel.load();
            });
        } catch (const DbError& e) {
            failure = e.message();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
    });
    QEventLoop loop;
    QTimer tick;
    // Runs every 100 ms on the GUI thread: it shows the worker's progress and forwards a cancel
    // click to the worker.
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!progress)
            return;
        progress->setValue(total + written.load());
        if (progress->wasCanceled())
            cancel.store(true);
    });
    // finished arrives on the loop's thread and ends loop.exec; wait() then makes sure the thread
    // has fully stopped before it is deleted.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    tick.start(100);
    worker->start();
    loop.exec(events);
    worker->wait();
    delete worker;
    tick.stop();
    // The dialog is gone before any message box appears.
    progress.reset();

    if (!failure.isEmpty()) {
        Messages::information(parent, QStringLiteral("数据导出失败！"));
        return {};
    }
    if (!ok) // cancelled
        return {};
    ds->last();
    // When the file cannot be opened, its location is shown instead.
    if (!openFile(path))
        Messages::information(
            parent, QStringLiteral("数据已导出到：%1").arg(QDir::toNativeSeparators(path)));
    return path;
}

} // namespace GridExport
