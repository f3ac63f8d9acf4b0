#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 其他入库: the other stock-in list on AQrkfx1: today's lines on opening, unaudited lines on light
// green.
class TFrkfx1 : public RecordListWindow {
    Q_OBJECT
public:
    TFrkfx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm);
};
