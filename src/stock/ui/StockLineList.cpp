/*
 * Builds the ListDefinition shared by the purchase, stock-in and stock-out lists, and runs their
 * reverse audit. The dataset, party column, row colours and legend are chosen by comparing the
 * book's address with `StockLines::purchases()` and `stockIn()`. It also provides the Enter and
 * double-click event filters that the line dialog installs on its boxes.
 */
#include "stock/ui/StockLineList.h"

#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/Messages.h"
#include "lists/RowStyles.h"
#include "lists/ui/RecordListWindow.h"

#include <QEvent>
#include <QKeyEvent>

namespace StockLineList {

namespace {

// The background of the quantity and amount columns.
QColor lightCyan() { return QColor(222, 253, 254); }

// Parented to its box, so it is deleted with the box. It works in one of two modes: double-click
// or Enter.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> action, bool doubleClick = false)
        : QObject(parent), m_action(std::move(action)), m_doubleClick(doubleClick) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // In double-click mode only a double click is consumed; key presses pass through.
        if (m_doubleClick) {
            if (event->type() != QEvent::MouseButtonDblClick)
                return QObject::eventFilter(watched, event);
            m_action();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Return and keypad Enter are both taken, including with Shift; with Ctrl or Alt held
            // they pass on. Consuming the key stops filters installed earlier and the box itself
            // from seeing it.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                m_action();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
    bool m_doubleClick;
};

} // namespace

void onEnter(QWidget* box, std::function<void()> action) {
    box->installEventFilter(new EnterFilter(box, std::move(action)));
}

void onDoubleClick(QWidget* box, std::function<void()> action) {
    box->installEventFilter(new EnterFilter(box, std::move(action), true));
}

ListDefinition definition(TDM1& dm, const StockLines::Book& book, const Names& names,
                          OpenEntry entry) {
    const bool purchase = &book == &StockLines::purchases();
    ListDefinition d;
    d.objectName = names.objectName;
    d.title = names.title;
    // Any book that is neither purchases nor stock-in gets the stock-out dataset.
    d.dataset = purchase ? dm.AQcgfx1 : (&book == &StockLines::stockIn() ? dm.AQrkfx1 : dm.AQckfx1);
    d.showTodayOf(book.table);
    const auto col = [](const char* field, const char* caption) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(caption)};
    };
    GridColumn sl = col("sl", "数量");
    GridColumn je = col("je", "金额");
    sl.background = lightCyan();
    je.background = lightCyan();
    d.columns = {col("shbj", "审核"),
                 col("rq", "日期"),
                 col("txm", "编码"),
                 col("ppgg", "商品名称"),
                 col("dw", "单位"),
                 sl,
                 col("jg", "单价"),
                 je,
                 purchase ? col("ghs", "厂商") : col("lx", "类型"),
                 col("jsr", "经办人"),
                 col("bz", "备注")};
    if (purchase) {
        // Purchase rows with quantity at most 0 are red, marking returns. This is combined with
        // the green style for unaudited rows.
        d.rowStyle = RowStyles::combine(RowStyles::redWhenAtMostZero(QStringLiteral("sl")),
                                        RowStyles::greenWhenUnaudited());
        d.legend = {{RowStyles::red(), QStringLiteral("数量＜0：采购退货")}};
    } else {
        d.rowStyle = RowStyles::greenWhenUnaudited();
        d.legend = {{RowStyles::lightGreen(), QStringLiteral("未审核数据")}};
    }
    d.totals = {{QStringLiteral("sl"), QStringLiteral("数量")},
                {QStringLiteral("je"), QStringLiteral("金额")}};
    d.note = QStringLiteral("默认显示当天数据");
    d.toolBar = ListDefinition::recordBar(ListAction::ReverseAudit, ButtonNames::Numbered);
    // Changes the hint of the toolbar's first button, which assumes the bar is not empty.
    d.toolBar.first().hint = QStringLiteral("取消审核");
    d.popup = {{ListAction::Delete, QStringLiteral("删除"), QStringLiteral("N1")},
               {ListAction::ReverseAudit, QStringLiteral("反审核"), QStringLiteral("N2")}};
    d.audited = true;
    d.entry = std::move(entry);
    // The book is captured by pointer, so it must outlive the list window.
    const StockLines::Book* b = &book;
    d.reverseAudit = [b](RecordListWindow& w) { reverseAudit(w, *b); };
    d.query = StockLines::queryDefinition(book);
    // All three lists share the print form; only the title differs.
    d.print = {QStringLiteral("TFdycgfx1"), names.printTitle};
    return d;
}

void reverseAudit(RecordListWindow& list, const StockLines::Book& book) {
    // A non-empty Outcome is a refusal. Pre-checks refuse before the question is asked; the
    // service may still refuse afterwards.
    if (Outcome r = StockLines::checkReverseAudit(list.dataset())) {
        showRefusal(&list, *r);
        return;
    }
    if (!Messages::okCancel(&list, QStringLiteral("确定要反审么？")))
        return;
    Outcome refused;
    runCommand(&list, [&] { refused = StockLines::reverseAudit(list.dataset(), book); });
    if (refused)
        showRefusal(&list, *refused);
}

} // namespace StockLineList
