#pragma once

#include "core/Money.h"
#include "sales/Checkout.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDM1;

// 结帐收款: takes the payment for the document handed over as a value, shows the change, asks
// about an under- or over-payment and gives the payment back to whoever opened it, which settles
// the sale (printing the receipt). Modal, made for one settlement attempt: a settlement that
// fails leaves it open for another try.
class TFzhaoling1 : public QDialog {
    Q_OBJECT
public:
    // Settles the order with the payment; true when settled. `dialog` is this window, the parent
    // of the settlement's messages.
    using Settler = std::function<bool(const Checkout::Payment& payment, QWidget* dialog)>;

    TFzhaoling1(TDM1& dm, const Checkout::Order& order, Settler settle, QWidget* parent = nullptr);

    // 付清: the payment is the amount due.
    void payInFull();
    // 确定收款: the checks in their order, then the settlement.
    void confirm();
    // 预览大单241: the ordinary document in the preview, whatever the print mode.
    void previewDocument();

    Money amountDue() const { return m_yse; }

private:
    void paymentChanged();

    TDM1& m_dm;
    Checkout::Order m_order;
    Settler m_settle;
    Money m_yse;
    QLineEdit *m_yseBox, *m_zhifu, *m_zhaoling, *m_bcjf, *m_zjf;
    QCheckBox* m_print;
};
