#pragma once

#include "core/Money.h"
#include "data/ui/EntryDialog.h"

class NumberBox;
class PickerBox;
class QDateEdit;
class QLineEdit;
class QToolButton;
class TDM1;

// 新增兑换赠品 / 修改兑换赠品: one points redemption on AQduihuan1. The card box looks the member
// up on every change (name and points); the code box looks the gift up while the lookup switch
// SAO is "sao"; the quantity recomputes 本次扣分. Saving stores the record audited and moves the
// member's points and the gift's stock (Redemptions::save). Mode "新增" stays open for the same
// member's next gift; "修改" closes.
class TFtjdui1 : public EntryDialog {
    Q_OBJECT
public:
    explicit TFtjdui1(TDM1& dm, QWidget* parent = nullptr);

    void pickMember();
    void pickEmployee();
    void pickGift();

protected:
    void clearForNew() override;
    void fillFromCurrent() override;
    Outcome submit() override;
    void saved() override;
    void resetAfterSave() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookUpMember();
    void lookUpGift();
    void recomputePoints();

    TDM1& m_dm;
    QDateEdit* m_date;
    QLineEdit* m_points;   // Edit11
    QLineEdit* m_card;     // Edit1
    QLineEdit* m_name;     // Edit2
    PickerBox* m_handler;  // Edit3
    QLineEdit* m_code;     // Edit4
    QLineEdit* m_gift;     // Edit5
    QLineEdit* m_unit;     // Edit6
    QLineEdit* m_base;     // Edit7
    NumberBox* m_quantity; // Edit8
    QLineEdit* m_total;    // Edit9
    QLineEdit* m_remark;   // Edit10
    Money m_lastPoints;
};
