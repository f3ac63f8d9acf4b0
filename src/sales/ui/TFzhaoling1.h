#pragma once

#include "core/Money.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TFtjxsd1;

// 结帐收款: takes the payment for the entry window's document, shows the change, asks about an
// under- or over-payment, prints the receipt and settles the sale in one transaction. Modal,
// made for one settlement attempt.
class TFzhaoling1 : public QDialog {
    Q_OBJECT
public:
    TFzhaoling1(TFtjxsd1& entry, QWidget* parent = nullptr);

    // 付清: the payment is the amount due.
    void payInFull();
    // 确定收款: the checks in their order, then the settlement.
    void confirm();
    // 预览大单241: the ordinary document in the preview, whatever the print mode.
    void previewDocument();

    Money amountDue() const { return m_yse; }

private:
    void paymentChanged();
    bool settle(Money zhifu);

    TFtjxsd1& m_entry;
    Money m_yse;
    QLineEdit *m_yseBox, *m_zhifu, *m_zhaoling, *m_bcjf, *m_zjf;
    QCheckBox* m_print;
};
