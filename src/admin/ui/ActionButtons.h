#pragma once

class QDialog;
class QPushButton;
class QString;
class QVBoxLayout;

// The foot of a one-shot admin dialog: the action (BitBtn1) and 取消 (BitBtn2) at the right,
// set a little apart from what stands above. 取消 rejects the dialog; the caller connects the
// action.
struct ActionButtons {
    QPushButton* action = nullptr;
    QPushButton* cancel = nullptr;

    static ActionButtons addTo(QDialog* dialog, QVBoxLayout* layout, const QString& actionText);
};
