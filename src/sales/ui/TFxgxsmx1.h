#pragma once

#include <QDialog>

class Dataset;
class NumberBox;
class QLineEdit;
class QPushButton;

// 修改销售数量 / 修改销售单价: changes the quantity or the price of the entry window's current
// line. Modal, made for one use.
class TFxgxsmx1 : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Quantity, Price }; // "xgsl" / "xgjg"
    TFxgxsmx1(Dataset& lines, Mode mode, QWidget* parent = nullptr);

    // 保存: refuses a quantity of 0 when changing the quantity, writes the line and closes.
    void save();

private:
    void recompute();

    Dataset& m_lines;
    Mode m_mode;
    QLineEdit *m_txm, *m_ppgg, *m_je;
    NumberBox *m_jg, *m_sl;
};
