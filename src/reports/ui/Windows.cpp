/*
 * Maps the report menu items to factories for the sales detail, sales statistics, commission and
 * purchase statistics windows; N402 is also the item ListOpener triggers for sales 明细.
 */
#include "data/ui/WindowRegistry.h"
#include "reports/ui/StatisticsWindow.h"
#include "reports/ui/TFxsfx1.h"
#include "reports/ui/TFxstj2.h"

namespace reports {

void registerWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    r.set("N402", R::child<TFxsfx1>([](WindowContext& c) { return new TFxsfx1(c.dm, c.session); }));
    r.set("N403", R::child<TFxstj1>([](WindowContext& c) { return new TFxstj1(c.dm, c.session); }));
    r.set("N404", R::child<TFxstj2>([](WindowContext& c) { return new TFxstj2(c.dm, c.session); }));
    r.set("N406", R::child<TFcgtj1>([](WindowContext& c) { return new TFcgtj1(c.dm, c.session); }));
}

} // namespace reports
