/*
 * Configures the member level list as a ValueListDialog over AQdj1 showing dj and zk, with no
 * modify and no popup, and with the choose and delete checks taken from Levels. The constructor
 * builds this setup once and hands it to the base.
 */
#include "members/ui/TFdj1.h"

#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "members/Levels.h"
#include "members/ui/TFtjdj1.h"

namespace {
ValueListDialog::Setup setup(TDM1& dm, TFdj1::Chosen chosen) {
    ValueListDialog::Setup s;
    s.objectName = QStringLiteral("TFdj1");
    s.title = QStringLiteral("会员等级设置");
    s.dataset = dm.AQdj1;
    s.selectLine = QStringLiteral("SELECT * FROM dj");
    s.columns = {{QStringLiteral("dj")}, {QStringLiteral("zk")}};
    s.deleteQuestion = QStringLiteral("确定要删除此等级么？");
    s.offersModify = false;
    s.offersPopup = false;
    s.checkChoose = &Levels::checkChoose;
    s.checkDelete = &Levels::checkDelete;
    // Without a callback s.chosen stays empty; with one, choosing passes the current row's dj text
    // and zk money to it.
    if (chosen) {
        s.chosen = [chosen = std::move(chosen)](const Dataset& dj) {
            chosen(dj.text(QStringLiteral("dj")), dj.money(QStringLiteral("zk")));
        };
    }
    s.entry = [&dm](ValueListDialog& owner, const QString&) {
        TFtjdj1 dialog(dm, &owner);
        DialogRunner::exec(dialog);
    };
    s.size = {320, 380};
    return s;
}
} // namespace

TFdj1::TFdj1(TDM1& dm, QWidget* parent, Chosen chosen)
    : ValueListDialog(setup(dm, std::move(chosen)), QString(), parent) {}
