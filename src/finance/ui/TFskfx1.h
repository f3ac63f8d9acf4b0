#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 顾客还款（销售收款）: the receipts from members (definition in FinanceLists).
class TFskfx1 : public RecordListWindow {
    Q_OBJECT
public:
    TFskfx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);
};
