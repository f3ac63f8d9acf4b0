/*
 * Operator entry dialog built on EntryDialog. setMode switches the labels and the read-only state
 * of the name field. submit adds an operator or hands off to changePassword, depending on the
 * mode. saved confirms the change or reselects a new operator in AQyhsz1. setFieldBox ties the
 * names yhmc and mmqr to the name box and the confirmation box.
 */
#include "admin/ui/TFtjyh1.h"

#include "admin/Operators.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

TFtjyh1::TFtjyh1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjyh1"), QString(), parent), m_dm(dm) {
    m_nameLabel = new QLabel(QStringLiteral("用户名称"), this);
    m_nameLabel->setObjectName(QStringLiteral("ST2"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setMinimumWidth(180);
    m_firstLabel = new QLabel(QStringLiteral("用户密码"), this);
    m_firstLabel->setObjectName(QStringLiteral("ST3"));
    m_first = new QLineEdit(this);
    m_first->setObjectName(QStringLiteral("Edit2"));
    m_secondLabel = new QLabel(QStringLiteral("密码确认"), this);
    m_secondLabel->setObjectName(QStringLiteral("ST4"));
    m_second = new QLineEdit(this);
    m_second->setObjectName(QStringLiteral("Edit3"));
    for (QLineEdit* e : {m_first, m_second}) {
        e->setEchoMode(QLineEdit::Password);
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    }

    auto* fields = new QGridLayout;
    fields->addWidget(m_nameLabel, 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(m_firstLabel, 1, 0);
    fields->addWidget(m_first, 1, 1);
    fields->addWidget(m_secondLabel, 2, 0);
    fields->addWidget(m_second, 2, 1);
    setFields(fields, {m_name, m_first, m_second});
    entryForm().setFieldBox(QStringLiteral("yhmc"), m_name);
    entryForm().setFieldBox(QStringLiteral("mmqr"), m_second);
    // Starts in add mode; callers that need another mode call setMode again.
    setMode(addMode());
}

void TFtjyh1::setMode(const QString& mode, const QString& operatorName) {
    EntryDialog::setMode(mode);
    // staysOpen reads mode(), so EntryDialog::setMode must run first for the labels to follow the
    // new mode.
    const bool adding = staysOpen();
    m_firstLabel->setText(adding ? QStringLiteral("用户密码") : QStringLiteral("原设密码"));
    m_secondLabel->setText(adding ? QStringLiteral("密码确认") : QStringLiteral("新设密码"));
    m_name->setText(operatorName);
    m_name->setReadOnly(!adding);
    // Outside add mode the name is read-only, so the old-password box becomes the first box
    // instead.
    entryForm().setFirstBox(adding ? m_name : m_first);
}

void TFtjyh1::clearForNew() {
    m_name->clear();
    m_first->clear();
    m_second->clear();
}

// Only the passwords are emptied; the name was already put in by setMode.
void TFtjyh1::fillFromCurrent() {
    m_first->clear();
    m_second->clear();
}

// The dialog lives on the stack; exec returns only after it closes.
void TFtjyh1::changeMyPassword(TDM1& dm, const QString& operatorName, QWidget* parent) {
    TFtjyh1 dialog(dm, parent);
    dialog.setMode(ownPasswordMode(), operatorName);
    DialogRunner::exec(dialog);
}

Outcome TFtjyh1::submit() {
    if (mode() == addMode())
        return Operators::add(m_dm.db(), m_name->text(), m_first->text(), m_second->text());
    return changePassword();
}

Outcome TFtjyh1::changePassword() {
    Dataset& operators = *m_dm.AQyhsz1;
    Operators::Check result = Operators::Check::NoSuchOperator;
    if (mode() == modifyMode()) {
        // The operator shown in the dialog, even if the list moved meanwhile.
        const int row = operators.find(QStringLiteral("yhmc"), m_name->text());
        if (row >= 0) {
            // Operators::changePassword receives only the dataset, so the row must be made current
            // first.
            operators.setCurrentRow(row);
            result = Operators::changePassword(operators, m_first->text(), m_second->text());
        }
    } else if (mode() == ownPasswordMode()) {
        // The logged-in operator is identified by name, not by the current row.
        result = Operators::changeOwnPassword(operators, m_name->text(), m_first->text(),
                                              m_second->text());
    }
    // Ok returns an empty Outcome, which counts as success; WrongPassword refuses with a message.
    // Any other mode leaves NoSuchOperator, which ends in the silent refusal below.
    switch (result) {
    case Operators::Check::Ok:
        return {};
    case Operators::Check::WrongPassword:
        return Refusal::information(QStringLiteral("原密码录入错误！"));
    case Operators::Check::NoSuchOperator:
        break;
    }
    // The operator is gone: nothing to say, nothing changed.
    return Refusal{};
}

void TFtjyh1::saved() {
    if (mode() == modifyMode()) {
        Messages::information(this, QStringLiteral("修改成功！"));
        return;
    }
    if (mode() == ownPasswordMode()) {
        Messages::information(this, QStringLiteral("密码更改成功！"));
        return;
    }
    // Show the new operator in the list behind the dialog, as its current row.
    const QString name = m_name->text().trimmed();
    Dataset& operators = *m_dm.AQyhsz1;
    // When the list is not open, no dialog shows it, so there is nothing to reselect.
    if (operators.isOpen()) {
        runCommand(this, [&] {
            operators.requery();
            // Scans from the last row back, so when several rows share the name, the last one
            // becomes current.
            for (int r = operators.count() - 1; r >= 0; --r)
                if (operators.text(r, operators.fieldIndex(QStringLiteral("yhmc"))) == name) {
                    operators.setCurrentRow(r);
                    break;
                }
        });
    }
}
