/*
 * Looks up window entries by key (null when the key is unknown) and registers the registry's
 * new-record openers with NewRecordDialogs.
 */
#include "data/ui/WindowRegistry.h"

#include "data/ui/NewRecordDialogs.h"

const WindowEntry* WindowRegistry::find(const QString& key) const {
    auto it = m_entries.constFind(key);
    return it == m_entries.constEnd() ? nullptr : &it.value();
}

void WindowRegistry::installNewRecordDialogs() const {
    for (auto it = m_newRecord.constBegin(); it != m_newRecord.constEnd(); ++it)
        NewRecordDialogs::set(it.key(), it.value());
}
