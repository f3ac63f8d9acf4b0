/*
 * Registers the four stock list windows under their keys. Each factory builds its window from the
 * context's data module and operator session, with no parent.
 */
#include "data/ui/WindowRegistry.h"
#include "stock/ui/TFcgfx1.h"
#include "stock/ui/TFckfx1.h"
#include "stock/ui/TFkcfx1.h"
#include "stock/ui/TFrkfx1.h"

namespace stock {

void registerWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    r.set("N301", R::child<TFcgfx1>([](WindowContext& c) { return new TFcgfx1(c.dm, c.session); }));
    r.set("N303", R::child<TFrkfx1>([](WindowContext& c) { return new TFrkfx1(c.dm, c.session); }));
    r.set("N304", R::child<TFckfx1>([](WindowContext& c) { return new TFckfx1(c.dm, c.session); }));
    r.set("N407", R::child<TFkcfx1>([](WindowContext& c) { return new TFkcfx1(c.dm, c.session); }));
}

} // namespace stock
