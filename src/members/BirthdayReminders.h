#pragma once

#include "data/SqlText.h"

#include <QDate>
#include <QString>

class Database;

// Members whose birthday falls within five days from today (today and the next four days). A
// birth date is eight digits yyyymmdd and matches a day when it ends with the day's month and
// day "MMdd"; the year is ignored, so the days after 31 December look for January. A date typed
// with separators ("1981.03.07") never matches. Card state does not matter.
namespace BirthdayReminders {

constexpr int Days = 5;

// The day n days after today (0 today ... 4 the fifth day) as a birth date ends: "MMdd".
QString monthDay(const QDate& today, int n);
// "今天生日的会员", "明天生日的会员", "后天生日的会员", "第四天生日的会员", "第五天生日的会员"
QString dayLabel(int n);

// The members born on the day n days after today: "SELECT * FROM kh", "where csrq like ?",
// "order by id".
SqlText membersOnDay(const QDate& today, int n);
// The start-up check: "SELECT * FROM kh", "where csrq like ?" for today and "or csrq like ?"
// for each of the next four days.
SqlText membersWithinDays(const QDate& today);
// True when at least one member has a birthday in the five days: the reminder window opens.
bool anyWithinDays(Database& db, const QDate& today);

} // namespace BirthdayReminders
