/*
 * Describes the redemption list for RecordListWindow: AQduihuan1 holding today's duihuan rows,
 * twelve grid columns, light green unaudited rows, sl and bcjf totals, and a record toolbar that
 * adds 反审. 新增 and 修改 run TFtjdui1 modally in the mode passed in. 反审 asks first, then calls
 * Redemptions::reverseAudit inside runCommand and shows any refusal it returns.
 */
#include "members/ui/TFduihuan1.h"

#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Messages.h"
#include "lists/RowStyles.h"
#include "members/Redemptions.h"
#include "members/ui/TFtjdui1.h"

TFduihuan1::TFduihuan1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {}

ListDefinition TFduihuan1::listDefinition(TDM1& dm) {
    ListDefinition d;
    d.objectName = QStringLiteral("TFduihuan1");
    d.title = QStringLiteral("积分兑换赠品");
    d.dataset = dm.AQduihuan1;
    d.showTodayOf(QStringLiteral("duihuan"));
    for (const char* f :
         {"shbj", "rq", "txm", "ppgg", "dw", "sl", "jfjs", "bcjf", "hybm", "hymc", "jsr", "bz"})
        d.columns << GridColumn{QString::fromLatin1(f)};
    d.rowStyle = RowStyles::greenWhenUnaudited();
    d.legend = {{RowStyles::lightGreen(), QStringLiteral("未审核数据")}};
    d.totals = {{QStringLiteral("sl"), QStringLiteral("数量")},
                {QStringLiteral("bcjf"), QStringLiteral("扣分")}};
    d.note = QStringLiteral("默认显示当天兑换");
    d.statusFollowsWrites = true;
    d.toolBar = ListDefinition::recordBar(ListAction::ReverseAudit);
    d.popup = {{ListAction::Delete, QStringLiteral("删除"), QStringLiteral("N1")},
               {ListAction::ReverseAudit, QStringLiteral("反审核"), QStringLiteral("N2")}};
    d.audited = true;
    TDM1* data = &dm;
    // The lambda keeps a pointer to the data module, so dm has to outlive every window built from
    // this definition.
    d.entry = [data](RecordListWindow& w, const QString& mode) {
        TFtjdui1 dialog(*data, &w);
        dialog.setMode(mode);
        DialogRunner::exec(dialog);
    };
    d.reverseAudit = [](RecordListWindow& w) {
        if (!Messages::okCancel(&w, QStringLiteral("确定要反审么？")))
            return;
        Outcome outcome;
        // The refusal is shown only when runCommand reports that the command ran and reverseAudit
        // returned one; when runCommand returns false, nothing more is shown here.
        if (w.runCommand(&w, [&] { outcome = Redemptions::reverseAudit(w.dataset()); }) && outcome)
            showRefusal(&w, *outcome);
    };
    d.query = Redemptions::queryDefinition();
    d.print = {QStringLiteral("TFdydui1"), QStringLiteral("兑换赠品明细表")};
    return d;
}
