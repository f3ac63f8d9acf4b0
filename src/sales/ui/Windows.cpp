#include "data/ui/WindowRegistry.h"
#include "sales/ui/TFtjxsd1.h"
#include "sales/ui/TFxsgl1.h"

namespace sales {

void registerWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    // 业务 > 销售 (and the tool-bar button 销售, which triggers the same item).
    r.set("N302",
          R::child<TFtjxsd1>([](WindowContext& c) { return new TFtjxsd1(c.dm, c.session); }));
    // 查询 > 销售单据
    r.set("N401", R::child<TFxsgl1>([](WindowContext& c) { return new TFxsgl1(c.dm, c.session); }));
}

} // namespace sales
