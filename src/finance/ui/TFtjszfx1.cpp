/*
 * Entry dialog for one other-income or expense row of AQszfx1, used both to add and to modify. The
 * employee box is filled through FinanceUi::pickEmployee, and the item box through the TFszxm1
 * list, whose callback writes the chosen name into m_item. fillFromCurrent copies the current row
 * into the boxes. submit rounds the amount text, builds an IncomeEntry from the boxes, and then
 * adds or modifies the row depending on adding().
 */
#include "finance/ui/TFtjszfx1.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NumberBox.h"
#include "data/ui/PickerButton.h"
#include "finance/OtherIncome.h"
#include "finance/ui/FinanceUi.h"
#include "finance/ui/TFszxm1.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

TFtjszfx1::TFtjszfx1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjszfx1"), QStringLiteral("其他收支"), parent), m_dm(dm) {
    m_date = FinanceUi::dateBox(this);
    m_employee = FinanceUi::pickedBox(QStringLiteral("Edit1"), this);
    auto* employeePick =
        pickerButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择员工"), this);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    // The box is editable, so categories beyond the two listed can be typed. It also lets
    // setCurrentText show stored values that are not in the list, because on an editable combo box
    // that call sets the edit text.
    m_category->setEditable(true);
    m_category->addItems({Finance::income(), Finance::expense()});
    m_item = new QLineEdit(this);
    m_item->setObjectName(QStringLiteral("Edit2"));
    auto* itemPick =
        pickerButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择收支项目"), this);
    m_amount = new NumberBox(this);
    m_amount->setObjectName(QStringLiteral("Edit3"));
    m_amount->setEmptyText(QStringLiteral("0.00"));
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("Edit4"));

    auto* grid = new QGridLayout;
    FinanceUi::addRow(grid, QStringLiteral("日期"), m_date);
    FinanceUi::addRow(grid, QStringLiteral("经办人"), m_employee, employeePick);
    FinanceUi::addRow(grid, QStringLiteral("收支类别"), m_category);
    FinanceUi::addRow(grid, QStringLiteral("收支项目"), m_item, itemPick);
    FinanceUi::addRow(grid, QStringLiteral("收支金额"), m_amount);
    FinanceUi::addRow(grid, QStringLiteral("备注说明"), m_remark);
    setFields(grid, {m_date, m_employee, m_category, m_item, m_amount, m_remark});
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    EntryForm& form = entryForm();
    // The form starts on the employee box rather than on the date.
    form.setFirstBox(m_employee);
    form.setFieldBox(QStringLiteral("jsr"), m_employee);
    form.setFieldBox(QStringLiteral("lb"), m_category);
    form.setFieldBox(QStringLiteral("xm"), m_item);
    form.setFieldBox(QStringLiteral("je"), m_amount);

    connect(employeePick, &QToolButton::clicked, this, &TFtjszfx1::openEmployeePicker);
    connect(itemPick, &QToolButton::clicked, this, &TFtjszfx1::openItemList);
    FinanceUi::pickOrMoveOn(m_employee, [this] { openEmployeePicker(); });
    FinanceUi::pickOrMoveOn(m_item, [this] { openItemList(); });

    setMode(addMode());
}

void TFtjszfx1::clearForNew() {
    m_date->setDate(Clock::today());
    // A new entry defaults to expense, unlike the item dialog, which defaults to income.
    m_category->setCurrentText(Finance::expense());
    m_employee->clear();
    m_item->clear();
    m_amount->setText(QStringLiteral("0"));
    m_remark->clear();
}

void TFtjszfx1::resetAfterSave() {
    m_item->clear();
    m_remark->clear();
    m_amount->setText(QStringLiteral("0"));
    // Focus returns to the item box so the next row can be typed at once.
    m_item->setFocus();
}

void TFtjszfx1::fillFromCurrent() {
    const Finance::IncomeEntry e = Finance::incomeEntryFromCurrentRow(*m_dm.AQszfx1);
    // An invalid stored date falls back to today, so the date box never shows an invalid value.
    m_date->setDate(e.rq.isValid() ? e.rq : Clock::today());
    m_category->setCurrentText(e.lb);
    m_employee->setText(e.jsr);
    m_item->setText(e.xm);
    m_amount->setText(e.amount);
    m_remark->setText(e.bz);
}

void TFtjszfx1::openEmployeePicker() {
    FinanceUi::pickEmployee(m_dm, QStringLiteral("tjszfx"), this);
}

void TFtjszfx1::openItemList() {
    TFszxm1 items(
        m_dm, [this](const QString& item) { m_item->setText(item); }, this);
    DialogRunner::exec(items);
}

Outcome TFtjszfx1::submit() {
    // The rounded text is written back into the box before it is read, so the saved value and the
    // displayed value agree.
    m_amount->setText(FinanceUi::roundedAmountText(m_amount->text()));
    // Aggregate order follows IncomeEntry's members, the same ones fillFromCurrent reads back as
    // rq, jsr, lb, xm, amount and bz.
    const Finance::IncomeEntry e{m_date->date(), m_employee->text(), m_category->currentText(),
                                 m_item->text(), m_amount->text(),   m_remark->text()};
    return adding() ? Finance::addIncomeRow(*m_dm.AQszfx1, e)
                    : Finance::modifyIncomeRow(*m_dm.AQszfx1, e);
}
