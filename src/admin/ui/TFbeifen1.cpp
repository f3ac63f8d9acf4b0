/*
 * Implements the backup dialog. The box starts with the default backup path for today. Browsing
 * offers a proposed name in the backup folder and forces the ".bak" extension. run() backs up the
 * live database behind a progress dialog and reports success, cancellation or failure.
 */
#include "admin/ui/TFbeifen1.h"

#include "admin/Backup.h"
#include "admin/ui/FileWorkProgress.h"
#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/Messages.h"

#include <QDir>
#include <QLineEdit>

TFbeifen1::TFbeifen1(TDM1& dm, QWidget* parent)
    : BackupFileDialog(dm,
                       {QStringLiteral("TFbeifen1"), QStringLiteral("数据备份（请先关闭其他窗口）"),
                        QStringLiteral("保存数据备份文件"), QStringLiteral("备份")},
                       parent) {
    fileBox()->setText(
        QDir::toNativeSeparators(Backup::defaultPath(dm.db().folder(), Clock::today())));
}

void TFbeifen1::browse() {
    const QString programFolder = dm().db().folder();
    // The backup folder is created first so the save dialog can open in it.
    Backup::ensureFolder(programFolder);
    const QString chosen = Messages::saveFileName(
        this, label(), Backup::proposedName(programFolder, Clock::today()), fileFilter());
    if (!chosen.isEmpty())
        fileBox()->setText(QDir::toNativeSeparators(Backup::withBakExtension(chosen)));
}

void TFbeifen1::run() {
    const QString target = requiredPath();
    if (target.isEmpty())
        return;
    Backup::Result result;
    const bool ran = runCommand(this, [&] {
        // The box shows native separators, and they are turned back into Qt's form before the path
        // is used.
        result = Backup::backUp(dm().db(), QDir::fromNativeSeparators(target),
                                fileWorkWithProgress(this, QStringLiteral("数据备份")));
    });
    // When runCommand returns false the dialog stays open and nothing is reported.
    if (!ran)
        return;
    if (result.ok)
        Messages::information(this, QStringLiteral("数据库备份成功！"));
    else if (result.cancelled)
        Messages::information(this, QStringLiteral("备份已取消，没有写入备份文件。"));
    else
        Messages::information(this, QStringLiteral("数据库备份失败！") + u'\n' + result.reason);
    // The dialog closes after every reported outcome, even a failed or cancelled backup.
    accept();
}
