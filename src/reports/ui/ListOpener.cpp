#include "reports/ui/ListOpener.h"

#include "lists/ui/RecordListWindow.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace ListOpener {

RecordListWindow* open(QWidget* from, const QString& menuItem, const QString& formName) {
    QWidget* top = from ? from->window() : nullptr;
    if (!top)
        return nullptr;
    // The menu's own way of opening keeps one window per kind and the permissions with it.
    if (auto* item = top->findChild<QAction*>(menuItem))
        item->trigger();
    auto* list = top->findChild<RecordListWindow*>(formName);
    if (list)
        if (auto* frame = qobject_cast<QMdiSubWindow*>(list->parentWidget()))
            if (QMdiArea* area = frame->mdiArea())
                area->setActiveSubWindow(frame);
    return list;
}

} // namespace ListOpener
