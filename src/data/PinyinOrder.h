#pragma once

class QCollator;
struct sqlite3;

// The order of texts in every list: Han characters by pinyin, through ICU's collation for the
// Chinese locale. A title click sorts in memory with collator() or in the engine with the
// collation "pinyin" (`ORDER BY ppgg COLLATE pinyin`); both give the same order.
namespace PinyinOrder {

const QCollator& collator();

// Registers the collation "pinyin" on the connection. Each distinct text is keyed by the
// collator once and kept (up to a bound), so a sort over many rows that repeat a few thousand
// texts compares stored keys instead of collating the texts again at every comparison.
void registerCollation(sqlite3* db);

} // namespace PinyinOrder
