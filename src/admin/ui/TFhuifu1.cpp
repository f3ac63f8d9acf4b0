/*
 * Implements the restore dialog. The file box is emptied on every show, so no earlier path is
 * offered. Browsing opens in the backup folder. run() asks for confirmation, then restores through
 * the data module under a wait cursor. It closes only on success; on failure it stays open for
 * another choice.
 */
#include "admin/ui/TFhuifu1.h"

#include "admin/Backup.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/Messages.h"

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>

TFhuifu1::TFhuifu1(TDM1& dm, QWidget* parent)
    : BackupFileDialog(dm,
                       {QStringLiteral("TFhuifu1"), QStringLiteral("数据恢复（请先关闭其他窗口）"),
                        QStringLiteral("打开数据备份文件"), QStringLiteral("恢复")},
                       parent) {}

void TFhuifu1::showEvent(QShowEvent* event) {
    // The box is cleared before the base class gives it focus.
    fileBox()->clear();
    BackupFileDialog::showEvent(event);
}

void TFhuifu1::browse() {
    const QString chosen =
        Messages::openFileName(this, label(), Backup::folder(dm().db().folder()), fileFilter());
    if (!chosen.isEmpty())
        fileBox()->setText(QDir::toNativeSeparators(chosen));
}

void TFhuifu1::run() {
    const QString source = requiredPath();
    if (source.isEmpty())
        return;
    // Cancelling the confirmation returns before any file is touched.
    if (!Messages::okCancel(this, QStringLiteral("真的要恢复数据库吗？")))
        return;
    Backup::Result result;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = runCommand(
        this, [&] { result = Backup::restore(dm(), QDir::fromNativeSeparators(source)); });
    // The cursor is restored whether or not the command succeeded, because runCommand has returned
    // by this line.
    QGuiApplication::restoreOverrideCursor();
    if (!ran)
        return;
    if (result.ok) {
        Messages::information(this, QStringLiteral("数据库恢复成功！"));
        accept();
    } else {
        // The live database is as it was and connected; another file may be chosen.
        Messages::information(this, QStringLiteral("数据库恢复失败！") + u'\n' + result.reason);
    }
}
