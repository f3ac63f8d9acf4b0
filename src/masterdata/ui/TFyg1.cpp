/*
 * Builds the employee list window by handing the RecordListWindow base one ListDefinition: dataset
 * AQyg1, its select line, nine grid columns, the toolbar and popup commands, the delete question
 * and an entry callback that runs TFtjyg1 modally in the mode it receives.
 */
#include "masterdata/ui/TFyg1.h"

#include "data/DM1.h"
#include "data/ui/DialogRunner.h"
#include "masterdata/ui/TFtjyg1.h"

TFyg1::TFyg1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {}

ListDefinition TFyg1::listDefinition(TDM1& dm) {
    ListDefinition d;
    d.objectName = QStringLiteral("TFyg1");
    d.title = QStringLiteral("员工资料");
    d.dataset = dm.AQyg1;
    d.selectLine = QStringLiteral("SELECT * FROM yg");
    for (const char* f : {"xm", "xb", "zw", "bm", "dh", "dz", "jbgz", "sfz", "bz"})
        d.columns << GridColumn{QString::fromLatin1(f)};
    d.gridEnter = DatasetView::EnterKey::MovesOn;
    d.toolBar = ListDefinition::commands({ListAction::Add, ListAction::Modify, ListAction::Delete,
                                          ListAction::Export, ListAction::Close});
    d.popup = {{ListAction::Delete, QStringLiteral("删除")}};
    d.deleteQuestion = QStringLiteral("确定要删除此员工么？");
    // The callback copies this pointer, so the data module must outlive the definition and every
    // window built from it.
    TDM1* data = &dm;
    d.entry = [data](RecordListWindow& w, const QString& mode) {
        // The dialog lives on the stack for one run only; setMode picks adding or writing the
        // current row.
        TFtjyg1 dialog(*data, &w);
        dialog.setMode(mode);
        DialogRunner::exec(dialog);
    };
    return d;
}
