/*
 * Reads and extends the four-digit daily sequence at the end of document numbers.
 */
#include "core/DocumentNumber.h"

namespace DocumentNumber {

QString tooManyText() { return QStringLiteral("每天录入不可超过9999单！"); }

int sequence(const QString& number) {
    bool ok = false;
    // Index 10 follows a two-letter prefix and yyyyMMdd: XS201101050007 gives 7.
    const int n = number.mid(10, 4).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

std::optional<QString> next(const QString& prefix, const QDate& day, const QString& last) {
    const int seq = last.isEmpty() ? 0 : sequence(last);
    // At 9999 nothing is returned, so a number never grows a fifth sequence digit.
    if (seq >= MaxPerDay)
        return std::nullopt;
    return prefix + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral("%1").arg(seq + 1, 4, 10, QLatin1Char('0'));
}

} // namespace DocumentNumber
