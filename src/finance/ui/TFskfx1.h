#pragma once

#include "data/ui/RecordListWindow.h"

class TDM1;

// 顾客还款（销售收款）: the receipts from members (definition in FinanceLists).
class TFskfx1 : public RecordListWindow {
    Q_OBJECT
public:
    explicit TFskfx1(TDM1& dm, QWidget* parent = nullptr);
};
