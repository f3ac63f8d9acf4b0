/*
 * Two dialogs over the shared item dataset AQszxm1. TFszxm1 shows the items in a grid and reopens
 * the dataset with all items whenever code shows it. Choosing accepts the dialog and passes the
 * item's name to the Deliver callback. 新增 runs TFtjszxm1, which saves through Finance::addItem
 * into the same dataset, and 删除 removes the current row after confirmation. Choosing and removing
 * both refuse when the dataset is closed or empty, or has no current row.
 */
#include "finance/ui/TFszxm1.h"

#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "finance/OtherIncome.h"
#include "finance/ui/FinanceUi.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFszxm1::TFszxm1(TDM1& dm, Deliver deliver, QWidget* parent)
    : QDialog(parent), m_dm(dm), m_deliver(std::move(deliver)) {
    setObjectName(QStringLiteral("TFszxm1"));
    setWindowTitle(QStringLiteral("收支项目设置"));
    setModal(true);
    resize(420, 400);

    m_grid = new DatasetView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // Enter in the grid emits rowChosen, which is connected to choose() just below.
    m_grid->setEnterKey(DatasetView::EnterKey::Chooses);
    m_grid->setDataset(dm.AQszxm1);
    m_grid->setColumns({{QStringLiteral("lb"), QStringLiteral("类别")},
                        {QStringLiteral("xm"), QStringLiteral("收支项目")}});
    // The lambda discards choose()'s result. The local button named choose is not declared yet
    // here, so the plain call reaches the member.
    connect(m_grid, &DatasetView::rowChosen, this, [this] { choose(); });

    auto* choose = EntryForm::button(QStringLiteral("选择"), QStringLiteral("xuan"), this);
    auto* add = EntryForm::button(QStringLiteral("新增"), QStringLiteral("xin"), this);
    auto* remove = EntryForm::button(QStringLiteral("删除"), QStringLiteral("chu"), this);
    auto* close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("guan"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {choose, add, remove, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    // this-> is required because the local button variable choose hides the member function inside
    // this constructor.
    connect(choose, &QPushButton::clicked, this, [this] { this->choose(); });
    connect(add, &QPushButton::clicked, this, &TFszxm1::addItem);
    connect(remove, &QPushButton::clicked, this, &TFszxm1::removeItem);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    Keyboard::install(this, nullptr, close);
}

void TFszxm1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored. The dataset is reopened only when code shows the dialog.
    if (event->spontaneous())
        return;
    runCommand(this, [this] { m_dm.AQszxm1->open(Finance::allItems()); });
    m_grid->setFocus();
}

bool TFszxm1::choose() {
    Dataset& items = *m_dm.AQszxm1;
    // The guard keeps text() from reading a closed or empty dataset, or one with no current row.
    if (!items.isOpen() || items.isEmpty() || items.currentRow() < 0) {
        Messages::warning(this, QStringLiteral("没有项目可选择！"));
        return false;
    }
    const QString item = items.text(QStringLiteral("xm"));
    // The name is read before accept(). An empty m_deliver still closes the dialog as accepted,
    // but delivers nothing.
    accept();
    if (m_deliver)
        m_deliver(item);
    return true;
}

void TFszxm1::addItem() {
    // The add dialog saves into the same AQszxm1 the grid is bound to.
    TFtjszxm1 dialog(m_dm, this);
    DialogRunner::exec(dialog);
}

void TFszxm1::removeItem() {
    Dataset& items = *m_dm.AQszxm1;
    if (!items.isOpen() || items.isEmpty() || items.currentRow() < 0) {
        Messages::warning(this, QStringLiteral("没有项目可删除！"));
        return;
    }
    if (!Messages::okCancel(this, QStringLiteral("确定要删除此项目么？")))
        return;
    // remove() acts on the current row, which is the row checked above.
    runCommand(this, [&] { items.remove(); });
}

TFtjszxm1::TFtjszxm1(TDM1& dm, QWidget* parent)
    : EntryDialog(QStringLiteral("TFtjszxm1"), QStringLiteral("收支项目"), parent), m_dm(dm) {
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    // Index 0 is income, which clearForNew selects for each new item.
    m_category->addItems({Finance::income(), Finance::expense()});
    m_item = new QLineEdit(this);
    m_item->setObjectName(QStringLiteral("Edit1"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("类别"), m_category);
    form->addRow(QStringLiteral("项目"), m_item);
    setFields(form, {m_category, m_item});
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    entryForm().setFirstBox(m_item);
    entryForm().setFieldBox(QStringLiteral("lb"), m_category);
    entryForm().setFieldBox(QStringLiteral("xm"), m_item);
    setMode(addMode());
}

void TFtjszxm1::clearForNew() {
    m_category->setCurrentIndex(0);
    m_item->clear();
}

// The category stays as chosen after a save; only the item box is cleared for the next entry.
void TFtjszxm1::resetAfterSave() { m_item->clear(); }

Outcome TFtjszxm1::submit() {
    // The category is taken from the combo box's current text.
    return Finance::addItem(*m_dm.AQszxm1, m_category->currentText(), m_item->text());
}
