#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 顾客欠款（销售应收）: the receivables ledger (definition in FinanceLists).
class TFysfx1 : public RecordListWindow {
    Q_OBJECT
public:
    TFysfx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);
};
