#include "finance/ui/SettlementDialog.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NumberBox.h"
#include "finance/ui/BillPicker.h"
#include "finance/ui/FinanceUi.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>

using Finance::Side;

SettlementDialog::SettlementDialog(TDM1& dm, Side side, QWidget* parent)
    : EntryDialog(side == Side::Suppliers ? QStringLiteral("TFtjfkfx1")
                                          : QStringLiteral("TFtjskfx1"),
                  {}, parent),
      m_dm(dm), m_side(side) {
    const bool suppliers = side == Side::Suppliers;

    m_date = FinanceUi::dateBox(this);
    m_party = FinanceUi::pickedBox(QStringLiteral("Edit1"), this);
    if (!suppliers)
        m_partyName = FinanceUi::pickedBox(QStringLiteral("Edit7"), this);
    auto* billPick = FinanceUi::pickerButton(QStringLiteral("SpeedButton1"),
                                             QStringLiteral("选择欠款帐单"), this);
    m_bill = FinanceUi::pickedBox(QStringLiteral("Edit2"), this);
    EntryForm::fitDocumentNumber(m_bill);
    m_owed = FinanceUi::pickedBox(QStringLiteral("Edit3"), this);
    m_amount = FinanceUi::signedAmountBox(QStringLiteral("Edit4"), this);
    m_employee = FinanceUi::pickedBox(QStringLiteral("Edit5"), this);
    auto* employeePick =
        FinanceUi::pickerButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择经办人"), this);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("Edit6"));

    auto* grid = new QGridLayout;
    FinanceUi::addRow(grid, QStringLiteral("日期"), m_date);
    QList<QWidget*> boxes{m_date, m_party};
    if (suppliers) {
        FinanceUi::addRow(grid, QStringLiteral("厂商"), m_party, billPick);
    } else {
        auto* member = new QWidget(this);
        auto* both = new QHBoxLayout(member);
        both->setContentsMargins(0, 0, 0, 0);
        both->addWidget(m_party);
        both->addWidget(m_partyName);
        FinanceUi::addRow(grid, QStringLiteral("会员"), member, billPick);
        boxes << m_partyName;
    }
    FinanceUi::addRow(grid, QStringLiteral("单号"), m_bill);
    FinanceUi::addRow(grid, suppliers ? QStringLiteral("应付款") : QStringLiteral("应收款"),
                      m_owed);
    FinanceUi::addRow(
        grid, suppliers ? QStringLiteral("本次付款") : QStringLiteral("本次收款"), m_amount,
        new QLabel(suppliers ? QStringLiteral("付款＜0：退款") : QStringLiteral("收款＜0：退款"),
                   this));
    FinanceUi::addRow(grid, QStringLiteral("经办人"), m_employee, employeePick);
    FinanceUi::addRow(grid, QStringLiteral("备注说明"), m_remark);
    boxes << m_bill << m_owed << m_amount << m_employee << m_remark;
    setFields(grid, boxes);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    EntryForm& form = entryForm();
    form.setFirstBox(m_party);
    form.setFieldBox(suppliers ? QStringLiteral("ghs") : QStringLiteral("hybm"), m_party);
    form.setFieldBox(QStringLiteral("qk"), m_owed);
    form.setFieldBox(QStringLiteral("je"), m_amount);
    form.setFieldBox(QStringLiteral("jsr"), m_employee);

    connect(billPick, &QToolButton::clicked, this, &SettlementDialog::openBillPicker);
    connect(employeePick, &QToolButton::clicked, this, &SettlementDialog::openEmployeePicker);
    connect(m_bill, &QLineEdit::textChanged, this, &SettlementDialog::lookUpBill);

    // With a bill chosen Enter goes on to the amount; without one it opens the bill picker.
    auto toAmountOrPicker = [this] {
        if (m_bill->text().isEmpty())
            openBillPicker();
        else
            m_amount->setFocus();
    };
    FinanceUi::onEnter(m_party, toAmountOrPicker);
    FinanceUi::onDoubleClick(m_party, [this] { openBillPicker(); });
    if (m_partyName) {
        FinanceUi::onEnter(m_partyName, toAmountOrPicker);
        FinanceUi::onDoubleClick(m_partyName, [this] { openBillPicker(); });
        // Receipts: the number box without a bill goes to the employee picker.
        FinanceUi::onEnter(m_bill, [this] {
            if (m_bill->text().isEmpty())
                openEmployeePicker();
            else
                m_amount->setFocus();
        });
    } else {
        FinanceUi::onEnter(m_bill, toAmountOrPicker);
    }
    FinanceUi::pickOrMoveOn(m_employee, [this] { openEmployeePicker(); });

    setMode(addMode());
}

Dataset& SettlementDialog::ledger() const {
    return m_side == Side::Suppliers ? *m_dm.AQyffx1 : *m_dm.AQysfx1;
}

Dataset& SettlementDialog::settlements() const {
    return m_side == Side::Suppliers ? *m_dm.AQfkfx1 : *m_dm.AQskfx1;
}

QString SettlementDialog::titleFor(const QString& mode) const {
    const bool suppliers = m_side == Side::Suppliers;
    if (mode == addMode())
        return suppliers ? QStringLiteral("新增本店还款") : QStringLiteral("新增顾客还款");
    return suppliers ? QStringLiteral("修改付款") : QStringLiteral("修改收款");
}

void SettlementDialog::clearForNew() {
    m_date->setDate(Clock::today());
    m_employee->clear();
    resetAfterSave();
}

void SettlementDialog::resetAfterSave() {
    // Date and employee stay for the next one.
    m_party->clear();
    if (m_partyName)
        m_partyName->clear();
    m_bill->clear();
    m_remark->clear();
    m_owed->setText(QStringLiteral("0"));
    m_amount->setText(QStringLiteral("0"));
}

void SettlementDialog::fillFromCurrent() {
    const Finance::SettlementEntry e = Finance::settlementFromCurrentRow(settlements(), m_side);
    m_date->setDate(e.rq.isValid() ? e.rq : Clock::today());
    m_party->setText(e.party);
    if (m_partyName)
        m_partyName->setText(e.partyName);
    m_bill->setText(e.dh);
    lookUpBill(); // also when the box already held the number
    m_amount->setText(e.amount);
    m_employee->setText(e.jsr);
    m_remark->setText(e.bz);
}

void SettlementDialog::lookUpBill() {
    Money owed;
    runCommand(this, [&] { owed = Finance::lookUpBill(ledger(), m_side, m_bill->text()); });
    m_owed->setText(owed.isZero() ? QStringLiteral("0") : owed.toDisplayString());
}

void SettlementDialog::openBillPicker() {
    BillPicker picker(
        m_dm, m_side,
        [this](const BillPicker::Bill& bill) {
            m_party->setText(bill.party);
            if (m_partyName)
                m_partyName->setText(bill.partyName);
            m_bill->setText(bill.dh);
        },
        this);
    DialogRunner::exec(picker);
}

void SettlementDialog::openEmployeePicker() {
    FinanceUi::pickEmployee(
        m_dm, m_side == Side::Suppliers ? QStringLiteral("tjfkfx") : QStringLiteral("tjskfx"),
        this);
}

Outcome SettlementDialog::submit() {
    m_amount->setText(FinanceUi::roundedAmountText(m_amount->text()));
    Finance::SettlementEntry e;
    e.rq = m_date->date();
    e.dh = m_bill->text();
    e.party = m_party->text();
    e.partyName = m_partyName ? m_partyName->text() : QString();
    e.amount = m_amount->text();
    e.jsr = m_employee->text();
    e.bz = m_remark->text();
    return Finance::saveSettlement(settlements(), ledger(), m_side,
                                   adding() ? Finance::EntryMode::Add : Finance::EntryMode::Modify,
                                   e);
}
