#pragma once

#include <QString>

#include <concepts>
#include <optional>
#include <utility>

// Why a service refused a save or a command: the message exactly as the window shows it, the
// kind of box that shows it and the field whose box takes the focus. Information ("提示") is for
// missing or invalid input, a warning ("警告") for a refusal of state such as a duplicate key or
// an audited record. Services return it; windows show it through one helper (showRefusal).
struct Refusal {
    enum class Kind { Information, Warning };
    Kind kind = Kind::Information;
    QString text;
    QString field = {}; // empty: no box takes the focus

    static Refusal information(const QString& text, const QString& field = {}) {
        return {Kind::Information, text, field};
    }
    static Refusal warning(const QString& text, const QString& field = {}) {
        return {Kind::Warning, text, field};
    }
    bool operator==(const Refusal&) const = default;
};

// Nothing when the command ran; otherwise why it did not. A result nobody looks at is a refusal
// nobody sees, so the compiler warns when one is dropped.
struct [[nodiscard]] Outcome : std::optional<Refusal> {
    using std::optional<Refusal>::optional;
    Outcome() = default;
    Outcome(std::optional<Refusal> o) : std::optional<Refusal>(std::move(o)) {}
    // Two outcomes compare as the optionals they are (the library's templates alone would be
    // ambiguous); a template, so nothing converts to an Outcome to reach it.
    template <std::same_as<Outcome> T> friend bool operator==(const T& a, const T& b) {
        return static_cast<const std::optional<Refusal>&>(a) ==
               static_cast<const std::optional<Refusal>&>(b);
    }
};
