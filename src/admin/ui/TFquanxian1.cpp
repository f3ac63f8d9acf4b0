/*
 * Permission dialog: the operator combo is filled on the first show, and there is one check box
 * per Schema::permissionNames entry. Choosing an operator ticks the boxes whose captions appear in
 * that operator's held permissions, and 授权 sends the ticked captions to Operators::grant. Both
 * directions match by the caption text, so each box's caption must be the permission name itself.
 */
#include "admin/ui/TFquanxian1.h"

#include "admin/Operators.h"
#include "data/DM1.h"
#include "data/Schema.h"
#include "data/ui/Command.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFquanxian1::TFquanxian1(TDM1& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("TFquanxian1"));
    setWindowTitle(QStringLiteral("权限设置"));
    setModal(true);

    auto* operatorLabel = new QLabel(QStringLiteral("选择操作员"), this);
    m_operator = new QComboBox(this);
    m_operator->setObjectName(QStringLiteral("ComboBox1"));
    m_operator->setEditable(false);
    m_operator->setMinimumWidth(180);
    operatorLabel->setBuddy(m_operator);

    // Three columns of three, in the order the permissions are written.
    auto* group = new QGroupBox(QStringLiteral("选择权限"), this);
    auto* grid = new QGridLayout(group);
    const QStringList& names = Schema::permissionNames();
    for (int i = 0; i < names.size(); ++i) {
        auto* box = new QCheckBox(names[i], group);
        box->setObjectName(QStringLiteral("CB%1").arg(i + 1));
        // Fills the grid column by column: for i=4, the box goes to row 1 (4 % 3) and column 1 (4
        // / 3); names beyond nine open a fourth column.
        grid->addWidget(box, i % 3, i / 3);
        m_boxes << box;
    }

    auto* all = EntryForm::button(QStringLiteral("全选"), QStringLiteral("BitBtn2"), this);
    auto* none = EntryForm::button(QStringLiteral("全否"), QStringLiteral("BitBtn3"), this);
    auto* grant = EntryForm::button(QStringLiteral("授权"), QStringLiteral("BitBtn1"), this);
    auto* close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("BitBtn4"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {all, none, grant, close})
        buttons->addWidget(b);

    auto* chooser = new QHBoxLayout;
    chooser->addWidget(operatorLabel);
    chooser->addWidget(m_operator, 1);
    auto* top = new QVBoxLayout(this);
    top->addLayout(chooser);
    top->addWidget(group);
    top->addLayout(buttons);

    // Skips index -1, which means no operator is chosen, so no lookup runs for an empty name.
    connect(m_operator, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            showPermissions();
    });
    connect(all, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(grant, &QPushButton::clicked, this, &TFquanxian1::grant);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    Keyboard::install(this, nullptr, close);
}

void TFquanxian1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Operators are read only on the first show; later shows keep the list and the current choice.
    if (!m_loaded)
        loadOperators();
}

void TFquanxian1::loadOperators() {
    // Set before the read, so a failed read is not repeated on the next show.
    m_loaded = true;
    runCommand(this, [this] {
        const QStringList names = Operators::names(m_dm.db());
        // Blocks currentIndexChanged while the list is rebuilt, so no permission lookup runs for a
        // passing selection; index -1 then leaves no operator chosen until the user picks one.
        const QSignalBlocker quiet(m_operator);
        m_operator->clear();
        m_operator->addItems(names);
        m_operator->setCurrentIndex(-1);
    });
    m_operator->setFocus();
}

void TFquanxian1::showPermissions() {
    const QString name = m_operator->currentText();
    runCommand(this, [&] {
        const QStringList held = Operators::permissions(m_dm.db(), name);
        for (QCheckBox* box : m_boxes)
            box->setChecked(held.contains(box->text()));
    });
}

void TFquanxian1::tickAll(bool on) {
    for (QCheckBox* box : m_boxes)
        box->setChecked(on);
}

void TFquanxian1::grant() {
    // The combo is not editable, so an empty name means no operator has been chosen yet.
    const QString name = m_operator->currentText().trimmed();
    if (name.isEmpty()) {
        Messages::information(this, QStringLiteral("操作员不可为空！"));
        m_operator->setFocus();
        return;
    }
    // The administrator is refused here, before anything is written.
    if (name == Operators::administrator()) {
        Messages::warning(this, QStringLiteral("不可更改系统管理员权限！"));
        m_operator->setFocus();
        return;
    }
    QStringList ticked;
    for (QCheckBox* box : m_boxes)
        if (box->isChecked())
            ticked << box->text().trimmed();
    // Only Granted produces a confirmation; any other result ends without a message.
    Operators::GrantResult result = Operators::GrantResult::NoOperator;
    if (!runCommand(this, [&] { result = Operators::grant(m_dm.db(), name, ticked); }))
        return;
    if (result == Operators::GrantResult::Granted)
        Messages::information(this, QStringLiteral("权限设置成功！"));
}
