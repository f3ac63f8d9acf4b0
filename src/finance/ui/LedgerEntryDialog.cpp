/*
 * Builds and runs the ledger entry form for one side on top of PartyEntryDialog. The constructor
 * lays out the boxes, registers them with the entry form, and wires the party picker and, for
 * members, the live card lookup. The base dialog calls the overrides to clear the boxes, fill them
 * from the current ledger row, submit, and reset after a save. The bill number lives in a hidden
 * label set by setAddMode. After each successful add the next number is fetched into m_next, and
 * its absence closes the dialog.
 */
#include "finance/ui/LedgerEntryDialog.h"

#include "core/Clock.h"
#include "core/DocumentNumber.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "data/ui/NumberBox.h"
#include "data/ui/PickerButton.h"
#include "finance/ui/FinanceUi.h"
#include "masterdata/ui/TFghs2.h"
#include "members/ui/TFkh2.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using Finance::Side;

LedgerEntryDialog::LedgerEntryDialog(TDM1& dm, Side side, QWidget* parent)
    : PartyEntryDialog(
          dm, side,
          {.form = {QStringLiteral("TFtjyffx1"), QStringLiteral("TFtjysfx1")},
           .addTitle = {QStringLiteral("新增本店欠款"), QStringLiteral("新增顾客欠款")},
           .modifyTitle = {QStringLiteral("修改应付款"), QStringLiteral("修改应收款")},
           .employeeCode = {QStringLiteral("tjyffx"), QStringLiteral("tjysfx")}},
          parent) {
    const bool suppliers = this->suppliers();

    auto* notes = new QLabel(this);
    notes->setObjectName(QStringLiteral("Label1"));
    notes->setText(suppliers ? QStringLiteral("说明：1、本功能用于记录本店跟厂商间的欠款\n"
                                              "2、应付表示欠款；付款后，应付自动减少\n"
                                              "2、应付＞0：本店欠厂商款；应付＜0：厂商欠本店款")
                             : QStringLiteral("说明：1、本功能用于记录本店跟顾客间的欠款\n"
                                              "2、应收表示欠款；收款后，应收自动减少\n"
                                              "2、应收＞0：顾客欠本店款；应收＜0：本店欠顾客款"));

    m_date = FinanceUi::dateBox(this);
    m_party = new QLineEdit(this);
    m_party->setObjectName(QStringLiteral("Edit1"));
    // The supplier can only come from the picker, while a member card is typed.
    m_party->setReadOnly(suppliers);
    auto* partyPick =
        pickerButton(QStringLiteral("SpeedButton1"),
                     suppliers ? QStringLiteral("选择厂商") : QStringLiteral("选择会员"), this);
    // Only members get a name box; for suppliers m_partyName stays null, and every use checks it.
    if (!suppliers)
        m_partyName = FinanceUi::pickedBox(QStringLiteral("Edit4"), this);
    m_amount = FinanceUi::signedAmountBox(QStringLiteral("Edit2"), this);
    makeEmployeeBoxes(QStringLiteral("Edit3"),
                      suppliers ? QStringLiteral("Edit4") : QStringLiteral("Edit5"));
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("dh"));
    m_number->hide();

    auto* grid = new QGridLayout;
    FinanceUi::addRow(grid, QStringLiteral("日期"), m_date);
    // Enter order: date, party, member name, amount, employee, remark.
    QList<QWidget*> boxes{m_date, m_party};
    if (suppliers) {
        FinanceUi::addRow(grid, QStringLiteral("厂商"), m_party, partyPick);
        FinanceUi::addRow(grid, QStringLiteral("应付金额"), m_amount);
    } else {
        FinanceUi::addRow(grid, QStringLiteral("会员卡号"), m_party, partyPick);
        FinanceUi::addRow(grid, QStringLiteral("会员姓名"), m_partyName);
        FinanceUi::addRow(grid, QStringLiteral("应收金额"), m_amount);
        boxes << m_partyName;
    }
    addEmployeeRows(grid);
    boxes << m_amount << m_employee << m_remark;
    auto* fields = new QVBoxLayout;
    fields->addWidget(notes);
    fields->addLayout(grid);
    finishFields(fields, boxes);

    EntryForm& form = entryForm();
    if (m_partyName)
        form.setFieldBox(QStringLiteral("hymc"), m_partyName);
    // The amount box stands for qk and the member name box for hymc, alongside the ghs or hybm and
    // jsr boxes that finishFields registers.
    form.setFieldBox(QStringLiteral("qk"), m_amount);

    connect(partyPick, &QToolButton::clicked, this, &LedgerEntryDialog::openPartyPicker);
    // Each keystroke in the card box runs a member query.
    if (!suppliers)
        connect(m_party, &QLineEdit::textChanged, this, &LedgerEntryDialog::lookUpMember);

    // Suppliers: Enter in the supplier box moves on once it is filled. Members: the card and
    // name boxes go to the amount once a name was found.
    auto partyEnter = [this] {
        // For members, a card counts as filled only once a name was found, so Enter on a card that
        // matches no member opens the picker.
        const bool filled = m_side == Side::Suppliers ? !m_party->text().trimmed().isEmpty()
                                                      : !m_partyName->text().isEmpty();
        if (!filled)
            openPartyPicker();
        else if (m_side == Side::Suppliers)
            Keyboard::focusNextBox(this, m_party);
        else
            m_amount->setFocus();
    };
    FinanceUi::onEnter(m_party, partyEnter);
    if (m_partyName)
        FinanceUi::onEnter(m_partyName, partyEnter);
    FinanceUi::onDoubleClick(m_party, [this] { openPartyPicker(); });

    setMode(addMode());
}

QString LedgerEntryDialog::number() const { return m_number->text(); }

// The list window calls this with the number it fetched; clearForNew does not touch the number
// label.
void LedgerEntryDialog::setAddMode(const QString& number) {
    setMode(addMode());
    m_number->setText(number);
}

// Resets everything but the number to a blank bill dated today with amount 0, with the party box
// first.
void LedgerEntryDialog::clearForNew() {
    m_date->setDate(Clock::today());
    m_party->clear();
    if (m_partyName)
        m_partyName->clear();
    m_amount->setText(QStringLiteral("0"));
    m_employee->clear();
    m_remark->clear();
    entryForm().setFirstBox(m_party);
}

void LedgerEntryDialog::fillFromCurrent() {
    const Finance::LedgerEntry e = Finance::ledgerEntryFromCurrentRow(ledger(), m_side);
    m_number->setText(e.dh);
    // The stored name stands even when the card no longer matches a member.
    showParty(e);
    showRest(e);
    // A receivable being changed starts at its amount.
    entryForm().setFirstBox(m_side == Side::Members ? static_cast<QWidget*>(m_amount) : m_party);
}

// Reads the kh rows for the typed card into the shared AQkh1 dataset. The name is filled only when
// exactly one member matches, so no match, several matches or a failed command all leave the name
// box empty.
void LedgerEntryDialog::lookUpMember() {
    // The shared members dataset shows the lookup, as an open member list then does.
    QString name;
    runCommand(this, [&] {
        Dataset& kh = *m_dm.AQkh1;
        kh.open(SqlText(QStringLiteral("SELECT * FROM kh"))
                    .add(QStringLiteral("where bm=?"), m_party->text()));
        if (kh.count() == 1)
            name = kh.text(QStringLiteral("mc"));
    });
    m_partyName->setText(name);
}

void LedgerEntryDialog::openPartyPicker() {
    if (m_side == Side::Suppliers) {
        TFghs2 picker(m_dm, QStringLiteral("tjyffx"), this);
        DialogRunner::exec(picker);
    } else {
        TFkh2 picker(m_dm, QStringLiteral("tjysfx"), this);
        DialogRunner::exec(picker);
    }
}

// Reads the boxes, rounding the amount first, and adds the hidden number. A change goes straight
// to modifyLedgerRow. An add that comes back with no refusal fetches the next number of the day
// for the following bill, while a refused add keeps the old m_next.
Outcome LedgerEntryDialog::submit() {
    Finance::LedgerEntry e;
    readBoxes(e);
    e.dh = m_number->text();
    if (!adding())
        return Finance::modifyLedgerRow(ledger(), m_side, e);
    Outcome r = Finance::addLedgerRow(ledger(), m_side, e);
    if (!r)
        m_next = Finance::nextNumber(m_dm.db(), m_side);
    return r;
}

// After an add, a missing next number means the day is full, so the user is told and the dialog
// closes.
void LedgerEntryDialog::saved() {
    if (adding() && !m_next) {
        Messages::warning(this, DocumentNumber::tooManyText());
        accept();
    }
}

// Without a next number the dialog is closing, so nothing is reset.
void LedgerEntryDialog::resetAfterSave() {
    if (!m_next)
        return;
    // Date and employee stay for the next entry.
    m_number->setText(*m_next);
    m_party->clear();
    if (m_partyName)
        m_partyName->clear();
    m_remark->clear();
    m_amount->setText(QStringLiteral("0"));
}
