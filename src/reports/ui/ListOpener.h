#pragma once

#include <QString>

class QWidget;
class RecordListWindow;

namespace ListOpener {

// Opens the list window of a main-menu item (or brings the open one to the front) as the menu
// does, and returns it: `from` is any window inside the main window, `formName` the list's
// objectName ("TFxsfx1"). Null when the item opens no such list (no main window, item unknown
// or not yet part of the program).
RecordListWindow* open(QWidget* from, const QString& menuItem, const QString& formName);

} // namespace ListOpener
