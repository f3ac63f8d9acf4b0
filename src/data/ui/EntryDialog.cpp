/*
 * A modal entry dialog for one record, with Save and Close buttons under the caller's fields.
 * setFields lays those out and attaches the EntryForm that setMode and save then use, so it has to
 * run first. Save checks amounts, runs submit as one command, lets the form judge the outcome,
 * then either closes or resets for another entry.
 */
#include "data/ui/EntryDialog.h"

#include "data/ui/Command.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EntryDialog::EntryDialog(const QString& objectName, const QString& title, QWidget* parent,
                         bool modeLabel)
    : QDialog(parent), m_title(title) {
    setObjectName(objectName);
    setModal(true);
    if (modeLabel) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("ST1"));
        label->hide();
    }
    m_save = EntryForm::button(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    m_close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("BitBtn2"), this);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void EntryDialog::setFields(QLayout* fields, const QList<QWidget*>& boxes) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    m_form = EntryForm::attach(this, m_save, m_close);
    m_form->setBoxes(boxes);
}

void EntryDialog::setMode(const QString& mode) {
    m_form->setMode(mode);
    setWindowTitle(titleFor(mode));
    // A dialog that stays open starts blank; otherwise it shows the current record.
    if (staysOpen())
        clearForNew();
    else
        fillFromCurrent();
}

// Before setFields attaches a form, the mode reads as add mode.
QString EntryDialog::mode() const { return m_form ? m_form->mode() : addMode(); }

bool EntryDialog::save() {
    if (!m_form->amountsInRange())
        return false;
    Outcome outcome;
    // A failing submit has shown its message already; the dialog stays open with its entries.
    if (!runCommand(this, [&] { outcome = submit(); }))
        return false;
    if (!m_form->passes(outcome))
        return false;
    saved();
    Q_EMIT recordSaved();
    // Staying open, focus returns to the first box before the form is reset for the next record.
    if (!staysOpen()) {
        accept();
        return true;
    }
    m_form->focusFirstBox();
    resetAfterSave();
    return true;
}
