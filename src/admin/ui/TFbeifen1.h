#pragma once

#include "admin/ui/BackupFileDialog.h"

// "数据备份（请先关闭其他窗口）": copies the database to a backup file while it stays in use.
// Modal, made for one use; also opened when the person asks for a backup on leaving.
class TFbeifen1 : public BackupFileDialog {
    Q_OBJECT
public:
    explicit TFbeifen1(TDM1& dm, QWidget* parent = nullptr);

    // The save dialog; the chosen path gets ".bak" appended when it has none anywhere.
    void browse() override;
    // 备份: checks the name, backs up, reports and closes.
    void run() override;
};
