#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 其他出库: the other stock-out list on AQckfx1: today's lines on opening, unaudited lines on light
// green.
class TFckfx1 : public RecordListWindow {
    Q_OBJECT
public:
    TFckfx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm);
};
