#include "admin/ui/TFhuifu1.h"

#include "admin/Backup.h"
#include "admin/ui/TFbeifen1.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFhuifu1::TFhuifu1(TDM1& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("TFhuifu1"));
    setWindowTitle(QStringLiteral("数据恢复（请先关闭其他窗口）"));

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("Edit1"));
    m_file->setMinimumWidth(360);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("SpeedButton1"));
    m_browse->setText(QStringLiteral("…"));
    m_browse->setFocusPolicy(Qt::NoFocus);
    m_ok = new QPushButton(QStringLiteral("恢复"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));

    auto* label = new QLabel(QStringLiteral("打开数据备份文件"), this);
    label->setBuddy(m_file);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(fileRow);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(m_browse, &QToolButton::clicked, this, &TFhuifu1::browse);
    connect(m_ok, &QPushButton::clicked, this, &TFhuifu1::restore);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    Keyboard::install(this, m_ok, m_cancel);
    m_file->installEventFilter(this);
}

void TFhuifu1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_file->clear();
    m_file->setFocus();
}

bool TFhuifu1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_file && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            if (m_file->text().isEmpty())
                browse();
            else
                restore();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFhuifu1::browse() {
    const QString chosen =
        Messages::openFileName(this, QStringLiteral("打开数据备份文件"),
                               Backup::folder(m_dm.db().folder()), TFbeifen1::fileFilter());
    if (!chosen.isEmpty())
        m_file->setText(QDir::toNativeSeparators(chosen));
}

void TFhuifu1::restore() {
    const QString source = m_file->text().trimmed();
    if (source.isEmpty()) {
        Messages::information(this, QStringLiteral("数据库备份文件不可为空！"));
        browse();
        return;
    }
    if (!Messages::okCancel(this, QStringLiteral("真的要恢复数据库吗？")))
        return;
    Backup::Result result;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = runCommand(this, [&] {
        result = Backup::restore(m_dm, QDir::fromNativeSeparators(source));
    });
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
