#pragma once

#include <QCollatorSortKey>

#include <string_view>
#include <vector>

class QCollator;
struct sqlite3;

// The order of texts in every list: Han characters by pinyin, through ICU's collation for the
// Chinese locale. A title click sorts in memory with collator() or in the engine with the
// collation "pinyin" (`ORDER BY ppgg COLLATE pinyin`); both give the same order.
namespace PinyinOrder {

const QCollator& collator();

// The collator's key of a UTF-8 text. Each distinct text is keyed once and kept (up to a bound,
// one store a thread), so sorts over many rows that repeat a few thousand texts compare stored
// keys instead of collating the texts again.
QCollatorSortKey sortKey(std::string_view utf8);

// The pinyin rank of each distinct text, from 1 up (NULL, ranked 0 by the callers, comes below
// every text); texts the collator finds equal share a rank.
std::vector<int> ranks(const std::vector<std::string_view>& texts);

// Registers the collation "pinyin" on the connection, comparing the keys of sortKey().
void registerCollation(sqlite3* db);

} // namespace PinyinOrder
