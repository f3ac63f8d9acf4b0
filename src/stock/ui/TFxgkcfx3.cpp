/*
 * Builds the replenish dialog over the stock list's current row, with four read-only copies of its
 * fields and a quantity box. 确定 normalises the typed number and lets StockDetail::replenish add it
 * to the row's dataset. A refusal goes through the entry form, and the quantity is reselected for
 * another try.
 */
#include "stock/ui/TFxgkcfx3.h"

#include "data/Dataset.h"
#include "data/ui/Command.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/NumberBox.h"
#include "masterdata/Products.h"
#include "stock/StockDetail.h"
#include "stock/StockLines.h"
#include "stock/ui/StockLineList.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFxgkcfx3::TFxgkcfx3(Dataset& sp, QWidget* parent) : QDialog(parent), m_sp(sp) {
    setObjectName(QStringLiteral("TFxgkcfx3"));
    setWindowTitle(QStringLiteral("补货"));
    setModal(true);
    auto* form = new QFormLayout;
    QList<QLineEdit*> shown;
    const char* const fields[] = {"txm", "ppgg", "dw", "kcsl"};
    const char* const labels[] = {"编码", "商品名称", "计量单位", "库存数量"};
    // The row's text is copied once; Edit1..Edit4 do not follow later row changes.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(sp.text(QString::fromLatin1(fields[i])), this);
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        box->setReadOnly(true);
        form->addRow(QString::fromUtf8(labels[i]), box);
        shown << box;
    }
    m_quantity = new NumberBox(this);
    m_quantity->setObjectName(QStringLiteral("Edit5"));
    m_quantity->setText(QStringLiteral("0"));
    form->addRow(QStringLiteral("补货数量"), m_quantity);

    m_ok = EntryForm::button(QStringLiteral("确定"), QStringLiteral("BitBtn1"), this);
    m_cancel = EntryForm::button(QStringLiteral("取消"), QStringLiteral("BitBtn2"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));

    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (confirm())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    EntryForm* entry = EntryForm::attach(this, m_ok, m_cancel);
    // The quantity is the fifth box, after the four read-only ones.
    entry->setBoxes({shown[0], shown[1], shown[2], shown[3], m_quantity});
    entry->setFirstBox(m_quantity);
    // Ties the field name sl to the quantity box for the entry form.
    entry->setFieldBox(QStringLiteral("sl"), m_quantity);
    // Enter in a read-only box goes to the quantity; Enter in the quantity is 确定.
    for (QLineEdit* box : shown)
        StockLineList::onEnter(box, [this] { m_quantity->setFocus(); });
    // Focus plus selection let a typed number replace the initial 0.
    m_quantity->setFocus();
    m_quantity->selectAll();
}

bool TFxgkcfx3::confirm() {
    // Out-of-range amounts return before the text is rewritten.
    if (!EntryForm::of(this)->amountsInRange())
        return false;
    m_quantity->setText(StockLines::typedNumber(m_quantity->text()));
    Outcome refused;
    // A failed command reports false, so the dialog stays open.
    if (!runCommand(this, [&] { refused = StockDetail::replenish(m_sp, m_quantity->text()); }))
        return false;
    // Selecting the quantity after a refusal lets the next typed number replace it.
    if (!EntryForm::of(this)->passes(refused)) {
        m_quantity->selectAll();
        return false;
    }
    return true;
}
