#pragma once

#include "lists/ui/RecordListWindow.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;

// 员工提成表: commission per salesperson (Commission::query) with its conditions on the window
// itself: 日期范围 with the two dates and 员工, then 统计 (BB1), 打印, 导出, 关闭. Rows whose total
// commission is below 0 are red.
class TFxstj2 : public RecordListWindow {
    Q_OBJECT
public:
    TFxstj2(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm);

    // 统计: runs the query of the conditions shown; false when the engine refused.
    bool runStatistics();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* m_dateOn;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QLineEdit* m_employee;
};
