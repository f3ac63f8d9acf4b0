#pragma once

#include "core/Money.h"
#include "data/Dataset.h"
#include "data/SqlText.h"
#include "data/ui/DatasetView.h"
#include "lists/ListQuery.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>

class RecordListWindow;

// Everything that makes one record list window what it is. A list window is its definition:
//
//   ListDefinition d;
//   d.objectName = "TFghs1";  d.title = "厂商资料";  d.dataset = dm.AQghs1;
//   d.selectLine = "SELECT * FROM ghs";
//   d.toolBar = ListDefinition::recordBar(ListAction::Import); // 导入 新增 修改 ... 关闭
//   d.deleteQuestion = "确定要删除此厂商么？";
//   d.query.fields = {ListQuery::Field::text("Edit1", "名称", "where mc like?"), ...};

// What a command of a list does: one of the common commands, which run their common checks and
// then the definition's hooks, or the window's own (`ListCommand::run`).
enum class ListAction {
    Own,
    Add,          // 新增
    Modify,       // 修改
    Delete,       // 删除
    ReverseAudit, // 反审 (反审核 in a popup)
    Query,        // 查询
    Print,        // 打印
    Export,       // 导出
    Import,       // 导入
    Close,        // 关闭
};

// A tool button or popup item. The caption is only its label: what it does is its action.
struct ListCommand {
    ListAction action = ListAction::Own;
    QString caption;
    QString objectName = {}; // "SB55"; the caption when empty
    QString hint = {};
    // Own commands: what the command does. Common commands: when set, replaces the common
    // behaviour entirely (checks included).
    std::function<void(RecordListWindow&)> run = {};
};

// How the common commands of a built bar are named: by their captions, or as the document
// lists name their tool buttons (SB33 反审, SB44 新增, SB55 修改, SB66 删除, SB77 查询, SB88 打印,
// SB99 导出, SB100 关闭).
enum class ButtonNames { Captions, Numbered };

// One square of the legend: its colour and what it means ("不打折商品").
struct LegendEntry {
    QColor colour;
    QString text;
};

// One total of the status bar: the SQL summed ("sl", "se-ze") and its caption ("数量").
struct ListTotal {
    QString sum;
    QString caption = {};
    // Adds the total up over the rows (after a delete); by default sums the fields of `sum`
    // ("se-ze" is sum(se) - sum(ze)).
    std::function<Money(const Dataset&)> fromRows = {};
    // False when the operator may not see this total (a value at stock price): its panel
    // stays blank however the total was reached.
    bool shown = true;
};

// The spreadsheet import a list offers (导入): dialog caption, table code and proposed file.
struct ListImport {
    QString caption;   // "导入厂商资料"
    QString table;     // "ghs"
    QString template_; // "数据导入模版/厂商资料.xls", relative to the program's folder
};

// The print form of a list (打印): its name and report title.
struct ListPrint {
    QString form;  // "TFdyghs1"
    QString title; // "厂商信息表"
};

struct ListDefinition {
    QString objectName; // the form name, e.g. "TFghs1"
    QString title;      // the window title, e.g. "厂商资料"
    Dataset* dataset = nullptr;

    // --- rows -------------------------------------------------------------------------------
    QString selectLine; // "SELECT * FROM ghs"
    // Adds the default condition lines after the select line when the window opens (today's
    // records: "where rq=?" with Clock::todayText()). Empty: all rows.
    std::function<void(SqlText&)> defaultCondition = {};
    QString orderLine = QStringLiteral("order by id");
    // Statistics windows show nothing until 统计.
    bool openOnShow = true;
    // Lists that may hold hundreds of thousands of rows (a year of sales lines) read their rows
    // as the grid scrolls to them; the totals come from SQL as always, the row count from a
    // count query. Printing and exporting read the rest first.
    bool readOnDemand = false;

    // --- grid -------------------------------------------------------------------------------
    QList<GridColumn> columns; // empty: every field but the id
    Dataset::RowStyle rowStyle = {};
    QList<LegendEntry> legend;
    bool titleSorting = true;
    DatasetView::EnterKey gridEnter = DatasetView::EnterKey::Ignored;

    // --- status bar -----------------------------------------------------------------------------
    // Empty: "记录数：" and the row count. Otherwise "总计" and one panel per total.
    QList<ListTotal> totals;
    // Statistics: the totals are added up from the result rows instead of a sum query.
    bool totalsFromRows = false;
    QString note; // at the right end, e.g. "默认显示当天数据"
    // The status bar follows every post and delete on the dataset (an entry dialog's save
    // included), without a query of its own.
    bool statusFollowsWrites = false;

    // --- commands ---------------------------------------------------------------------------
    QList<ListCommand> toolBar; // in tool-bar order
    QList<ListCommand> popup;   // the grid's popup menu
    // Double-click on a row runs this command (修改; 明细 for statistics); none: nothing. A common
    // command without `run` runs as the list's own button or item of that action does, and does
    // nothing when the list offers none.
    std::optional<ListCommand> doubleClick =
        ListCommand{ListAction::Modify, QStringLiteral("修改")};
    // Statistics windows: "请先统计" in place of "请先查询" in the checks.
    bool statistics = false;
    // The table has the audit flag shbj: 修改 refuses audited rows.
    bool audited = false;
    // 新增 first checks that the dataset is open.
    bool addNeedsOpenDataset = false;
    // The delete confirmation, e.g. "确定要删除此厂商么？".
    QString deleteQuestion = QStringLiteral("确定要删除么？");

    ListQuery::Definition query; // the dialog of 查询 (when it has fields)
    ListImport import;
    ListPrint print;

    // --- hooks: the table's own steps, called after the common checks passed -----------------
    // 新增 / 修改: opens the entry dialog with the mode text "新增" or "修改".
    std::function<void(RecordListWindow&, const QString& mode)> entry = {};
    // 删除: a refusal of the window's own (shows its message and returns false).
    std::function<bool(RecordListWindow&)> canDelete = {};
    // 删除: deletes the current row (default: the dataset's remove()).
    std::function<void(RecordListWindow&)> deleteRow = {};
    // 反审: confirms and reverses the current row.
    std::function<void(RecordListWindow&)> reverseAudit = {};
    // 查询: a window's own query dialog in place of the one built from `query`.
    std::function<void(RecordListWindow&)> queryDialog = {};

    // A dated table's list ("SELECT * FROM <table>"): today's rows on opening ("where rq=?"),
    // read as the grid scrolls, since a year of them is a hundred thousand rows and more.
    void showTodayOf(const QString& table);

    // --- building the tool bar ----------------------------------------------------------------
    // A common command with its usual caption (导入 新增 修改 删除 反审 查询 打印 导出 关闭).
    static ListCommand command(ListAction action, ButtonNames names = ButtonNames::Captions,
                               std::function<void(RecordListWindow&)> run = {});
    // Common commands in the order given.
    static QList<ListCommand> commands(std::initializer_list<ListAction> actions,
                                       ButtonNames names = ButtonNames::Captions);
    // The bar of a record list: `first` when given (导入, 反审), then 新增 修改 删除 查询 打印
    // 导出 关闭.
    static QList<ListCommand> recordBar(std::optional<ListAction> first,
                                        ButtonNames names = ButtonNames::Captions);
};
