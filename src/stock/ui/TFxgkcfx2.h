#pragma once

#include <QDialog>

class Dataset;
class NumberBox;
class QLineEdit;
class QPushButton;
class TDM1;

// 同一商品不同单位换算: converts stock of the stock list's current row (Edit1..Edit4, read-only)
// into a target product (Edit5 code, typed, scanned or picked; Edit6 name and Edit7 unit from
// the lookup or the picker), at Edit8 target units per source unit, Edit9 source units;
// Edit10 shows the resulting target quantity. 保存 converts in one transaction and closes.
class TFxgkcfx2 : public QDialog {
    Q_OBJECT
public:
    TFxgkcfx2(TDM1& dm, Dataset& sp, QWidget* parent = nullptr);

    QLineEdit* box(int number) const; // Edit1 .. Edit10
    QPushButton* saveButton() const { return m_save; }

    // 保存: true when the stock was converted.
    bool save();
    // The product picker in conversion mode.
    void pickProduct();

private:
    void lookUp();
    void updateTotal();

    TDM1& m_dm;
    Dataset& m_sp;
    QList<QLineEdit*> m_boxes;
    NumberBox* m_base;
    NumberBox* m_quantity;
    QPushButton* m_pick;
    QPushButton* m_save;
    QPushButton* m_cancel;
};
