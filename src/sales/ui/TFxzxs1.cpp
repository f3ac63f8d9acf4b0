/*
 * Builds the held-document picker: a grid on AQxsz1 above a row of member boxes, a date range and
 * three buttons. prepare resets the boxes, dates, grid and focus and sets m_queryOnShow. showEvent
 * then runs query once, so each opening of the kept dialog reads the held documents afresh. query
 * reopens the shared AQxsz1 with the filters. choose is reached by 选择 or by the grid's rowChosen;
 * it takes the current row's dh, closes the dialog and emits documentChosen.
 */
#include "sales/ui/TFxzxs1.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

TFxzxs1::TFxzxs1(TDM1& dm, const QString& card, const QString& name, QWidget* parent)
    : QDialog(parent), m_dm(dm) {
    setObjectName(QStringLiteral("TFxzxs1"));
    setWindowTitle(QStringLiteral("选择挂单（未审销售单）"));
    resize(732, 420);
    m_grid = new DatasetView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setDataset(dm.AQxsz1);
    // Enter in the grid chooses, and rowChosen is connected to choose just below.
    m_grid->setEnterKey(DatasetView::EnterKey::Chooses);
    m_grid->setColumns(
        {{QStringLiteral("shbj"), QString(), true, std::nullopt, 50},
         {QStringLiteral("dh"), QString(), true, std::nullopt, GridColumn::DocumentNumber},
         {QStringLiteral("rq"), QString(), true, std::nullopt, 80},
         {QStringLiteral("hybm"), QString(), true, std::nullopt, 110},
         {QStringLiteral("hymc"), QString(), true, std::nullopt, 100},
         {QStringLiteral("hjsl"), QStringLiteral("销售数量"), true, std::nullopt, 80},
         {QStringLiteral("hjje"), QStringLiteral("销售金额"), true, std::nullopt, 80},
         {QStringLiteral("bcjf"), QString(), true, std::nullopt, 80},
         {QStringLiteral("jsr"), QString(), true, std::nullopt, 80}});
    connect(m_grid, &DatasetView::rowChosen, this, &TFxzxs1::choose);

    m_card = new QLineEdit(this);
    m_card->setObjectName(QStringLiteral("Edit1"));
    m_card->setToolTip(QStringLiteral("会员卡号"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit2"));
    m_name->setToolTip(QStringLiteral("会员姓名"));
    m_dates = new QCheckBox(QStringLiteral("日期"), this);
    m_dates->setObjectName(QStringLiteral("CheckBox1"));
    m_from = new QDateEdit(this);
    m_from->setObjectName(QStringLiteral("DateTimePicker1"));
    m_to = new QDateEdit(this);
    m_to->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit* d : {m_from, m_to}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    // These two handlers keep from no later than to: moving from past to drags to along, and
    // moving to before from drags from back.
    connect(m_from, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d > m_to->date())
            m_to->setDate(d);
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (d < m_from->date())
            m_from->setDate(d);
    });

    auto* cha = EntryForm::button(QStringLiteral("查询"), QStringLiteral("cha"), this);
    auto* xuan = EntryForm::button(QStringLiteral("选择"), QStringLiteral("xuan"), this);
    auto* guan = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("guan"), this);
    connect(cha, &QPushButton::clicked, this, &TFxzxs1::query);
    connect(xuan, &QPushButton::clicked, this, &TFxzxs1::choose);
    connect(guan, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("会员"), this));
    row->addWidget(m_card);
    row->addWidget(m_name);
    row->addWidget(m_dates);
    row->addWidget(m_from);
    row->addWidget(m_to);
    row->addWidget(cha);
    row->addWidget(xuan);
    row->addWidget(guan);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(row);
    setTabOrder(m_card, m_name);
    Keyboard* k = Keyboard::install(this, nullptr, guan);
    // Enter in the name box presses 查询, so typing a name and pressing Enter runs the query.
    k->setEnterButton(m_name, cha);
    // The constructor goes through prepare too, so a first opening and a reused one start alike.
    prepare(card, name);
}

void TFxzxs1::prepare(const QString& card, const QString& name) {
    // Resized again because a reused dialog keeps whatever size it was left at.
    resize(732, 420);
    m_card->setText(card);
    m_name->setText(name);
    m_dates->setChecked(false);
    // The range is off, but the boxes still show the last month: opened on a given day, to is that
    // day and from is the same day one month earlier.
    m_to->setDate(Clock::today());
    m_from->setDate(Clock::today().addMonths(-1));
    m_grid->resetColumnWidths();
    m_grid->horizontalScrollBar()->setValue(0);
    m_grid->setFocus();
    // The query waits for showEvent, so it runs when the dialog is actually shown rather than when
    // prepare is called.
    m_queryOnShow = true;
}

void TFxzxs1::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (m_queryOnShow) {
        // Cleared first, so later show events do not query again until prepare sets the flag once
        // more.
        m_queryOnShow = false;
        query();
    }
}

void TFxzxs1::query() {
    SqlText q(QStringLiteral("SELECT * FROM xsglz"));
    // Card and name filter on every query, even when the boxes are empty.
    q.add(QStringLiteral("where hybm like ?"), SqlText::contains(m_card->text()));
    q.add(QStringLiteral("and hymc like ?"), SqlText::contains(m_name->text()));
    // Dates are compared as yyyy-MM-dd text, with both bounds included.
    if (m_dates->isChecked())
        q.add(QStringLiteral("and rq>=? and rq<=?"),
              {m_from->date().toString(QStringLiteral("yyyy-MM-dd")),
               m_to->date().toString(QStringLiteral("yyyy-MM-dd"))});
    // Only unaudited documents are offered, whatever the other filters.
    q.add(QStringLiteral("and shbj='未审核'"));
    q.add(QStringLiteral("order by id"));
    Dataset& d = *m_dm.AQxsz1;
    // Focus returns to the grid only when the open succeeded; runCommand handles a failure.
    if (runCommand(this, [&] { d.open(q); }))
        m_grid->setFocus();
}

void TFxzxs1::choose() {
    Dataset& d = *m_dm.AQxsz1;
    // AQxsz1 is the same dataset the sales list uses. A closed or empty set gives a warning and
    // leaves the dialog open.
    if (!d.isOpen() || d.isEmpty()) {
        Messages::warning(this, QStringLiteral("没有单据可选择！"));
        return;
    }
    // dh is taken while the row is still current. documentChosen is emitted only after accept, so
    // receivers load the document with the picker already closed.
    const QString dh = d.text(QStringLiteral("dh"));
    accept();
    emit documentChosen(dh);
}
