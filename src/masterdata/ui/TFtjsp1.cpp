/*
 * Product entry dialog laid out in two grid columns: category and unit picker boxes, a code box,
 * seven number boxes and two text boxes. Each number box carries its field name as the "field"
 * property, so fillFromCurrent and submit read and write Products::Entry by name rather than by
 * position. EntryDialog calls clearForNew, fillFromCurrent, submit and resetAfterSave according to
 * the mode. The picker buttons open TFlb1 and TFdw1 modally and then give the focus back to their
 * box.
 */
#include "masterdata/ui/TFtjsp1.h"

#include "data/DM1.h"
#include "data/ui/CodeBox.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/NumberBox.h"
#include "data/ui/PickerBox.h"
#include "data/ui/PickerButton.h"
#include "masterdata/Products.h"
#include "masterdata/ui/TFdw1.h"
#include "masterdata/ui/TFlb1.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace {

// The number boxes in box order with their labels (Edit5 .. Edit11).
struct NumberField {
    const char* field;
    const char* label;
};
// This order gives both the Edit5..Edit11 names and the layout rows below, which pick entries by
// position 0..6.
const NumberField numberFields[] = {
    {"jj", "采购单价"},   {"xj", "销售单价"},   {"slt", "数量提成"},  {"jet", "金额提成"},
    {"kcsl", "库存数量"}, {"kcjg", "库存单价"}, {"jfjs", "积分基数"},
};

} // namespace

TFtjsp1::TFtjsp1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjsp1"), QStringLiteral("商品资料"), parent), m_dm(dm) {
    auto named = [this](QLineEdit* e, const char* name) {
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(170);
        return e;
    };
    // named returns the box as a QLineEdit*, so the result is cast back to the type just created.
    m_category = static_cast<PickerBox*>(named(new PickerBox(this), "Edit1"));
    m_category->setToolTip(QStringLiteral("选择商品类别"));
    m_category->setButton(
        pickerButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择商品类别"), this));
    m_name = named(new QLineEdit(this), "Edit2");
    m_code = static_cast<CodeBox*>(named(new CodeBox(this), "Edit3"));
    m_unit = static_cast<PickerBox*>(named(new PickerBox(this), "Edit4"));
    m_unit->setToolTip(QStringLiteral("选择计量单位"));
    m_unit->setButton(
        pickerButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择计量单位"), this));
    int n = 5;
    for (const NumberField& f : numberFields) {
        auto* box = new NumberBox(this);
        // Numbering starts at 5, after the four boxes above. The property set here is the key that
        // fillFromCurrent and submit use.
        named(box, QStringLiteral("Edit%1").arg(n++).toLatin1().constData());
        box->setProperty("field", QString::fromLatin1(f.field));
        m_numbers << box;
    }
    m_description = named(new QLineEdit(this), "Edit12");
    m_remark = named(new QLineEdit(this), "Edit13");

    // Two columns of boxes; the Enter order runs Edit1 .. Edit13 whatever the layout.
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    auto addRow = [&](int row, int column, const QString& label, QWidget* box,
                      QWidget* button = nullptr) {
        auto* l = new QLabel(label, this);
        l->setBuddy(box);
        // Each form column takes three grid columns: label, box, then an optional button. The
        // right column therefore starts at grid column 3.
        grid->addWidget(l, row, column * 3, Qt::AlignRight);
        grid->addWidget(box, row, column * 3 + 1);
        if (button)
            grid->addWidget(button, row, column * 3 + 2);
    };
    addRow(0, 0, QStringLiteral("类别"), m_category, m_category->button());
    addRow(1, 0, QStringLiteral("商品名称"), m_name);
    addRow(2, 0, QStringLiteral("商品编码"), m_code);
    addRow(3, 0, QStringLiteral("计量单位"), m_unit, m_unit->button());
    addRow(4, 0, QString::fromUtf8(numberFields[0].label), m_numbers[0]);
    addRow(5, 0, QString::fromUtf8(numberFields[1].label), m_numbers[1]);
    addRow(6, 0, QString::fromUtf8(numberFields[2].label), m_numbers[2]);
    // Numbers 3..6 fill rows 0..3 of the right column. Row 4 of that column holds the note in the
    // box cell (grid column 4), and rows 5 and 6 take the description and remark.
    for (int i = 3; i < 7; ++i)
        addRow(i - 3, 1, QString::fromUtf8(numberFields[i].label), m_numbers[i]);
    auto* note = new QLabel(QStringLiteral("1元积几分，10元积1分，填写0.1"), this);
    note->setObjectName(QStringLiteral("Label14"));
    note->setStyleSheet(QStringLiteral("color: gray;"));
    grid->addWidget(note, 4, 4);
    addRow(5, 1, QStringLiteral("商品描述"), m_description);
    addRow(6, 1, QStringLiteral("备注说明"), m_remark);

    // The Enter order is built apart from the layout, so it runs Edit1..Edit13 even though the
    // boxes sit in two columns.
    QList<QWidget*> order = {m_category, m_name, m_code, m_unit};
    for (NumberBox* b : m_numbers)
        order << b;
    order << m_description << m_remark;
    setFields(grid, order);
    entryForm().setFieldBox(QStringLiteral("lb"), m_category);
    entryForm().setFieldBox(QStringLiteral("ppgg"), m_name);
    entryForm().setFieldBox(QStringLiteral("txm"), m_code);
    entryForm().setFieldBox(QStringLiteral("dw"), m_unit);

    connect(m_category, &PickerBox::pickRequested, this, &TFtjsp1::pickCategory);
    connect(m_unit, &PickerBox::pickRequested, this, &TFtjsp1::pickUnit);
    m_category->attach(entryForm().keyboard());
    m_unit->attach(entryForm().keyboard());
    setMode(addMode());
}

void TFtjsp1::clearForNew() {
    m_category->clear();
    m_name->clear();
    // The code box gets the no-code text ("无") instead of being left empty.
    m_code->setText(QString::fromUtf16(CodeBox::NoCode));
    m_unit->clear();
    for (NumberBox* b : m_numbers)
        b->setText(QStringLiteral("0"));
    m_description->clear();
    m_remark->clear();
}

void TFtjsp1::fillFromCurrent() {
    Products::Entry e;
    // If reading the row fails, runCommand reports it and the boxes are filled from a
    // default-constructed Entry.
    runCommand(this, [&] { e = Products::fromCurrentRow(*m_dm.AQsp1); });
    m_category->setText(e.lb);
    m_name->setText(e.ppgg);
    m_code->setText(e.txm);
    m_unit->setText(e.dw);
    for (NumberBox* b : m_numbers)
        b->setValue(e.number(b->property("field").toString()));
    m_description->setText(e.ms);
    m_remark->setText(e.bz);
}

void TFtjsp1::openNew(TDM1& dm, QWidget* parent) {
    TFtjsp1 dialog(dm, parent);
    dialog.setMode(addMode());
    DialogRunner::exec(dialog);
}

void TFtjsp1::pickCategory() {
    TFlb1 picker(m_dm, this);
    DialogRunner::exec(picker);
    m_category->setFocus();
}

void TFtjsp1::pickUnit() {
    TFdw1 picker(m_dm, QStringLiteral("tjsp"), this);
    DialogRunner::exec(picker);
    m_unit->setFocus();
}

Outcome TFtjsp1::submit() {
    Products::Entry e;
    e.lb = m_category->text();
    e.ppgg = m_name->text();
    e.txm = m_code->text();
    e.dw = m_unit->text();
    // Typed numbers are stored as the boxes show them after rounding.
    for (NumberBox* b : m_numbers)
        e.number(b->property("field").toString()) = b->roundTyped();
    e.ms = m_description->text();
    e.bz = m_remark->text();
    return adding() ? Products::add(*m_dm.AQsp1, e) : Products::modify(*m_dm.AQsp1, e);
}

// Ready for the next product of the same category and unit.
void TFtjsp1::resetAfterSave() {
    // Only the code box is reset. Category, unit, name, numbers and texts keep the saved product's
    // values, and the focus goes to the name box.
    m_code->setText(QString::fromUtf16(CodeBox::NoCode));
    m_name->setFocus();
}
