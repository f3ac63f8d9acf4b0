/*
 * Builds the 员工提成表 window over AQxstj2, whose conditions sit in its own tool bar instead of a
 * query dialog. The constructor creates the date-range check box, two linked date boxes and the
 * employee box, and inserts them ahead of the tool bar buttons. 统计 calls runStatistics, which
 * reads those boxes into Commission::Conditions and reopens the dataset on Commission::query.
 * Until a run, the totals show 0.00.
 */
#include "reports/ui/TFxstj2.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Keyboard.h"
#include "data/ui/Messages.h"
#include "lists/RowStyles.h"
#include "reports/Commission.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// A date box with a calendar popup, shown as year-month-day.
QDateEdit* dateBox(const QString& name, const QDate& date, QWidget* parent) {
    auto* e = new QDateEdit(date, parent);
    e->setObjectName(name);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return e;
}

} // namespace

ListDefinition TFxstj2::listDefinition(TDM1& dm) {
    ListDefinition d;
    d.objectName = QStringLiteral("TFxstj2");
    d.title = QStringLiteral("员工提成表");
    d.dataset = dm.AQxstj2;
    // The dataset stays closed on show; rows exist only after 统计.
    d.openOnShow = false;
    d.statistics = true;
    d.totalsFromRows = true;
    d.orderLine.clear();
    for (const char* f : {"yuangong", "sltc", "jetc", "ztc"})
        d.columns << GridColumn{QString::fromLatin1(f)};
    d.rowStyle = RowStyles::redWhenNegative(QStringLiteral("ztc"));
    d.totals = {{QStringLiteral("sltc"), QStringLiteral("销售提成")},
                {QStringLiteral("jetc"), QStringLiteral("金额提成")},
                {QStringLiteral("ztc"), QStringLiteral("总提成")}};
    d.toolBar = {{ListAction::Own,
                  QStringLiteral("统计"),
                  QStringLiteral("BB1"),
                  {},
                  [](RecordListWindow& w) { static_cast<TFxstj2&>(w).runStatistics(); }},
                 {ListAction::Print, QStringLiteral("打印"), QStringLiteral("BB2")},
                 {ListAction::Export, QStringLiteral("导出"), QStringLiteral("BB3")},
                 {ListAction::Close, QStringLiteral("关闭"), QStringLiteral("BB4")}};
    d.doubleClick.reset();
    d.print = {QStringLiteral("TFdyxstj2"), QStringLiteral("员工提成表")};
    return d;
}

TFxstj2::TFxstj2(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {
    const QDate today = Clock::today();
    m_dateOn = new QCheckBox(QStringLiteral("日期范围"), this);
    m_dateOn->setObjectName(QStringLiteral("CheckBox1"));
    // The range defaults to one month back through today.
    m_from = dateBox(QStringLiteral("DateTimePicker1"), today.addMonths(-1), this);
    m_to = dateBox(QStringLiteral("DateTimePicker2"), today, this);
    m_employee = new QLineEdit(this);
    m_employee->setObjectName(QStringLiteral("Edit1"));
    m_employee->setMinimumWidth(100);

    // The conditions stand in the tool bar, before its buttons.
    auto* bar = findChild<QWidget*>(QStringLiteral("ToolBar1"));
    if (auto* row = bar ? qobject_cast<QHBoxLayout*>(bar->layout()) : nullptr) {
        // at counts up so the six widgets keep their order before the buttons, with a 12-pixel gap
        // after them.
        int at = 0;
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m_dateOn, m_from, new QLabel(QStringLiteral("至"), this), m_to,
                 new QLabel(QStringLiteral("员工"), this), m_employee}) {
            row->insertWidget(at++, w);
        }
        row->insertSpacing(at, 12);
    }
    setTabOrder(m_dateOn, m_from);
    setTabOrder(m_from, m_to);
    setTabOrder(m_to, m_employee);
    if (Keyboard* k = Keyboard::of(this))
        for (QWidget* w : std::initializer_list<QWidget*>{m_dateOn, m_from, m_to, m_employee})
            k->watch(w);

    // The two handlers keep from no later than to: moving from past to drags to along, and moving
    // to before from pulls from back. The second change then sees equal dates and stops.
    connect(m_from, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_to->date() < d)
            m_to->setDate(d);
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_from->date() > d)
            m_from->setDate(d);
    });
    // Three zero totals, for quantity, amount and total commission; a panel showing "0" is
    // rewritten as "0.00".
    setTotals({Money(), Money(), Money()});
    for (int i = 2; i < panelCount(); i += 2)
        if (QLabel* p = panel(i); p && p->text() == QLatin1String("0"))
            p->setText(QStringLiteral("0.00"));
}

void TFxstj2::showEvent(QShowEvent* event) {
    RecordListWindow::showEvent(event);
    // The employee box takes focus each time the window is shown.
    m_employee->setFocus();
}

bool TFxstj2::runStatistics() {
    Commission::Conditions c;
    c.employee = m_employee->text();
    c.dateRangeOn = m_dateOn->isChecked();
    c.from = m_from->date();
    c.to = m_to->date();
    const bool done = runCommand(this, [&] {
        // Closing first drops the previous result before the new query opens.
        dataset().close();
        dataset().open(Commission::query(c));
        refreshStatus();
    });
    if (!done)
        return false;
    Messages::information(this, QStringLiteral("统计完毕！"));
    return true;
}
