#pragma once

#include "data/ui/EntryDialog.h"

class CodeBox;
class NumberBox;
class PickerBox;
class QLineEdit;
class TDM1;

// 新增商品资料 / 修改商品资料: the product entry dialog on the shared product dataset AQsp1.
//
// Boxes Edit1 类别 (category picker TFlb1), Edit2 商品名称, Edit3 商品编码 (shows "无" when
// emptied), Edit4 计量单位 (unit picker TFdw1, caller code "tjsp"), number boxes Edit5 采购单价 to
// Edit11 积分基数, Edit12 商品描述, Edit13 备注说明; buttons 保存 (BitBtn1) and 关闭 (BitBtn2);
// the hidden mode text ST1. Enter moves on, Enter in Edit13 presses 保存, Esc presses 关闭.
//
// 保存 in mode "新增" adds the product and keeps the dialog open for the next one of the same
// category and unit (the code box shows "无" again, the focus goes to the name); in mode "修改"
// it writes the list's current row and closes.
class TFtjsp1 : public EntryDialog {
    Q_OBJECT
public:
    explicit TFtjsp1(TDM1& dm, QWidget* parent = nullptr);

    // Opens the dialog modally in mode "新增" (the pickers' 新增) and returns when it closes.
    static void openNew(TDM1& dm, QWidget* parent);

    // The category and unit pickers, as their boxes and buttons open them.
    void pickCategory();
    void pickUnit();

protected:
    void clearForNew() override;
    void fillFromCurrent() override;
    Outcome submit() override;
    void resetAfterSave() override;

private:
    TDM1& m_dm;
    PickerBox* m_category = nullptr;    // Edit1
    QLineEdit* m_name = nullptr;        // Edit2
    CodeBox* m_code = nullptr;          // Edit3
    PickerBox* m_unit = nullptr;        // Edit4
    QList<NumberBox*> m_numbers;        // Edit5 .. Edit11: jj xj slt jet kcsl kcjg jfjs
    QLineEdit* m_description = nullptr; // Edit12
    QLineEdit* m_remark = nullptr;      // Edit13
};
