/*
 * Bridges Money and SQLite. Argument values are read into Money: INTEGER as ten-thousandths, REAL
 * and TEXT parsed. The scalar functions pass through argument checks to Money's own arithmetic.
 * msum adds raw ten-thousandths into a 128-bit total kept in the engine's aggregate memory.
 * registerMoneyFunctions must run on a connection before its SQL uses these names, and
 * moneyFromColumn reads result columns by the same rules as the arguments.
 */
#include "data/MoneyFunctions.h"

#include <QString>

#include <sqlite3.h>

#include <cstring>
#include <type_traits>

namespace {

// A REAL is formatted to six decimals and parsed, so Money::parse rather than a cast decides its
// value; any other type is read as UTF-8 text of its stated byte length.
std::optional<Money> moneyFromValue(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return Money::fromRaw(sqlite3_value_int64(v));
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_FLOAT:
        return Money::parse(QString::number(sqlite3_value_double(v), 'f', 6));
    default:
        return Money::parse(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                              sqlite3_value_bytes(v)));
    }
}

// A NULL argument gives NULL; a value that is not a number (or out of range) is an error, never
// a silent NULL that a sum would skip.
bool argument(sqlite3_context* ctx, sqlite3_value* v, std::optional<Money>& out) {
    out = moneyFromValue(v);
    if (!out && sqlite3_value_type(v) != SQLITE_NULL) {
        sqlite3_result_error(ctx, "not a money value", -1);
        return false;
    }
    return true;
}

// Both arguments are checked before either is used, so a non-number in either place is an error
// even when the other is NULL; op returns nullopt for a NULL result, and an exception from Money
// becomes an SQL error carrying its text.
template <typename Op> void binary(sqlite3_context* ctx, sqlite3_value** argv, Op op) {
    std::optional<Money> a, b;
    if (!argument(ctx, argv[0], a) || !argument(ctx, argv[1], b))
        return;
    if (!a || !b) {
        sqlite3_result_null(ctx);
        return;
    }
    try {
        if (auto r = op(*a, *b))
            sqlite3_result_int64(ctx, r->raw());
        else
            sqlite3_result_null(ctx);
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void mmul(sqlite3_context* ctx, int, sqlite3_value** argv) {
    binary(ctx, argv, [](Money a, Money b) -> std::optional<Money> { return a * b; });
}

void mdiv(sqlite3_context* ctx, int, sqlite3_value** argv) {
    binary(ctx, argv, [](Money a, Money b) -> std::optional<Money> {
        // Division by zero gives NULL instead of an error, e.g. mdiv(100000, 0) is NULL.
        if (b.isZero())
            return std::nullopt;
        return a / b;
    });
}

void mround(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::optional<Money> a;
    if (!argument(ctx, argv[0], a))
        return;
    if (!a) {
        sqlite3_result_null(ctx);
        return;
    }
    // The decimals argument is converted by sqlite3_value_int before the range check, so only its
    // integer reading is tested.
    const int n = sqlite3_value_int(argv[1]);
    if (n < 0 || n > 4) {
        sqlite3_result_error(ctx, "mround: decimals must be 0..4", -1);
        return;
    }
    try {
        sqlite3_result_int64(ctx, a->rounded(n).raw());
    } catch (const std::exception& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// The engine's aggregate memory is only 8-byte aligned, less than an Int128 asks for: the
// total is kept as bytes and copied in and out.
struct SumState {
    unsigned char total[sizeof(Int128)];
    // any tells a group of only NULLs, which yields NULL, from a group whose total is zero;
    // overflow marks an input that was no Money.
    bool any;
    bool overflow;

    Int128 load() const {
        Int128 t;
        std::memcpy(&t, total, sizeof t);
        return t;
    }
    void add(int64_t v) {
        const Int128 t = load() + v;
        std::memcpy(total, &t, sizeof t);
    }
};
// The engine zero-fills aggregate memory on first request, so the state needs no constructor and
// starts as a zero total with both flags false.
static_assert(alignof(SumState) == 1 && std::is_trivial_v<SumState>,
              "the engine hands out zeroed memory of its own alignment");

void msumStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The first row of a group allocates the state and every later row gets the same block back;
    // null means out of memory.
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s)
        return sqlite3_result_error_nomem(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    s->any = true;
    // An INTEGER is already raw ten-thousandths and is added without parsing.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        s->add(sqlite3_value_int64(argv[0]));
        return;
    }
    // a-b of two large fields gives a REAL in the engine; any REAL or text that is no Money
    // makes the total out of range.
    if (const auto m = moneyFromValue(argv[0]))
        s->add(m->raw());
    else
        s->overflow = true;
}

void msumFinal(sqlite3_context* ctx) {
    // Size 0 fetches the state without allocating it, so a group that never reached msumStep gives
    // null here and the result is NULL.
    auto* s = static_cast<SumState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any)
        return sqlite3_result_null(ctx);
    const Int128 total = s->load();
    // E.g. two rows at Money::MaxRaw sum past the limit, and the result is the REAL 1e300, which
    // readers take as an overflow.
    if (s->overflow || total > Money::MaxRaw || total < Money::MinRaw)
        return sqlite3_result_double(ctx, total < 0 ? -1e300 : 1e300);
    sqlite3_result_int64(ctx, int64_t(total));
}

} // namespace

void registerMoneyFunctions(sqlite3* db) {
    // SQLITE_DETERMINISTIC tells the engine that equal arguments give equal results.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db, "mmul", 2, flags, nullptr, mmul, nullptr, nullptr);
    sqlite3_create_function(db, "mdiv", 2, flags, nullptr, mdiv, nullptr, nullptr);
    sqlite3_create_function(db, "mround", 2, flags, nullptr, mround, nullptr, nullptr);
    sqlite3_create_function(db, "msum", 1, flags, nullptr, nullptr, msumStep, msumFinal);
}

// INTEGER and NULL are read straight from the statement; every other type goes through the same
// conversion as a function argument.
std::optional<Money> moneyFromColumn(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return Money::fromRaw(sqlite3_column_int64(stmt, column));
    case SQLITE_NULL:
        return std::nullopt;
    default:
        return moneyFromValue(sqlite3_column_value(stmt, column));
    }
}
