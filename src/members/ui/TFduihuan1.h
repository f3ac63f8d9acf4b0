#pragma once

#include "lists/ui/RecordListWindow.h"

class TDM1;

// 积分兑换赠品: the redemption list on AQduihuan1, today's records on opening, with the quantity
// and points totals. Unaudited rows have the light green background. 反审 gives the points and
// the gift back (Redemptions::reverseAudit); 删除 gives nothing back.
class TFduihuan1 : public RecordListWindow {
    Q_OBJECT
public:
    TFduihuan1(TDM1& dm, const OperatorSession& session, QWidget* parent = nullptr);

    static ListDefinition listDefinition(TDM1& dm);
};
