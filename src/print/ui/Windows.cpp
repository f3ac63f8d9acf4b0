/*
 * Registers TFntoc1 as a child window under the key "N802".
 */
#include "data/ui/WindowRegistry.h"
#include "print/ui/TFntoc1.h"

namespace print {

void registerWindows(WindowRegistry& r) { r.set("N802", WindowRegistry::child<TFntoc1>()); }

} // namespace print
