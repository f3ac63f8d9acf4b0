#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 销售明细表: the posted sales lines of xsfx, today's on opening, read-only. Lines whose quantity
// is not above 0 are red. Cost and gross profit (columns and totals) exist only for the
// administrator's session, so however the list is filled (its query, or 明细 of the sales
// statistics) nobody else sees them.
class TFxsfx1 : public RecordListWindow {
    Q_OBJECT
public:
    TFxsfx1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm, const OperatorSession& session);
};
