/*
 * A line edit that accepts only number-shaped text while it is typed, through a validator that
 * asks acceptable(), and reads its text as Money in several ways: value() unrounded and 0 when
 * unparseable, roundToTwoDecimals() and roundTyped() rounded half-even to two places with the
 * rounded text written back. outOfRange() lets EntryForm refuse a save whose typed digits do not
 * parse. m_emptyText refills a box the person empties.
 */
#include "data/ui/NumberBox.h"

#include <QValidator>

#include <algorithm>

#include <stdexcept>

namespace {

// Refuses a typed or pasted change that would leave anything but a number being typed; the line
// edit then undoes that change. Text set by the program is kept as it is.
class NumberValidator : public QValidator {
public:
    NumberValidator(NumberBox* box) : QValidator(box), m_box(box) {}
    // Invalid is returned rather than Intermediate, so a keystroke that breaks the shape is
    // undone: "1.2." is refused, while "", "-" or "." pass because acceptable() allows them.
    State validate(QString& input, int&) const override {
        return NumberBox::acceptable(input, m_box->negativeAllowed()) ? Acceptable : Invalid;
    }

private:
    NumberBox* m_box;
};

} // namespace

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {
    setValidator(new NumberValidator(this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires only for the person's edits, so text set by the program is never
        // replaced; selecting the refill lets the next keystroke overwrite it.
        if (text.isEmpty() && !m_emptyText.isEmpty()) {
            setText(m_emptyText);
            selectAll();
        }
    });
}

void NumberBox::setNegativeAllowed(bool allowed) { m_negativeAllowed = allowed; }

bool NumberBox::acceptable(const QString& text, bool negativeAllowed) {
    // At most one point, and a minus only as the first character: "-1.5" passes, "1-5" and "1.2.3"
    // do not.
    bool point = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= u'0' && c <= u'9')
            continue;
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c == u'-' && i == 0 && negativeAllowed)
            continue;
        return false;
    }
    return true;
}

bool NumberBox::outOfRange() const {
    const QString t = text().trimmed();
    const bool hasDigit = std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    // Text with no digit, such as "-" or ".", is never out of range, and neither is text of any
    // other shape; negatives are allowed here whatever the box's setting.
    if (!hasDigit || !acceptable(t, true))
        return false;
    // Out of range when either parse, unrounded or rounded to two places, refuses the text.
    return !Money::parse(t) || !Money::parse(t, 2, Rounding::HalfEven);
}

QString NumberBox::outOfRangeText() { return QStringLiteral("金额超出范围！"); }

std::optional<Money> NumberBox::parsedValue() const { return Money::parse(text()); }

Money NumberBox::value() const { return parsedValue().value_or(Money()); }

void NumberBox::setValue(Money value) { setText(value.toDisplayString()); }

Money NumberBox::roundToTwoDecimals() {
    // Text that does not parse returns 0 and is left as it is.
    const auto v = Money::parse(text(), 2, Rounding::HalfEven);
    if (!v)
        return Money();
    const Money r = *v;
    const QString t = r.toFixed2();
    // Rewritten only when the rounded text differs; half-even takes "2.345" to 2.34.
    if (t != text())
        setText(t);
    return r;
}

Money NumberBox::roundTyped() {
    const QString t = text().trimmed();
    const bool hasDigit = std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    // No digit: the box returns to its empty text and that text's value, or 0 when it does not
    // parse.
    if (!hasDigit) {
        if (text() != m_emptyText)
            setText(m_emptyText);
        return Money::parse(m_emptyText, 2, Rounding::HalfEven).value_or(Money());
    }
    QString error;
    const auto v = Money::parse(t, 2, Rounding::HalfEven, &error);
    // Unlike roundToTwoDecimals, an unparseable number throws with the parse error instead of
    // returning 0.
    if (!v)
        throw std::invalid_argument(error.toStdString());
    const qsizetype point = t.indexOf(u'.');
    // Only more than two typed decimals rewrite the box: "1.5" stays as typed, "1.555" becomes
    // 1.56.
    if (point >= 0 && t.size() - point - 1 > 2)
        setText(v->toFixed2());
    return *v;
}
