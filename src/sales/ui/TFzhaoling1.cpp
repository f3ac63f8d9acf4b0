/*
 * Builds the payment dialog for one order: the amount due, read once from the order, a payment
 * box, the change and the points. Typing in the payment box updates the change through
 * Checkout::changeText, and 付清 fills in the amount due. confirm checks the range, parses the
 * payment and asks Checkout::checkPayment for a verdict. It then hands the payment and the print
 * choice to the Settler and closes only when the Settler reports success. previewDocument builds a
 * receipt for the order as it stands, adds the shop's details and shows it in the print preview.
 */
#include "sales/ui/TFzhaoling1.h"

#include "admin/ShopInfo.h"
#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "data/ui/NumberBox.h"
#include "print/ui/TFdyPreview1.h"
#include "sales/Checkout.h"
#include "sales/ui/SalesForms.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using Verdict = Checkout::PaymentCheck::Verdict;

TFzhaoling1::TFzhaoling1(TDM1& dm, const Checkout::Order& order, Settler settle, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_order(order), m_settle(std::move(settle)) {
    setObjectName(QStringLiteral("TFzhaoling1"));
    setWindowTitle(QStringLiteral("结帐收款"));
    resize(392, 353);
    // Fixed at construction from the copied order; nothing later re-reads it.
    m_yse = order.amountDue();

    // Shared styling for the five boxes: larger, bold, right-aligned type, read-only except for
    // the payment.
    auto named = [this](QLineEdit* e, const char* name, const QString& hint, bool ro) {
        e->setObjectName(QString::fromLatin1(name));
        e->setToolTip(hint);
        e->setReadOnly(ro);
        QFont f = e->font();
        f.setPointSize(f.pointSize() + 8);
        f.setBold(true);
        e->setFont(f);
        e->setAlignment(Qt::AlignRight);
        return e;
    };
    m_yseBox = named(new QLineEdit(m_yse.toFixed1(), this), "yse",
                     QStringLiteral("应收金额＜0：表示应退款"), true);
    auto* pay = new NumberBox(this);
    // Negative payments are allowed because a negative amount due means money goes back to the
    // customer.
    pay->setNegativeAllowed(true);
    m_zhifu = named(pay, "zhifu", QStringLiteral("正负方向必须跟应收金额一致"), false);
    m_zhifu->setText(QStringLiteral("0"));
    m_zhaoling = named(new QLineEdit(this), "zhaoling", QStringLiteral("找零＜0：顾客欠款"), true);
    const Money bcjf = order.header.bcjf;
    m_bcjf = named(new QLineEdit(bcjf.toShortString(), this), "bcjf", QString(), true);
    // Accumulated points are the customer's stored zjf plus this sale's bcjf, so 120 and 15 show
    // 135.
    m_zjf = named(new QLineEdit((order.customer.zjf + bcjf).toShortString(), this), "zjf",
                  QString(), true);
    // Called once before the connection, so the change box already matches the initial payment
    // "0".
    paymentChanged();
    connect(m_zhifu, &QLineEdit::textChanged, this, &TFzhaoling1::paymentChanged);
    connect(m_zhifu, &QLineEdit::editingFinished, this, [this] {
        // When the box loses focus, a readable payment is rewritten with toFixed1; unreadable text
        // is left as typed.
        if (const auto p = Checkout::paymentFromText(m_zhifu->text()))
            m_zhifu->setText(p->toFixed1());
    });

    m_print = new QCheckBox(QStringLiteral("收款后立即打印"), this);
    m_print->setObjectName(QStringLiteral("CheckBox1"));
    m_print->setChecked(true);

    auto* payAll = EntryForm::button(QStringLiteral("付清"), QStringLiteral("SpeedButton1"), this);
    auto* ok = EntryForm::button(QStringLiteral("确定收款"), QStringLiteral("BitBtn1"), this);
    auto* preview =
        EntryForm::button(QStringLiteral("预览大单241"), QStringLiteral("BitBtn2"), this);
    preview->setToolTip(QStringLiteral("只可预览单据241mm"));
    auto* back = EntryForm::button(QStringLiteral("返回"), QStringLiteral("BitBtn3"), this);
    // The buttons take no focus, so the payment box keeps it and Enter there presses 确定收款.
    for (QPushButton* b : {payAll, ok, preview, back})
        b->setFocusPolicy(Qt::NoFocus);
    connect(payAll, &QPushButton::clicked, this, &TFzhaoling1::payInFull);
    connect(ok, &QPushButton::clicked, this, &TFzhaoling1::confirm);
    connect(preview, &QPushButton::clicked, this, &TFzhaoling1::previewDocument);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    auto* form = new QFormLayout;
    auto* payRow = new QHBoxLayout;
    payRow->addWidget(m_zhifu, 1);
    payRow->addWidget(payAll);
    form->addRow(QStringLiteral("应收金额"), m_yseBox);
    form->addRow(QStringLiteral("顾客支付"), payRow);
    form->addRow(QStringLiteral("本店找零"), m_zhaoling);
    form->addRow(QStringLiteral("本次积分"), m_bcjf);
    form->addRow(QStringLiteral("累计积分"), m_zjf);
    form->addRow(QString(), m_print);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(preview);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    EntryForm* keys = EntryForm::attach(this, ok, back);
    // The payment box is the only box given to EntryForm, the one the range check in confirm looks
    // at.
    keys->setBoxes({m_zhifu});
    keys->keyboard()->setEnterButton(m_zhifu, ok);
    m_zhifu->selectAll();
}

void TFzhaoling1::paymentChanged() {
    const QString change = Checkout::changeText(m_yse, m_zhifu->text());
    m_zhaoling->setText(change);
    // Below 0 the customer owes the rest.
    m_zhaoling->setStyleSheet(change.startsWith(u'-') ? QStringLiteral("color: red") : QString());
}

void TFzhaoling1::payInFull() {
    // Setting the text fires paymentChanged first; the change is then overwritten with a plain
    // "0".
    m_zhifu->setText(m_yse.toFixed1());
    m_zhaoling->setText(QStringLiteral("0"));
}

void TFzhaoling1::confirm() {
    // Returns without settling when the payment is out of range.
    if (!EntryForm::of(this)->amountsInRange())
        return;
    const std::optional<Money> paid = Checkout::paymentFromText(m_zhifu->text());
    // An unreadable payment sends the focus back to the box with no message.
    if (!paid) {
        m_zhifu->setFocus();
        return;
    }
    const Checkout::PaymentCheck check = Checkout::checkPayment(m_yse, *paid);
    switch (check.verdict) {
    case Verdict::Refuse:
        Messages::information(this, check.text);
        return;
    case Verdict::AskUnderpaid:
    case Verdict::AskRefundShort:
        // For the two asking verdicts, a yes returns to the payment box for a correction; a no
        // goes on to settle with the payment as typed.
        if (Messages::yesNo(this, check.text)) {
            m_zhifu->setFocus();
            return;
        }
        break;
    case Verdict::Settle:
        break;
    }
    // Without a Settler nothing happens. A failed settlement keeps the dialog open, with the
    // payment as typed, for another attempt.
    if (m_settle && m_settle(Checkout::Payment{*paid, m_print->isChecked()}, this))
        accept();
}

void TFzhaoling1::previewDocument() {
    // The payment as typed so far; the document does not show it.
    const Money paid = Checkout::paymentFromText(m_zhifu->text()).value_or(Money());
    Receipt r;
    // Any error while building the receipt ends in runCommand, and no preview opens.
    if (!runCommand(this, [&] {
            r = SalesForms::withShop(
                Checkout::previewReceipt(m_dm.db(), m_order, paid, Clock::today(), Clock::now()),
                ShopInfo::load(m_dm));
        }))
        return;
    TFdyPreview1::preview(this, SalesForms::report(SalesForms::Form::Document, r));
}
