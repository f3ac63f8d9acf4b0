#pragma once

#include "data/ui/EntryDialog.h"

class NumberBox;
class QLineEdit;
class TDM1;

// 新增会员等级: adds levels to AQdj1 (等级 Edit1, 折扣 Edit2). Stays open for the next level;
// the level list behind it shows each new level at once.
class TFtjdj1 : public EntryDialog {
    Q_OBJECT
public:
    explicit TFtjdj1(TDM1& dm, QWidget* parent = nullptr);

protected:
    void clearForNew() override;
    Outcome submit() override;

private:
    TDM1& m_dm;
    QLineEdit* m_level;
    NumberBox* m_discount;
};
