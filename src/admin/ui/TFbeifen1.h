#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
class TDM1;

// "数据备份（请先关闭其他窗口）": copies the database to a backup file while it stays in use.
// Modal, made for one use; also opened when the person asks for a backup on leaving.
class TFbeifen1 : public QDialog {
    Q_OBJECT
public:
    explicit TFbeifen1(TDM1& dm, QWidget* parent = nullptr);

    // The save dialog in the backup folder; the chosen path (with ".bak" appended when it has none
    // anywhere) goes to Edit1.
    void browse();
    // 备份: checks the name, backs up, reports and closes.
    void backUp();

    // The ".bak" filter of the file dialogs: the name shown, then the pattern the dialog applies.
    static QString fileFilter();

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
