#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 采购入库: the purchase records list on AQcgfx1: today's lines on opening, returns in red,
// unaudited lines on light green.
class TFcgfx1 : public RecordListWindow {
    Q_OBJECT
public:
    TFcgfx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm);
};
