/*
 * Checks Money, a signed 64-bit count of ten-thousandths (parsing "3" gives raw 30000), across
 * text formats, arithmetic, parsing and range limits. Formatting can round half to even or half
 * away from zero to any number of decimals, and the result text may lie outside the range a Money
 * holds. Products and quotients keep four places, rounding half to even, and throw MoneyOverflow
 * when they leave the range of plus or minus the largest raw value. Division by zero throws
 * std::domain_error. parse reports bad text through its error string while fromString throws, and
 * MoneySum keeps adding past the range, marking itself overflowed instead of aborting.
 */
#include "core/Money.h"
#include "support/TestValues.h"

#include <QTest>

#include <limits>

namespace {

// As text, kMax is 922337203685477.5807. kMin is one raw unit lower than -kMax and lies outside
// what parsing and arithmetic accept.
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

} // namespace

class TestMoney : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fixedFormats_data();
    void fixedFormats();
    void shortAndDisplayForms_data();
    void shortAndDisplayForms();
    void productAndQuotientRoundHalfEven_data();
    void productAndQuotientRoundHalfEven();
    void divisionByZeroThrows();
    void parseAccepts_data();
    void parseAccepts();
    void parseRejects_data();
    void parseRejects();
    void parseRoundsTypedDigitsOnce_data();
    void parseRoundsTypedDigitsOnce();
    void arithmeticOutOfRangeThrows();
    void sumsNeverAbort();
};

// A format of a value; the value is either parsed text or a product of two parsed texts.
void TestMoney::fixedFormats_data() {
    QTest::addColumn<Money>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<Rounding>("mode");
    QTest::addColumn<QString>("expected");
    const auto even = Rounding::HalfEven;
    const auto away = Rounding::HalfAwayFromZero;
    // At the halfway point, half to even keeps an even last digit: 0.125 becomes 0.12, while 0.135
    // becomes 0.14.
    QTest::newRow("2dp half to even, down") << m("0.125") << 2 << even << "0.12";
    QTest::newRow("2dp half to even, up") << m("0.135") << 2 << even << "0.14";
    QTest::newRow("2dp 12.345") << m("12.345") << 2 << even << "12.34";
    QTest::newRow("2dp 12.355") << m("12.355") << 2 << even << "12.36";
    QTest::newRow("2dp above half") << m("2.556") << 2 << even << "2.56";
    // 12.50 × 0.85 is stored exactly as 10.625, and only this format rounds it, to 10.62.
    QTest::newRow("2dp price x discount") << m("12.50") * m("0.85") << 2 << even << "10.62";
    QTest::newRow("2dp quantity x price") << m("3") * m("2.56") << 2 << even << "7.68";
    QTest::newRow("2dp pads zeros") << m("3") << 2 << even << "3.00";
    QTest::newRow("2dp negative half to even") << m("-0.125") << 2 << even << "-0.12";
    // -0.004 rounds to zero and prints with no minus sign.
    QTest::newRow("2dp negative rounds to zero unsigned") << m("-0.004") << 2 << even << "0.00";
    QTest::newRow("1dp half away") << m("12.35") << 1 << away << "12.4";
    // Half away gives 12.3 here, where half to even (the 12.25 row below) gives 12.2.
    QTest::newRow("1dp half away, even digit below") << m("12.25") << 1 << away << "12.3";
    QTest::newRow("1dp negative half away") << m("-12.35") << 1 << away << "-12.4";
    QTest::newRow("1dp half even") << m("12.25") << 1 << even << "12.2";
    QTest::newRow("0dp half away") << m("2.5") << 0 << away << "3";
    QTest::newRow("0dp half even") << m("2.5") << 0 << even << "2";
    QTest::newRow("4dp exact") << m("-0.0001") << 4 << even << "-0.0001";
    // Rounding up at the top of the range gives a number no Money holds; the text still exists.
    QTest::newRow("1dp top of range") << Money::fromRaw(kMax) << 1 << away << "922337203685477.6";
    QTest::newRow("1dp from .55 up") << m("922337203685477.55") << 1 << away << "922337203685477.6";
    // Raw .5807 is more than half a unit, so with no decimals it rounds up to ...478.
    QTest::newRow("0dp top of range") << Money::fromRaw(kMax) << 0 << even << "922337203685478";
    // At two places .5807 keeps .58, because the dropped 07 is below half.
    QTest::newRow("2dp top of range") << Money::fromRaw(kMax) << 2 << even << "922337203685477.58";
    QTest::newRow("1dp bottom of range")
        << Money::fromRaw(-kMax) << 1 << away << "-922337203685477.6";
}

void TestMoney::fixedFormats() {
    QFETCH(Money, value);
    QFETCH(int, decimals);
    QFETCH(Rounding, mode);
    QFETCH(QString, expected);
    QCOMPARE(value.toFixed(decimals, mode), expected);
    // The named formats are the same roundings.
    if (decimals == 2 && mode == Rounding::HalfEven)
        QCOMPARE(value.toFixed2(), expected);
    if (decimals == 1 && mode == Rounding::HalfAwayFromZero)
        QCOMPARE(value.toFixed1(), expected);
    if (decimals == 1 && mode == Rounding::HalfEven)
        QCOMPARE(value.toFixed1HalfEven(), expected);
}

void TestMoney::shortAndDisplayForms_data() {
    QTest::addColumn<Money>("value");
    QTest::addColumn<QString>("shortForm");
    QTest::addColumn<QString>("display");
    // The short form drops trailing zeros; the display form pads to two decimals but keeps a third
    // and fourth decimal when they are there.
    QTest::newRow("one decimal") << m("12.5") << "12.5"
                                 << "12.50";
    QTest::newRow("whole hundred") << m("100") << "100"
                                   << "100.00";
    QTest::newRow("zero") << Money() << "0"
                          << "0.00";
    QTest::newRow("negative four decimals") << m("-0.0625") << "-0.0625"
                                            << "-0.0625";
    QTest::newRow("three fifty") << m("3.5") << "3.5"
                                 << "3.50";
    QTest::newRow("four decimals") << m("2.5563") << "2.5563"
                                   << "2.5563";
    QTest::newRow("three decimals") << m("10.005") << "10.005"
                                    << "10.005";
    // The below-range raw value still formats; only arithmetic on it throws.
    QTest::newRow("smallest negative money") << Money::fromRaw(kMin) << "-922337203685477.5808"
                                             << "-922337203685477.5808";
}

void TestMoney::shortAndDisplayForms() {
    QFETCH(Money, value);
    QFETCH(QString, shortForm);
    QFETCH(QString, display);
    QCOMPARE(value.toShortString(), shortForm);
    QCOMPARE(value.toDisplayString(), display);
}

void TestMoney::productAndQuotientRoundHalfEven_data() {
    QTest::addColumn<Money>("result");
    QTest::addColumn<QString>("expected");
    // 0.0001 × 0.5 = 0.00005, an exact half at the fifth place, which goes to the even 0.0000;
    // 0.00015 goes to 0.0002.
    QTest::newRow("product half to even, down") << m("0.0001") * m("0.5") << "0";
    QTest::newRow("product half to even, up") << m("0.0003") * m("0.5") << "0.0002";
    QTest::newRow("product above half") << m("0.0003") * m("0.51") << "0.0002";
    QTest::newRow("product to four places") << m("12.50") * m("0.85") << "10.625";
    QTest::newRow("negative product half to even") << m("-0.0003") * m("0.5") << "-0.0002";
    // 1/3 is 0.33333..., which rounds to 0.3333; 2/3 is 0.66666..., which rounds to 0.6667.
    QTest::newRow("quotient one third") << m("1") / m("3") << "0.3333";
    QTest::newRow("quotient two thirds") << m("2") / m("3") << "0.6667";
    QTest::newRow("quotient negative divisor") << m("2") / m("-3") << "-0.6667";
    // 0.0005/2 = 0.00025, a half that goes to the even 0.0002.
    QTest::newRow("quotient half to even") << m("0.0005") / m("2") << "0.0002";
    // The raw factors 9e12 × 1e7 make 9e19, beyond int64, yet the expected result (raw 9e15) is
    // exact, so the multiplication must not overflow in between.
    QTest::newRow("large product exact") << m("900000000") * m("1000") << "900000000000";
}

void TestMoney::productAndQuotientRoundHalfEven() {
    QFETCH(Money, result);
    QFETCH(QString, expected);
    QCOMPARE(result.toShortString(), expected);
}

void TestMoney::divisionByZeroThrows() {
    QVERIFY_THROWS_EXCEPTION(std::domain_error, m("1") / Money());
    // Zero over zero throws too, rather than giving a value.
    QVERIFY_THROWS_EXCEPTION(std::domain_error, Money() / Money());
    // The refusal reaches the person as its text (runCommand shows it).
    try {
        (void)(m("1") / Money());
    } catch (const std::domain_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("除数不可为零"));
    }
}

void TestMoney::parseAccepts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("raw");
    // The raw column is the value times 10000.
    QTest::newRow("integer") << "3" << qint64(30000);
    QTest::newRow("trailing point") << "3." << qint64(30000);
    QTest::newRow("leading point") << ".5" << qint64(5000);
    QTest::newRow("negative") << "-0.25" << qint64(-2500);
    QTest::newRow("blanks around") << " 7 " << qint64(70000);
    // The fifth decimal 6 is above half, so 1.2345 is raised to 1.2346.
    QTest::newRow("fifth decimal above half") << "1.23456" << qint64(12346);
    QTest::newRow("exact half to even, down") << "0.00005" << qint64(0);
    QTest::newRow("exact half to even, up") << "0.00015" << qint64(2);
    QTest::newRow("negative half to even") << "-0.00015" << qint64(-2);
    // Any nonzero digit after the half makes the amount above half, so it rounds up to raw 1.
    QTest::newRow("far digit lifts a half") << "0.00005000000000000000000000000001" << qint64(1);
    QTest::newRow("many decimals on a large value")
        << "100000000000.12345000000000000000000000001" << qint64(1000000000001235);
    QTest::newRow("largest") << "922337203685477.5807" << qint64(kMax);
    // The smallest accepted value is -kMax; kMin's text is rejected two rows below.
    QTest::newRow("smallest") << "-922337203685477.5807" << qint64(-kMax);
}

void TestMoney::parseAccepts() {
    QFETCH(QString, text);
    QFETCH(qint64, raw);
    QString error;
    const auto value = Money::parse(text, &error);
    QVERIFY2(value.has_value(), qPrintable(error));
    QCOMPARE(value->raw(), raw);
}

void TestMoney::parseRejects_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: any non-empty reason
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blank") << " "
                           << "";
    QTest::newRow("lone minus") << "-"
                                << "";
    QTest::newRow("lone point") << "."
                                << "";
    QTest::newRow("two points") << "1.2.3"
                                << "";
    QTest::newRow("letter") << "12a"
                            << "";
    QTest::newRow("double minus") << "--1"
                                  << "";
    QTest::newRow("inner minus") << "1-2"
                                 << "";
    QTest::newRow("whole part too large") << "999999999999999999999"
                                          << "数值超出范围";
    QTest::newRow("just above largest") << "922337203685477.5808"
                                        << "数值超出范围";
    // Half to even lifts .58075 to .5808, which is above the largest, so the check is made after
    // rounding.
    QTest::newRow("rounds above largest") << "922337203685477.58075"
                                          << "数值超出范围";
    QTest::newRow("just below smallest") << "-922337203685477.5808"
                                         << "数值超出范围";
    QTest::newRow("far below smallest") << "-922337203685477.5809"
                                        << "数值超出范围";
}

void TestMoney::parseRejects() {
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString why;
    std::optional<Money> value;
    // A parse that throws fails the test: bad text must come back as an empty result with a
    // reason.
    try {
        value = Money::parse(text, &why);
    } catch (const std::exception& e) {
        QFAIL(qPrintable(QStringLiteral("parse threw: ") + QString::fromUtf8(e.what())));
    }
    QVERIFY(!value.has_value());
    QVERIFY(!why.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(why, error);
    // fromString refuses the same text by throwing.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, Money::fromString(text));
}

void TestMoney::arithmeticOutOfRangeThrows() {
    const Money max = Money::fromRaw(kMax);
    const Money min = Money::fromRaw(-kMax);
    const Money noValue = Money::fromRaw(kMin); // the grids' empty cell, outside the range
    const Money tiny = Money::fromRaw(1);
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, max + tiny);
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, min - tiny);
    // kMin has no positive counterpart in range, so negation, abs and multiplication all throw.
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, -noValue);
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, noValue.abs());
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, noValue * m("1"));
    // 1e9 × 1e9 = 1e18, far above the largest of about 9.22e14.
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, m("1000000000") * m("1000000000"));
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, max / m("0.5"));
    // With no decimals, max rounds up to 922337203685478, which is out of range.
    QVERIFY_THROWS_EXCEPTION(MoneyOverflow, max.rounded(0));
    // The edges themselves are in range.
    QCOMPARE((max - tiny + tiny).raw(), kMax);
    QCOMPARE((-max).raw(), -kMax);
    QCOMPARE((min * m("1") / m("1")).raw(), -kMax);
    QCOMPARE(min.abs(), max);
}

void TestMoney::sumsNeverAbort() {
    // 6e14 fits, but two of them, 1.2e15, pass the largest of about 9.22e14.
    const Money big = m("600000000000000");
    MoneySum s;
    s += big;
    QCOMPARE(s.toShortString(), QStringLiteral("600000000000000"));
    s += big;
    QVERIFY(s.overflowed());
    // Once overflowed, value() holds nothing and the text is 超出范围.
    QVERIFY(!s.value());
    QCOMPARE(s.toShortString(), QStringLiteral("超出范围"));
    // Exact underneath: taking a row away again gives the true total back.
    s -= big;
    QCOMPARE(s.value(), big);
    MoneySum low;
    low -= Money::fromRaw(kMax);
    low -= Money::fromRaw(1);
    QVERIFY(low.overflowed()); // the no-value marker is never a total
    // A sum made overflowed carries no exact total, so adding to it cannot bring it back into
    // range.
    MoneySum poisoned = MoneySum::overflow();
    poisoned += MoneySum(-big);
    QVERIFY(poisoned.overflowed());
}

void TestMoney::parseRoundsTypedDigitsOnce_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("twoPlaces");
    QTest::newRow("half below the fifth place lifts") << "1.00501"
                                                      << "1.01";
    QTest::newRow("exact half to even, down") << "0.125"
                                              << "0.12";
    QTest::newRow("exact half to even, up") << "0.135"
                                            << "0.14";
    QTest::newRow("more than two decimals") << "1.006"
                                            << "1.01";
    QTest::newRow("negative") << "-2.345"
                              << "-2.34";
}

void TestMoney::parseRoundsTypedDigitsOnce() {
    QFETCH(QString, typed);
    QFETCH(QString, twoPlaces);
    // Rounding goes straight from the typed digits to two places. 1.00501 becomes 1.01, whereas
    // rounding first to four places (1.0050) and then half to even would give 1.00.
    const auto v = Money::parse(typed, 2, Rounding::HalfEven);
    QVERIFY(v);
    // Both sides are compared at four places, so 1.01 must be stored as exactly 1.0100.
    QCOMPARE(v->toFixed(4), Money::fromString(twoPlaces).toFixed(4));
}

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
