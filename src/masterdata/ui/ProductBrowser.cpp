/*
 * Builds the product search panel used by the pickers: a PickerPanel on the shared product dataset
 * with a name box and a code box, and a category tree inserted at the left of its body. Tree
 * clicks reach showAll or showCategory. Both go through showRows, which empties the boxes, reopens
 * the dataset with the panel's fetch setting and moves the focus to the grid.
 */
#include "masterdata/ui/ProductBrowser.h"

#include "data/DM1.h"
#include "data/ui/Command.h"
#include "data/ui/DatasetView.h"
#include "masterdata/ui/CategoryTree.h"

#include <QBoxLayout>

PickerPanel::Search ProductBrowser::productSearch() {
    Search s;
    s.selectLine = QStringLiteral("SELECT * FROM sp");
    s.line1 = QStringLiteral("where ppgg like ?");
    s.line2 = QStringLiteral("and txm like ?");
    s.label1 = QStringLiteral("按商品名称查询");
    s.label2 = QStringLiteral("按商品编码查询");
    return s;
}

ProductBrowser::ProductBrowser(TDM1& dm, QWidget* parent)
    : PickerPanel(dm.AQsp1, productSearch(), parent) {
    m_tree = new CategoryTree(this);
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setFixedWidth(150);
    // Building inside runCommand means an engine error while reading the categories is reported on
    // this panel instead of leaving the constructor. The tree then keeps only its root.
    runCommand(this, [&] { m_tree->build(dm); });
    body()->insertWidget(0, m_tree);
    // The tree comes after the search boxes and the grid in the tab order, so Enter in the
    // name box still moves on to the code box.
    setTabOrder(grid(), m_tree);

    connect(m_tree, &CategoryTree::allClicked, this, [this] { showAll(); });
    connect(m_tree, &CategoryTree::categoryClicked, this,
            [this](const QString& category) { showCategory(category); });
}

bool ProductBrowser::showAll() { return showRows(SqlText(QStringLiteral("select * from sp"))); }

bool ProductBrowser::showCategory(const QString& category) {
    SqlText q(QStringLiteral("select * from sp"));
    q.add(QStringLiteral("where lb=?"), category);
    return showRows(q);
}

bool ProductBrowser::showRows(const SqlText& query) {
    clearBoxes();
    const bool ok = runCommand(this, [&] { dataset()->open(query, fetch()); });
    grid()->setFocus();
    return ok;
}
