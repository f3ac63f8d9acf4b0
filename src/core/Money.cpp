/*
 * Implements Money's parsing, arithmetic and formatting on a count of ten-thousandths, and
 * MoneySum's 128-bit totals. Products, quotients, rounding and parsing all end in roundDivide,
 * which rounds an exact 128-bit fraction to an integer, and checkedRange, which throws
 * MoneyOverflow outside ±MaxRaw. Parsing keeps the typed digits exact until one final rounding.
 * Formatting first divides down to the last shown decimal, then prints. MoneySum adds unchecked
 * and tests its range only when read.
 */
#include "core/Money.h"

#include <limits>

namespace {

constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000};

// A quotient by zero is refused in the words a person is shown (runCommand shows what()).
constexpr char kDivisionByZero[] = "除数不可为零";

// MinRaw is -INT64_MAX, so INT64_MIN, the grids' no-value marker, is never produced here.
int64_t checkedRange(Int128 v) {
    if (v > Money::MaxRaw || v < Money::MinRaw)
        throw MoneyOverflow();
    return int64_t(v);
}

} // namespace

int64_t roundDivide(Int128 n, Int128 divisor, Rounding mode) {
    if (divisor == 0)
        throw std::domain_error(kDivisionByZero);
    // Folding a negative divisor into n keeps the half test against a positive divisor, while the
    // direction still follows the true quotient's sign.
    if (divisor < 0) {
        n = -n;
        divisor = -divisor;
    }
    Int128 q = n / divisor; // truncates towards zero
    Int128 r = n % divisor; // same sign as n
    if (r != 0) {
        // Twice the remainder above the divisor is past half; equal is an exact half. For n=125
        // and divisor 10, q=12, r=5 and twice=10: HalfEven keeps the even 12, HalfAwayFromZero
        // gives 13.
        const Int128 twice = (r < 0 ? -r : r) * 2;
        const int away = n < 0 ? -1 : 1;
        if (twice > divisor)
            q += away;
        else if (twice == divisor) {
            if (mode == Rounding::HalfAwayFromZero || (q % 2) != 0)
                q += away;
        }
    }
    return checkedRange(q);
}

std::optional<Money> Money::parse(QStringView text, QString* error) {
    return parse(text, 4, Rounding::HalfEven, error);
}

std::optional<Money> Money::parse(QStringView text, int decimals, Rounding mode, QString* error) {
    if (decimals < 0 || decimals > 4)
        throw std::invalid_argument("decimals out of range");
    // Every bad-text path returns through here, so parse reports rather than throws; the reason is
    // stored only when a buffer was given.
    auto fail = [error](const char* why) -> std::optional<Money> {
        if (error)
            *error = QString::fromUtf8(why);
        return std::nullopt;
    };
    static constexpr char kOutOfRange[] = "数值超出范围";
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return fail("不是有效的数值：内容为空");
    qsizetype i = 0;
    bool negative = false;
    // Only a leading minus is accepted; a plus sign, or a minus after digits, fails the non-digit
    // check.
    if (t[0] == u'-') {
        negative = true;
        ++i;
    }
    Int128 whole = 0;
    Int128 frac = 0; // ten-thousandths scaled, with one extra guard digit group below
    int fracDigits = 0;
    int digits = 0;
    bool point = false;
    // Digits past the fourth decimal decide the rounding: keep them as an exact fraction. Up to
    // 17 of them are kept (so raw * tailScale fits 128 bits); any non-zero digit further on only
    // lifts an exact half, which `sticky` records.
    Int128 tail = 0;
    Int128 tailScale = 1;
    int tailDigits = 0;
    bool sticky = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.') {
            if (point)
                return fail("不是有效的数值：小数点多于一个");
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return fail("不是有效的数值：含有非数字字符");
        const int d = c.unicode() - u'0';
        ++digits;
        if (!point) {
            whole = whole * 10 + d;
            // Refuses whole digits once whole * Scale could pass int64, which also bounds the
            // 128-bit work below.
            if (whole > std::numeric_limits<int64_t>::max() / Scale)
                return fail(kOutOfRange);
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (tailDigits < 17) {
            tail = tail * 10 + d;
            tailScale *= 10;
            ++tailDigits;
        } else if (d != 0) {
            sticky = true;
        }
    }
    if (digits == 0)
        return fail("不是有效的数值");
    if (sticky) {
        // The appended 1 lies strictly between the kept tail and the next step, so it lifts only
        // an apparent exact half.
        tail = tail * 10 + 1;
        tailScale *= 10;
    }
    // A short fraction is scaled to four places: ".5" has frac 5 and one digit, times 1000 gives
    // 5000.
    frac *= kPow10[4 - fracDigits];
    Int128 raw = whole * Scale + frac;
    // raw + tail/tailScale, rounded once, straight from the typed digits, to the wanted places
    const Int128 total = raw * tailScale + tail;
    const int64_t unit = kPow10[4 - decimals];
    try {
        // The sign goes on the exact total, so halves round alike either side of zero; overflow in
        // the quotient or the rescale becomes the out-of-range reason.
        const int64_t q = roundDivide(negative ? -total : total, tailScale * unit, mode);
        return Money::fromRaw(checkedRange(Int128(q) * unit));
    } catch (const MoneyOverflow&) {
        return fail(kOutOfRange);
    }
}

Money Money::fromString(QStringView text) {
    QString why;
    auto m = parse(text, &why);
    if (!m)
        throw std::invalid_argument(why.toStdString());
    return *m;
}

Money Money::abs() const {
    // Only INT64_MIN, the no-value marker, is below MinRaw; its negation would not fit.
    if (m_raw < MinRaw)
        throw MoneyOverflow();
    return fromRaw(m_raw < 0 ? -m_raw : m_raw);
}

Money Money::operator+(Money o) const { return fromRaw(checkedRange(Int128(m_raw) + o.m_raw)); }
Money Money::operator-(Money o) const { return fromRaw(checkedRange(Int128(m_raw) - o.m_raw)); }
Money Money::operator-() const { return fromRaw(checkedRange(-Int128(m_raw))); }

Money Money::operator*(Money o) const {
    // The product carries eight decimals and is rounded back to four: 1.5 times 0.0001 is 15000 /
    // 10000, an exact half 1.5, rounding to even 2, that is 0.0002.
    return fromRaw(roundDivide(Int128(m_raw) * o.m_raw, Scale, Rounding::HalfEven));
}

Money Money::operator/(Money o) const {
    if (o.m_raw == 0)
        throw std::domain_error(kDivisionByZero);
    // The dividend is pre-scaled so the quotient is again in ten-thousandths.
    return fromRaw(roundDivide(Int128(m_raw) * Scale, o.m_raw, Rounding::HalfEven));
}

Money Money::rounded(int decimals, Rounding mode) const {
    if (decimals < 0 || decimals > 4)
        throw std::invalid_argument("decimals out of range");
    const int64_t unit = kPow10[4 - decimals];
    // Rounding happens in units of the last kept decimal; scaling back can overflow near the range
    // ends and throws.
    return fromRaw(checkedRange(Int128(roundDivide(m_raw, unit, mode)) * unit));
}

QString Money::toFixed(int decimals, Rounding mode) const {
    if (decimals < 0 || decimals > 4)
        throw std::invalid_argument("decimals out of range");
    // Count in units of the last shown decimal: always fits, even where the rounded value in
    // ten-thousandths would not (922337203685477.58 to one decimal).
    const int64_t q = decimals == 4 ? m_raw : roundDivide(m_raw, kPow10[4 - decimals], mode);
    const bool neg = q < 0;
    // Going through unsigned arithmetic forms the magnitude of INT64_MIN, reachable when decimals
    // is 4, without overflow.
    const uint64_t a = neg ? uint64_t(0) - uint64_t(q) : uint64_t(q);
    const uint64_t unit = uint64_t(kPow10[decimals]);
    QString s = QString::number(a / unit);
    if (decimals > 0) {
        s += u'.';
        // The fraction is padded with leading zeros: 0.05 at two decimals gives 5, printed as
        // "05".
        s += QString::number(a % unit).rightJustified(decimals, u'0');
    }
    if (neg)
        s.prepend(u'-');
    return s;
}

QString Money::toFixed2() const { return toFixed(2, Rounding::HalfEven); }
QString Money::toFixed1() const { return toFixed(1, Rounding::HalfAwayFromZero); }
QString Money::toFixed1HalfEven() const { return toFixed(1, Rounding::HalfEven); }

QString Money::toShortString() const {
    QString s = toFixed(4);
    // Zeros are stripped only while a point remains, so whole numbers such as 100 keep theirs.
    while (s.endsWith(u'0') && s.contains(u'.'))
        s.chop(1);
    if (s.endsWith(u'.'))
        s.chop(1);
    return s;
}

QString Money::toDisplayString() const {
    QString s = toFixed(4);
    // Keep two decimals at least; drop further zeros.
    while (s.size() > 0 && s.endsWith(u'0') && s.indexOf(u'.') < s.size() - 3)
        s.chop(1);
    return s;
}

MoneySum& MoneySum::operator+=(const MoneySum& o) {
    // An overflowed operand gives Poisoned instead of a sum, so no later subtraction can cancel
    // the overflow.
    m_sum = overflowed() || o.overflowed() ? Poisoned : m_sum + o.m_sum;
    return *this;
}

MoneySum& MoneySum::operator-=(const MoneySum& o) {
    m_sum = overflowed() || o.overflowed() ? Poisoned : m_sum - o.m_sum;
    return *this;
}

MoneySum MoneySum::overflow() {
    MoneySum s;
    s.m_sum = Poisoned;
    return s;
}

// The Money overloads add without checks; the total is compared with Money's range only here.
bool MoneySum::overflowed() const { return m_sum > Money::MaxRaw || m_sum < Money::MinRaw; }

std::optional<Money> MoneySum::value() const {
    if (overflowed())
        return std::nullopt;
    return Money::fromRaw(int64_t(m_sum));
}

QString MoneySum::toShortString() const {
    const auto v = value();
    return v ? v->toShortString() : overflowText();
}
