#include "data/PinyinOrder.h"

#include <QCollator>
#include <QLocale>

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace PinyinOrder {

const QCollator& collator() {
    static const QCollator c{QLocale(QLocale::Chinese, QLocale::China)};
    return c;
}

namespace {

// The keys of one thread. Texts are owned by a deque (its elements never move), so the
// index can look a text up by a view of the engine's bytes without copying them.
class KeyCache {
public:
    // Room for two more texts, so that neither key of one comparison is dropped by the other.
    void makeRoom() {
        if (m_keys.size() + 2 > MaxTexts)
            clear();
    }

    const QCollatorSortKey& key(std::string_view text) {
        // A sort compares one new row with several held ones in a row: the texts just looked up
        // come again and again, and comparing bytes costs less than hashing them.
        for (const Recent& r : m_recent)
            if (r.key && r.text == text)
                return *r.key;
        const QCollatorSortKey* found;
        const auto it = m_index.find(text);
        if (it != m_index.end()) {
            found = &m_keys[it->second];
        } else {
            const std::string& owned = m_texts.emplace_back(text);
            m_keys.push_back(
                collator().sortKey(QString::fromUtf8(owned.data(), qsizetype(owned.size()))));
            m_index.emplace(std::string_view(owned), m_keys.size() - 1);
            found = &m_keys.back();
        }
        Recent& slot = m_recent[m_next];
        m_next = (m_next + 1) % std::size(m_recent);
        slot.text.assign(text);
        slot.key = found;
        return *found;
    }

private:
    // About 100 bytes a text: a bound of some tens of MiB however many texts a sort meets.
    static constexpr size_t MaxTexts = 300000;

    void clear() {
        for (Recent& r : m_recent)
            r.key = nullptr;
        m_index.clear();
        m_keys.clear();
        m_texts.clear();
    }

    struct Recent {
        std::string text;
        const QCollatorSortKey* key = nullptr;
    };
    Recent m_recent[2];
    size_t m_next = 0;
    std::unordered_map<std::string_view, size_t> m_index;
    std::deque<QCollatorSortKey> m_keys;
    std::deque<std::string> m_texts;
};

// One cache a thread: the UI thread's lists and its connection's collation share their keys; a
// worker thread's connection keeps its own.
KeyCache& threadCache() {
    thread_local KeyCache cache;
    return cache;
}

int compare(void*, int aBytes, const void* a, int bBytes, const void* b) {
    KeyCache* const cache = &threadCache();
    const std::string_view left(static_cast<const char*>(a), size_t(aBytes));
    const std::string_view right(static_cast<const char*>(b), size_t(bBytes));
    if (left == right)
        return 0;
    cache->makeRoom();
    const QCollatorSortKey& first = cache->key(left);
    return first.compare(cache->key(right));
}

} // namespace

QCollatorSortKey sortKey(std::string_view utf8) {
    KeyCache& cache = threadCache();
    cache.makeRoom();
    return cache.key(utf8);
}

void registerCollation(sqlite3* db) {
    sqlite3_create_collation_v2(db, "pinyin", SQLITE_UTF8, nullptr, compare, nullptr);
}

std::vector<int> ranks(const std::vector<std::string_view>& texts) {
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const std::string_view t : texts)
        keys.push_back(sortKey(t));
    std::vector<int> byKey(texts.size());
    for (size_t k = 0; k < byKey.size(); ++k)
        byKey[k] = int(k);
    std::sort(byKey.begin(), byKey.end(),
              [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    std::vector<int> rank(texts.size());
    int r = 0;
    for (size_t k = 0; k < byKey.size(); ++k) {
        if (k == 0 || keys[size_t(byKey[k - 1])].compare(keys[size_t(byKey[k])]) < 0)
            ++r;
        rank[size_t(byKey[k])] = r;
    }
    return rank;
}

} // namespace PinyinOrder
