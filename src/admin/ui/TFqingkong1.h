#pragma once

#include "admin/Clearing.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class TDM1;

// "数据清空（请先关闭其他窗口）": empties the ticked groups of tables. Modal, made for one use.
class TFqingkong1 : public QDialog {
    Q_OBJECT
public:
    explicit TFqingkong1(TDM1& dm, QWidget* parent = nullptr);

    // The ticked boxes.
    Clearing::Choice choice() const;
    // 清除: clears in one transaction, reports and closes; a failure clears nothing and keeps the
    // window open.
    void clear();

private:
    TDM1& m_dm;
    QCheckBox* m_boxes[6] = {}; // CB0 .. CB5
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
