/*
 * Defines the supplier picker once, as a function-local static PickerDefinition, and turns a
 * chosen row into a SupplierChoice holding only its mc. Each route names a caller code, the
 * caller's form and the field-to-box copy; for both callers here that copy is mc into Edit1.
 */
#include "masterdata/ui/TFghs2.h"

#include "data/DM1.h"

const PickerDefinition& SupplierChoice::definition() {
    static const PickerDefinition d = {
        .dialog = {.objectName = QStringLiteral("TFghs2"),
                   .title = QStringLiteral("选择厂商资料"),
                   .table = QStringLiteral("ghs"),
                   .emptyMessage = QStringLiteral("没有厂商可选择！"),
                   .routes = {{"tjcg", "TFtjcg1", {{"mc", "Edit1"}}},
                              {"tjyffx", "TFtjyffx1", {{"mc", "Edit1"}}}}},
        .dataset = &TDM1::AQghs1,
        .search = {.selectLine = QStringLiteral("SELECT * FROM ghs"),
                   .line1 = QStringLiteral("where mc like?"),
                   .line2 = QStringLiteral("and lxdz  like ?"),
                   .label1 = QStringLiteral("按厂商名称名称"),
                   .label2 = QStringLiteral("按联系地址查询")},
    };
    return d;
}

// The route is ignored: every caller gets the same single field.
SupplierChoice SupplierChoice::from(const Dataset& row, const PickerRoute&) {
    return {row.text(QStringLiteral("mc"))};
}
