/*
 * Builds the gift entry form and moves data between it and AQzp1. The form has a name box, a
 * CodeBox, a unit picker with its button and three number boxes, one label and box per grid row.
 * Besides their object names, the name, code and quantity boxes are also registered under ppgg,
 * txm and sl, so the form reaches them by field name too. submit fills a Gifts::Input and calls
 * Gifts::add or Gifts::modify by mode, and fillFromCurrent copies the current AQzp1 row back into
 * the boxes. After a save only the code box is cleared, so the other values carry over to the next
 * gift.
 */
#include "members/ui/TFtjzp1.h"

#include "data/DM1.h"
#include "data/ui/CodeBox.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NumberBox.h"
#include "data/ui/PickerBox.h"
#include "data/ui/PickerButton.h"
#include "masterdata/ui/TFdw1.h"
#include "members/Gifts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TFtjzp1::TFtjzp1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjzp1"), QStringLiteral("赠品资料"), parent), m_dm(dm) {
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setMinimumWidth(200);
    m_code = new CodeBox(this);
    m_code->setObjectName(QStringLiteral("Edit2"));
    m_unit = new PickerBox(this);
    m_unit->setObjectName(QStringLiteral("Edit3"));
    m_unit->setPlaceholderText(QStringLiteral("选择计量单位"));
    m_unit->setToolTip(QStringLiteral("选择计量单位"));
    m_pickUnit = pickerButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择计量单位"), this);
    m_unit->setButton(m_pickUnit);
    m_quantity = new NumberBox(this);
    m_quantity->setObjectName(QStringLiteral("Edit4"));
    m_cost = new NumberBox(this);
    m_cost->setObjectName(QStringLiteral("Edit5"));
    m_points = new NumberBox(this);
    m_points->setObjectName(QStringLiteral("Edit6"));

    auto* fields = new QGridLayout;
    int row = 0;
    // Unlike a two-column layout, addRow advances row itself, so each call takes a new grid row.
    // An extra widget, such as the unit button, goes in column 2.
    auto addRow = [&](const QString& label, QWidget* box, QWidget* extra = nullptr) {
        fields->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight);
        fields->addWidget(box, row, 1);
        if (extra)
            fields->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("赠品名称"), m_name);
    addRow(QStringLiteral("赠品编码"), m_code);
    addRow(QStringLiteral("计量单位"), m_unit, m_pickUnit);
    addRow(QStringLiteral("库存数量"), m_quantity);
    addRow(QStringLiteral("库存单价"), m_cost);
    addRow(QStringLiteral("所需积分"), m_points);

    setFields(fields, {m_name, m_code, m_unit, m_quantity, m_cost, m_points});
    // The object names Edit1 to Edit6 differ from the dataset fields, so these entries tie field
    // names to boxes. The unit, cost and points boxes get no such entry.
    entryForm().setFieldBox(QStringLiteral("ppgg"), m_name);
    entryForm().setFieldBox(QStringLiteral("txm"), m_code);
    entryForm().setFieldBox(QStringLiteral("sl"), m_quantity);
    connect(m_unit, &PickerBox::pickRequested, this, &TFtjzp1::pickUnit);
    m_unit->attach(entryForm().keyboard());
    setMode(addMode());
}

void TFtjzp1::clearForNew() {
    m_name->clear();
    m_code->clear(); // shows "无"
    m_unit->clear();
    // The number boxes restart at the text "0" rather than empty.
    for (NumberBox* b : {m_quantity, m_cost, m_points})
        b->setText(QStringLiteral("0"));
}

void TFtjzp1::fillFromCurrent() {
    const Dataset& zp = *m_dm.AQzp1;
    m_name->setText(zp.text(QStringLiteral("ppgg")));
    m_code->setText(zp.text(QStringLiteral("txm")));
    m_unit->setText(zp.text(QStringLiteral("dw")));
    m_quantity->setValue(zp.money(QStringLiteral("sl")));
    m_cost->setValue(zp.money(QStringLiteral("jg")));
    m_points->setValue(zp.money(QStringLiteral("jfjs")));
}

// TFdw1 gets the caller code "tjzp", and nothing is read back here. Focus returns to the unit box
// whether or not a unit was chosen.
void TFtjzp1::pickUnit() {
    TFdw1 units(m_dm, QStringLiteral("tjzp"), this);
    DialogRunner::exec(units);
    m_unit->setFocus();
}

Outcome TFtjzp1::submit() {
    Gifts::Input in;
    in.sl = m_quantity->roundTyped();
    in.jg = m_cost->roundTyped();
    in.jfjs = m_points->roundTyped();
    in.ppgg = m_name->text();
    // The code is taken through code() rather than text(), unlike every other box.
    in.txm = m_code->code();
    in.dw = m_unit->text();
    return adding() ? Gifts::add(*m_dm.AQzp1, in) : Gifts::modify(*m_dm.AQzp1, in);
}

// Ready for the next gift: only the code starts again.
void TFtjzp1::resetAfterSave() { m_code->clear(); }

// The dialog is a local object destroyed when openNew returns, so all of its work happens inside
// exec.
void TFtjzp1::openNew(TDM1& dm, QWidget* parent) {
    TFtjzp1 dialog(dm, parent);
    dialog.setMode(addMode());
    DialogRunner::exec(dialog);
}
