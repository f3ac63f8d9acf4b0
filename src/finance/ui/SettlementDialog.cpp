/*
 * Builds the supplier payment or member receipt form on top of PartyEntryDialog, taking form
 * names, titles and employee codes from pairs chosen by side. The bill number box drives the owed
 * amount: every change to its text, whether typed, set by the bill picker or set by
 * fillFromCurrent, runs lookUpBill against the ledger. Enter on the party boxes goes to the amount
 * once a bill is set, and opens the picker otherwise. submit reads the shared boxes, adds the bill
 * number and passes the entry to Finance::saveSettlement in add or modify mode.
 */
#include "finance/ui/SettlementDialog.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NumberBox.h"
#include "data/ui/PickerButton.h"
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
    : PartyEntryDialog(
          dm, side,
          {.form = {QStringLiteral("TFtjfkfx1"), QStringLiteral("TFtjskfx1")},
           .addTitle = {QStringLiteral("新增本店还款"), QStringLiteral("新增顾客还款")},
           .modifyTitle = {QStringLiteral("修改付款"), QStringLiteral("修改收款")},
           .employeeCode = {QStringLiteral("tjfkfx"), QStringLiteral("tjskfx")}},
          parent) {
    // Read once. The side decides whether a name box exists, which labels the rows carry and which
    // Enter handlers are wired below.
    const bool suppliers = this->suppliers();

    m_date = FinanceUi::dateBox(this);
    m_party = FinanceUi::pickedBox(QStringLiteral("Edit1"), this);
    // Only members get a name box; the code below checks m_partyName before touching it.
    if (!suppliers)
        m_partyName = FinanceUi::pickedBox(QStringLiteral("Edit7"), this);
    auto* billPick =
        pickerButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择欠款帐单"), this);
    m_bill = FinanceUi::pickedBox(QStringLiteral("Edit2"), this);
    EntryForm::fitDocumentNumber(m_bill);
    m_owed = FinanceUi::pickedBox(QStringLiteral("Edit3"), this);
    m_amount = FinanceUi::signedAmountBox(QStringLiteral("Edit4"), this);
    makeEmployeeBoxes(QStringLiteral("Edit5"), QStringLiteral("Edit6"));

    auto* grid = new QGridLayout;
    FinanceUi::addRow(grid, QStringLiteral("日期"), m_date);
    // The boxes are collected in form order, with the member name right after the party, and are
    // passed to finishFields at the end.
    QList<QWidget*> boxes{m_date, m_party};
    if (suppliers) {
        FinanceUi::addRow(grid, QStringLiteral("厂商"), m_party, billPick);
    } else {
        // For members the card box and the name box share one margin-free row, so both sit in the
        // grid cell beside the single picker button.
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
    addEmployeeRows(grid);
    // m_employee and m_remark are created by makeEmployeeBoxes above, so they can only be listed
    // after that call.
    boxes << m_bill << m_owed << m_amount << m_employee << m_remark;
    finishFields(grid, boxes);

    EntryForm& form = entryForm();
    form.setFieldBox(QStringLiteral("qk"), m_owed);
    form.setFieldBox(QStringLiteral("je"), m_amount);

    connect(billPick, &QToolButton::clicked, this, &SettlementDialog::openBillPicker);
    // textChanged keeps the owed amount in step with every change to the bill number, including
    // changes made by code.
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

    setMode(addMode());
}

Dataset& SettlementDialog::settlements() const {
    // The side selects the dataset. Both submit and fillFromCurrent go through it, so they always
    // use the same table.
    return suppliers() ? *m_dm.AQfkfx1 : *m_dm.AQskfx1;
}

void SettlementDialog::clearForNew() {
    // A fresh entry also resets the date to today and clears the employee. The rest of the reset
    // is shared with resetAfterSave.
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
    // This runs after m_bill is cleared. Clearing the bill fires lookUpBill, which rewrites the
    // owed box, so owed ends as "0" whatever that lookup produced.
    m_owed->setText(QStringLiteral("0"));
    m_amount->setText(QStringLiteral("0"));
}

void SettlementDialog::fillFromCurrent() {
    // Reads the current row of this side's settlement dataset.
    const Finance::SettlementEntry e = Finance::settlementFromCurrentRow(settlements(), m_side);
    showParty(e);
    m_bill->setText(e.dh);
    lookUpBill(); // also when the box already held the number
    showRest(e);
}

void SettlementDialog::lookUpBill() {
    Money owed;
    // If the lookup fails inside runCommand, owed keeps its default-constructed value, and the box
    // is still written from it.
    runCommand(this, [&] { owed = Finance::lookUpBill(ledger(), m_side, m_bill->text()); });
    // A zero amount shows as a plain "0", the same text the reset writes. Any other amount uses
    // toDisplayString.
    m_owed->setText(owed.isZero() ? QStringLiteral("0") : owed.toDisplayString());
}

void SettlementDialog::openBillPicker() {
    // The callback fills the party, the name and the bill number. Setting the bill text triggers
    // lookUpBill, so the owed amount follows the choice.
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

Outcome SettlementDialog::submit() {
    Finance::SettlementEntry e;
    readBoxes(e);
    // The bill number is set here, after readBoxes fills the rest of the entry from the shared
    // boxes.
    e.dh = m_bill->text();
    // adding() picks Add or Modify. saveSettlement gets both the settlement dataset and the
    // ledger.
    return Finance::saveSettlement(settlements(), ledger(), m_side,
                                   adding() ? Finance::EntryMode::Add : Finance::EntryMode::Modify,
                                   e);
}
