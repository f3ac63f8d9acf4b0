#pragma once

#include "data/ui/EntryDialog.h"

class NumberBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class TDM1;

// 新增其他收支 / 修改其他收支: the income and expense entry dialog on the shared dataset AQszfx1.
//
// DateTimePicker1 日期; Edit1 经办人 (picked, SpeedButton1); ComboBox1 收支类别 (收入 / 支出, may
// be typed); Edit2 收支项目 (typed, or chosen from the item list with SpeedButton2); Edit3 收支金额
// (no minus sign); Edit4 备注说明; hidden ST1. BitBtn1 保存, BitBtn2 关闭. After a new one the
// date, employee and category stay and the item takes the focus.
class TFtjszfx1 : public EntryDialog {
    Q_OBJECT
public:
    explicit TFtjszfx1(TDM1& dm, QWidget* parent = nullptr);

    void openEmployeePicker();
    void openItemList();

protected:
    void clearForNew() override;
    void fillFromCurrent() override;
    Outcome submit() override;
    void resetAfterSave() override;

private:
    TDM1& m_dm;
    QDateEdit* m_date;
    QLineEdit* m_employee;
    QComboBox* m_category;
    QLineEdit* m_item;
    NumberBox* m_amount;
    QLineEdit* m_remark;
};
