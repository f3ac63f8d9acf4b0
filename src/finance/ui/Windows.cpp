/*
 * Registers the five finance list windows under the keys N701 to N707. Each one is built as a
 * child window from the context's data module and operator session.
 */
#include "data/ui/WindowRegistry.h"
#include "finance/ui/TFfkfx1.h"
#include "finance/ui/TFskfx1.h"
#include "finance/ui/TFszfx1.h"
#include "finance/ui/TFyffx1.h"
#include "finance/ui/TFysfx1.h"

namespace finance {

void registerWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    // Each factory lambda builds a new window from the WindowContext it is given.
    r.set("N701", R::child<TFyffx1>([](WindowContext& c) { return new TFyffx1(c.dm, c.session); }));
    r.set("N702", R::child<TFysfx1>([](WindowContext& c) { return new TFysfx1(c.dm, c.session); }));
    r.set("N704", R::child<TFfkfx1>([](WindowContext& c) { return new TFfkfx1(c.dm, c.session); }));
    r.set("N705", R::child<TFskfx1>([](WindowContext& c) { return new TFskfx1(c.dm, c.session); }));
    r.set("N707", R::child<TFszfx1>([](WindowContext& c) { return new TFszfx1(c.dm, c.session); }));
}

} // namespace finance
