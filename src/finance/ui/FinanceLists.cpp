/*
 * Builds the ListDefinition values that drive a RecordListWindow for three kinds of list: the
 * payables and receivables ledgers, the payments and receipts, and the other income and expense.
 * Each builder fills in the dataset, title, grid columns, row colours with their legend, totals,
 * tool bar and popup menu. It then installs lambdas that the window calls back to add or change a
 * row and, for settlements, to delete a row or reverse its audit. The side chooses between the
 * supplier and the member tables, datasets, columns and captions. The lambdas keep a pointer to
 * the TDM1, so it has to outlive every window built from these definitions.
 */
#include "finance/ui/FinanceLists.h"

#include "core/DocumentNumber.h"
#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/Messages.h"
#include "finance/OtherIncome.h"
#include "finance/Settlements.h"
#include "finance/ui/FinanceUi.h"
#include "finance/ui/LedgerEntryDialog.h"
#include "finance/ui/SettlementDialog.h"
#include "finance/ui/TFtjszfx1.h"
#include "lists/RowStyles.h"
#include "lists/ui/RecordListWindow.h"

using Finance::Side;

namespace FinanceLists {

namespace {

// The mode text the window passes for a new row; only this text takes the add paths in the entry
// lambdas below.
const QString AddMode = QStringLiteral("新增");

// Only the settlements list passes true, so only it gets the reverse audit button; every bar uses
// numbered button names.
QList<ListCommand> toolBar(bool withReverseAudit) {
    return ListDefinition::recordBar(withReverseAudit ? std::optional(ListAction::ReverseAudit)
                                                      : std::nullopt,
                                     ButtonNames::Numbered);
}

// The bill number, shown whole.
GridColumn numberColumn(const QString& caption) {
    return {QStringLiteral("dh"), caption, true, std::nullopt, GridColumn::DocumentNumber};
}

} // namespace

// Unlike the two lists below, this list is not limited to today's rows. Member bills carry the
// card and the name where supplier bills carry the supplier.
ListDefinition ledger(TDM1& dm, Side side) {
    const bool suppliers = side == Side::Suppliers;
    ListDefinition d;
    d.objectName = suppliers ? QStringLiteral("TFyffx1") : QStringLiteral("TFysfx1");
    d.title =
        suppliers ? QStringLiteral("本店欠款（采购应付）") : QStringLiteral("顾客欠款（销售应收）");
    d.dataset = suppliers ? dm.AQyffx1 : dm.AQysfx1;
    d.selectLine = QStringLiteral("SELECT * FROM %1").arg(Finance::info(side).ledger);
    // Every open bill of every year, shown whole on opening.
    d.readOnDemand = true;
    if (suppliers)
        d.columns = {{QStringLiteral("rq"), QStringLiteral("日期")},
                     numberColumn(QStringLiteral("单号")),
                     {QStringLiteral("ghs"), QStringLiteral("厂商")},
                     {QStringLiteral("qk"), QStringLiteral("应付金额")},
                     {QStringLiteral("jsr"), QStringLiteral("经办人")},
                     {QStringLiteral("bz"), QStringLiteral("备注")}};
    else
        d.columns = {{QStringLiteral("rq"), QStringLiteral("日期")},
                     numberColumn(QStringLiteral("单号")),
                     {QStringLiteral("hybm"), QStringLiteral("会员卡号")},
                     {QStringLiteral("hymc"), QStringLiteral("会员姓名")},
                     {QStringLiteral("qk"), QStringLiteral("应收金额")},
                     {QStringLiteral("jsr"), QStringLiteral("经办人")},
                     {QStringLiteral("bz"), QStringLiteral("备注")}};
    // A negative qk turns the row red; per the legend, a negative payable means the supplier owes
    // the shop and a negative receivable means the shop owes the customer.
    d.rowStyle = RowStyles::redWhenNegative(QStringLiteral("qk"));
    d.legend = {{RowStyles::red(), suppliers
                                       ? QStringLiteral("应付＜0：采购应退（厂商欠本店的款）")
                                       : QStringLiteral("应收＜0：销售应退（本店欠顾客的款）")}};
    d.totals = {{QStringLiteral("qk")}};
    d.note = QStringLiteral("默认显示全部数据");
    d.toolBar = toolBar(false);
    d.popup = {{ListAction::Delete, QStringLiteral("删除")}};
    TDM1* data = &dm;
    // Adding runs one command that opens the dataset if needed, reopens it on today's rows and
    // takes the next bill number, so a failed read stops before any dialog appears. The status
    // line is refreshed either way, because the dataset was reopened. No number means the day's
    // numbers are used up, and only a warning is shown. Every mode other than add opens the dialog
    // in modify mode.
    d.entry = [data, side](RecordListWindow& w, const QString& mode) {
        Dataset& rows = w.dataset();
        if (mode == AddMode) {
            std::optional<QString> number;
            const bool ok = w.runCommand(&w, [&] {
                if (!rows.isOpen())
                    rows.open();
                // The day's rows in number order: what the new entries join.
                rows.open(Finance::todaysRows(side));
                number = Finance::nextNumber(data->db(), side);
            });
            w.refreshStatus();
            if (!ok)
                return;
            if (!number) {
                Messages::warning(&w, DocumentNumber::tooManyText());
                return;
            }
            LedgerEntryDialog dialog(*data, side, &w);
            dialog.setAddMode(*number);
            w.runEntryDialog(dialog);
        } else {
            LedgerEntryDialog dialog(*data, side, &w);
            dialog.setMode(EntryDialog::modifyMode());
            w.runEntryDialog(dialog);
        }
    };
    d.query = Finance::ledgerQuery(side);
    d.print = {QStringLiteral("TFdyyffx1"),
               suppliers ? QStringLiteral("采购应付明细表") : QStringLiteral("销售应收明细表")};
    return d;
}

// The payments or receipts of one side, opening on today's rows of that side's settlement table;
// rows carry an audit mark in shbj, so the list is audited and offers reverse audit.
ListDefinition settlements(TDM1& dm, Side side) {
    const bool suppliers = side == Side::Suppliers;
    ListDefinition d;
    d.objectName = suppliers ? QStringLiteral("TFfkfx1") : QStringLiteral("TFskfx1");
    d.title =
        suppliers ? QStringLiteral("本店还款（采购付款）") : QStringLiteral("顾客还款（销售收款）");
    d.dataset = suppliers ? dm.AQfkfx1 : dm.AQskfx1;
    d.showTodayOf(Finance::info(side).settlements);
    d.columns = {{QStringLiteral("shbj"), QStringLiteral("审核")},
                 {QStringLiteral("rq"), QStringLiteral("日期")},
                 numberColumn(QStringLiteral("欠款单号"))};
    if (suppliers)
        d.columns << GridColumn{QStringLiteral("ghs"), QStringLiteral("厂商")}
                  << GridColumn{QStringLiteral("je"), QStringLiteral("付款金额")};
    else
        d.columns << GridColumn{QStringLiteral("hybm"), QStringLiteral("会员卡号")}
                  << GridColumn{QStringLiteral("hymc"), QStringLiteral("会员姓名")}
                  << GridColumn{QStringLiteral("je"), QStringLiteral("收款金额")};
    d.columns << GridColumn{QStringLiteral("jsr"), QStringLiteral("经办人")}
              << GridColumn{QStringLiteral("bz"), QStringLiteral("备注")};
    // Red for a negative je (a refund, per the legend), combined with green for rows not yet
    // audited.
    d.rowStyle = RowStyles::combine(RowStyles::redWhenNegative(QStringLiteral("je")),
                                    RowStyles::greenWhenUnaudited());
    d.legend = {{RowStyles::red(), suppliers ? QStringLiteral("付款＜0：采购退款（厂商退款）")
                                             : QStringLiteral("收款＜0：销售退款（本店退款）")}};
    d.totals = {{QStringLiteral("je")}};
    d.note = QStringLiteral("默认显示当天数据");
    d.toolBar = toolBar(true);
    d.popup = {{ListAction::Delete, QStringLiteral("删除")},
               {ListAction::ReverseAudit, QStringLiteral("反审核")}};
    d.audited = true;
    TDM1* data = &dm;
    // Adding only needs the dataset open, and no dialog opens if that command fails. The mode text
    // reaches the settlement dialog unchanged, so the dialog itself decides between add and
    // modify.
    d.entry = [data, side](RecordListWindow& w, const QString& mode) {
        if (mode == AddMode && !w.runCommand(&w, [&] {
                if (!w.dataset().isOpen())
                    w.dataset().open();
            }))
            return;
        SettlementDialog dialog(*data, side, &w);
        dialog.setMode(mode);
        w.runEntryDialog(dialog);
    };
    d.deleteRow = [](RecordListWindow& w) { Finance::removeSettlement(w.dataset()); };
    // A row whose shbj already holds the unaudited mark is refused with a warning, and the user
    // must confirm. Finance::reverseSettlement then works on the settlement rows together with the
    // same side's ledger dataset. A returned Outcome is a refusal and is shown; an empty one means
    // it went through. The status is refreshed in both cases.
    d.reverseAudit = [data, side](RecordListWindow& w) {
        Dataset& rows = w.dataset();
        if (rows.text(QStringLiteral("shbj")) == Finance::unaudited()) {
            Messages::warning(&w, QStringLiteral("数据已经反审！"));
            return;
        }
        if (!Messages::okCancel(&w, QStringLiteral("确定要反审么？")))
            return;
        Dataset& ledger = side == Side::Suppliers ? *data->AQyffx1 : *data->AQysfx1;
        Outcome refusal;
        // The command's own result is not checked; only the Outcome decides whether a refusal is
        // shown.
        w.runCommand(&w, [&] { refusal = Finance::reverseSettlement(rows, ledger, side); });
        if (refusal)
            showRefusal(&w, *refusal);
        w.refreshStatus();
    };
    d.query = Finance::settlementQuery(side);
    d.print = {QStringLiteral("TFdyfkfx1"),
               suppliers ? QStringLiteral("采购付款明细表") : QStringLiteral("销售收款明细表")};
    return d;
}

// The other income and expense list on the single szfx table, opening on today's rows; it has no
// side and no audit.
ListDefinition otherIncome(TDM1& dm) {
    ListDefinition d;
    d.objectName = QStringLiteral("TFszfx1");
    d.title = QStringLiteral("其他收支");
    d.dataset = dm.AQszfx1;
    d.showTodayOf(QStringLiteral("szfx"));
    d.columns = {{QStringLiteral("rq"), QStringLiteral("日期")},
                 {QStringLiteral("lb"), QStringLiteral("类别")},
                 {QStringLiteral("xm"), QStringLiteral("项目")},
                 {QStringLiteral("se"), QStringLiteral("收入额")},
                 {QStringLiteral("ze"), QStringLiteral("支出额")},
                 {QStringLiteral("jsr"), QStringLiteral("经办人")},
                 {QStringLiteral("bz"), QStringLiteral("备注")}};
    d.rowStyle = RowStyles::redWhenPositive(QStringLiteral("ze"));
    d.legend = {{RowStyles::red(), QStringLiteral("其他支出费用")}};
    // The third total is taken over the expression se-ze, the income less the expense.
    d.totals = {{QStringLiteral("se")}, {QStringLiteral("ze")}, {QStringLiteral("se-ze")}};
    d.note = QStringLiteral("默认显示当天数据");
    d.toolBar = toolBar(false);
    d.popup = {{ListAction::Delete, QStringLiteral("删除")}};
    TDM1* data = &dm;
    // Same pattern as the settlements: adding only makes sure the dataset is open, and the mode
    // reaches TFtjszfx1 unchanged.
    d.entry = [data](RecordListWindow& w, const QString& mode) {
        if (mode == AddMode && !w.runCommand(&w, [&] {
                if (!w.dataset().isOpen())
                    w.dataset().open();
            }))
            return;
        TFtjszfx1 dialog(*data, &w);
        dialog.setMode(mode);
        w.runEntryDialog(dialog);
    };
    d.query = Finance::incomeQuery();
    d.print = {QStringLiteral("TFdyszfx1"), QStringLiteral("其他收支明细表")};
    return d;
}

} // namespace FinanceLists
