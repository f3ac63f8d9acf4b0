#include "data/ui/WindowRegistry.h"
#include "members/ui/TFduihuan1.h"
#include "members/ui/TFkh1.h"
#include "members/ui/TFtixing1.h"
#include "members/ui/TFtjkh1.h"
#include "members/ui/TFtjzp1.h"
#include "members/ui/TFzp1.h"

namespace members {

void registerWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    r.set("N203", R::child<TFkh1>([](WindowContext& c) { return new TFkh1(c.dm, c.session); }));
    r.set("N206", R::child<TFzp1>([](WindowContext& c) { return new TFzp1(c.dm, c.session); }));
    r.set("N306",
          R::child<TFduihuan1>([](WindowContext& c) { return new TFduihuan1(c.dm, c.session); }));
    // Opened by the main window at start-up when members have birthdays in the next five days.
    r.set("TFtixing1",
          R::child<TFtixing1>([](WindowContext& c) { return new TFtixing1(c.dm, c.session); }));
    r.setNewRecordDialog(QStringLiteral("kh"), TFtjkh1::openNew);
    r.setNewRecordDialog(QStringLiteral("zp"), TFtjzp1::openNew);
}

} // namespace members
