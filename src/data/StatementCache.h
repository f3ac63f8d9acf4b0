#pragma once

#include "data/Connection.h"

#include <memory>
#include <vector>

// The statements an engine keeps for the next run of the same text, most recently used last,
// at most a few dozen: the windows run the same few texts again and again (the product lookup on
// every scan), so those skip the engine's parse.
class StatementCache {
public:
    // The kept statement of the text, taken out of the cache; null when none is kept.
    std::unique_ptr<Statement> take(const QByteArray& sql) {
        for (size_t i = m_kept.size(); i-- > 0;) {
            if (m_kept[i]->sql() == sql) {
                std::unique_ptr<Statement> s = std::move(m_kept[i]);
                m_kept.erase(m_kept.begin() + qsizetype(i));
                return s;
            }
        }
        return nullptr;
    }
    // Keeps a statement that ran, dropping the least recently used beyond the bound.
    void keep(std::unique_ptr<Statement> statement) {
        m_kept.push_back(std::move(statement));
        if (m_kept.size() > MaxKept)
            m_kept.erase(m_kept.begin());
    }
    void clear() { m_kept.clear(); }

private:
    static constexpr size_t MaxKept = 32;
    std::vector<std::unique_ptr<Statement>> m_kept;
};
