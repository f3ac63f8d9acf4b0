/*
 * Implements the shared backup and restore form. The constructor lays out the label, the file box,
 * browse and the action buttons, and sends browse and the action to the subclass's browse() and
 * run(). An event filter on the box handles Enter before the shared keyboard rules can.
 * requiredPath is the gate run() uses: it refuses an empty box and opens the file dialog instead.
 */
#include "admin/ui/BackupFileDialog.h"

#include "admin/ui/ActionButtons.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "data/ui/PickerButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

BackupFileDialog::BackupFileDialog(TDM1& dm, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_label(texts.label) {
    setObjectName(texts.objectName);
    setWindowTitle(texts.title);

    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("Edit1"));
    m_file->setMinimumWidth(360);
    m_browse = pickerButton(QStringLiteral("SpeedButton1"), {}, this);

    auto* label = new QLabel(texts.label, this);
    label->setBuddy(m_file);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(fileRow);
    const ActionButtons buttons = ActionButtons::addTo(this, layout, texts.action);
    m_ok = buttons.action;
    m_cancel = buttons.cancel;

    connect(m_browse, &QToolButton::clicked, this, [this] { browse(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { run(); });
    Keyboard::install(this, m_ok, m_cancel);
    // Enter in the box runs or browses; installed after the shared keyboard rules so it sees the
    // key first.
    m_file->installEventFilter(this);
}

QString BackupFileDialog::fileFilter() { return QStringLiteral("数据备份文件（*.bak）(*.bak)"); }

QString BackupFileDialog::requiredPath() {
    const QString path = m_file->text().trimmed();
    // After the refusal the file dialog opens, and the empty result tells run() to stop. A path
    // chosen there waits for another press of the action.
    if (path.isEmpty()) {
        Messages::information(this, QStringLiteral("数据库备份文件不可为空！"));
        browse();
    }
    return path;
}

void BackupFileDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_file->setFocus();
}

bool BackupFileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_file && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier)) {
            // The untrimmed text is tested here, so a box holding only spaces runs the action, and
            // requiredPath then refuses it.
            if (m_file->text().isEmpty())
                browse();
            else
                run();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
