#pragma once

#include "data/ui/RecordListWindow.h"

class TDM1;

// 顾客欠款（销售应收）: the receivables ledger (definition in FinanceLists).
class TFysfx1 : public RecordListWindow {
    Q_OBJECT
public:
    explicit TFysfx1(TDM1& dm, QWidget* parent = nullptr);
};
