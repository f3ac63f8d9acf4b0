/*
 * Lock dialog: the current operator's name is fixed and only the password is typed. 解锁 checks the
 * password with Operators::checkPassword and accepts on success. 取消 rejects the dialog and ends
 * the program, through the hook given to setEndProgramHook when one is set and otherwise through
 * QCoreApplication::exit(0). Every other way out is blocked, because reject and closeEvent pass
 * only while m_finishing is set.
 */
#include "app/TFlikai1.h"

#include "admin/Operators.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A function-local static shared by every TFlikai1; it stays empty until setEndProgramHook is
// called.
std::function<void()>& endProgramHook() {
    static std::function<void()> hook;
    return hook;
}
} // namespace

void TFlikai1::setEndProgramHook(std::function<void()> hook) { endProgramHook() = std::move(hook); }

TFlikai1::TFlikai1(TDM1& dm, const QString& operatorName, QWidget* parent)
    : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("TFlikai1"));
    setWindowTitle(QStringLiteral("本系统已被锁定，请输入用户密码，解除锁定"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);

    auto* userLabel = new QLabel(QStringLiteral("当前用户"), this);
    m_user = new QLineEdit(operatorName, this);
    m_user->setObjectName(QStringLiteral("Edit1"));
    m_user->setReadOnly(true);
    // Read-only and never focused: the dialog unlocks only for the operator it was opened with.
    m_user->setFocusPolicy(Qt::NoFocus);
    auto* passwordLabel = new QLabel(QStringLiteral("用户密码"), this);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("Edit2"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    m_password->setMinimumWidth(180);

    m_unlock = EntryForm::button(QStringLiteral("解锁"), QStringLiteral("BitBtn1"), this);
    m_cancel = EntryForm::button(QStringLiteral("取消"), QStringLiteral("BitBtn2"), this);

    auto* fields = new QGridLayout;
    fields->addWidget(userLabel, 0, 0);
    fields->addWidget(m_user, 0, 1);
    fields->addWidget(passwordLabel, 1, 0);
    fields->addWidget(m_password, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_unlock);
    buttons->addWidget(m_cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(fields);
    top->addLayout(buttons);

    connect(m_unlock, &QPushButton::clicked, this, &TFlikai1::unlock);
    connect(m_cancel, &QPushButton::clicked, this, &TFlikai1::cancel);
    Keyboard::install(this, m_unlock, m_cancel);
    // The password field takes the first focus, since the user field cannot.
    m_password->setFocus();
    // Wide enough for the whole caption beside the title bar's icon and button.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 96);
}

void TFlikai1::unlock() {
    Operators::Check result = Operators::Check::NoSuchOperator;
    if (!runCommand(this, [&] {
            result = Operators::checkPassword(*m_dm.AQyhsz1, m_user->text(), m_password->text());
        }))
        return;
    switch (result) {
    // done() runs with m_finishing set so that closeEvent lets the dialog close.
    case Operators::Check::Ok:
        m_finishing = true;
        done(Accepted);
        m_finishing = false;
        return;
    case Operators::Check::WrongPassword:
        Messages::information(this, QStringLiteral("密码错误，不可解锁！"));
        return;
    case Operators::Check::NoSuchOperator:
        // The operator was deleted meanwhile: only 取消 leaves the window.
        return;
    }
}

void TFlikai1::cancel() {
    m_finishing = true;
    done(Rejected);
    m_finishing = false;
    // The signal goes out after the dialog is closed but before the program is ended, so receivers
    // still run.
    Q_EMIT endProgramRequested();
    if (endProgramHook())
        endProgramHook()();
    else
        QCoreApplication::exit(0);
}

// Escape and any other reject request do nothing unless one of the dialog's own paths is finishing
// it.
void TFlikai1::reject() {
    if (m_finishing)
        QDialog::reject();
}

void TFlikai1::closeEvent(QCloseEvent* event) {
    if (m_finishing)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
