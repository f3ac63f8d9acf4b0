/*
 * Registers the administration windows under their menu keys. Each modal entry builds a new dialog
 * parented to the main window, and N110 runs the password change as a command.
 */
#include "admin/ui/TFbeifen1.h"
#include "admin/ui/TFdanwei1.h"
#include "admin/ui/TFhuifu1.h"
#include "admin/ui/TFqingkong1.h"
#include "admin/ui/TFtjyh1.h"
#include "admin/ui/TFyasuo1.h"
#include "admin/ui/TFyhsz1.h"
#include "data/ui/WindowRegistry.h"

namespace admin {

void registerWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    r.set("N101", R::modal([](WindowContext& c) {
              auto* dialog = new TFdanwei1(c.dm, &c.main);
              // Whatever shop name the dialog shows becomes the main window's caption.
              QObject::connect(dialog, &TFdanwei1::shopNameShown, &c.main,
                               &QWidget::setWindowTitle);
              return dialog;
          }));
    r.set("N102", R::modal([](WindowContext& c) { return new TFyhsz1(c.dm, &c.main); }));
    r.set("N104", R::modal([](WindowContext& c) { return new TFqingkong1(c.dm, &c.main); }));
    // Also the backup offered when the program ends: the main window waits for it to close.
    r.set("N105", R::modal([](WindowContext& c) { return new TFbeifen1(c.dm, &c.main); }));
    r.set("N106", R::modal([](WindowContext& c) { return new TFhuifu1(c.dm, &c.main); }));
    r.set("N107", R::modal([](WindowContext& c) { return new TFyasuo1(c.dm, &c.main); }));
    r.set("N110", R::command([](WindowContext& c) {
              // A command rather than a modal entry, because changeMyPassword builds and runs its
              // own dialog in own-password mode.
              TFtjyh1::changeMyPassword(c.dm, c.session.name, &c.main);
          }));
}

} // namespace admin
