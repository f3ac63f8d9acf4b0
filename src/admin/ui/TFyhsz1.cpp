/*
 * Operator list window: DBGrid1 shows AQyhsz1, with yhmc plain and yhmm masked, and the list is
 * opened on the first show. The side buttons open TFtjyh1 in add or modify mode, delete an
 * operator through Operators::remove, or open TFquanxian1. The dialogs work on the same TDM1
 * dataset, so TFtjyh1 can make a newly added operator the current row here.
 */
#include "admin/ui/TFyhsz1.h"

#include "admin/Operators.h"
#include "admin/ui/TFquanxian1.h"
#include "admin/ui/TFtjyh1.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// Draws the password column as a mask whatever the row holds.
class MaskDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Ignores the value, so every cell shows the same mask and neither the password nor its length
    // appears.
    QString displayText(const QVariant&, const QLocale&) const override {
        return TFyhsz1::passwordMask();
    }
};

} // namespace

TFyhsz1::TFyhsz1(TDM1& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("TFyhsz1"));
    setWindowTitle(QStringLiteral("操作员设置"));
    setModal(true);
    resize(440, 320);

    m_grid = new DatasetView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setTitleSorting(false);
    m_grid->setEnterKey(DatasetView::EnterKey::MovesOn);
    m_grid->setDataset(dm.AQyhsz1);
    m_grid->setColumns({{QStringLiteral("yhmc"), QString(), true, std::nullopt, 150},
                        {QStringLiteral("yhmm"), QString(), true, std::nullopt, 150}});
    // Parented to the grid, so it is deleted with it; kept in m_mask so applyColumns can move it
    // between columns.
    m_mask = new MaskDelegate(m_grid);
    // Choosing a row acts like 修改.
    connect(m_grid, &DatasetView::rowChosen, this, [this] { modifyOperator(); });
    // Runs again on each open, because a new query can move the password column.
    connect(dm.AQyhsz1, &Dataset::opened, this, &TFyhsz1::applyColumns);
    applyColumns();

    struct Def {
        const char* name;
        const char* text;
        void (TFyhsz1::*command)();
    };
    const Def defs[] = {
        {"BitBtn1", "新增", &TFyhsz1::addOperator},
        {"BitBtn2", "修改", &TFyhsz1::modifyOperator},
        {"BitBtn3", "删除", &TFyhsz1::deleteOperator},
        {"BitBtn4", "权限", &TFyhsz1::openPermissions},
    };
    auto* buttons = new QVBoxLayout;
    for (const Def& d : defs) {
        QPushButton* b =
            EntryForm::button(QString::fromUtf8(d.text), QString::fromLatin1(d.name), this);
        // Each button calls its member function through the pointer in its Def entry.
        connect(b, &QPushButton::clicked, this, d.command);
        buttons->addWidget(b);
    }
    auto* close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("BitBtn5"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);
    buttons->addStretch();

    auto* top = new QHBoxLayout(this);
    top->addWidget(m_grid, 1);
    top->addLayout(buttons);
    Keyboard::install(this, nullptr, close);
}

void TFyhsz1::applyColumns() {
    // The mask follows the password column wherever a query puts it.
    Dataset& ds = *m_dm.AQyhsz1;
    // Clears every column first, so no stale mask remains: if yhmm moves from column 2 to 1,
    // column 2 loses the mask.
    for (int c = 0; c < ds.columnCount(); ++c)
        m_grid->setItemDelegateForColumn(c, nullptr);
    const int password = ds.fieldIndex(QStringLiteral("yhmm"));
    // With no yhmm column, no column is masked.
    if (password >= 0)
        m_grid->setItemDelegateForColumn(password, m_mask);
}

void TFyhsz1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    runCommand(this, [this] {
        // The open emits opened, which reapplies the mask through applyColumns.
        m_dm.AQyhsz1->open(
            SqlText({QStringLiteral("SELECT * FROM yhsz"), QStringLiteral("order by id")}, {}));
    });
    m_grid->setFocus();
}

void TFyhsz1::addOperator() {
    TFtjyh1 dialog(m_dm, this);
    dialog.setMode(TFtjyh1::addMode());
    DialogRunner::exec(dialog);
}

void TFyhsz1::modifyOperator() {
    Dataset& ds = *m_dm.AQyhsz1;
    // Guards against a closed or empty list before a row's name is read.
    if (!ds.isOpen() || ds.currentRow() < 0) {
        Messages::warning(this, QStringLiteral("没有操作员可修改！"));
        return;
    }
    TFtjyh1 dialog(m_dm, this);
    dialog.setMode(TFtjyh1::modifyMode(), ds.text(QStringLiteral("yhmc")));
    DialogRunner::exec(dialog);
}

void TFyhsz1::deleteOperator() {
    Dataset& ds = *m_dm.AQyhsz1;
    if (!ds.isOpen() || ds.currentRow() < 0) {
        Messages::warning(this, QStringLiteral("没有操作员可删除！"));
        return;
    }
    const QString name = ds.text(QStringLiteral("yhmc"));
    // The administrator is refused before the confirmation is asked.
    if (name == Operators::administrator()) {
        Messages::warning(this, QStringLiteral("不可删除“系统管理员”！"));
        return;
    }
    if (!Messages::okCancel(this, QStringLiteral("确实要删除此操作员吗？")))
        return;
    runCommand(this, [&] {
        Operators::remove(m_dm.db(), name);
        // Requeried after the delete, so the grid drops the removed row.
        ds.requery();
    });
}

void TFyhsz1::openPermissions() {
    TFquanxian1 dialog(m_dm, this);
    DialogRunner::exec(dialog);
}
