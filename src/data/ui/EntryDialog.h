#pragma once

#include "core/Refusal.h"
#include "data/ui/EntryForm.h"

#include <QDialog>

class QLayout;
class QPushButton;

// The entry dialog of a table: 保存 (BitBtn1) and 关闭 (BitBtn2), the mode in the hidden ST1,
// Enter through the boxes in the order they are given, focus on the first box when shown, and
// the save flow: submit, show a refusal with the focus on its box, or after a save close (修改)
// or make ready for the next record and stay open (新增). A dialog supplies only its own parts:
//
//   class TFtjxx1 : public EntryDialog {
//   public:
//       TFtjxx1(TDM1& dm, QWidget* parent) : EntryDialog("TFtjxx1", "仓库资料", parent), m_dm(dm) {
//           m_name = new QLineEdit(this);  m_name->setObjectName("Edit1");
//           m_limit = new NumberBox(this); m_limit->setObjectName("Edit2");
//           auto* form = new QFormLayout;
//           form->addRow("名称", m_name);
//           form->addRow("上限", m_limit);
//           setFields(form, {m_name, m_limit}); // Enter order; 保存 after the last box
//           entryForm().setFieldBox("mc", m_name); // the box of a refusal of field "mc"
//           setMode(addMode());
//       }
//   protected:
//       void clearForNew() override { m_name->clear(); m_limit->setText("0"); }
//       void fillFromCurrent() override { m_name->setText(m_dm.AQxx1->text("mc")); ... }
//       Outcome submit() override {   // runs inside runCommand
//           return adding() ? Stores::add(*m_dm.AQxx1, m_name->text(), m_limit->roundTyped())
//                           : Stores::modify(*m_dm.AQxx1, m_name->text(), m_limit->roundTyped());
//       }
//   };
class EntryDialog : public QDialog {
    Q_OBJECT
public:
    static QString addMode() { return EntryForm::addMode(); }
    static QString modifyMode() { return EntryForm::modifyMode(); }

    // Sets the mode (ST1) and the title; a mode that adds puts the boxes at their defaults, any
    // other fills them from the current row.
    void setMode(const QString& mode);
    QString mode() const;

    // 保存 as the button runs it: true when the record was saved.
    bool save();

    QPushButton* saveButton() const { return m_save; }
    QPushButton* closeButton() const { return m_close; }

Q_SIGNALS:
    // Each save that went through, before the dialog closes or resets for the next record: the
    // window the dialog writes for follows it while the dialog stays open (its totals).
    void recordSaved();

protected:
    // `title` follows the mode in the window title ("厂商资料": "新增厂商资料"). `modeLabel`
    // makes the hidden mode text ST1.
    EntryDialog(const QString& objectName, const QString& title, QWidget* parent,
                bool modeLabel = true);

    // Lays `fields` out above the buttons and makes `boxes` the Enter order; call once, at the
    // end of the constructor, when every control is built.
    void setFields(QLayout* fields, const QList<QWidget*>& boxes);
    EntryForm& entryForm() const { return *m_form; }
    bool adding() const { return staysOpen(); }

    // The mode that adds records and so stays open after a save ("新增").
    virtual bool staysOpen() const { return mode() == addMode(); }
    virtual QString titleFor(const QString& mode) const { return mode + m_title; }

    // Every box at its default for a new record.
    virtual void clearForNew() = 0;
    // Every box from the current row.
    virtual void fillFromCurrent() {}
    // Gathers the boxes and calls the service; runs inside runCommand, so an engine error stops
    // it with the engine's message.
    virtual Outcome submit() = 0;
    // After a save that went through, before the dialog closes or resets.
    virtual void saved() {}
    // Ready for the next record after a save in a mode that stays open; the focus is on the first
    // box by then and may be moved. By default the same as a new record.
    virtual void resetAfterSave() { clearForNew(); }

private:
    QString m_title;
    QPushButton* m_save;
    QPushButton* m_close;
    EntryForm* m_form = nullptr;
};
