#pragma once

#include "lists/ui/QueryDialog.h"
#include "reports/Statistics.h"

#include <functional>

class QRadioButton;

// 按条件统计 of the sales and purchase statistics (TFcxxstj1, TFcxcgtj1): the query boxes of
// Statistics::conditions() and the grouping RB1 不分组统计, RB2 会员分组统计 / 厂商分组统计, RB3
// 员工分组统计; 统计 runs the grouped query. On show, and whenever a grouping is chosen, the
// window is told (its result closes and its group column follows the choice).
class StatisticsDialog : public QueryDialog {
    Q_OBJECT
public:
    using Run = std::function<bool(Statistics::Grouping, const ListQuery::Input&)>;
    using GroupingChosen = std::function<void(Statistics::Grouping)>;

    StatisticsDialog(Statistics::Source source, Run run, GroupingChosen chosen,
                     QWidget* parent = nullptr);

    Statistics::Grouping grouping() const;
    QRadioButton* groupingButton(Statistics::Grouping g) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QRadioButton* m_buttons[3] = {};
    Run m_run;
    GroupingChosen m_chosen;
};
