#pragma once

#include "data/ui/RecordListWindow.h"

class TDM1;

// 本店还款（采购付款）: the payments to suppliers (definition in FinanceLists).
class TFfkfx1 : public RecordListWindow {
    Q_OBJECT
public:
    explicit TFfkfx1(TDM1& dm, QWidget* parent = nullptr);
};
