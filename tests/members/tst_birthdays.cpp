// Birthday reminders: the five days as month and day, rolling over month and year ends, and which
// birth dates match them.
#include "data/DM1.h"
#include "members/BirthdayReminders.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QTest>

namespace {

// Writes one member row with the birth date text stored exactly as given, so a badly typed date
// such as 1981.03.07 reaches the query unchanged; the state defaults to 可用 and the name is 会员
// followed by the card.
void addMember(Database& db, const QString& card, const QString& born,
               const QString& state = QStringLiteral("可用")) {
    insertRow(db, QStringLiteral("kh"),
              {{QStringLiteral("bm"), card},
               {QStringLiteral("mc"), QStringLiteral("会员") + card},
               {QStringLiteral("csrq"), born},
               {QStringLiteral("ztbj"), state}});
}

// Opens the member dataset with the query for day n after today and returns each row's card in the
// order the dataset gives them; the comparison is order-sensitive, but every fixture expects at
// most one card.
QStringList cardsOnDay(TestDatabase& t, const QDate& today, int n) {
    Dataset& kh = *t.dm().AQkh1;
    kh.open(BirthdayReminders::membersOnDay(today, n));
    QStringList cards;
    for (int r = 0; r < kh.count(); ++r)
        cards << kh.text(r, kh.fieldIndex(QStringLiteral("bm")));
    return cards;
}

} // namespace

class TestBirthdays : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monthDay_data();
    void monthDay();
    void membersByDay_data();
    void membersByDay();
    void opensOnlyWithABirthdayInFiveDays_data();
    void opensOnlyWithABirthdayInFiveDays();
};

// Expected strings are month and day, two digits each, of today plus n days: 28 Dec 2010 plus 4
// gives 0101 with the year dropped, while 27 Feb plus 2 gives 0229 only in the leap year 2012.
void TestBirthdays::monthDay_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("today") << QDate(2010, 3, 5) << 0 << "0305";
    QTest::newRow("day after tomorrow") << QDate(2010, 3, 5) << 2 << "0307";
    QTest::newRow("month end") << QDate(2010, 4, 29) << 2 << "0501";
    QTest::newRow("february, common year") << QDate(2010, 2, 27) << 2 << "0301";
    QTest::newRow("february, leap year") << QDate(2012, 2, 27) << 2 << "0229";
    QTest::newRow("fourth day over the year end") << QDate(2010, 12, 30) << 3 << "0102";
    QTest::newRow("fifth day on new year's day") << QDate(2010, 12, 28) << 4 << "0101";
}

void TestBirthdays::monthDay() {
    QFETCH(QDate, today);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(BirthdayReminders::monthDay(today, n), expected);
}

// Fixture: 001 born 7 March, 002 born 7 March but typed with points, 003 blocked and born 2
// January, 004 born 30 December.
void TestBirthdays::membersByDay_data() {
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("cards");
    QTest::newRow("two days ahead") << QDate(2010, 3, 5) << 2 << QStringList{"001"};
    QTest::newRow("fifth day") << QDate(2010, 3, 3) << 4 << QStringList{"001"};
    QTest::newRow("nobody the day after tomorrow") << QDate(2010, 3, 3) << 2 << QStringList{};
    // 003 is listed although its state is 不可用, so the state does not filter; 30 Dec 2010 plus 3 is
    // 2 January.
    QTest::newRow("blocked, after the year end") << QDate(2010, 12, 30) << 3 << QStringList{"003"};
    // n is 0 and the year differs from the birth year, so only month and day are matched.
    QTest::newRow("today") << QDate(2011, 12, 30) << 0 << QStringList{"004"};
}

void TestBirthdays::membersByDay() {
    QFETCH(QDate, today);
    QFETCH(int, n);
    QFETCH(QStringList, cards);
    // A fresh database per data row keeps these four members as the only rows; 002 never appears,
    // because its stored text with points does not match.
    TestDatabase t;
    addMember(t.db(), QStringLiteral("001"), QStringLiteral("19810307"));
    addMember(t.db(), QStringLiteral("002"), QStringLiteral("1981.03.07"));
    addMember(t.db(), QStringLiteral("003"), QStringLiteral("19750102"), QStringLiteral("不可用"));
    addMember(t.db(), QStringLiteral("004"), QStringLiteral("20001230"));
    QCOMPARE(cardsOnDay(t, today, n), cards);
}

void TestBirthdays::opensOnlyWithABirthdayInFiveDays_data() {
    QTest::addColumn<QString>("born");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<bool>("opens");
    QTest::newRow("in two days") << "19810307" << QDate(2010, 3, 5) << true;
    QTest::newRow("in four days") << "19810307" << QDate(2010, 3, 3) << true;
    // The window is today and the next four days: 2 March plus 5 is 7 March, one day past it.
    QTest::newRow("in five days is too late") << "19810307" << QDate(2010, 3, 2) << false;
    QTest::newRow("yesterday") << "19810307" << QDate(2010, 3, 8) << false;
    QTest::newRow("typed with points") << "1981.03.07" << QDate(2010, 3, 5) << false;
    QTest::newRow("over the year end") << "19900102" << QDate(2010, 12, 30) << true;
}

void TestBirthdays::opensOnlyWithABirthdayInFiveDays() {
    QFETCH(QString, born);
    QFETCH(QDate, today);
    QFETCH(bool, opens);
    TestDatabase t;
    addMember(t.db(), QStringLiteral("001"), born);
    QCOMPARE(BirthdayReminders::anyWithinDays(t.db(), today), opens);
}

QTEST_GUILESS_MAIN(TestBirthdays)
#include "tst_birthdays.moc"
