#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QToolButton;
class TDM1;

// The form the backup and restore dialogs share: a label over the file box Edit1 with the browse
// button SpeedButton1 beside it, then the action button BitBtn1 and 取消 BitBtn2. Enter in the
// box browses while it is empty and runs the action once it is filled; Esc cancels.
class BackupFileDialog : public QDialog {
    Q_OBJECT
public:
    // SpeedButton1: the file dialog in the backup folder; the chosen path goes to Edit1.
    virtual void browse() = 0;
    // BitBtn1.
    virtual void run() = 0;

    // The ".bak" filter of the file dialogs: the name shown, then the pattern the dialog applies.
    static QString fileFilter();

protected:
    struct Texts {
        QString objectName;
        QString title;
        QString label;  // over the box, and the file dialog's caption
        QString action; // BitBtn1
    };

    BackupFileDialog(TDM1& dm, const Texts& texts, QWidget* parent);

    TDM1& dm() const { return m_dm; }
    QLineEdit* fileBox() const { return m_file; }
    const QString& label() const { return m_label; }
    // The trimmed path of Edit1. An empty box is refused, the file dialog opens instead and the
    // result is empty.
    QString requiredPath();

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDM1& m_dm;
    QString m_label;
    QLineEdit* m_file = nullptr;
    QToolButton* m_browse = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
