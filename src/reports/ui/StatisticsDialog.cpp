/*
 * Extends the statistics query dialog with three grouping radio buttons, whose index is the
 * Grouping value (0 None, 1 Party, 2 Employee). The query button's runner passes the checked
 * grouping and the boxes to m_run. Each button that becomes checked, and each show, reports the
 * grouping through m_chosen. Enter is rerouted: in 员工 it runs the query, and on a grouping button
 * it moves to the code box.
 */
#include "reports/ui/StatisticsDialog.h"

#include "data/ui/Keyboard.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

StatisticsDialog::StatisticsDialog(Statistics::Source source, Run run, GroupingChosen chosen,
                                   QWidget* parent)
    // The runner takes the boxes and the grouping; it is called only once the dialog is built.
    : QueryDialog(
          Statistics::conditions(source), QString(),
          [this](const SqlText&) { return m_run && m_run(grouping(), input()); }, parent),
      m_run(std::move(run)), m_chosen(std::move(chosen)) {
    using G = Statistics::Grouping;
    const bool sales = source == Statistics::Source::Sales;
    const QString texts[3] = {QStringLiteral("不分组统计"),
                              sales ? QStringLiteral("会员分组统计")
                                    : QStringLiteral("厂商分组统计"),
                              QStringLiteral("员工分组统计")};
    auto* group = new QButtonGroup(this);
    auto* row = new QHBoxLayout;
    // RB1 to RB3 carry ids 0 to 2, which the toggle handler casts straight to Grouping.
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = new QRadioButton(texts[i], this);
        m_buttons[i]->setObjectName(QStringLiteral("RB%1").arg(i + 1));
        group->addButton(m_buttons[i], i);
        row->addWidget(m_buttons[i]);
        m_buttons[i]->installEventFilter(this);
    }
    m_buttons[0]->setChecked(true);
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout()))
        outer->insertLayout(outer->count() - 1, row); // above the buttons
    queryButton()->setText(QStringLiteral("统计"));
    // Enter in 员工 runs the statistics although the grouping follows it in the tab order.
    if (auto* employee = findChild<QLineEdit*>(QStringLiteral("Edit3"))) {
        // Tab from 员工 goes to the grouping buttons, from which Enter returns to Edit1.
        setTabOrder(employee, m_buttons[0]);
        if (Keyboard* k = Keyboard::of(this))
            k->setEnterButton(employee, queryButton());
    }
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // Only the newly checked button reports, not the one being unchecked.
        if (on && m_chosen)
            m_chosen(G(id));
    });
}

Statistics::Grouping StatisticsDialog::grouping() const {
    for (int i = 0; i < 3; ++i)
        if (m_buttons[i]->isChecked())
            return Statistics::Grouping(i);
    return Statistics::Grouping::None;
}

QRadioButton* StatisticsDialog::groupingButton(Statistics::Grouping g) const {
    return m_buttons[int(g)];
}

void StatisticsDialog::showEvent(QShowEvent* event) {
    QueryDialog::showEvent(event);
    // The window hears the initial grouping too, so it closes any shown result and sets its group
    // column before the dialog is used.
    if (m_chosen)
        m_chosen(grouping());
    m_buttons[int(grouping())]->setFocus(Qt::OtherFocusReason);
}

bool StatisticsDialog::eventFilter(QObject* watched, QEvent* event) {
    // Enter on a grouping goes to the code box.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            qobject_cast<QRadioButton*>(watched)) {
            if (auto* code = findChild<QLineEdit*>(QStringLiteral("Edit1")))
                code->setFocus(Qt::TabFocusReason);
            // Returning true consumes the key, so the dialog does not also handle it.
            return true;
        }
    }
    return QueryDialog::eventFilter(watched, event);
}
