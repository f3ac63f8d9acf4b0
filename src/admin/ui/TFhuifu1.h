#pragma once

#include "admin/ui/BackupFileDialog.h"

// "数据恢复（请先关闭其他窗口）": replaces the database by a checked backup. Modal, made for one
// use. A refused file keeps the window open for another choice.
class TFhuifu1 : public BackupFileDialog {
    Q_OBJECT
public:
    explicit TFhuifu1(TDM1& dm, QWidget* parent = nullptr);

    // The open dialog.
    void browse() override;
    // 恢复: checks the name, asks, restores and reports.
    void run() override;

protected:
    void showEvent(QShowEvent* event) override;
};
