/*
 * Builds a modal picker around a PickerPanel it takes over, wires 选择 and the panel's
 * chooseRequested to choose, and hands the chosen row to the subclass's deliver along the caller
 * code's route. The hidden xzbj box holds the caller code, and route() looks it up again on each
 * call, so choose and done act on the same route. A show asked for by the program resets the
 * panel, which re-queries every row. Every way of closing passes through done, which arms the
 * caller's lookup switch before the dialog closes.
 */
#include "data/ui/PickerDialog.h"

#include "data/DM1.h"
#include "data/Dataset.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/LookupSwitch.h"
#include "data/ui/Messages.h"
#include "data/ui/NewRecordDialogs.h"
#include "data/ui/PickerDefinition.h"
#include "data/ui/PickerPanel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

PickerDialog::PickerDialog(TDM1& dm, const Setup& setup, PickerPanel* panel, const QString& xzbj,
                           QWidget* caller)
    : QDialog(caller), m_dm(dm), m_setup(setup), m_panel(panel), m_caller(caller) {
    setObjectName(setup.objectName);
    setWindowTitle(setup.title);
    setModal(true);
    resize(setup.size);

    // Reparenting makes the dialog own the panel, so a panel built by the delegating constructor
    // is destroyed with the dialog.
    m_panel->setParent(this);
    m_xzbj = new QLineEdit(xzbj, this);
    m_xzbj->setObjectName(QStringLiteral("xzbj"));
    m_xzbj->hide();

    m_choose = EntryForm::button(QStringLiteral("选择"), QStringLiteral("BitBtn1"), this);
    m_add = EntryForm::button(QStringLiteral("新增"), QStringLiteral("BitBtn2"), this);
    m_close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("BitBtn3"), this);
    m_search = EntryForm::button(QStringLiteral("查询"), QStringLiteral("BitBtn4"), this);
    // The hidden 查询 stays connected to the panel's search, so code that clicks it re-queries the
    // list.
    m_search->hide();
    // 新增 is enabled only if an entry opener is registered for the table when the dialog is built;
    // an opener registered later leaves it disabled.
    m_add->setEnabled(bool(NewRecordDialogs::find(setup.table)));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_choose);
    buttons->addWidget(m_add);
    buttons->addWidget(m_close);
    buttons->addWidget(m_search);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel, 1);
    layout->addLayout(buttons);

    connect(m_choose, &QPushButton::clicked, this, [this] { choose(); });
    connect(m_add, &QPushButton::clicked, this, &PickerDialog::addNew);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_search, &QPushButton::clicked, m_panel, [this] { m_panel->search(); });
    connect(m_panel, &PickerPanel::chooseRequested, this, [this] { choose(); });

    Keyboard* keys = Keyboard::install(this, nullptr, m_close);
    keys->setEnterButton(m_panel->box2(), m_choose);
    m_panel->box1()->setFocus();
}

PickerDialog::PickerDialog(TDM1& dm, const PickerDefinition& definition, const QString& xzbj,
                           QWidget* caller)
    : PickerDialog(dm, definition.dialog,
                   new PickerPanel(dm.*definition.dataset, definition.search), xzbj, caller) {
    if (!definition.columns.isEmpty())
        m_panel->grid()->setColumns(definition.columns);
    if (definition.rowStyle)
        m_panel->grid()->setRowStyle(definition.rowStyle);
}

Dataset& PickerDialog::dataset() const { return *m_panel->dataset(); }

QString PickerDialog::callerCode() const { return m_xzbj->text(); }

const PickerRoute* PickerDialog::route() const { return findRoute(m_setup.routes, callerCode()); }

bool PickerDialog::choose() {
    const Dataset& ds = dataset();
    // A closed dataset counts as empty, so the warning shows and the picker stays open.
    if (!ds.isOpen() || ds.isEmpty()) {
        Messages::warning(this, m_setup.emptyMessage);
        return false;
    }
    if (const PickerRoute* r = route()) {
        // When deliver throws, runCommand shows the message and returns false, so the picker stays
        // open instead of accepting.
        if (!runCommand(this, [&] { deliver(*r); }))
            return false;
    }
    accept();
    return true;
}

void PickerDialog::addNew() {
    const NewRecordDialogs::Opener open = NewRecordDialogs::find(m_setup.table);
    if (!open)
        return;
    open(m_dm, this);
    // Focus goes back to the grid once the opener returns, whether or not a row was added.
    m_panel->grid()->setFocus();
}

void PickerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a show asked for by the program resets; a spontaneous show from the window system keeps
    // the typed search and the current row.
    if (!event->spontaneous()) {
        m_panel->reset();
        m_panel->box1()->setFocus();
    }
}

void PickerDialog::done(int result) {
    const PickerRoute* r = route();
    // This runs on accept and reject alike, so the caller's switch is armed even when 关闭 or Esc
    // ends the picker.
    if (r && !r->lookupSwitch.isEmpty())
        LookupSwitch::arm(m_caller, r->lookupSwitch.constData());
    QDialog::done(result);
}
