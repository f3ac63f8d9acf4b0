#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Document numbers: prefix + the day as yyyyMMdd + a four-digit sequence of that day, such as
// XS201101050007. Sales documents use "XS", payables "YF", manual receivables "YS".
namespace DocumentNumber {

constexpr int MaxPerDay = 9999;

// The message shown when a day already holds MaxPerDay documents.
QString tooManyText(); // "每天录入不可超过9999单！"

// The number after `last` under `day`: the sequence read from characters 11 to 14 of `last` plus
// one, or 0001 when `last` is empty (the day's first document). Nothing when that sequence is
// already MaxPerDay or more. A `last` too short to hold a sequence counts as sequence 0.
std::optional<QString> next(const QString& prefix, const QDate& day, const QString& last);

// The sequence in characters 11 to 14 of a number (0 when they are not digits).
int sequence(const QString& number);

} // namespace DocumentNumber
