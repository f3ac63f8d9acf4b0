#pragma once

#include "lists/ui/RecordListWindow.h"

class QLabel;

// 5天内会员生日提醒: the members whose birthday is one of the next five days, one day at a time
// (第五天生日 … 今天生日), on AQkh1. Opens on the day after tomorrow. The main window opens it at
// start-up when some member has a birthday in the five days.
class TFtixing1 : public RecordListWindow {
    Q_OBJECT
public:
    TFtixing1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm);

    // The members born on the day n days after today (0 today … 4 the fifth day).
    void showDay(int n);
    QLabel* dayLabel() const { return m_day; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_day;
    bool m_started = false;
};
