#include "finance/ui/LedgerEntryDialog.h"

#include "core/Clock.h"
#include "core/DocumentNumber.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "data/ui/NumberBox.h"
#include "finance/ui/FinanceUi.h"
#include "masterdata/ui/TFghs2.h"
#include "masterdata/ui/TFyg2.h"
#include "members/ui/TFkh2.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using Finance::Side;

namespace {
const QString AddMode = QStringLiteral("新增");
const QString ModifyMode = QStringLiteral("修改");

QToolButton* pickerButton(const QString& objectName, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(QStringLiteral("…"));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

LedgerEntryDialog::LedgerEntryDialog(TDM1& dm, Side side, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_side(side) {
    const bool suppliers = side == Side::Suppliers;
    setObjectName(suppliers ? QStringLiteral("TFtjyffx1") : QStringLiteral("TFtjysfx1"));
    setModal(true);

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
    m_party->setReadOnly(suppliers);
    auto* partyPick = pickerButton(QStringLiteral("SpeedButton1"),
                                   suppliers ? QStringLiteral("选择厂商") : QStringLiteral("选择会员"),
                                   this);
    if (!suppliers)
        m_partyName = FinanceUi::pickedBox(QStringLiteral("Edit4"), this);
    m_amount = new NumberBox(this);
    m_amount->setObjectName(QStringLiteral("Edit2"));
    m_amount->setNegativeAllowed(true);
    m_amount->setEmptyText(QStringLiteral("0.00"));
    m_employee = FinanceUi::pickedBox(QStringLiteral("Edit3"), this);
    auto* employeePick = pickerButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择经办人"), this);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(suppliers ? QStringLiteral("Edit4") : QStringLiteral("Edit5"));
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("dh"));
    m_number->hide();
    m_mode = new QLabel(this);
    m_mode->setObjectName(QStringLiteral("ST1"));
    m_mode->hide();

    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* box, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight);
        grid->addWidget(box, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("日期"), m_date);
    if (suppliers) {
        addRow(QStringLiteral("厂商"), m_party, partyPick);
        addRow(QStringLiteral("应付金额"), m_amount);
    } else {
        addRow(QStringLiteral("会员卡号"), m_party, partyPick);
        addRow(QStringLiteral("会员姓名"), m_partyName);
        addRow(QStringLiteral("应收金额"), m_amount);
    }
    addRow(QStringLiteral("经办人"), m_employee, employeePick);
    addRow(QStringLiteral("备注说明"), m_remark);

    m_save = FinanceUi::button(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    m_close = FinanceUi::button(QStringLiteral("关闭"), QStringLiteral("BitBtn2"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notes);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QList<QWidget*> order{m_date, m_party};
    if (m_partyName)
        order << m_partyName;
    order << m_amount << m_employee << m_remark << m_save << m_close;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(partyPick, &QToolButton::clicked, this, &LedgerEntryDialog::openPartyPicker);
    connect(employeePick, &QToolButton::clicked, this, &LedgerEntryDialog::openEmployeePicker);
    if (!suppliers)
        connect(m_party, &QLineEdit::textChanged, this, &LedgerEntryDialog::lookUpMember);
    Keyboard::install(this, m_save, m_close);

    // Suppliers: Enter in the supplier box moves on once it is filled. Members: the card and
    // name boxes go to the amount once a name was found.
    auto partyEnter = [this] {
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
    FinanceUi::onEnter(m_employee, [this] {
        if (m_employee->text().trimmed().isEmpty())
            openEmployeePicker();
        else
            Keyboard::focusNextBox(this, m_employee);
    });
    FinanceUi::onDoubleClick(m_employee, [this] { openEmployeePicker(); });
}

Dataset& LedgerEntryDialog::ledger() const {
    return m_side == Side::Suppliers ? *m_dm.AQyffx1 : *m_dm.AQysfx1;
}

QString LedgerEntryDialog::mode() const { return m_mode->text(); }
QString LedgerEntryDialog::number() const { return m_number->text(); }

void LedgerEntryDialog::setAddMode(const QString& number) {
    m_mode->setText(AddMode);
    setWindowTitle(m_side == Side::Suppliers ? QStringLiteral("新增本店欠款")
                                             : QStringLiteral("新增顾客欠款"));
    m_number->setText(number);
    m_date->setDate(Clock::today());
    m_party->clear();
    if (m_partyName)
        m_partyName->clear();
    m_amount->setText(QStringLiteral("0"));
    m_employee->clear();
    m_remark->clear();
}

void LedgerEntryDialog::setModifyMode() {
    m_mode->setText(ModifyMode);
    setWindowTitle(m_side == Side::Suppliers ? QStringLiteral("修改应付款")
                                             : QStringLiteral("修改应收款"));
    const Finance::LedgerEntry e = Finance::ledgerEntryFromCurrentRow(ledger(), m_side);
    m_number->setText(e.dh);
    m_date->setDate(e.rq.isValid() ? e.rq : Clock::today());
    m_party->setText(e.party);
    // The stored name stands even when the card no longer matches a member.
    if (m_partyName)
        m_partyName->setText(e.partyName);
    m_amount->setText(e.amount);
    m_employee->setText(e.jsr);
    m_remark->setText(e.bz);
}

void LedgerEntryDialog::focusFirst() {
    if (m_side == Side::Members && mode() == ModifyMode)
        m_amount->setFocus();
    else
        m_party->setFocus();
}

void LedgerEntryDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        focusFirst();
}

void LedgerEntryDialog::lookUpMember() {
    // The shared members dataset shows the lookup, as an open member list then does.
    QString name;
    runCommand(this, [&] {
        Dataset& kh = *m_dm.AQkh1;
        kh.open(SqlText(QStringLiteral("SELECT * FROM kh")).add(QStringLiteral("where bm=?"),
                                                                 m_party->text()));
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

void LedgerEntryDialog::openEmployeePicker() {
    TFyg2 picker(m_dm, m_side == Side::Suppliers ? QStringLiteral("tjyffx") : QStringLiteral("tjysfx"),
                 this);
    DialogRunner::exec(picker);
}

QWidget* LedgerEntryDialog::boxFor(const QString& field) const {
    if (field == QLatin1String("hymc"))
        return m_partyName;
    if (field == QLatin1String("qk"))
        return m_amount;
    if (field == QLatin1String("jsr"))
        return m_employee;
    return m_party;
}

bool LedgerEntryDialog::save() {
    m_amount->setText(FinanceUi::roundedAmountText(m_amount->text()));
    Finance::LedgerEntry e;
    e.dh = m_number->text();
    e.rq = m_date->date();
    e.party = m_party->text();
    e.partyName = m_partyName ? m_partyName->text() : QString();
    e.amount = m_amount->text();
    e.jsr = m_employee->text();
    e.bz = m_remark->text();

    const bool adding = mode() == AddMode;
    Outcome refusal;
    std::optional<QString> next;
    if (!runCommand(this, [&] {
            refusal = adding ? Finance::addLedgerRow(ledger(), m_side, e)
                             : Finance::modifyLedgerRow(ledger(), m_side, e);
            if (!refusal && adding)
                next = Finance::nextNumber(m_dm.db(), m_side);
        }))
        return false;
    if (refusal) {
        FinanceUi::showRefusal(this, *refusal);
        if (QWidget* box = boxFor(refusal->field))
            box->setFocus();
        return false;
    }
    if (!adding) {
        accept();
        return true;
    }
    if (!next) {
        Messages::warning(this, DocumentNumber::tooManyText());
        accept();
        return true;
    }
    m_number->setText(*next);
    m_party->clear();
    if (m_partyName)
        m_partyName->clear();
    m_remark->clear();
    m_amount->setText(QStringLiteral("0"));
    m_party->setFocus();
    return true;
}
