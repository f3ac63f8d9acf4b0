/*
 * Registers the three master-data list windows under the keys N201, N202 and N204, and one
 * new-record opener for each of the tables sp, ghs and yg, which the pickers use for 新增.
 */
#include "data/ui/WindowRegistry.h"
#include "masterdata/ui/TFghs1.h"
#include "masterdata/ui/TFsp1.h"
#include "masterdata/ui/TFtjghs1.h"
#include "masterdata/ui/TFtjsp1.h"
#include "masterdata/ui/TFtjyg1.h"
#include "masterdata/ui/TFyg1.h"

namespace masterdata {

void registerWindows(WindowRegistry& r) {
    using R = WindowRegistry;
    // Each factory builds its window from the data module and the operator session of the context
    // it is given.
    r.set("N201", R::child<TFsp1>([](WindowContext& c) { return new TFsp1(c.dm, c.session); }));
    r.set("N202", R::child<TFghs1>([](WindowContext& c) { return new TFghs1(c.dm, c.session); }));
    r.set("N204", R::child<TFyg1>([](WindowContext& c) { return new TFyg1(c.dm, c.session); }));
    r.setNewRecordDialog(QStringLiteral("sp"), TFtjsp1::openNew);
    r.setNewRecordDialog(QStringLiteral("ghs"), TFtjghs1::openNew);
    r.setNewRecordDialog(QStringLiteral("yg"), TFtjyg1::openNew);
}

} // namespace masterdata
