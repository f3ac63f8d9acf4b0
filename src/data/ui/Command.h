#pragma once

#include "core/Money.h"
#include "data/Database.h"
#include "data/ErrorMessage.h"
#include "data/ui/Messages.h"

#include <exception>

// Runs one command of a window: any failure (an engine error, a value out of range, out of
// memory) stops it, shows its message (errorMessage) and leaves the window as it was; a
// Transaction inside has rolled back by then. Returns true when the command ran to its end.
template <typename F> bool runCommand(QWidget* parent, F&& command) {
    try {
        command();
        return true;
    } catch (...) {
        Messages::error(parent, errorMessage(std::current_exception()));
    }
    return false;
}
