/*
 * Supplies the gift picker's shared definition and turns a picked zp row into a GiftChoice. The
 * definition is a function-local static, built on the first call and returned by reference
 * afterwards. Its one route, for caller code tjdui, sends txm, ppgg, dw and jfjs to Edit4 to Edit7
 * of TFtjdui1.
 */
#include "members/ui/TFzp2.h"

#include "data/DM1.h"

const PickerDefinition& GiftChoice::definition() {
    static const PickerDefinition d = {
        .dialog =
            {.objectName = QStringLiteral("TFzp2"),
             .title = QStringLiteral("选择赠品资料"),
             .table = QStringLiteral("zp"),
             .emptyMessage = QStringLiteral("没有增品可选择！"),
             .routes = {{"tjdui",
                         "TFtjdui1",
                         {{"txm", "Edit4"}, {"ppgg", "Edit5"}, {"dw", "Edit6"}, {"jfjs", "Edit7"}},
                         "SAO"}},
             .size = {640, 440}},
        .dataset = &TDM1::AQzp1,
        .search = {.selectLine = QStringLiteral("SELECT * FROM zp"),
                   .line1 = QStringLiteral("where txm like ?"),
                   .line2 = QStringLiteral("and ppgg like ?"),
                   .label1 = QStringLiteral("按增品编码查询"),
                   .label2 = QStringLiteral("按商品名称查询")},
        .columns = {{QStringLiteral("txm")},
                    {QStringLiteral("ppgg")},
                    {QStringLiteral("dw")},
                    {QStringLiteral("sl")},
                    {QStringLiteral("jfjs")}},
    };
    return d;
}

// The route is ignored, so every caller receives the same four values taken from the current row.
GiftChoice GiftChoice::from(const Dataset& row, const PickerRoute&) {
    return {row.text(QStringLiteral("txm")), row.text(QStringLiteral("ppgg")),
            row.text(QStringLiteral("dw")), row.money(QStringLiteral("jfjs"))};
}
