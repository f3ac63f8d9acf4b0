#include "admin/ui/TFdanwei1.h"
#include "admin/ui/TFtjyh1.h"
#include "admin/ui/TFyhsz1.h"
#include "data/ui/WindowRegistry.h"

namespace admin {

void registerWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    r.set("N101", R::modal([](WindowContext& c) {
        auto* dialog = new TFdanwei1(c.dm, &c.main);
        QObject::connect(dialog, &TFdanwei1::shopNameShown, &c.main, &QWidget::setWindowTitle);
        return dialog;
    }));
    r.set("N102", R::modal([](WindowContext& c) { return new TFyhsz1(c.dm, &c.main); }));
    r.set("N110", R::command([](WindowContext& c) {
        TFtjyh1::changeMyPassword(c.dm, c.session.name, &c.main);
    }));
}

} // namespace admin
