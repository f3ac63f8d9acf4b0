#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 其他收支: other income and expense (definition in FinanceLists).
class TFszfx1 : public RecordListWindow {
    Q_OBJECT
public:
    TFszfx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);
};
