/*
 * Compaction dialog: 压缩 asks for confirmation, then runs Backup::compact with a progress callback
 * on this window and reports one of three outcomes. The dialog then closes, whether the user
 * declined or the work failed.
 */
#include "admin/ui/TFyasuo1.h"

#include "admin/Backup.h"
#include "admin/ui/ActionButtons.h"
#include "admin/ui/FileWorkProgress.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFyasuo1::TFyasuo1(TDM1& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("TFyasuo1"));
    setWindowTitle(QStringLiteral("压缩数据（请先关闭其他窗口）"));

    auto* note1 =
        new QLabel(QStringLiteral("1、压缩数据能有效减少数据文件大小，提高软件运行速度"), this);
    note1->setObjectName(QStringLiteral("Label1"));
    auto* note2 =
        new QLabel(QStringLiteral("2、软件使用一段时间后，数据会越来越多，文件越来越大"), this);
    note2->setObjectName(QStringLiteral("Label2"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note1);
    layout->addWidget(note2);
    const ActionButtons buttons = ActionButtons::addTo(this, layout, QStringLiteral("压缩"));
    m_ok = buttons.action;
    m_cancel = buttons.cancel;
    connect(m_ok, &QPushButton::clicked, this, &TFyasuo1::compact);
    Keyboard::install(this, m_ok, m_cancel);
}

void TFyasuo1::compact() {
    if (Messages::okCancel(this, QStringLiteral("确定要压缩当前数据库吗？"))) {
        Backup::Result result;
        // ran is false when runCommand reports a failure; no outcome message is shown then.
        const bool ran = runCommand(this, [&] {
            result =
                Backup::compact(m_dm, fileWorkWithProgress(this, QStringLiteral("压缩数据库")));
        });
        if (ran) {
            // Checked in order: success, then cancellation, which leaves the database unchanged,
            // then failure with its reason on a second line.
            if (result.ok)
                Messages::information(this, QStringLiteral("数据库压缩成功！"));
            else if (result.cancelled)
                Messages::information(this, QStringLiteral("压缩已取消，数据库没有改变。"));
            else
                Messages::information(this,
                                      QStringLiteral("数据库压缩失败！") + u'\n' + result.reason);
        }
    }
    // Outside the if, so declining the question also closes the dialog.
    accept();
}
