#include "masterdata/ui/TFyg2.h"

#include "data/DM1.h"
#include "data/ui/PickerPanel.h"

const PickerRoutes& TFyg2::callerRoutes() {
    static const PickerRoutes routes = {
        {"tjdui", "TFtjdui1", {{"xm", "Edit3"}}},   {"tjcg", "TFtjcg1", {{"xm", "Edit2"}}},
        {"tjxs", "TFtjxsd1", {{"xm", "jsr"}}},      {"tjrk", "TFtjrk1", {{"xm", "Edit2"}}},
        {"tjck", "TFtjck1", {{"xm", "Edit2"}}},     {"tjyffx", "TFtjyffx1", {{"xm", "Edit3"}}},
        {"tjysfx", "TFtjysfx1", {{"xm", "Edit3"}}}, {"tjfkfx", "TFtjfkfx1", {{"xm", "Edit5"}}},
        {"tjskfx", "TFtjskfx1", {{"xm", "Edit5"}}}, {"tjszfx", "TFtjszfx1", {{"xm", "Edit1"}}},
    };
    return routes;
}

EmployeeChoice EmployeeChoice::from(const Dataset& row, const PickerRoute&) {
    return {row.text(QStringLiteral("xm"))};
}

TFyg2::TFyg2(TDM1& dm, const QString& xzbj, QWidget* caller, Deliver deliver)
    : ChoicePicker(dm,
                   {.objectName = QStringLiteral("TFyg2"),
                    .title = QStringLiteral("选择员工资料"),
                    .table = QStringLiteral("yg"),
                    .emptyMessage = QStringLiteral("没有员工可选择！"),
                    .routes = callerRoutes()},
                   new PickerPanel(dm.AQyg1, {.selectLine = QStringLiteral("SELECT * FROM yg"),
                                              .line1 = QStringLiteral("where xm like?"),
                                              .line2 = QStringLiteral("and bm like ?"),
                                              .label1 = QStringLiteral("按姓名查询"),
                                              .label2 = QStringLiteral("按部门查询")}),
                   xzbj, caller, std::move(deliver)) {}
