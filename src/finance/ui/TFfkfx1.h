#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 本店还款（采购付款）: the payments to suppliers (definition in FinanceLists).
class TFfkfx1 : public RecordListWindow {
    Q_OBJECT
public:
    TFfkfx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);
};
