/*
 * Dialog that edits the quantity or the price of the lines dataset's current row. It shows that
 * row on opening and recomputes the amount as either box changes. On save it rounds both values,
 * refuses a zero quantity in quantity mode, and writes the row back through SalesEntry, accepting
 * only when that write succeeds.
 */
#include "sales/ui/TFxgxsmx1.h"

#include "data/Dataset.h"
#include "data/ui/Command.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "data/ui/NumberBox.h"
#include "sales/SalesEntry.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFxgxsmx1::TFxgxsmx1(Dataset& lines, Mode mode, QWidget* parent)
    : QDialog(parent), m_lines(lines), m_mode(mode) {
    setObjectName(QStringLiteral("TFxgxsmx1"));
    setWindowTitle(mode == Mode::Quantity ? QStringLiteral("修改销售数量")
                                          : QStringLiteral("修改销售单价"));
    // Read once, for the initial values only; save reads the current row again before writing.
    const SalesEntry::Line line = SalesEntry::currentLine(lines);
    auto named = [this](QLineEdit* e, const char* name) {
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    m_txm = named(new QLineEdit(line.txm, this), "txm");
    m_ppgg = named(new QLineEdit(line.ppgg, this), "ppgg");
    m_je = named(new QLineEdit(line.je.toFixed2(), this), "je");
    for (QLineEdit* e : {m_txm, m_ppgg, m_je})
        e->setReadOnly(true);
    m_jg = new NumberBox(this);
    m_jg->setObjectName(QStringLiteral("jg"));
    m_jg->setValue(line.jg);
    m_sl = new NumberBox(this);
    m_sl->setObjectName(QStringLiteral("sl"));
    // Negative quantities are allowed because a negative quantity is a return.
    m_sl->setNegativeAllowed(true);
    m_sl->setText(line.sl.toShortString());
    connect(m_jg, &QLineEdit::textChanged, this, &TFxgxsmx1::recompute);
    connect(m_sl, &QLineEdit::textChanged, this, &TFxgxsmx1::recompute);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("编码"), m_txm);
    form->addRow(QStringLiteral("商品名称"), m_ppgg);
    form->addRow(QStringLiteral("销售单价"), m_jg);
    form->addRow(QStringLiteral("销售数量"), m_sl);
    form->addRow(QStringLiteral("销售金额"), m_je);
    auto* note = new QLabel(QStringLiteral("数量＜0：退货"), this);
    note->setStyleSheet(QStringLiteral("color: red"));
    form->addRow(QString(), note);

    auto* save = EntryForm::button(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    auto* back = EntryForm::button(QStringLiteral("返回"), QStringLiteral("BitBtn2"), this);
    connect(save, &QPushButton::clicked, this, &TFxgxsmx1::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    EntryForm* entry = EntryForm::attach(this, save, back);
    entry->setBoxes({m_jg, m_sl});
    entry->keyboard()->setEnterButton(m_jg, save);
    entry->keyboard()->setEnterButton(m_sl, save);
    // The box that opens with focus and its text selected depends on the mode, so typing replaces
    // the value at once.
    QLineEdit* focus = mode == Mode::Quantity ? static_cast<QLineEdit*>(m_sl) : m_jg;
    entry->setFirstBox(focus);
    focus->selectAll();
}

// The amount is price times quantity kept to two decimals, e.g. 12.50 × 3 → 37.50.
void TFxgxsmx1::recompute() {
    // A lone "-" is no quantity yet: the amount shows 0.
    m_je->setText(SalesEntry::twoDecimals(m_jg->value() * m_sl->value()).toFixed2());
}

void TFxgxsmx1::save() {
    // Values that are out of range are refused here, and the dialog stays open.
    if (!EntryForm::of(this)->amountsInRange())
        return;
    const Money sl = m_sl->roundToTwoDecimals();
    const Money jg = m_jg->roundToTwoDecimals();
    // Only quantity mode refuses a zero quantity; price mode saves whatever quantity the box
    // holds.
    if (m_mode == Mode::Quantity && sl.isZero()) {
        Messages::information(this, QStringLiteral("数量不可为0！"));
        m_sl->setFocus();
        return;
    }
    const bool done = runCommand(this, [&] {
        SalesEntry::Line line = SalesEntry::currentLine(m_lines);
        SalesEntry::changeQuantityAndPrice(line, sl, jg);
        SalesEntry::writeLine(m_lines, line);
    });
    // The dialog stays open when the write fails, so the values can be corrected and saved again.
    if (done)
        accept();
}
