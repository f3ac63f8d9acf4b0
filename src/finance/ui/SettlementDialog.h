#pragma once

#include "finance/Settlements.h"
#include "finance/ui/PartyEntryDialog.h"

// The payment dialog 新增本店还款 / 修改付款 (TFtjfkfx1) and the receipt dialog 新增顾客还款 /
// 修改收款 (TFtjskfx1), on the shared settlement and ledger datasets.
//
// DateTimePicker1 日期; Edit1 厂商 or 会员 (card) with Edit7 (member name), filled with Edit2
// 单号 by the bill picker (SpeedButton1); Edit3 应付款/应收款, the bill's outstanding amount,
// looked up whenever the number changes; Edit4 本次付款/本次收款; Edit5 经办人 (SpeedButton2);
// Edit6 备注说明; hidden ST1. BitBtn1 保存, BitBtn2 关闭. After a new one the date and the
// employee stay.
class SettlementDialog : public PartyEntryDialog {
    Q_OBJECT
public:
    SettlementDialog(TDM1& dm, Finance::Side side, QWidget* parent = nullptr);

    void openBillPicker();

protected:
    void clearForNew() override;
    void fillFromCurrent() override;
    Outcome submit() override;
    void resetAfterSave() override;

private:
    Dataset& settlements() const;
    void lookUpBill();

    QLineEdit* m_bill;
    QLineEdit* m_owed;
};

class TFtjfkfx1 : public SettlementDialog {
    Q_OBJECT
public:
    explicit TFtjfkfx1(TDM1& dm, QWidget* parent = nullptr)
        : SettlementDialog(dm, Finance::Side::Suppliers, parent) {}
};

class TFtjskfx1 : public SettlementDialog {
    Q_OBJECT
public:
    explicit TFtjskfx1(TDM1& dm, QWidget* parent = nullptr)
        : SettlementDialog(dm, Finance::Side::Members, parent) {}
};
