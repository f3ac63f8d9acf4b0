/*
 * Sets up the birthday reminder list over AQkh1 with five day buttons, then Print, Export and
 * Close, and puts a bold Label1 at the front of the toolbar. With openOnShow off, the first
 * showEvent calls showDay(2). Each day button calls showDay with its offset, which sets the label
 * and runs BirthdayReminders::membersOnDay for today plus n.
 */
#include "members/ui/TFtixing1.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "members/BirthdayReminders.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

ListCommand dayButton(const char* caption, int n) {
    return {ListAction::Own, QString::fromUtf8(caption), {}, {}, [n](RecordListWindow& w) {
                // The cast assumes the command is placed only on a TFtixing1's own toolbar, as
                // listDefinition does.
                static_cast<TFtixing1&>(w).showDay(n);
            }};
}

} // namespace

ListDefinition TFtixing1::listDefinition(TDM1& dm) {
    ListDefinition d;
    d.objectName = QStringLiteral("TFtixing1");
    d.title = QStringLiteral("5天内会员生日提醒");
    d.dataset = dm.AQkh1;
    d.openOnShow = false;
    d.orderLine.clear();
    for (const char* f : {"bm", "mc", "xb", "dj", "zk", "zjf", "zxf", "zj", "yb", "csrq", "lxdh",
                          "lxdz", "bz", "kkrq", "ztbj"})
        d.columns << GridColumn{QString::fromLatin1(f)};
    d.note = QStringLiteral("默认显示后天生日的会员");
    d.toolBar = {dayButton("第五天生日", 4), dayButton("第四天生日", 3), dayButton("后天生日", 2),
                 dayButton("明天生日", 1), dayButton("今天生日", 0)};
    d.toolBar +=
        ListDefinition::commands({ListAction::Print, ListAction::Export, ListAction::Close});
    d.doubleClick.reset();
    d.print = {QStringLiteral("TFdykh1"), QStringLiteral("会员信息表")};
    return d;
}

TFtixing1::TFtixing1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {
    m_day = new QLabel(this);
    m_day->setObjectName(QStringLiteral("Label1"));
    QFont bold = m_day->font();
    bold.setBold(true);
    m_day->setFont(bold);
    auto* bar = findChild<QWidget*>(QStringLiteral("ToolBar1"));
    // If ToolBar1 is missing or its layout is not a QHBoxLayout, the label is created but never
    // placed.
    if (auto* row = bar ? qobject_cast<QHBoxLayout*>(bar->layout()) : nullptr) {
        row->insertWidget(0, m_day);
        row->insertSpacing(1, 16);
    }
}

void TFtixing1::showEvent(QShowEvent* event) {
    RecordListWindow::showEvent(event);
    // m_started keeps later shows from resetting the chosen day back to 2.
    if (m_started)
        return;
    m_started = true;
    showDay(2);
}

void TFtixing1::showDay(int n) {
    m_day->setText(BirthdayReminders::dayLabel(n));
    runQuery(BirthdayReminders::membersOnDay(Clock::today(), n));
}
