/*
 * Builds the sales-document list window from a ListDefinition and carries out the window's three
 * own commands. listDefinition sets the dataset, the filter to today's date, the columns, the
 * totals, the tool bar, the pop-up menu, the query dialog's fields and the print form. The
 * commands in the definition reach back into the window through a cast. Each command first uses
 * checkList to confirm that the list is open and has rows, then works on the current row's dh.
 * Viewing reuses a single viewer window. Deleting and unauditing go through Checkout and then
 * reopen AQxsfx1 and AQysfx1.
 */
#include "sales/ui/TFxsgl1.h"

#include "core/Clock.h"
#include "data/DM1.h"
#include "data/ui/Messages.h"
#include "lists/RowStyles.h"
#include "sales/Checkout.h"
#include "sales/ui/TFllxsd1.h"

#include <QMdiArea>
#include <QMdiSubWindow>

// The definition is built before the base class exists, so listDefinition may read only dm, never
// the window.
TFxsgl1::TFxsgl1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm), parent) {}

ListDefinition TFxsgl1::listDefinition(TDM1& dm) {
    using ListQuery::Field;
    ListDefinition d;
    d.objectName = QStringLiteral("TFxsgl1");
    d.title = QStringLiteral("销售出库单");
    d.dataset = dm.AQxsz1;
    d.selectLine = QStringLiteral("SELECT * FROM xsglz");
    // Used while no query has been run: only rows whose rq equals today's date text.
    d.defaultCondition = [](SqlText& q) {
        q.add(QStringLiteral("where rq=?"), Clock::todayText());
    };
    d.orderLine = QStringLiteral("order by dh");
    // col gives each column only a field and a width; the other GridColumn members take the same
    // values for all twelve columns.
    auto col = [](const char* f, int w) {
        return GridColumn{QString::fromLatin1(f), QString(), true, std::nullopt, w};
    };
    d.columns = {col("shbj", 60),  col("dh", GridColumn::DocumentNumber),
                 col("rq", 80),    col("hybm", 110),
                 col("hymc", 100), col("hjsl", 80),
                 col("hjje", 80),  col("bcjf", 80),
                 col("jsr", 80),   col("zhidan", 80),
                 col("kdrq", 80),  col("bz", 200)};
    d.rowStyle = RowStyles::greenWhenUnaudited();
    d.legend = {{QColor(225, 255, 225), QStringLiteral("未审核单据")}};
    d.totals = {{QStringLiteral("hjsl")}, {QStringLiteral("hjje")}};
    d.note = QStringLiteral("默认显示当天数据");
    // The commands receive the base class. The static_cast is sound only while the definition
    // serves a TFxsgl1, as it does for the constructor's.
    auto self = [](RecordListWindow& w) -> TFxsgl1& { return static_cast<TFxsgl1&>(w); };
    const auto unaudit = [self](RecordListWindow& w) { self(w).unauditDocument(); };
    const auto remove = [self](RecordListWindow& w) { self(w).deleteDocument(); };
    // 查单 is shared by the tool bar and the double click, so both open the viewer the same way.
    const ListCommand view{ListAction::Own,
                           QStringLiteral("查单"),
                           QStringLiteral("SB55"),
                           {},
                           [self](RecordListWindow& w) { self(w).viewDocument(); }};
    d.toolBar = {
        {ListAction::ReverseAudit, QStringLiteral("反审"), QStringLiteral("SB44"), {}, unaudit},
        view,
        {ListAction::Delete, QStringLiteral("删除"), QStringLiteral("SB66"), {}, remove},
        {ListAction::Query, QStringLiteral("查询"), QStringLiteral("SB77")},
        {ListAction::Print, QStringLiteral("打印"), QStringLiteral("SB88")},
        {ListAction::Export, QStringLiteral("导出"), QStringLiteral("SB99")},
        {ListAction::Close, QStringLiteral("关闭"), QStringLiteral("SB100")},
    };
    d.popup = {{ListAction::Delete, QStringLiteral("删除"), {}, {}, remove},
               {ListAction::ReverseAudit, QStringLiteral("反审核"), {}, {}, unaudit}};
    d.doubleClick = view;
    d.audited = true;
    d.query.objectName = QStringLiteral("TFcxxsd1");
    // The first field opens the where clause and the rest add and conditions, so the text fields
    // build one clause in their listed order.
    d.query.fields = {
        Field::text(QStringLiteral("Edit1"), QStringLiteral("单　号"),
                    QStringLiteral("where dh like ?")),
        Field::text(QStringLiteral("Edit2"), QStringLiteral("会员卡号"),
                    QStringLiteral("and hybm like ?")),
        Field::text(QStringLiteral("Edit3"), QStringLiteral("会员姓名"),
                    QStringLiteral("and hymc like ?")),
        Field::text(QStringLiteral("Edit4"), QStringLiteral("员　　工"),
                    QStringLiteral("and jsr like ?")),
        Field::choice(QStringLiteral("ComboBox1"), QStringLiteral("审　核"),
                      ListQuery::auditChoices()),
    };
    d.query.dateRange = ListQuery::DateRange{};
    d.query.focus = QStringLiteral("Edit1");
    // The audit choice leads on to the number; 员工 is the last box and runs the query.
    d.query.enterOrder = {QStringLiteral("ComboBox1"), QStringLiteral("Edit1"),
                          QStringLiteral("Edit2"), QStringLiteral("Edit3"),
                          QStringLiteral("Edit4")};
    d.print = {QStringLiteral("TFdyxsgl1"), QStringLiteral("销售单据明细表")};
    return d;
}

// Null until the first 查单, and null again once the viewer is destroyed, because m_viewer is a
// QPointer.
TFllxsd1* TFxsgl1::viewer() const { return m_viewer.data(); }

// Guard shared by the three commands. A closed dataset gets one fixed warning and an empty one
// gets the caller's text. Returns true only when there is a row to act on.
bool TFxsgl1::checkList(const QString& noRowsText) {
    if (!dataset().isOpen()) {
        Messages::warning(this, QStringLiteral("数据表未打开，请先查询！"));
        return false;
    }
    if (dataset().isEmpty()) {
        Messages::warning(this, noRowsText);
        return false;
    }
    return true;
}

void TFxsgl1::viewDocument() {
    if (!checkList(QStringLiteral("没有单据可查单，请先查询！")))
        return;
    // A viewer is made only when none exists; later calls reuse it.
    if (!m_viewer) {
        m_viewer = new TFllxsd1(dm(), session().name);
        QMdiArea* area = nullptr;
        // Walks up the parents to the nearest QMdiArea. The viewer becomes an MDI child there, or
        // a top-level window when no area is found.
        for (QWidget* w = parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QMdiArea*>(w);
        if (area) {
            QMdiSubWindow* sub = area->addSubWindow(m_viewer);
            // Closing the sub-window deletes it together with the viewer, which nulls m_viewer, so
            // the next 查单 builds a new one.
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->show();
        } else {
            m_viewer->show();
        }
    }
    // Runs on every call, so a viewer that is already open moves to the row now selected in the
    // list.
    m_viewer->showCurrent();
    m_viewer->raise();
}

void TFxsgl1::deleteDocument() {
    if (!checkList(QStringLiteral("没有单据可删除，请先查询！")))
        return;
    if (!Messages::okCancel(
            this, QStringLiteral("确定要删除此单据么？\n提醒：同时删除与本单对应的明细和欠款！")))
        return;
    // Read before the transaction because dataset().remove() moves the current row.
    const QString dh = dataset().text(QStringLiteral("dh"));
    const bool done = runCommand(this, [&] {
        // commit is the last step. An exception from Checkout::remove or from the row removal
        // leaves the transaction uncommitted, and runCommand then returns false.
        Transaction tx(dm().db());
        Checkout::remove(dm().db(), dh);
        dataset().remove(); // the row leaves the list (already gone from the file)
        tx.commit();
    });
    if (!done)
        return;
    // Reached only after the removal committed.
    refreshStatus();
    // Reopens the xsfx and ysfx datasets with a fixed dh text in place of a document number, so
    // they read afresh instead of keeping rows read before the deletion.
    runCommand(this, [&] {
        dm().AQxsfx1->open(SqlText(
            {QStringLiteral("SELECT * FROM xsfx"), QStringLiteral("where dh='刷新数据'")}, {}));
        dm().AQysfx1->open(SqlText(
            {QStringLiteral("SELECT * FROM ysfx"), QStringLiteral("where dh='刷新数据'")}, {}));
    });
}

void TFxsgl1::unauditDocument() {
    if (!checkList(QStringLiteral("没有单据可反审，请先查询！")))
        return;
    // A document already marked 未审核 cannot be reversed again. The check comes before the
    // confirmation so the question is never asked for nothing.
    if (dataset().text(QStringLiteral("shbj")) == QStringLiteral("未审核")) {
        Messages::warning(this, QStringLiteral("本单据已经反审！"));
        return;
    }
    if (!Messages::okCancel(this, QStringLiteral("确定要反审此单据么？")))
        return;
    const QString dh = dataset().text(QStringLiteral("dh"));
    // Set by Checkout::unaudit when it refuses, with the reason in text.
    Outcome refusal;
    // A thrown error ends the command here through runCommand; a refusal is an ordinary result and
    // is shown as a warning below.
    if (!runCommand(this, [&] { refusal = Checkout::unaudit(dm().db(), dh); }))
        return;
    if (refusal) {
        Messages::warning(this, refusal->text);
        return;
    }
    runCommand(this, [&] {
        // Requeried so the list shows the document's new shbj.
        dataset().requery();
        dm().AQxsfx1->open(SqlText(
            {QStringLiteral("SELECT * FROM xsfx"), QStringLiteral("where dh='刷新数据'")}, {}));
        dm().AQysfx1->open(SqlText(
            {QStringLiteral("SELECT * FROM ysfx"), QStringLiteral("where dh='刷新数据'")}, {}));
    });
}
