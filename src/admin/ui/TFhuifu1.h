#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
class TDM1;

// "数据恢复（请先关闭其他窗口）": replaces the database by a checked backup. Modal, made for one
// use. A refused file keeps the window open for another choice.
class TFhuifu1 : public QDialog {
    Q_OBJECT
public:
    explicit TFhuifu1(TDM1& dm, QWidget* parent = nullptr);

    // The open dialog in the backup folder; the chosen path goes to Edit1.
    void browse();
    // 恢复: checks the name, asks, restores and reports.
    void restore();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDM1& m_dm;
    QLineEdit* m_file = nullptr;
    QToolButton* m_browse = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
