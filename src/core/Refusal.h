#pragma once

#include <QString>

#include <optional>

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

// Nothing when the command ran; otherwise why it did not.
using Outcome = std::optional<Refusal>;
