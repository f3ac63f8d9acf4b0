/*
 * Builds the query-conditions dialog from a ListQuery::Definition and turns its boxes into SQL.
 * The constructor lays out the optional date row, one label and box per field and the two buttons,
 * then chains the tab order through them. input() reads the boxes back in field order, and
 * conditions() puts the select line first and lets ListQuery::appendConditions add the rest.
 * runQuery hands that text to the runner. The two date edits correct each other so the start never
 * lies after the end.
 */
#include "lists/ui/QueryDialog.h"

#include "core/Clock.h"
#include "data/ui/EntryForm.h"
#include "data/ui/Keyboard.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QDateEdit* makeDateEdit(const QString& name, const QDate& date, QWidget* parent) {
    auto* e = new QDateEdit(date, parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

} // namespace

QueryDialog::QueryDialog(const ListQuery::Definition& definition, const QString& selectLine,
                         Runner run, QWidget* parent)
    : QDialog(parent), m_definition(definition), m_selectLine(selectLine), m_run(std::move(run)) {
    setObjectName(definition.objectName.isEmpty() ? QStringLiteral("QueryDialog")
                                                  : definition.objectName);
    setWindowTitle(definition.title);
    auto* outer = new QVBoxLayout(this);

    QList<QWidget*> tabOrder;
    if (definition.dateRange) {
        const ListQuery::DateRange& r = *definition.dateRange;
        auto* row = new QHBoxLayout;
        m_dateOn = new QCheckBox(r.label, this);
        m_dateOn->setObjectName(r.checkName);
        const QDate today = Clock::today();
        // QDate::addMonths clamps the day, so on the 31st the start falls on the last day of the
        // month before when that month is shorter.
        m_from = makeDateEdit(r.fromName, today.addMonths(-1), this);
        m_to = makeDateEdit(r.toName, today, this);
        row->addWidget(m_dateOn);
        row->addWidget(m_from);
        row->addWidget(new QLabel(QStringLiteral("至"), this));
        row->addWidget(m_to);
        row->addStretch();
        outer->addLayout(row);
        tabOrder << m_dateOn << m_from << m_to;
        // Picking a date in the drop-down (or finishing typing one) keeps the range in order.
        connect(m_from->calendarWidget(), &QCalendarWidget::clicked, this,
                &QueryDialog::startDateChosen, Qt::QueuedConnection);
        // Being queued, the check runs from the event loop after the calendar's signal has been
        // fully handled, not in the middle of it.
        connect(m_from->calendarWidget(), &QCalendarWidget::activated, this,
                &QueryDialog::startDateChosen, Qt::QueuedConnection);
        connect(m_from, &QDateEdit::editingFinished, this, &QueryDialog::startDateChosen);
        connect(m_to->calendarWidget(), &QCalendarWidget::clicked, this,
                &QueryDialog::endDateChosen, Qt::QueuedConnection);
        connect(m_to->calendarWidget(), &QCalendarWidget::activated, this,
                &QueryDialog::endDateChosen, Qt::QueuedConnection);
        connect(m_to, &QDateEdit::editingFinished, this, &QueryDialog::endDateChosen);
    }

    auto* grid = new QGridLayout;
    int gridRow = 0;
    // Any kind other than Text becomes a combo box holding the choice texts in order, with the
    // first one current.
    for (const ListQuery::Field& f : definition.fields) {
        QWidget* box = nullptr;
        if (f.kind == ListQuery::Field::Kind::Text) {
            auto* edit = new QLineEdit(this);
            box = edit;
        } else {
            auto* combo = new QComboBox(this);
            for (const ListQuery::Choice& c : f.choices)
                combo->addItem(c.text);
            box = combo;
        }
        box->setObjectName(f.objectName);
        box->setMinimumWidth(180);
        auto* label = new QLabel(f.label, this);
        label->setBuddy(box);
        grid->addWidget(label, gridRow, 0, Qt::AlignRight);
        grid->addWidget(box, gridRow, 1);
        ++gridRow;
        m_boxes << box;
    }
    outer->addLayout(grid);
    // The values follow the box order; only the Enter order may differ.
    QList<QWidget*> enterOrder;
    // Named boxes come first in enterOrder's order, and unknown names and repeats are skipped:
    // enterOrder {"Edit3"} over Edit1, Edit2, Edit3 gives Edit3, Edit1, Edit2.
    for (const QString& name : definition.enterOrder)
        for (QWidget* box : std::as_const(m_boxes))
            if (box->objectName() == name && !enterOrder.contains(box))
                enterOrder << box;
    // The remaining boxes follow in field order, so every box appears exactly once.
    for (QWidget* box : std::as_const(m_boxes))
        if (!enterOrder.contains(box))
            enterOrder << box;
    tabOrder << enterOrder;

    auto* buttons = new QHBoxLayout;
    m_query = EntryForm::button(QStringLiteral("查询"), QStringLiteral("BitBtn1"), this);
    m_close = EntryForm::button(QStringLiteral("关闭"), QStringLiteral("BitBtn2"), this);
    buttons->addStretch();
    buttons->addWidget(m_query);
    buttons->addWidget(m_close);
    outer->addLayout(buttons);
    tabOrder << m_query << m_close;
    // Each widget points to the next; with no date row and no fields the chain is only 查询 then 关闭.
    for (int i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    connect(m_query, &QPushButton::clicked, this, &QueryDialog::runQuery);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    Keyboard::install(this, m_query, m_close);
}

void QueryDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // An unknown focus name, or a definition with no fields, falls back to the date check box;
    // when that is absent too, nothing takes focus.
    QWidget* focus =
        m_definition.focus.isEmpty() ? m_boxes.value(0) : findChild<QWidget*>(m_definition.focus);
    if (!focus)
        focus = m_dateOn;
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

// Reached only when the date row exists, since only then are these slots connected. A start after
// the end moves the end up to it, and endDateChosen does the mirror image.
void QueryDialog::startDateChosen() {
    if (m_to->date() < m_from->date())
        m_to->setDate(m_from->date());
}

void QueryDialog::endDateChosen() {
    if (m_from->date() > m_to->date())
        m_from->setDate(m_to->date());
}

// Value i belongs to field i, and a box of neither type still adds an empty string to keep that
// alignment. The date members are set only when there is a date range.
ListQuery::Input QueryDialog::input() const {
    ListQuery::Input in;
    for (QWidget* box : m_boxes) {
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            in.values << edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(box))
            in.values << combo->currentText();
        else
            in.values << QString();
    }
    if (m_dateOn) {
        in.dateRangeOn = m_dateOn->isChecked();
        in.from = m_from->date();
        in.to = m_to->date();
    }
    return in;
}

SqlText QueryDialog::conditions() const {
    SqlText text(m_selectLine);
    ListQuery::appendConditions(text, m_definition, input());
    return text;
}

void QueryDialog::runQuery() {
    // The dialog stays open when the runner returns false, so the conditions can be changed;
    // without a runner it simply accepts.
    if (!m_run || m_run(conditions()))
        accept();
}
