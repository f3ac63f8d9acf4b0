#include "members/ui/TFkh2.h"

#include "data/DM1.h"
#include "data/ui/DatasetView.h"
#include "data/ui/PickerPanel.h"
#include "lists/RowStyles.h"

const PickerRoutes& TFkh2::callerRoutes() {
    static const PickerRoutes routes = {
        {"tjdui", "TFtjdui1", {{"bm", "Edit1"}}},
        {"tjxs", "TFtjxsd1", {{"bm", "hybm"}}},
        {"tjysfx", "TFtjysfx1", {{"bm", "Edit1"}}},
    };
    return routes;
}

MemberChoice MemberChoice::from(const Dataset& row, const PickerRoute&) {
    return {row.text(QStringLiteral("bm"))};
}

TFkh2::TFkh2(TDM1& dm, const QString& xzbj, QWidget* caller, Deliver deliver)
    : ChoicePicker(dm,
                   {.objectName = QStringLiteral("TFkh2"),
                    .title = QStringLiteral("选择会员资料"),
                    .table = QStringLiteral("kh"),
                    .emptyMessage = QStringLiteral("没有会员可选择！"),
                    .routes = callerRoutes(),
                    .size = {860, 460}},
                   new PickerPanel(dm.AQkh1, {.selectLine = QStringLiteral("SELECT * FROM kh"),
                                              .line1 = QStringLiteral("where bm like?"),
                                              .line2 = QStringLiteral("and mc  like ?"),
                                              .label1 = QStringLiteral("按会员卡号查询"),
                                              .label2 = QStringLiteral("按会员姓名查询")}),
                   xzbj, caller, std::move(deliver)) {
    // The member list colours the same rows the same way; the rule is the picker's own grid's,
    // so it leaves the shared dataset (and the next window on it) as it found it.
    panel()->grid()->setRowStyle(
        RowStyles::redWhenText(QStringLiteral("ztbj"), QStringLiteral("不可用")));
}
