#include "finance/ui/SettlementDialog.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Keyboard.h"
#include "data/ui/NumberBox.h"
#include "finance/ui/BillPicker.h"
#include "finance/ui/FinanceUi.h"
#include "masterdata/ui/TFyg2.h"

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

SettlementDialog::SettlementDialog(TDM1& dm, Side side, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_side(side) {
    const bool suppliers = side == Side::Suppliers;
    setObjectName(suppliers ? QStringLiteral("TFtjfkfx1") : QStringLiteral("TFtjskfx1"));
    setModal(true);

    m_date = FinanceUi::dateBox(this);
    m_party = FinanceUi::pickedBox(QStringLiteral("Edit1"), this);
    if (!suppliers)
        m_partyName = FinanceUi::pickedBox(QStringLiteral("Edit7"), this);
    auto* billPick = pickerButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择欠款帐单"), this);
    m_bill = FinanceUi::pickedBox(QStringLiteral("Edit2"), this);
    m_owed = FinanceUi::pickedBox(QStringLiteral("Edit3"), this);
    m_amount = new NumberBox(this);
    m_amount->setObjectName(QStringLiteral("Edit4"));
    m_amount->setNegativeAllowed(true);
    m_amount->setEmptyText(QStringLiteral("0.00"));
    m_employee = FinanceUi::pickedBox(QStringLiteral("Edit5"), this);
    auto* employeePick = pickerButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择经办人"), this);
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("Edit6"));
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
        addRow(QStringLiteral("厂商"), m_party, billPick);
    } else {
        auto* member = new QWidget(this);
        auto* both = new QHBoxLayout(member);
        both->setContentsMargins(0, 0, 0, 0);
        both->addWidget(m_party);
        both->addWidget(m_partyName);
        addRow(QStringLiteral("会员"), member, billPick);
    }
    addRow(QStringLiteral("单号"), m_bill);
    addRow(suppliers ? QStringLiteral("应付款") : QStringLiteral("应收款"), m_owed);
    addRow(suppliers ? QStringLiteral("本次付款") : QStringLiteral("本次收款"), m_amount,
           new QLabel(suppliers ? QStringLiteral("付款＜0：退款") : QStringLiteral("收款＜0：退款"),
                      this));
    addRow(QStringLiteral("经办人"), m_employee, employeePick);
    addRow(QStringLiteral("备注说明"), m_remark);

    m_save = FinanceUi::button(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    m_close = FinanceUi::button(QStringLiteral("关闭"), QStringLiteral("BitBtn2"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QList<QWidget*> order{m_date, m_party};
    if (m_partyName)
        order << m_partyName;
    order << m_bill << m_owed << m_amount << m_employee << m_remark << m_save << m_close;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(billPick, &QToolButton::clicked, this, &SettlementDialog::openBillPicker);
    connect(employeePick, &QToolButton::clicked, this, &SettlementDialog::openEmployeePicker);
    connect(m_bill, &QLineEdit::textChanged, this, &SettlementDialog::lookUpBill);
    Keyboard::install(this, m_save, m_close);

    // With a bill chosen Enter goes on to the amount; without one it opens the bill picker.
    auto toAmountOrPicker = [this] {
        if (m_bill->text().isEmpty())
            openBillPicker();
        else
            m_amount->setFocus();
    };
    FinanceUi::onEnter(m_party, toAmountOrPicker);
    if (m_partyName) {
        FinanceUi::onEnter(m_partyName, toAmountOrPicker);
        FinanceUi::onDoubleClick(m_partyName, [this] { openBillPicker(); });
    }
    FinanceUi::onDoubleClick(m_party, [this] { openBillPicker(); });
    if (suppliers) {
        FinanceUi::onEnter(m_bill, toAmountOrPicker);
    } else {
        FinanceUi::onEnter(m_bill, [this] {
            if (m_bill->text().isEmpty())
                openEmployeePicker();
            else
                m_amount->setFocus();
        });
    }
    FinanceUi::onEnter(m_employee, [this] {
        if (m_employee->text().trimmed().isEmpty())
            openEmployeePicker();
        else
            Keyboard::focusNextBox(this, m_employee);
    });
    FinanceUi::onDoubleClick(m_employee, [this] { openEmployeePicker(); });
}

Dataset& SettlementDialog::ledger() const {
    return m_side == Side::Suppliers ? *m_dm.AQyffx1 : *m_dm.AQysfx1;
}

Dataset& SettlementDialog::settlements() const {
    return m_side == Side::Suppliers ? *m_dm.AQfkfx1 : *m_dm.AQskfx1;
}

QString SettlementDialog::mode() const { return m_mode->text(); }

void SettlementDialog::setAddMode() {
    m_mode->setText(AddMode);
    setWindowTitle(m_side == Side::Suppliers ? QStringLiteral("新增本店还款")
                                             : QStringLiteral("新增顾客还款"));
    m_date->setDate(Clock::today());
    m_party->clear();
    if (m_partyName)
        m_partyName->clear();
    m_bill->clear();
    m_owed->setText(QStringLiteral("0"));
    m_amount->setText(QStringLiteral("0"));
    m_employee->clear();
    m_remark->clear();
}

void SettlementDialog::setModifyMode() {
    m_mode->setText(ModifyMode);
    setWindowTitle(m_side == Side::Suppliers ? QStringLiteral("修改付款") : QStringLiteral("修改收款"));
    const Finance::SettlementEntry e = Finance::settlementFromCurrentRow(settlements(), m_side);
    m_date->setDate(e.rq.isValid() ? e.rq : Clock::today());
    m_party->setText(e.party);
    if (m_partyName)
        m_partyName->setText(e.partyName);
    m_bill->setText(e.dh);
    lookUpBill(); // also when the number was already shown
    m_amount->setText(e.amount);
    m_employee->setText(e.jsr);
    m_remark->setText(e.bz);
}

void SettlementDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        m_party->setFocus();
}

void SettlementDialog::lookUpBill() {
    Money owed;
    runCommand(this, [&] { owed = Finance::lookUpBill(ledger(), m_side, m_bill->text()); });
    m_owed->setText(owed.isZero() ? QStringLiteral("0") : owed.toDisplayString());
}

void SettlementDialog::openBillPicker() {
    BillPicker picker(m_dm, m_side, [this](const BillPicker::Bill& bill) {
        m_party->setText(bill.party);
        if (m_partyName)
            m_partyName->setText(bill.partyName);
        m_bill->setText(bill.dh);
    }, this);
    DialogRunner::exec(picker);
}

void SettlementDialog::openEmployeePicker() {
    TFyg2 picker(m_dm, m_side == Side::Suppliers ? QStringLiteral("tjfkfx") : QStringLiteral("tjskfx"),
                 this);
    DialogRunner::exec(picker);
}

QWidget* SettlementDialog::boxFor(const QString& field) const {
    if (field == QLatin1String("qk"))
        return m_owed;
    if (field == QLatin1String("je"))
        return m_amount;
    if (field == QLatin1String("jsr"))
        return m_employee;
    return m_party;
}

bool SettlementDialog::save() {
    m_amount->setText(FinanceUi::roundedAmountText(m_amount->text()));
    Finance::SettlementEntry e;
    e.rq = m_date->date();
    e.dh = m_bill->text();
    e.party = m_party->text();
    e.partyName = m_partyName ? m_partyName->text() : QString();
    e.amount = m_amount->text();
    e.jsr = m_employee->text();
    e.bz = m_remark->text();

    const bool adding = mode() == AddMode;
    Outcome refusal;
    if (!runCommand(this, [&] {
            refusal = Finance::saveSettlement(settlements(), ledger(), m_side,
                                              adding ? Finance::EntryMode::Add
                                                     : Finance::EntryMode::Modify,
                                              e);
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
    m_party->clear();
    if (m_partyName)
        m_partyName->clear();
    m_bill->clear();
    m_remark->clear();
    m_owed->setText(QStringLiteral("0"));
    m_amount->setText(QStringLiteral("0"));
    m_party->setFocus();
    return true;
}
