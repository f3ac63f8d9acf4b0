/*
 * Describes the supplier list window as a ListDefinition, which RecordListWindow turns into the
 * grid, toolbar, popup, query dialog, import and print. The constructor only passes on the
 * definition built from the data module. The entry callback opens the supplier entry dialog in
 * whatever mode the window asks for.
 */
#include "masterdata/ui/TFghs1.h"

#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "masterdata/ui/TFtjghs1.h"

TFghs1::TFghs1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {}

ListDefinition TFghs1::listDefinition(TDM1& dm) {
    using ListQuery::Field;
    ListDefinition d;
    d.objectName = QStringLiteral("TFghs1");
    d.title = QStringLiteral("厂商资料");
    d.dataset = dm.AQghs1;
    d.selectLine = QStringLiteral("SELECT * FROM ghs");
    d.columns = {{QStringLiteral("mc")},   {QStringLiteral("lxr")},  {QStringLiteral("lxdh")},
                 {QStringLiteral("lxcz")}, {QStringLiteral("lxdz")}, {QStringLiteral("yb")},
                 {QStringLiteral("yhmc")}, {QStringLiteral("yhzh")}, {QStringLiteral("bz")}};
    d.gridEnter = DatasetView::EnterKey::MovesOn;
    d.toolBar = ListDefinition::recordBar(ListAction::Import);
    d.popup = {{ListAction::Delete, QStringLiteral("删除")}};
    d.addNeedsOpenDataset = true;
    d.deleteQuestion = QStringLiteral("确定要删除此厂商么？");
    // The callback keeps a pointer to the data module, so the TDM1 must outlive every window built
    // from this definition.
    TDM1* data = &dm;
    d.entry = [data](RecordListWindow& w, const QString& mode) {
        TFtjghs1 dialog(*data, &w);
        dialog.setMode(mode);
        DialogRunner::exec(dialog);
    };
    d.query.objectName = QStringLiteral("TFcxghs1");
    // Each field adds its line after the select line with the typed text bound to its ?. The first
    // line starts with where and the rest with and, so the first field must stay the where line.
    d.query.fields = {
        Field::text(QStringLiteral("Edit1"), QStringLiteral("名称"),
                    QStringLiteral("where mc like?")),
        Field::text(QStringLiteral("Edit2"), QStringLiteral("联系人"),
                    QStringLiteral("and lxr like ?")),
        Field::text(QStringLiteral("Edit3"), QStringLiteral("联系方式"),
                    QStringLiteral("and lxdh  like ?")),
        Field::text(QStringLiteral("Edit4"), QStringLiteral("联系地址"),
                    QStringLiteral("and lxdz  like ?")),
    };
    d.import = {QStringLiteral("导入厂商资料"), QStringLiteral("ghs"),
                QStringLiteral("数据导入模版/厂商资料.xls")};
    d.print = {QStringLiteral("TFdyghs1"), QStringLiteral("厂商信息表")};
    return d;
}
