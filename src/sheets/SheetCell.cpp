/*
 * Rewrites a decimal number as plain digits by moving the decimal point within its digit string,
 * never converting through a double.
 */
#include "sheets/SheetCell.h"

#include <QRegularExpression>

QString plainNumber(QStringView text) {
    static const QRegularExpression number(
        QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?(?:[eE]([+-]?\\d{1,5}))?$"));
    const QRegularExpressionMatch m = number.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    const QStringView whole = m.capturedView(2);
    const QStringView fraction = m.capturedView(3);
    // Rejects a sign or point alone, such as "-" or ".", and an exponent with no digits before it,
    // such as "e5".
    if (whole.isEmpty() && fraction.isEmpty())
        return {};
    const int exponent = m.capturedView(4).isEmpty() ? 0 : m.capturedView(4).toInt();
    if (exponent > 400 || exponent < -400) // beyond any double; also bounds the text made here
        return {};
    QString digits = whole.toString() + fraction.toString();
    // Example: for "5E-3" the digits are "5" and point is 1-3 = -2, so two zeros go in front,
    // giving "005" with point 0 and then "0.005".
    qsizetype point = whole.size() + exponent;
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    if (point > digits.size())
        digits.append(QString(point - digits.size(), u'0'));
    QString integer = digits.left(point);
    QString decimals = digits.mid(point);
    while (integer.size() > 1 && integer.startsWith(u'0'))
        integer.remove(0, 1);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    QString out = decimals.isEmpty() ? integer : integer + u'.' + decimals;
    // "-0.00" comes out as "0": a zero never keeps its minus sign.
    const bool zero = integer == QLatin1String("0") && decimals.isEmpty();
    if (m.capturedView(1) == u"-" && !zero)
        out.prepend(u'-');
    return out;
}
