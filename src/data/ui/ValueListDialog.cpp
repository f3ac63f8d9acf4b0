/*
 * Builds a one-table grid dialog whose commands all work on the setup's shared dataset. Showing it
 * re-queries every row in id order. 选择 fills the caller's boxes along the xzbj route and then
 * calls the chosen hook; 新增 and 修改 pass to the entry hook; 删除 asks before it deletes the current
 * row. The refused helper lets a setup replace the plain no-rows warning with its own check.
 */
#include "data/ui/ValueListDialog.h"

#include "data/Dataset.h"
#include "data/ui/Command.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {
// These captions label the popup's items and are also the keys runPopup matches, so the menu and
// direct calls run the same commands.
const QString ModifyItem = QStringLiteral("修改");
const QString DeleteItem = QStringLiteral("删除");

} // namespace

ValueListDialog::ValueListDialog(const Setup& setup, const QString& xzbj, QWidget* caller)
    : QDialog(caller), m_setup(setup), m_caller(caller) {
    // Every command dereferences setup.dataset, so a setup without one is caught here in debug
    // builds.
    Q_ASSERT(setup.dataset);
    setObjectName(setup.objectName);
    setWindowTitle(setup.title);
    setModal(true);
    resize(setup.size);

    m_xzbj = new QLineEdit(xzbj, this);
    m_xzbj->setObjectName(QStringLiteral("xzbj"));
    m_xzbj->hide();

    m_choose = EntryForm::button(QStringLiteral("选择"), QStringLiteral("BitBtn1"), this);
    m_add = EntryForm::button(QStringLiteral("新增"), QStringLiteral("BitBtn2"), this);
    m_delete = EntryForm::button(QStringLiteral("删除"), QStringLiteral("BitBtn3"), this);
    m_close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("BitBtn4"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_choose, m_add, m_delete, m_close})
        buttons->addWidget(b);

    m_grid = new DatasetView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setTitleSorting(setup.titleSorting);
    m_grid->setEnterKey(DatasetView::EnterKey::Chooses);
    m_grid->setDataset(setup.dataset);
    m_grid->setColumns(setup.columns);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Unless the policy is CustomContextMenu, the grid never emits customContextMenuRequested, so
    // no popup appears.
    if (setup.offersPopup)
        m_grid->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);

    connect(m_choose, &QPushButton::clicked, this, [this] { choose(); });
    connect(m_add, &QPushButton::clicked, this, &ValueListDialog::add);
    connect(m_delete, &QPushButton::clicked, this, &ValueListDialog::remove);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_grid, &DatasetView::rowChosen, this, [this] { choose(); });
    connect(m_grid, &QWidget::customContextMenuRequested, this, &ValueListDialog::showPopup);

    Keyboard::install(this, nullptr, m_close);
}

QString ValueListDialog::callerCode() const { return m_xzbj->text(); }

void ValueListDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show keeps the current rows; a show asked for by the program re-queries and
    // gives the grid focus, so Enter chooses at once.
    if (event->spontaneous())
        return;
    showRows();
    m_grid->setFocus();
}

bool ValueListDialog::showRows() {
    SqlText q(m_setup.selectLine);
    q.add(QStringLiteral("order by id"));
    return runCommand(this, [&] { m_setup.dataset->open(q); });
}

bool ValueListDialog::hasRows() const {
    return m_setup.dataset->isOpen() && !m_setup.dataset->isEmpty();
}

bool ValueListDialog::refused(const std::function<Outcome(const Dataset&)>& check,
                              const QString& noRowsText) {
    // A given check fully replaces the no-rows test: an Outcome that converts to false lets the
    // command go on even on an empty list.
    if (check) {
        const Outcome refusal = check(*m_setup.dataset);
        if (refusal)
            showRefusal(this, *refusal);
        return bool(refusal);
    }
    if (hasRows())
        return false;
    Messages::warning(this, noRowsText);
    return true;
}

bool ValueListDialog::choose() {
    if (refused(m_setup.checkChoose, m_setup.noRowsToChoose))
        return false;
    if (const PickerRoute* r = findRoute(m_setup.routes, callerCode()))
        fillBoxes(m_caller, *r, *m_setup.dataset);
    if (m_setup.chosen)
        m_setup.chosen(*m_setup.dataset);
    accept();
    return true;
}

void ValueListDialog::add() {
    if (m_setup.entry)
        m_setup.entry(*this, QStringLiteral("新增"));
    m_grid->setFocus();
}

void ValueListDialog::modify() {
    if (!hasRows()) {
        Messages::warning(this, m_setup.noRowsToModify);
        return;
    }
    if (m_setup.entry)
        m_setup.entry(*this, QStringLiteral("修改"));
    m_grid->setFocus();
}

void ValueListDialog::remove() {
    // The check comes before the question, so an empty or refused list warns without asking
    // anything.
    if (refused(m_setup.checkDelete, m_setup.noRowsToDelete))
        return;
    if (!Messages::okCancel(this, m_setup.deleteQuestion))
        return;
    runCommand(this, [&] { m_setup.dataset->remove(); });
}

bool ValueListDialog::runPopup(const QString& caption) {
    // A dialog without a popup runs nothing, even for a known caption.
    if (!m_setup.offersPopup)
        return false;
    // With offersModify off, 修改 falls through to the false branch, as if the popup had no such
    // item.
    if (caption == ModifyItem && m_setup.offersModify)
        modify();
    else if (caption == DeleteItem)
        remove();
    else
        return false;
    return true;
}

void ValueListDialog::showPopup(const QPoint& pos) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu1"));
    for (const QString& caption : {ModifyItem, DeleteItem}) {
        if (caption == ModifyItem && !m_setup.offersModify)
            continue;
        connect(menu.addAction(caption), &QAction::triggered, this,
                [this, caption] { runPopup(caption); });
    }
    // The position arrives in viewport coordinates, so it is mapped from the viewport, not the
    // grid, to place the menu at the click.
    menu.exec(m_grid->viewport()->mapToGlobal(pos));
}
