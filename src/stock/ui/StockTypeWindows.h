#pragma once

#include "data/ui/ValueListDialog.h"
#include "masterdata/ui/ValueEntryDialog.h"

class TDM1;

// 新增入库类型 / 新增出库类型: the shared add-type dialog. Its label ST1 ("入库类型" or "出库类型")
// decides the table; it only adds, and stays open for the next type.
class TFtjcklx1 : public ValueEntryDialog {
    Q_OBJECT
public:
    TFtjcklx1(TDM1& dm, const QString& label, QWidget* parent = nullptr);
};

// 入库类型设置: the stock-in types (rklx), chosen into the stock-in entry's type box (Edit1).
class TFrklx1 : public ValueListDialog {
    Q_OBJECT
public:
    TFrklx1(TDM1& dm, QWidget* caller);
    static const PickerRoutes& callerRoutes();
};

// 出库类型设置: the stock-out types (cklx), chosen into the stock-out entry's type box (Edit1).
class TFcklx1 : public ValueListDialog {
    Q_OBJECT
public:
    TFcklx1(TDM1& dm, QWidget* caller);
    static const PickerRoutes& callerRoutes();
};
