/*
 * Shows the stock detail list with a category tree beside it and three stock adjustments. The list
 * definition is built once per window from the operator's price setting, which hides the unit cost
 * and value columns and the value total; showsPrices re-reads the same setting at print time.
 * Choosing a tree node reloads the dataset with that category's query. Each adjustment first asks
 * StockDetail whether the data allows it and shows any refusal. Otherwise it runs its dialog or
 * operation and refreshes or resets the totals.
 */
#include "stock/ui/TFkcfx1.h"

#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "data/ui/DialogRunner.h"
#include "data/ui/Messages.h"
#include "lists/RowStyles.h"
#include "masterdata/ui/CategoryTree.h"
#include "masterdata/ui/TFcxsp1.h"
#include "print/PrintForms.h"
#include "print/ui/TFdyPreview1.h"
#include "stock/StockDetail.h"
#include "stock/ui/StockLineList.h"
#include "stock/ui/TFxgkcfx2.h"
#include "stock/ui/TFxgkcfx3.h"

#include <QMenu>
#include <QToolButton>

namespace {

// Background shared by the quantity and value columns.
QColor lightCyan() { return QColor(222, 253, 254); }

} // namespace

TFkcfx1::TFkcfx1(TDM1& dm, const OperatorSession& session, QWidget* parent)
    : RecordListWindow(dm, session, listDefinition(dm, session.STkcjg), parent), m_dm(dm) {
    resize(1000, 560);
    // Each node the tree reports reloads the grid through showCategory, replacing whatever the
    // opening or a query showed.
    m_tree = CategoryTree::forList(this, dm, StockDetail::allCategories(),
                                   [this](const QString& node) { showCategory(node); });
    addSidePanel(m_tree, 840);
}

ListDefinition TFkcfx1::listDefinition(TDM1& dm, const QString& STkcjg) {
    // Evaluated once here, so column visibility and the value total follow the setting as it was
    // when the window was built.
    const bool prices = StockDetail::showsPrices(STkcjg);
    const auto col = [](const char* field, const char* caption) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(caption)};
    };
    GridColumn kcsl = col("kcsl", "库存数量");
    kcsl.background = lightCyan();
    GridColumn kcjg = col("kcjg", "库存单价");
    kcjg.visible = prices;
    GridColumn kcje = col("kcje", "库存金额");
    kcje.background = lightCyan();
    kcje.visible = prices;

    ListDefinition d;
    d.objectName = QStringLiteral("TFkcfx1");
    d.title = QStringLiteral("库存明细表");
    d.dataset = dm.AQkcfx1;
    // selectLine takes just the first line of the opening query.
    d.selectLine = StockDetail::openingQuery().lines().first();
    d.columns = {col("txm", "编码"),
                 col("ppgg", "商品名称"),
                 col("dw", "单位"),
                 kcsl,
                 kcjg,
                 kcje,
                 col("xj", "销售单价"),
                 col("ms", "商品描述"),
                 col("bz", "备注"),
                 col("ztbj", "打折标记"),
                 col("lb", "类别")};
    // Rows whose kcsl is zero or negative are painted red, matching the legend: a quantity of 0 or
    // -3 is red, 1 is not.
    d.rowStyle = RowStyles::redWhenAtMostZero(QStringLiteral("kcsl"));
    d.legend = {{RowStyles::red(), QStringLiteral("数量＜＝0：不正常库存")}};
    // An operator without the price setting never sees the value total (the query dialog
    // writes it through the same setting).
    d.totals = {{QStringLiteral("kcsl"), QStringLiteral("数量")},
                {QStringLiteral("kcje"), QStringLiteral("金额"), {}, prices}};
    d.note = QStringLiteral("默认显示全部库存");
    // Assumes the window running the command is a TFkcfx1, as the one this constructor builds is.
    const auto self = [](RecordListWindow& w) -> TFkcfx1& { return static_cast<TFkcfx1&>(w); };
    // Wraps a member step as an Own command; the step is bound to whichever window runs it, not to
    // one instance.
    const auto own = [self](const char* caption, const char* name, void (TFkcfx1::*step)()) {
        return ListCommand{ListAction::Own,
                           QString::fromUtf8(caption),
                           QString::fromLatin1(name),
                           {},
                           [self, step](RecordListWindow& w) { (self(w).*step)(); }};
    };
    // Kept in a variable because the same command is also the double-click action.
    const ListCommand replenish = own("补货", "SB44", &TFkcfx1::replenish);
    d.toolBar = {
        replenish,
        own("归零", "SB55", &TFkcfx1::zero),
        own("换算", "SB66", &TFkcfx1::convert),
        ListDefinition::command(ListAction::Query, ButtonNames::Numbered),
        ListDefinition::command(ListAction::Print, ButtonNames::Numbered,
                                [self](RecordListWindow& w) { self(w).printMenu(); }),
    };
    d.toolBar +=
        ListDefinition::commands({ListAction::Export, ListAction::Close}, ButtonNames::Numbered);
    // The popup reuses the convert and replenish steps under its own names N1 and N2.
    d.popup = {own("单位换算", "N1", &TFkcfx1::convert), own("补货", "N2", &TFkcfx1::replenish)};
    d.doubleClick = replenish;
    // Queries go through TFcxsp1 in stock mode, with the list window as parent.
    d.queryDialog = [](RecordListWindow& w) {
        TFcxsp1 dialog(w, TFcxsp1::stockMode());
        DialogRunner::exec(dialog);
    };
    return d;
}

// Reads the session at call time, while the columns were fixed when the list was built.
bool TFkcfx1::showsPrices() const { return StockDetail::showsPrices(session().STkcjg); }

bool TFkcfx1::showCategory(const QString& node) {
    // Returns runCommand's result, so a failed reload leaves the status unrefreshed.
    return runCommand(this, [&] {
        dataset().open(StockDetail::categoryQuery(node));
        refreshStatus();
    });
}

void TFkcfx1::zero() {
    // The check uses the zeroing permission STkcsc and runs before any question is asked.
    if (Outcome r = StockDetail::checkZero(dataset(), session().STkcsc)) {
        showRefusal(this, *r);
        return;
    }
    if (!Messages::okCancel(this,
                            QStringLiteral("确定要归零本批库存么？\n\n"
                                           "1、一旦归零，当前显示的这批库存会统一为0  \n\n"
                                           "2、归零只对当前显示的这批库存操作，建议先查询后归零")))
        return;
    // The zeroing itself can also refuse, so its outcome is checked after the command ran.
    Outcome refused;
    if (!runCommand(this, [&] { refused = StockDetail::zeroShown(dataset(), session().STkcsc); }))
        return;
    if (refused) {
        showRefusal(this, *refused);
        return;
    }
    // Both totals are reset directly instead of being re-read from the zeroed rows.
    setTotals({Money(), Money()});
}

void TFkcfx1::replenish() {
    if (Outcome r = StockDetail::checkReplenish(dataset())) {
        showRefusal(this, *r);
        return;
    }
    TFxgkcfx3 dialog(dataset(), this);
    // Only an accepted dialog refreshes the status; cancelling leaves the totals as they were.
    if (DialogRunner::exec(dialog) == QDialog::Accepted)
        refreshStatus();
}

void TFkcfx1::convert() {
    if (Outcome r = StockDetail::checkConvert(dataset())) {
        showRefusal(this, *r);
        return;
    }
    // Unlike replenish, conversion needs the data module for its product lookup and picker.
    TFxgkcfx2 dialog(m_dm, dataset(), this);
    if (DialogRunner::exec(dialog) == QDialog::Accepted)
        refreshStatus();
}

void TFkcfx1::printMenu() {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("PopupMenu2"));
    connect(menu.addAction(QStringLiteral("1、不带库存价打印")), &QAction::triggered, this,
            [this] { printStock(false); });
    connect(menu.addAction(QStringLiteral("2、带库存价打印")), &QAction::triggered, this,
            [this] { printStock(true); });
    QToolButton* button = commandButton(ListAction::Print);
    // Pops up just below the print button, or at the cursor when the toolbar has no print button.
    menu.exec(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
}

void TFkcfx1::printStock(bool withPrices) {
    if (!checkRows(QStringLiteral("没有数据可打印，请先查询！")))
        return;
    // The with-prices choice is offered to everyone, so the price setting is enforced here.
    if (withPrices && !showsPrices()) {
        Messages::warning(this, QStringLiteral("库存价格未显示，不可打印！"));
        return;
    }
    runCommand(this, [&] {
        const QString title = QStringLiteral("商品库存表");
        // TFdykc1 is the form with prices, TFdyzp1 the one without.
        const PrintForm form = PrintForms::form(
            withPrices ? QStringLiteral("TFdykc1") : QStringLiteral("TFdyzp1"), title);
        // Panel 2's text is always printed; panel 4, the value total, is added only with prices.
        QStringList totals{panelText(2)};
        if (withPrices)
            totals << panelText(4);
        TFdyPreview1::printList(this, m_dm, form, dataset(), totals);
    });
}
