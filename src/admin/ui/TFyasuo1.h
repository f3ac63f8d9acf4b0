#pragma once

#include <QDialog>

class QPushButton;
class TDM1;

// "压缩数据（请先关闭其他窗口）": rebuilds the database file without its free space. Modal, made
// for one use; closes after 压缩 whatever the answer or the outcome.
class TFyasuo1 : public QDialog {
    Q_OBJECT
public:
    explicit TFyasuo1(TDM1& dm, QWidget* parent = nullptr);

    void compact();

private:
    TDM1& m_dm;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
