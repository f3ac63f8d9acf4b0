#pragma once

#include "finance/ui/PartyEntryDialog.h"

class QLabel;

// The ledger entry dialog on the shared ledger dataset: 新增本店欠款 / 修改应付款 (TFtjyffx1)
// and 新增顾客欠款 / 修改应收款 (TFtjysfx1).
//
// Payables: DateTimePicker1 日期, Edit1 厂商 (picked, SpeedButton1), Edit2 应付金额, Edit3 经办人
// (picked, SpeedButton2), Edit4 备注说明. Receivables: Edit1 会员卡号 (typed; each change looks
// the member up and fills Edit4 会员姓名), SpeedButton1 picks a member, Edit2 应收金额, Edit3
// 经办人, Edit5 备注说明. Hidden: dh (the number) and ST1 (the mode). BitBtn1 保存, BitBtn2 关闭.
//
// Enter in a picked box moves on when it is filled and opens its picker when it is empty (a
// double-click opens it too); Enter in the remark saves; Esc closes. After a new row the date
// and the employee stay and the next number of the day is taken; when the day is full the
// dialog says so and closes.
class LedgerEntryDialog : public PartyEntryDialog {
    Q_OBJECT
public:
    LedgerEntryDialog(TDM1& dm, Finance::Side side, QWidget* parent = nullptr);

    // 新增 with the first number.
    void setAddMode(const QString& number);
    QString number() const;

    void openPartyPicker();

protected:
    void clearForNew() override;
    void fillFromCurrent() override;
    Outcome submit() override;
    void saved() override;
    void resetAfterSave() override;

private:
    void lookUpMember();

    QLabel* m_number;
    std::optional<QString> m_next;
};

// 本店欠款 entry.
class TFtjyffx1 : public LedgerEntryDialog {
    Q_OBJECT
public:
    explicit TFtjyffx1(TDM1& dm, QWidget* parent = nullptr)
        : LedgerEntryDialog(dm, Finance::Side::Suppliers, parent) {}
};

// 顾客欠款 entry.
class TFtjysfx1 : public LedgerEntryDialog {
    Q_OBJECT
public:
    explicit TFtjysfx1(TDM1& dm, QWidget* parent = nullptr)
        : LedgerEntryDialog(dm, Finance::Side::Members, parent) {}
};
