#pragma once

#include "data/ui/RecordListWindow.h"

class TDM1;

// 本店欠款（采购应付）: the payables ledger (definition in FinanceLists).
class TFyffx1 : public RecordListWindow {
    Q_OBJECT
public:
    explicit TFyffx1(TDM1& dm, QWidget* parent = nullptr);
};
