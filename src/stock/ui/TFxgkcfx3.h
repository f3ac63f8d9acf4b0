#pragma once

#include <QDialog>

class Dataset;
class QLineEdit;
class QPushButton;
class NumberBox;

// 补货 of the stock list's current row: code, name, unit and stock quantity read-only, the
// quantity to add (Edit5, "0", focused). 确定 (or Enter in the quantity) adds it in one
// transaction and closes; 0 is refused with "补货数量不可为0！".
class TFxgkcfx3 : public QDialog {
    Q_OBJECT
public:
    TFxgkcfx3(Dataset& sp, QWidget* parent = nullptr);

    NumberBox* quantityBox() const { return m_quantity; }
    QPushButton* okButton() const { return m_ok; }

    // 确定: true when the stock was raised.
    bool confirm();

private:
    Dataset& m_sp;
    NumberBox* m_quantity;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
