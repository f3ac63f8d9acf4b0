#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 厂商资料: the supplier list on AQghs1.
class TFghs1 : public RecordListWindow {
    Q_OBJECT
public:
    TFghs1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm);
};
