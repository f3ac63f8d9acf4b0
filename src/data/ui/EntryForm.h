#pragma once

#include "core/Refusal.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class Keyboard;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What every entry window shares, attached to a dialog or a document window as Keyboard is:
// - the mode text ("新增" / "修改"), mirrored into the hidden label ST1 when the window has one;
// - the Enter order: the boxes in the order given, then the Enter and Esc buttons (the tab
//   order), with the keyboard rules of Keyboard installed;
// - the first box takes the focus whenever the window is shown;
// - a refusal is shown through showRefusal() and its field's box takes the focus.
//
// EntryDialog builds on it; a document window (a child window with a line grid) attaches it
// after building its controls:
//
//   m_form = EntryForm::attach(this, SB1, SB2);            // 保存, 关闭
//   m_form->setBoxes({Edit1, ComboBox1, Edit2, grid});     // Enter order
//   m_form->setFieldBox("khmc", ComboBox1);                // where a refusal of "khmc" goes
//   m_form->setMode(EntryForm::addMode());
//   ...
//   if (runCommand(this, [&] { outcome = Sales::hold(db, document); }) && m_form->passes(outcome))
//       startNextDocument();
class EntryForm : public QObject {
    Q_OBJECT
public:
    static QString addMode() { return QStringLiteral("新增"); }
    static QString modifyMode() { return QStringLiteral("修改"); }

    // Attaches the form to the window and installs the keyboard rules on every control it holds
    // now (build the controls first). Either button may be null; the form lives as long as the
    // window.
    static EntryForm* attach(QWidget* window, QAbstractButton* enterButton,
                             QAbstractButton* escButton);
    // The form attached to a window, or null.
    static EntryForm* of(QWidget* window);

    // A dialog button that never takes Enter as a default button: Enter belongs to the boxes.
    static QPushButton* button(const QString& text, const QString& objectName, QWidget* parent);

    // A box showing a document number (XS201005040001) is never narrower than the whole number.
    static void fitDocumentNumber(QLineEdit* box);

    Keyboard* keyboard() const { return m_keyboard; }

    // The boxes in Enter order; the tab order runs through them, then the Enter and Esc buttons.
    void setBoxes(const QList<QWidget*>& boxes);
    const QList<QWidget*>& boxes() const { return m_boxes; }

    void setMode(const QString& mode);
    QString mode() const { return m_mode; }
    bool adding() const { return m_mode == addMode(); }

    // The box that takes the focus when the window is shown (the first box unless set).
    void setFirstBox(QWidget* box) { m_first = box; }
    QWidget* firstBox() const;
    void focusFirstBox();

    // Where a refusal naming `field` puts the focus. Unnamed fields go to the control whose
    // object name is the field, else to the first box.
    void setFieldBox(const QString& field, QWidget* box) { m_fieldBoxes.insert(field, box); }
    QWidget* boxFor(const QString& field) const;

    // Shows the refusal and puts the focus on its box (a refusal without a field leaves the
    // focus where it is).
    void refuse(const Refusal& refusal);
    // True when the command went through; otherwise shows the refusal as refuse() does.
    bool passes(const Outcome& outcome);
    // Checked before every save: a number box the person can type in that holds a number too
    // large for a money value refuses the save with "金额超出范围！" and takes the focus, so the
    // dialog's own checks never read such a box as 0.
    bool amountsInRange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EntryForm(QWidget* window, QAbstractButton* enterButton, QAbstractButton* escButton);

    QWidget* m_window;
    QPointer<QAbstractButton> m_enterButton;
    QPointer<QAbstractButton> m_escButton;
    Keyboard* m_keyboard;
    QLabel* m_modeLabel;
    QString m_mode = addMode();
    QList<QWidget*> m_boxes;
    QPointer<QWidget> m_first;
    QHash<QString, QPointer<QWidget>> m_fieldBoxes;
};
