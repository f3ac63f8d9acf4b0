#include "members/ui/TFkh2.h"

#include "data/DM1.h"
#include "lists/RowStyles.h"

// Gives the member picker a single static definition, built on first use: the kh table on AQkh1, a
// search by card and by name, the red style for 不可用 rows, and caller routes that decide which box
// of TFtjdui1, TFtjxsd1 or TFtjysfx1 receives bm. from reads only bm from the chosen row and
// ignores the route.
const PickerDefinition& MemberChoice::definition() {
    static const PickerDefinition d = {
        .dialog = {.objectName = QStringLiteral("TFkh2"),
                   .title = QStringLiteral("选择会员资料"),
                   .table = QStringLiteral("kh"),
                   .emptyMessage = QStringLiteral("没有会员可选择！"),
                   .routes = {{"tjdui", "TFtjdui1", {{"bm", "Edit1"}}},
                              {"tjxs", "TFtjxsd1", {{"bm", "hybm"}}},
                              {"tjysfx", "TFtjysfx1", {{"bm", "Edit1"}}}},
                   .size = {860, 460}},
        .dataset = &TDM1::AQkh1,
        .search = {.selectLine = QStringLiteral("SELECT * FROM kh"),
                   .line1 = QStringLiteral("where bm like?"),
                   .line2 = QStringLiteral("and mc  like ?"),
                   .label1 = QStringLiteral("按会员卡号查询"),
                   .label2 = QStringLiteral("按会员姓名查询")},
        // The member list colours the same rows the same way.
        .rowStyle = RowStyles::redWhenText(QStringLiteral("ztbj"), QStringLiteral("不可用")),
    };
    return d;
}

MemberChoice MemberChoice::from(const Dataset& row, const PickerRoute&) {
    return {row.text(QStringLiteral("bm"))};
}
