#include "masterdata/ui/TFghs2.h"

#include "data/DM1.h"
#include "data/ui/PickerPanel.h"

const PickerRoutes& TFghs2::callerRoutes() {
    static const PickerRoutes routes = {
        {"tjcg", "TFtjcg1", {{"mc", "Edit1"}}},
        {"tjyffx", "TFtjyffx1", {{"mc", "Edit1"}}},
    };
    return routes;
}

SupplierChoice SupplierChoice::from(const Dataset& row, const PickerRoute&) {
    return {row.text(QStringLiteral("mc"))};
}

TFghs2::TFghs2(TDM1& dm, const QString& xzbj, QWidget* caller, Deliver deliver)
    : ChoicePicker(dm,
                   {.objectName = QStringLiteral("TFghs2"),
                    .title = QStringLiteral("选择厂商资料"),
                    .table = QStringLiteral("ghs"),
                    .emptyMessage = QStringLiteral("没有厂商可选择！"),
                    .routes = callerRoutes()},
                   new PickerPanel(dm.AQghs1, {.selectLine = QStringLiteral("SELECT * FROM ghs"),
                                               .line1 = QStringLiteral("where mc like?"),
                                               .line2 = QStringLiteral("and lxdz  like ?"),
                                               .label1 = QStringLiteral("按厂商名称名称"),
                                               .label2 = QStringLiteral("按联系地址查询")}),
                   xzbj, caller, std::move(deliver)) {}
