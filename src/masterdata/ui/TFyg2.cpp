/*
 * Describes the employee picker as one PickerDefinition, built on the first call and returned by
 * reference ever after, and turns the chosen row into an EmployeeChoice. Each route pairs a caller
 * key with its dialog and the box that receives the name xm; the search offers two like lines, one
 * on the name and one on the department.
 */
#include "masterdata/ui/TFyg2.h"

#include "data/DM1.h"

const PickerDefinition& EmployeeChoice::definition() {
    // A function-local static is initialised once, even with concurrent first calls, and lives to
    // program end, so the returned reference never dangles.
    static const PickerDefinition d = {
        .dialog = {.objectName = QStringLiteral("TFyg2"),
                   .title = QStringLiteral("选择员工资料"),
                   .table = QStringLiteral("yg"),
                   .emptyMessage = QStringLiteral("没有员工可选择！"),
                   .routes = {{"tjdui", "TFtjdui1", {{"xm", "Edit3"}}},
                              {"tjcg", "TFtjcg1", {{"xm", "Edit2"}}},
                              {"tjxs", "TFtjxsd1", {{"xm", "jsr"}}},
                              {"tjrk", "TFtjrk1", {{"xm", "Edit2"}}},
                              {"tjck", "TFtjck1", {{"xm", "Edit2"}}},
                              {"tjyffx", "TFtjyffx1", {{"xm", "Edit3"}}},
                              {"tjysfx", "TFtjysfx1", {{"xm", "Edit3"}}},
                              {"tjfkfx", "TFtjfkfx1", {{"xm", "Edit5"}}},
                              {"tjskfx", "TFtjskfx1", {{"xm", "Edit5"}}},
                              {"tjszfx", "TFtjszfx1", {{"xm", "Edit1"}}}}},
        .dataset = &TDM1::AQyg1,
        .search = {.selectLine = QStringLiteral("SELECT * FROM yg"),
                   .line1 = QStringLiteral("where xm like?"),
                   .line2 = QStringLiteral("and bm like ?"),
                   .label1 = QStringLiteral("按姓名查询"),
                   .label2 = QStringLiteral("按部门查询")},
    };
    return d;
}

// The route is ignored: every caller gets the same xm, and the routes alone decide which box it
// goes into.
EmployeeChoice EmployeeChoice::from(const Dataset& row, const PickerRoute&) {
    return {row.text(QStringLiteral("xm"))};
}
