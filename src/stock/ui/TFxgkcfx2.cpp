/*
 * Builds the unit conversion dialog over the stock list's current row. It has four read-only boxes
 * copied from that row, six boxes for the target product, and 保存/取消. Typing a code looks the
 * product up while the lookup switch is armed, and the picker runs with the switch disarmed. Base
 * and quantity feed the total box on every change. Saving normalises the numbers, builds a
 * Conversion and lets StockDetail apply it to the row's dataset; any refusal is shown on its box
 * through the entry form.
 */
#include "stock/ui/TFxgkcfx2.h"

#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/LookupSwitch.h"
#include "data/ui/NumberBox.h"
#include "masterdata/Products.h"
#include "masterdata/ui/TFsp2.h"
#include "stock/StockDetail.h"
#include "stock/StockLines.h"
#include "stock/ui/StockLineList.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFxgkcfx2::TFxgkcfx2(TDM1& dm, Dataset& sp, QWidget* parent) : QDialog(parent), m_dm(dm), m_sp(sp) {
    setObjectName(QStringLiteral("TFxgkcfx2"));
    setWindowTitle(QStringLiteral("同一商品不同单位换算"));
    setModal(true);

    // Every box passes through makeBox in number order, so m_boxes holds Edit1..Edit10 at indexes
    // 0..9, which box(n) and the grid loop rely on.
    auto makeBox = [this](int n, QLineEdit* box, bool readOnly) {
        box->setObjectName(QStringLiteral("Edit%1").arg(n));
        box->setReadOnly(readOnly);
        m_boxes << box;
        return box;
    };
    auto* current = new QGroupBox(QStringLiteral("当前商品"), this);
    auto* currentGrid = new QGridLayout(current);
    const char* const fields[] = {"txm", "ppgg", "dw", "kcsl"};
    const char* const labels[] = {"编码", "商品名称", "计量单位", "库存数量"};
    for (int i = 0; i < 4; ++i) {
        // The row's text is copied once; these boxes do not follow later changes to the row.
        QLineEdit* box =
            makeBox(i + 1, new QLineEdit(sp.text(QString::fromLatin1(fields[i])), this), true);
        currentGrid->addWidget(new QLabel(QString::fromUtf8(labels[i]), current), i, 0);
        currentGrid->addWidget(box, i, 1);
    }

    auto* target = new QGroupBox(QStringLiteral("换算商品"), this);
    auto* targetGrid = new QGridLayout(target);
    QLineEdit* code = makeBox(5, new QLineEdit(this), false);
    m_pick = EntryForm::button(QStringLiteral("选择商品"), QStringLiteral("SpeedButton1"), this);
    m_pick->setFocusPolicy(Qt::NoFocus);
    // Edit6 and Edit7 are read-only and are filled by lookUp rather than typed.
    makeBox(6, new QLineEdit(this), true);
    makeBox(7, new QLineEdit(this), true);
    m_base = new NumberBox(this);
    m_quantity = new NumberBox(this);
    // Registered after code and the two lookup boxes, so base and quantity become Edit8 and Edit9.
    makeBox(8, m_base, false);
    makeBox(9, m_quantity, false);
    auto* total = makeBox(10, new QLineEdit(QStringLiteral("0"), this), true);
    m_base->setText(QStringLiteral("0"));
    m_quantity->setText(QStringLiteral("0"));
    const char* const targetLabels[] = {"编码",     "商品名称", "计量单位",
                                        "换算基数", "换算数量", "完成总量"};
    for (int i = 0; i < 6; ++i) {
        targetGrid->addWidget(new QLabel(QString::fromUtf8(targetLabels[i]), target), i, 0);
        // m_boxes[4 + i] runs from Edit5 to Edit10, matching the label order.
        targetGrid->addWidget(m_boxes[4 + i], i, 1);
    }
    targetGrid->addWidget(m_pick, 0, 2);

    m_save = EntryForm::button(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    m_cancel = EntryForm::button(QStringLiteral("取消"), QStringLiteral("BitBtn2"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    auto* groups = new QHBoxLayout;
    groups->addWidget(current);
    groups->addWidget(target);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(groups);
    outer->addLayout(buttons);
    // Keeps the layout's height, widens to at least 560, then fixes the size.
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));

    // Armed before the code box is connected, so typing a code looks it up from the start.
    LookupSwitch::arm(this);
    connect(code, &QLineEdit::textChanged, this, [this] {
        if (LookupSwitch::isArmed(this))
            lookUp();
    });
    connect(m_base, &QLineEdit::textChanged, this, &TFxgkcfx2::updateTotal);
    connect(m_quantity, &QLineEdit::textChanged, this, &TFxgkcfx2::updateTotal);
    connect(m_pick, &QPushButton::clicked, this, &TFxgkcfx2::pickProduct);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    EntryForm* form = EntryForm::attach(this, m_save, m_cancel);
    form->setBoxes(QList<QWidget*>(m_boxes.begin(), m_boxes.end()));
    form->setFirstBox(code);
    Keyboard* keys = form->keyboard();
    // Enter in any of the four read-only row boxes moves to the code box.
    for (int i = 0; i < 4; ++i)
        StockLineList::onEnter(m_boxes[i], [code] { code->setFocus(); });
    // Enter on the code opens the picker while no name has been found; otherwise it moves on to
    // the base.
    StockLineList::onEnter(code, [this] {
        if (box(6)->text().isEmpty())
            pickProduct();
        else
            m_base->setFocus();
    });
    for (int n : {6, 7})
        StockLineList::onEnter(box(n), [this] { m_base->setFocus(); });
    // Enter in the quantity or the total box presses 保存.
    keys->setEnterButton(m_quantity, m_save);
    keys->setEnterButton(total, m_save);
    StockLineList::onDoubleClick(code, [this] { pickProduct(); });
    code->setFocus();
}

// Numbers are 1-based; a number outside 1..10 gets QList::value's default, a null pointer.
QLineEdit* TFxgkcfx2::box(int number) const { return m_boxes.value(number - 1); }

void TFxgkcfx2::lookUp() {
    std::optional<StockLines::Product> p;
    // A failed lookup clears the name and unit, as an unknown code does.
    if (!runCommand(this, [&] { p = StockLines::lookup(m_dm.db(), box(5)->text()); }))
        p.reset();
    box(6)->setText(p ? p->ppgg : QString());
    box(7)->setText(p ? p->dw : QString());
}

void TFxgkcfx2::updateTotal() {
    // Recomputed from the raw texts on every edit of either box.
    box(10)->setText(StockDetail::convertedTotal(m_base->text(), m_quantity->text()));
}

void TFxgkcfx2::pickProduct() {
    // Keeps the code box's lookup off while the picker is open.
    LookupSwitch::disarm(this);
    TFsp2 picker(m_dm, QStringLiteral("xgkc2"), this);
    DialogRunner::exec(picker);
    // The picker arms the switch again when it closes; a runner that never showed it may not.
    LookupSwitch::arm(this);
}

bool TFxgkcfx2::save() {
    // Out-of-range amounts stop the save before any box is rewritten.
    if (!EntryForm::of(this)->amountsInRange())
        return false;
    // Rewriting the boxes fires textChanged and recomputes the total; updateTotal runs again
    // regardless, so the total matches the normalised texts.
    for (NumberBox* b : {m_base, m_quantity})
        b->setText(StockLines::typedNumber(b->text()));
    updateTotal();
    // The conversion takes the texts as shown: code, name, unit, base and quantity.
    StockDetail::Conversion c{box(5)->text(), box(6)->text(), box(7)->text(), m_base->text(),
                              m_quantity->text()};
    Outcome refused;
    // A failed command counts as not saved, and the dialog stays open.
    if (!runCommand(this, [&] { refused = StockDetail::convert(m_sp, c); }))
        return false;
    // The refusals name their box (Edit5, Edit3, Edit8, Edit9).
    return EntryForm::of(this)->passes(refused);
}
