#include "members/ui/TFzp2.h"

#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "data/ui/PickerPanel.h"

const PickerRoutes& TFzp2::callerRoutes() {
    static const PickerRoutes routes = {
        {"tjdui",
         "TFtjdui1",
         {{"txm", "Edit4"}, {"ppgg", "Edit5"}, {"dw", "Edit6"}, {"jfjs", "Edit7"}},
         "SAO"},
    };
    return routes;
}

GiftChoice GiftChoice::from(const Dataset& row, const PickerRoute&) {
    return {row.text(QStringLiteral("txm")), row.text(QStringLiteral("ppgg")),
            row.text(QStringLiteral("dw")), row.money(QStringLiteral("jfjs"))};
}

TFzp2::TFzp2(TDM1& dm, const QString& xzbj, QWidget* caller, Deliver deliver)
    : ChoicePicker(dm,
                   {.objectName = QStringLiteral("TFzp2"),
                    .title = QStringLiteral("选择赠品资料"),
                    .table = QStringLiteral("zp"),
                    .emptyMessage = QStringLiteral("没有增品可选择！"),
                    .routes = callerRoutes(),
                    .size = {640, 440}},
                   new PickerPanel(dm.AQzp1, {.selectLine = QStringLiteral("SELECT * FROM zp"),
                                              .line1 = QStringLiteral("where txm like ?"),
                                              .line2 = QStringLiteral("and ppgg like ?"),
                                              .label1 = QStringLiteral("按增品编码查询"),
                                              .label2 = QStringLiteral("按商品名称查询")}),
                   xzbj, caller, std::move(deliver)) {
    panel()->grid()->setColumns({{QStringLiteral("txm")},
                                 {QStringLiteral("ppgg")},
                                 {QStringLiteral("dw")},
                                 {QStringLiteral("sl")},
                                 {QStringLiteral("jfjs")}});
}
