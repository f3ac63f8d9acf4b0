#pragma once

#include "lists/ui/RecordListWindow.h"
#include "reports/Statistics.h"

class TDM1;

// The sales and purchase statistics windows: 统计 asks for the conditions and the grouping
// (StatisticsDialog) and shows one grouped query; 明细 (or a double click) opens the lines behind
// the current row in the detail list of the menu; 打印 prints the statistics form with the group
// column titled as shown, or blank when not grouped. Sales cost and gross profit exist only for
// the administrator's session.
class StatisticsWindow : public RecordListWindow {
    Q_OBJECT
public:
    Statistics::Source source() const { return m_source; }
    // The grouping of the result shown (or of the choice in the dialog since).
    Statistics::Grouping grouping() const { return m_grouping; }

    // 统计: the dialog.
    void askAndRun();
    // Runs the statistics as the dialog's 统计 does; false when the engine refused.
    bool run(Statistics::Grouping grouping, const ListQuery::Input& input);
    // A grouping was chosen in the dialog: the result closes and the group column follows.
    void groupingChosen(Statistics::Grouping grouping);
    // 明细.
    void showDetail();
    // 打印.
    void printStatistics();

protected:
    StatisticsWindow(TDM1& dm, const OperatorSession& session, Statistics::Source source,
                     QWidget* parent);
    static ListDefinition listDefinition(TDM1& dm, const OperatorSession& session,
                                         Statistics::Source source);

private:
    void showGroupColumn(Statistics::Grouping grouping);
    void clearTotals();

    Statistics::Source m_source;
    Statistics::Grouping m_grouping = Statistics::Grouping::None;
};

// 销售统计表 on AQxstj1.
class TFxstj1 : public StatisticsWindow {
    Q_OBJECT
public:
    TFxstj1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr)
        : StatisticsWindow(dm, session, Statistics::Source::Sales, parent) {}
};

// 采购统计表 on AQcgtj1.
class TFcgtj1 : public StatisticsWindow {
    Q_OBJECT
public:
    TFcgtj1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr)
        : StatisticsWindow(dm, session, Statistics::Source::Purchases, parent) {}
};
