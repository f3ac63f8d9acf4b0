/*
 * A product picker built on ProductBrowser's product list. Enter in the grid and the 选择 button
 * both lead to choose(), which turns the current row into a SalesEntry::Product and emits it
 * through productChosen. From the first show until the picker is destroyed, rows marked 不打折 are
 * painted red; that first show also resets the browser and focuses its first box.
 */
#include "sales/ui/TFsp3.h"

#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "data/ui/NewRecordDialogs.h"
#include "masterdata/ui/ProductBrowser.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFsp3::TFsp3(TDM1& dm, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TFsp3"));
    setWindowTitle(QStringLiteral("选择商品资料"));
    resize(760, 420);
    m_browser = new ProductBrowser(dm, this);
    m_browser->grid()->setColumns({{QStringLiteral("txm")},
                                   {QStringLiteral("ppgg")},
                                   {QStringLiteral("dw")},
                                   {QStringLiteral("kcsl")},
                                   {QStringLiteral("xj")},
                                   {QStringLiteral("jfjs")},
                                   {QStringLiteral("ms")},
                                   {QStringLiteral("bz")},
                                   {QStringLiteral("ztbj")},
                                   {QStringLiteral("lb")}});
    // Enter chooses the row, and the browser's chooseRequested reaches choose() just as the button
    // does.
    m_browser->grid()->setEnterKey(DatasetView::EnterKey::Chooses);
    connect(m_browser, &PickerPanel::chooseRequested, this, &TFsp3::choose);

    auto* choose = EntryForm::button(QStringLiteral("选择"), QStringLiteral("BitBtn1"), this);
    auto* add = EntryForm::button(QStringLiteral("新增"), QStringLiteral("BitBtn2"), this);
    auto* close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("BitBtn3"), this);
    connect(choose, &QPushButton::clicked, this, &TFsp3::choose);
    // The 新增 dialog is looked up by the table name sp. When none is registered, the button stays
    // disabled and a click does nothing.
    const NewRecordDialogs::Opener opener = NewRecordDialogs::find(QStringLiteral("sp"));
    add->setEnabled(bool(opener));
    connect(add, &QPushButton::clicked, this, [this, data = &dm, opener] {
        if (opener)
            opener(*data, this);
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (QWidget* frame = parentWidget(); frame && frame->inherits("QMdiSubWindow"))
            frame->close();
        else
            this->close();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(add);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(buttons);
    Keyboard::install(this, nullptr, close);
}

// Clears the row style that showEvent put on the browser's dataset, so the red rows do not outlast
// the picker.
TFsp3::~TFsp3() {
    // The red "不打折" rows are this picker's.
    m_browser->dataset()->setRowStyle({});
}

void TFsp3::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show installs the style, resets the browser and moves the focus; later shows
    // keep the current search and position.
    if (m_shown)
        return;
    m_shown = true;
    // Products that keep their price whatever the member are red.
    m_browser->dataset()->setRowStyle([](const Dataset& d, int row) {
        Dataset::RowColors c;
        // The column is found by name for each row, and without a ztbj column no row is coloured.
        const int col = d.fieldIndex(QStringLiteral("ztbj"));
        if (col >= 0 && d.text(row, col) == QStringLiteral("不打折"))
            c.text = QColor(Qt::red);
        return c;
    });
    m_browser->reset();
    m_browser->box1()->setFocus();
}

void TFsp3::choose() {
    Dataset& sp = *m_browser->dataset();
    // A closed or empty list gives a warning and emits nothing.
    if (!sp.isOpen() || sp.isEmpty()) {
        Messages::warning(this, QStringLiteral("没有商品可选择！"));
        return;
    }
    SalesEntry::Product p;
    p.txm = sp.text(QStringLiteral("txm"));
    p.ppgg = sp.text(QStringLiteral("ppgg"));
    p.dw = sp.text(QStringLiteral("dw"));
    // The product's ztbj becomes zkbj, which decides whether the member discount applies. The sale
    // price comes from xj and the cost from kcjg, which is read even though the grid does not show
    // it.
    p.zkbj = sp.text(QStringLiteral("ztbj"));
    p.yjg = sp.money(QStringLiteral("xj"));
    p.cbjg = sp.money(QStringLiteral("kcjg"));
    p.jfjs = sp.money(QStringLiteral("jfjs"));
    emit productChosen(p);
}
