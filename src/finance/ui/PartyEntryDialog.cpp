/*
 * Holds what the ledger and settlement entry dialogs share, and picks the form name, titles,
 * ledger dataset and employee caller code by side. A subclass builds its own party and amount
 * boxes, then calls makeEmployeeBoxes, addEmployeeRows and finishFields in that order. The order
 * matters because finishFields registers m_party and the employee box, so both must already exist.
 */
#include "finance/ui/PartyEntryDialog.h"

#include "data/DM1.h"
#include "data/ui/PickerButton.h"
#include "finance/ui/FinanceUi.h"

#include <QGridLayout>
#include <QLayout>
#include <QToolButton>

PartyEntryDialog::PartyEntryDialog(TDM1& dm, Finance::Side side, const Texts& texts,
                                   QWidget* parent)
    : EntryDialog(side == Finance::Side::Suppliers ? texts.form.suppliers : texts.form.members, {},
                  parent),
      m_dm(dm), m_side(side), m_texts(texts) {}

Dataset& PartyEntryDialog::ledger() const { return suppliers() ? *m_dm.AQyffx1 : *m_dm.AQysfx1; }

// Any mode other than add gets the modify title.
QString PartyEntryDialog::titleFor(const QString& mode) const {
    return bySide(mode == addMode() ? m_texts.addTitle : m_texts.modifyTitle);
}

void PartyEntryDialog::makeEmployeeBoxes(const QString& employeeName, const QString& remarkName) {
    m_employee = FinanceUi::pickedBox(employeeName, this);
    m_employeePick =
        pickerButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择经办人"), this);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(remarkName);
}

void PartyEntryDialog::addEmployeeRows(QGridLayout* grid) {
    FinanceUi::addRow(grid, QStringLiteral("经办人"), m_employee, m_employeePick);
    FinanceUi::addRow(grid, QStringLiteral("备注说明"), m_remark);
}

void PartyEntryDialog::finishFields(QLayout* fields, const QList<QWidget*>& boxes) {
    setFields(fields, boxes);
    // Relies on setFields having given the dialog a layout; the dialog then keeps the size its
    // contents ask for.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    EntryForm& form = entryForm();
    form.setFirstBox(m_party);
    form.setFieldBox(suppliers() ? QStringLiteral("ghs") : QStringLiteral("hybm"), m_party);
    form.setFieldBox(QStringLiteral("jsr"), m_employee);

    connect(m_employeePick, &QToolButton::clicked, this, &PartyEntryDialog::openEmployeePicker);
    // After the shared keyboard rules, so it is asked first.
    FinanceUi::pickOrMoveOn(m_employee, [this] { openEmployeePicker(); });
}

void PartyEntryDialog::openEmployeePicker() {
    FinanceUi::pickEmployee(m_dm, bySide(m_texts.employeeCode), this);
}

QString PartyEntryDialog::roundedAmount() const {
    return FinanceUi::roundedAmountText(m_amount->text());
}
