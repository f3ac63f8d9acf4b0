/*
 * Builds SQL texts that match the birth dates csrq of kh by their last four characters against
 * today plus n days, and asks the database whether any member matches within the window.
 * membersOnDay serves the list of a single day; membersWithinDays ORs all five days for the
 * start-up check.
 */
#include "members/BirthdayReminders.h"

#include "data/Database.h"

namespace BirthdayReminders {

namespace {

// The leading % lets like accept any prefix: on 7 March with n 0 the pattern is "%0307", which
// matches "19810307". addDays rolls the month and year, so 30 December with n 3 gives "%0102".
QString endsWith(const QDate& today, int n) { return u'%' + monthDay(today, n); }

} // namespace

QString monthDay(const QDate& today, int n) {
    return today.addDays(n).toString(QStringLiteral("MMdd"));
}

QString dayLabel(int n) {
    static const char* const labels[Days] = {"今天生日的会员", "明天生日的会员", "后天生日的会员",
                                             "第四天生日的会员", "第五天生日的会员"};
    // An n outside 0 to 4, negative ones included, yields an empty label.
    return n >= 0 && n < Days ? QString::fromUtf8(labels[n]) : QString();
}

SqlText membersOnDay(const QDate& today, int n) {
    SqlText q(QStringLiteral("SELECT * FROM kh"));
    q.add(QStringLiteral("where csrq like ?"), endsWith(today, n));
    q.add(QStringLiteral("order by id"));
    return q;
}

SqlText membersWithinDays(const QDate& today) {
    SqlText q(QStringLiteral("SELECT * FROM kh"));
    q.add(QStringLiteral("where csrq like ?"), endsWith(today, 0));
    for (int n = 1; n < Days; ++n)
        q.add(QStringLiteral("or csrq like ?"), endsWith(today, n));
    return q;
}

bool anyWithinDays(Database& db, const QDate& today) {
    const SqlText q = membersWithinDays(today);
    return db.exists(q);
}

} // namespace BirthdayReminders
