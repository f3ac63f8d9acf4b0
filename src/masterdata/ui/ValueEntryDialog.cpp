/*
 * A one-box entry dialog that passes the box text to a ValueList, calling add in the add mode and
 * rename otherwise. Texts supplies the object name, the label and the two titles, and the class
 * overrides the EntryDialog hooks for clearing, filling and submitting.
 */
#include "masterdata/ui/ValueEntryDialog.h"

#include "data/Dataset.h"
#include "masterdata/ValueLists.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

// The dataset and the list are held by reference and the Texts by copy, so the first two must
// outlive the dialog.
ValueEntryDialog::ValueEntryDialog(Dataset& dataset, const ValueList& list, const Texts& texts,
                                   QWidget* parent)
    : EntryDialog(texts.objectName, QString(), parent), m_dataset(dataset), m_list(list),
      m_texts(texts) {
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("Edit1"));
    m_box->setMinimumWidth(200);
    auto* label = new QLabel(texts.label, this);
    label->setBuddy(m_box);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_box, 1);
    // Every refusal concerns the one box.
    setFields(row, {m_box});
    // Each dialog starts in the add mode; a caller that edits switches the mode afterwards.
    setMode(addMode());
}

QString ValueEntryDialog::titleFor(const QString& mode) const {
    return mode == addMode() ? m_texts.addTitle : m_texts.modifyTitle;
}

void ValueEntryDialog::clearForNew() { m_box->clear(); }

// Fills the box from the list's own field in the dataset's current row.
void ValueEntryDialog::fillFromCurrent() { m_box->setText(m_dataset.text(m_list.field)); }

Outcome ValueEntryDialog::submit() {
    return adding() ? m_list.add(m_dataset, m_box->text())
                    : m_list.rename(m_dataset, m_box->text());
}
