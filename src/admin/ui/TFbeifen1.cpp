#include "admin/ui/TFbeifen1.h"

#include "admin/Backup.h"
#include "core/Clock.h"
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

TFbeifen1::TFbeifen1(TDM1& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("TFbeifen1"));
    setWindowTitle(QStringLiteral("数据备份（请先关闭其他窗口）"));

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("Edit1"));
    m_file->setMinimumWidth(360);
    m_file->setText(QDir::toNativeSeparators(
        Backup::defaultPath(m_dm.db().folder(), Clock::today())));
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("SpeedButton1"));
    m_browse->setText(QStringLiteral("…"));
    m_browse->setFocusPolicy(Qt::NoFocus);
    m_ok = new QPushButton(QStringLiteral("备份"), this);
    m_ok->setObjectName(QStringLiteral("BitBtn1"));
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("BitBtn2"));

    auto* label = new QLabel(QStringLiteral("保存数据备份文件"), this);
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

    connect(m_browse, &QToolButton::clicked, this, &TFbeifen1::browse);
    connect(m_ok, &QPushButton::clicked, this, &TFbeifen1::backUp);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    Keyboard::install(this, m_ok, m_cancel);
    // Enter in the box backs up when it is filled and browses when it is not; installed after the
    // shared keyboard rules so it sees the key first.
    m_file->installEventFilter(this);
}

QString TFbeifen1::fileFilter() { return QStringLiteral("数据备份文件（*.bak）(*.bak)"); }

void TFbeifen1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_file->setFocus();
}

bool TFbeifen1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_file && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            if (m_file->text().isEmpty())
                browse();
            else
                backUp();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFbeifen1::browse() {
    const QString programFolder = m_dm.db().folder();
    Backup::ensureFolder(programFolder);
    const QString chosen = Messages::saveFileName(
        this, QStringLiteral("保存数据备份文件"), Backup::proposedName(programFolder, Clock::today()),
        fileFilter());
    if (!chosen.isEmpty())
        m_file->setText(QDir::toNativeSeparators(Backup::withBakExtension(chosen)));
}

void TFbeifen1::backUp() {
    const QString target = m_file->text().trimmed();
    if (target.isEmpty()) {
        Messages::information(this, QStringLiteral("数据库备份文件不可为空！"));
        browse();
        return;
    }
    Backup::Result result;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ran = runCommand(this, [&] {
        result = Backup::backUp(m_dm.db(), QDir::fromNativeSeparators(target));
    });
    QGuiApplication::restoreOverrideCursor();
    if (!ran)
        return;
    if (result.ok)
        Messages::information(this, QStringLiteral("数据库备份成功！"));
    else
        Messages::information(this, QStringLiteral("数据库备份失败！") + u'\n' + result.reason);
    accept();
}
