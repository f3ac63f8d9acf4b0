#pragma once

#include "data/ui/RecordListWindow.h"

class TDM1;

// 其他收支: other income and expense (definition in FinanceLists).
class TFszfx1 : public RecordListWindow {
    Q_OBJECT
public:
    explicit TFszfx1(TDM1& dm, QWidget* parent = nullptr);
};
