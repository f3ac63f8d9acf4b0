/*
 * Turns a ListAction into a ListCommand through a fixed table of usual captions and numbered
 * button names. commands and recordBar build whole bars by calling command once per action.
 * showTodayOf fills the row settings of a dated table. The table is constant, so calls share no
 * changing state.
 */
#include "lists/ui/ListDefinition.h"

namespace {

struct Usual {
    ListAction action;
    const char* caption;
    const char* buttonName; // the document lists' tool button; none: the caption
};

// Each action appears at most once and Own not at all, so command leaves Own's caption empty.
// Import has no numbered name, so it keeps an empty objectName even with ButtonNames::Numbered,
// and its button is named by its caption.
constexpr Usual usual[] = {
    {ListAction::Import, "导入", nullptr}, {ListAction::ReverseAudit, "反审", "SB33"},
    {ListAction::Add, "新增", "SB44"},     {ListAction::Modify, "修改", "SB55"},
    {ListAction::Delete, "删除", "SB66"},  {ListAction::Query, "查询", "SB77"},
    {ListAction::Print, "打印", "SB88"},   {ListAction::Export, "导出", "SB99"},
    {ListAction::Close, "关闭", "SB100"},
};

} // namespace

void ListDefinition::showTodayOf(const QString& table) {
    selectLine = QStringLiteral("SELECT * FROM ") + table;
    defaultCondition = ListQuery::whereToday;
    readOnDemand = true;
}

ListCommand ListDefinition::command(ListAction action, ButtonNames names,
                                    std::function<void(RecordListWindow&)> run) {
    ListCommand c{action, {}};
    for (const Usual& u : usual) {
        if (u.action != action)
            continue;
        c.caption = QString::fromUtf8(u.caption);
        if (names == ButtonNames::Numbered && u.buttonName)
            c.objectName = QString::fromLatin1(u.buttonName);
    }
    c.run = std::move(run);
    return c;
}

QList<ListCommand> ListDefinition::commands(std::initializer_list<ListAction> actions,
                                            ButtonNames names) {
    QList<ListCommand> bar;
    for (ListAction a : actions)
        bar << command(a, names);
    return bar;
}

QList<ListCommand> ListDefinition::recordBar(std::optional<ListAction> first, ButtonNames names) {
    QList<ListCommand> bar;
    if (first)
        bar << command(*first, names);
    return bar +
           commands({ListAction::Add, ListAction::Modify, ListAction::Delete, ListAction::Query,
                     ListAction::Print, ListAction::Export, ListAction::Close},
                    names);
}
