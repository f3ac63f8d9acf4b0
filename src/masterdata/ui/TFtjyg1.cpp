/*
 * Employee entry dialog: seven line edits, a sex combo box with the two Employees choices and a
 * salary number box, all in a form. EntryDialog runs clearForNew, fillFromCurrent, resetAfterSave
 * and submit according to the mode. clearForNew sets the sex to male and then calls
 * resetAfterSave, which empties the other boxes and zeroes the salary, so the chosen sex is kept
 * between saves. submit reads every box into an Entry and adds or modifies it on AQyg1.
 */
#include "masterdata/ui/TFtjyg1.h"

#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NumberBox.h"
#include "masterdata/Employees.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

// Shared maker for the line edits: it sets the object name and a minimum width of 240.
QLineEdit* textBox(const QString& name, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(240);
    return e;
}

} // namespace

TFtjyg1::TFtjyg1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjyg1"), QStringLiteral("员工资料"), parent), m_dm(dm) {
    m_xm = textBox(QStringLiteral("Edit1"), this);
    m_xb = new QComboBox(this);
    m_xb->setObjectName(QStringLiteral("ComboBox1"));
    m_xb->addItems({Employees::male(), Employees::female()});
    m_zw = textBox(QStringLiteral("Edit2"), this);
    m_bm = textBox(QStringLiteral("Edit3"), this);
    m_dh = textBox(QStringLiteral("Edit4"), this);
    m_dz = textBox(QStringLiteral("Edit5"), this);
    m_jbgz = new NumberBox(this);
    m_jbgz->setObjectName(QStringLiteral("Edit6"));
    m_sfz = textBox(QStringLiteral("Edit7"), this);
    m_sfz->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_sfz));
    m_bz = textBox(QStringLiteral("Edit8"), this);

    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(QStringLiteral("姓名"), m_xm);
    form->addRow(QStringLiteral("性别"), m_xb);
    form->addRow(QStringLiteral("职务"), m_zw);
    form->addRow(QStringLiteral("部门"), m_bm);
    form->addRow(QStringLiteral("电话"), m_dh);
    form->addRow(QStringLiteral("住址"), m_dz);
    form->addRow(QStringLiteral("基本工资"), m_jbgz);
    form->addRow(QStringLiteral("身份证号"), m_sfz);
    form->addRow(QStringLiteral("备注说明"), m_bz);

    // The Enter order follows the form's row order.
    setFields(form, {m_xm, m_xb, m_zw, m_bm, m_dh, m_dz, m_jbgz, m_sfz, m_bz});
    entryForm().setFieldBox(QStringLiteral("xm"), m_xm);
    entryForm().setFieldBox(QStringLiteral("xb"), m_xb);
    setMode(addMode());
}

void TFtjyg1::fillFromCurrent() {
    const Employees::Entry e = Employees::fromCurrentRow(*m_dm.AQyg1);
    m_xm->setText(e.xm);
    // A sex that is neither choice (an imported row) shows as none; saving then asks for one.
    m_xb->setCurrentIndex(m_xb->findText(e.xb));
    m_zw->setText(e.zw);
    m_bm->setText(e.bm);
    m_dh->setText(e.dh);
    m_dz->setText(e.dz);
    m_jbgz->setValue(e.jbgz);
    m_sfz->setText(e.sfz);
    m_bz->setText(e.bz);
}

void TFtjyg1::clearForNew() {
    // The combo box is not editable, so setCurrentText selects the matching item.
    m_xb->setCurrentText(Employees::male());
    resetAfterSave();
}

// Ready for the next employee of the same sex.
void TFtjyg1::resetAfterSave() {
    for (QLineEdit* e : {m_xm, m_zw, m_bm, m_dh, m_dz, m_sfz, m_bz})
        e->clear();
    // The salary box gets the text "0" rather than being cleared, matching the zero shown for a
    // new record.
    m_jbgz->setText(QStringLiteral("0"));
}

Outcome TFtjyg1::submit() {
    Employees::Entry entry;
    // The salary is rounded (and shown so) before anything is checked.
    entry.jbgz = m_jbgz->roundTyped();
    entry.xm = m_xm->text();
    entry.xb = m_xb->currentText();
    entry.zw = m_zw->text();
    entry.bm = m_bm->text();
    entry.dh = m_dh->text();
    entry.dz = m_dz->text();
    entry.sfz = m_sfz->text();
    entry.bz = m_bz->text();
    return adding() ? Employees::add(*m_dm.AQyg1, entry) : Employees::modify(*m_dm.AQyg1, entry);
}

void TFtjyg1::openNew(TDM1& dm, QWidget* parent) {
    TFtjyg1 dialog(dm, parent);
    dialog.setMode(addMode());
    DialogRunner::exec(dialog);
}
