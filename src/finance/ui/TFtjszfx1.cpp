#include "finance/ui/TFtjszfx1.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Keyboard.h"
#include "data/ui/NumberBox.h"
#include "finance/OtherIncome.h"
#include "finance/ui/FinanceUi.h"
#include "finance/ui/TFszxm1.h"
#include "masterdata/ui/TFyg2.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString AddMode = QStringLiteral("新增");
const QString ModifyMode = QStringLiteral("修改");

QToolButton* pickerButton(const QString& objectName, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(QStringLiteral("…"));
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

TFtjszfx1::TFtjszfx1(TDM1& dm, QWidget* parent) : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("TFtjszfx1"));
    setModal(true);

    m_date = FinanceUi::dateBox(this);
    m_employee = FinanceUi::pickedBox(QStringLiteral("Edit1"), this);
    auto* employeePick = pickerButton(QStringLiteral("SpeedButton1"), QStringLiteral("选择员工"), this);
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("ComboBox1"));
    m_category->setEditable(true);
    m_category->addItems({Finance::income(), Finance::expense()});
    m_item = new QLineEdit(this);
    m_item->setObjectName(QStringLiteral("Edit2"));
    auto* itemPick = pickerButton(QStringLiteral("SpeedButton2"), QStringLiteral("选择收支项目"), this);
    m_amount = new NumberBox(this);
    m_amount->setObjectName(QStringLiteral("Edit3"));
    m_amount->setEmptyText(QStringLiteral("0.00"));
    m_remark = new QLineEdit(this);
    m_remark->setObjectName(QStringLiteral("Edit4"));
    m_mode = new QLabel(this);
    m_mode->setObjectName(QStringLiteral("ST1"));
    m_mode->hide();

    auto* grid = new QGridLayout;
    int row = 0;
    auto addRow = [&](const QString& label, QWidget* box, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(label, this), row, 0, Qt::AlignRight);
        grid->addWidget(box, row, 1);
        if (extra)
            grid->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("日期"), m_date);
    addRow(QStringLiteral("经办人"), m_employee, employeePick);
    addRow(QStringLiteral("收支类别"), m_category);
    addRow(QStringLiteral("收支项目"), m_item, itemPick);
    addRow(QStringLiteral("收支金额"), m_amount);
    addRow(QStringLiteral("备注说明"), m_remark);

    m_save = FinanceUi::button(QStringLiteral("保存"), QStringLiteral("BitBtn1"), this);
    m_close = FinanceUi::button(QStringLiteral("关闭"), QStringLiteral("BitBtn2"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    const QList<QWidget*> order{m_date, m_employee, m_category, m_item,
                                m_amount, m_remark, m_save, m_close};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(employeePick, &QToolButton::clicked, this, &TFtjszfx1::openEmployeePicker);
    connect(itemPick, &QToolButton::clicked, this, &TFtjszfx1::openItemList);
    Keyboard::install(this, m_save, m_close);

    FinanceUi::onEnter(m_employee, [this] {
        if (m_employee->text().trimmed().isEmpty())
            openEmployeePicker();
        else
            Keyboard::focusNextBox(this, m_employee);
    });
    FinanceUi::onDoubleClick(m_employee, [this] { openEmployeePicker(); });
    FinanceUi::onEnter(m_item, [this] {
        if (m_item->text().trimmed().isEmpty())
            openItemList();
        else
            Keyboard::focusNextBox(this, m_item);
    });
    FinanceUi::onDoubleClick(m_item, [this] { openItemList(); });
}

QString TFtjszfx1::mode() const { return m_mode->text(); }

void TFtjszfx1::setAddMode() {
    m_mode->setText(AddMode);
    setWindowTitle(QStringLiteral("新增其他收支"));
    m_date->setDate(Clock::today());
    m_category->setCurrentText(Finance::expense());
    m_employee->clear();
    m_item->clear();
    m_amount->setText(QStringLiteral("0"));
    m_remark->clear();
}

void TFtjszfx1::setModifyMode() {
    m_mode->setText(ModifyMode);
    setWindowTitle(QStringLiteral("修改其他收支"));
    const Finance::IncomeEntry e = Finance::incomeEntryFromCurrentRow(*m_dm.AQszfx1);
    m_date->setDate(e.rq.isValid() ? e.rq : Clock::today());
    m_category->setCurrentText(e.lb);
    m_employee->setText(e.jsr);
    m_item->setText(e.xm);
    m_amount->setText(e.amount);
    m_remark->setText(e.bz);
}

void TFtjszfx1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        m_employee->setFocus();
}

void TFtjszfx1::openEmployeePicker() {
    TFyg2 picker(m_dm, QStringLiteral("tjszfx"), this);
    DialogRunner::exec(picker);
}

void TFtjszfx1::openItemList() {
    TFszxm1 items(m_dm, [this](const QString& item) { m_item->setText(item); }, this);
    DialogRunner::exec(items);
}

QWidget* TFtjszfx1::boxFor(const QString& field) const {
    if (field == QLatin1String("lb"))
        return m_category;
    if (field == QLatin1String("xm"))
        return m_item;
    if (field == QLatin1String("je"))
        return m_amount;
    return m_employee;
}

bool TFtjszfx1::save() {
    m_amount->setText(FinanceUi::roundedAmountText(m_amount->text()));
    const Finance::IncomeEntry e{m_date->date(),     m_employee->text(), m_category->currentText(),
                                 m_item->text(),     m_amount->text(),   m_remark->text()};
    const bool adding = mode() == AddMode;
    Outcome refusal;
    if (!runCommand(this, [&] {
            refusal = adding ? Finance::addIncomeRow(*m_dm.AQszfx1, e)
                             : Finance::modifyIncomeRow(*m_dm.AQszfx1, e);
        }))
        return false;
    if (refusal) {
        FinanceUi::showRefusal(this, *refusal);
        boxFor(refusal->field)->setFocus();
        return false;
    }
    if (!adding) {
        accept();
        return true;
    }
    m_item->clear();
    m_remark->clear();
    m_amount->setText(QStringLiteral("0"));
    m_item->setFocus();
    return true;
}
