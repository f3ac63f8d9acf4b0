#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 本店欠款（采购应付）: the payables ledger (definition in FinanceLists).
class TFyffx1 : public RecordListWindow {
    Q_OBJECT
public:
    TFyffx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);
};
