/*
 * A one-column tree of product categories under a single root node, which the product list places
 * beside its grid. forList builds it through the shared command runner and routes clicks.
 * nodeClicked turns a click on the root into allClicked, which the list maps to show(rootNode),
 * and a click on a child into categoryClicked with the category text. build reads the names from
 * the open AQlb1 dataset when it has an lb column, and otherwise queries table lb in id order.
 * clickNode replays a click from a text.
 */
#include "masterdata/ui/CategoryTree.h"

#include "data/DM1.h"
#include "data/ui/Command.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

CategoryTree::CategoryTree(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    connect(this, &QTreeWidget::itemClicked, this, &CategoryTree::nodeClicked);
}

CategoryTree* CategoryTree::forList(QWidget* list, TDM1& dm, const QString& rootNode,
                                    std::function<void(const QString&)> show) {
    auto* tree = new CategoryTree(list);
    tree->setObjectName(QStringLiteral("TreeView1"));
    runCommand(list, [&] { tree->build(dm); });
    // show and rootNode are captured by value, so the slot stays valid after forList returns.
    connect(tree, &CategoryTree::allClicked, list, [show, rootNode] { show(rootNode); });
    connect(tree, &CategoryTree::categoryClicked, list, show);
    return tree;
}

void CategoryTree::build(TDM1& dm) {
    clear();
    auto* rootItem = new QTreeWidgetItem(this, {rootText()});
    rootItem->setIcon(0, style()->standardIcon(QStyle::SP_DirOpenIcon));
    const QIcon nodeIcon = style()->standardIcon(QStyle::SP_FileIcon);
    QStringList names;
    const Dataset& lb = *dm.AQlb1;
    // fieldIndex is asked only of an open dataset. A closed one, or one without an lb column
    // (index -1), falls back to the database query.
    const int column = lb.isOpen() ? lb.fieldIndex(QStringLiteral("lb")) : -1;
    if (column >= 0) {
        for (int r = 0; r < lb.count(); ++r)
            names << lb.text(r, column);
    } else {
        const auto rows = dm.db().rows(QStringLiteral("select lb from lb order by id"));
        for (const QVariantList& row : rows)
            names << row.value(0).toString();
    }
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(rootItem, {name});
        item->setIcon(0, nodeIcon);
    }
    rootItem->setExpanded(true);
    setCurrentItem(rootItem);
}

QStringList CategoryTree::categories() const {
    QStringList out;
    if (QTreeWidgetItem* r = root())
        for (int i = 0; i < r->childCount(); ++i)
            out << r->child(i)->text(0);
    return out;
}

bool CategoryTree::clickNode(const QString& text) {
    QTreeWidgetItem* r = root();
    if (!r)
        return false;
    QTreeWidgetItem* hit = text == r->text(0) ? r : nullptr;
    for (int i = 0; !hit && i < r->childCount(); ++i)
        if (r->child(i)->text(0) == text)
            hit = r->child(i);
    if (!hit)
        return false;
    setCurrentItem(hit);
    // Emitting itemClicked by hand runs the same nodeClicked path as a mouse click. The root is
    // matched first, so a category spelled like the root text reaches the root and gives
    // allClicked.
    Q_EMIT itemClicked(hit, 0);
    return true;
}

void CategoryTree::nodeClicked(QTreeWidgetItem* item) {
    if (!item)
        return;
    // Only the root has no parent, because build puts every category directly under it.
    if (item->parent() == nullptr)
        Q_EMIT allClicked();
    else
        Q_EMIT categoryClicked(item->text(0));
}
