/*
 * Runs the product query dialog's conditions in one of two ways, chosen by the mode text read at
 * each run. In product mode they become the product list's own query. In stock mode they produce
 * stock totals and then the rows of the stock detail window. The constructor hands run to
 * QueryDialog as its callback.
 */
#include "masterdata/ui/TFcxsp1.h"

#include "data/Database.h"
#include "data/ui/Command.h"
#include "lists/ui/RecordListWindow.h"
#include "masterdata/Products.h"

#include <QLabel>

TFcxsp1::TFcxsp1(RecordListWindow& list, const QString& mode)
    : QueryDialog(
          Products::queryDefinition(), Products::selectLine(),
          [this](const SqlText& conditions) { return run(conditions); }, &list),
      m_list(list), m_mode(mode) {}

bool TFcxsp1::run(const SqlText& conditions) {
    if (m_mode == stockMode())
        return runStock(conditions);
    return m_list.runQuery(conditions);
}

// The totals and panel texts are written before the rows are opened, and both use the same
// conditions. A missing panel label (null) is skipped. Any engine error stops the remaining steps,
// is reported by runCommand and makes this return false.
bool TFcxsp1::runStock(const SqlText& conditions) {
    return runCommand(this, [&] {
        Dataset& ds = m_list.dataset();
        const Products::StockTotals totals = Products::stockTotals(ds.database(), conditions);
        if (QLabel* quantity = m_list.panel(2))
            quantity->setText(totals.quantity.toShortString());
        if (QLabel* value = m_list.panel(4))
            value->setText(Products::stockValueText(totals.value, m_list.session().STkcjg));
        SqlText rows = conditions;
        rows.add(QStringLiteral("order by id"));
        ds.open(rows);
    });
}
