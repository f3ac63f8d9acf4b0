/*
 * Factories for row colour rules. Each returns a closure that looks up its field by name on every
 * call and returns red text or a light green background when its test holds, and empty colours
 * otherwise. A missing field never colours a row. combine lets a second rule fill only the colours
 * the first rule left unset.
 */
#include "lists/RowStyles.h"

namespace RowStyles {

namespace {

template <typename Test> Dataset::RowStyle redWhenMoney(const QString& field, Test test) {
    return [field, test](const Dataset& ds, int row) -> Dataset::RowColors {
        const int c = ds.fieldIndex(field);
        // A missing field or a null value gives no colour. The test only ever sees a real Money
        // value.
        if (c < 0 || ds.isNull(row, c) || !test(ds.money(row, c)))
            return {};
        return {red(), std::nullopt};
    };
}

} // namespace

Dataset::RowStyle redWhenText(const QString& field, const QString& value) {
    return [field, value](const Dataset& ds, int row) -> Dataset::RowColors {
        const int c = ds.fieldIndex(field);
        // The comparison is exact. A null text compares as whatever text() returns for it.
        if (c < 0 || ds.text(row, c) != value)
            return {};
        return {red(), std::nullopt};
    };
}

Dataset::RowStyle redWhenAtMostZero(const QString& field) {
    // The comparison is against a default-constructed Money, and equality counts, so a zero amount
    // is red too.
    return redWhenMoney(field, [](Money m) { return m <= Money(); });
}

Dataset::RowStyle redWhenNegative(const QString& field) {
    return redWhenMoney(field, [](Money m) { return m.isNegative(); });
}

Dataset::RowStyle redWhenPositive(const QString& field) {
    return redWhenMoney(field, [](Money m) { return m > Money(); });
}

Dataset::RowStyle redWhenAnyNegative(const QStringList& fields) {
    return [fields](const Dataset& ds, int row) -> Dataset::RowColors {
        for (const QString& f : fields) {
            const int c = ds.fieldIndex(f);
            // The first listed field with a negative, non-null value colours the row. Missing
            // fields and nulls are skipped.
            if (c >= 0 && !ds.isNull(row, c) && ds.money(row, c).isNegative())
                return {red(), std::nullopt};
        }
        return {};
    };
}

Dataset::RowStyle greenWhenUnaudited() {
    return [](const Dataset& ds, int row) -> Dataset::RowColors {
        const int c = ds.fieldIndex(QStringLiteral("shbj"));
        if (c < 0 || ds.text(row, c) != QStringLiteral("未审核"))
            return {};
        // Only the background is set, which leaves the text colour free for a combined rule.
        return {std::nullopt, lightGreen()};
    };
}

Dataset::RowStyle combine(Dataset::RowStyle a, Dataset::RowStyle b) {
    return [a, b](const Dataset& ds, int row) {
        Dataset::RowColors out = a ? a(ds, row) : Dataset::RowColors{};
        // b runs only when a left a colour unset, and a wins wherever it set one. Example: a gives
        // red text and b gives a green background, so the row gets both. Either rule may be an
        // empty function.
        if (b && (!out.text || !out.background)) {
            const Dataset::RowColors more = b(ds, row);
            if (!out.text)
                out.text = more.text;
            if (!out.background)
                out.background = more.background;
        }
        return out;
    };
}

} // namespace RowStyles
