#pragma once

#include <QString>

class WindowRegistry;

// The main window's own items: lock, exit, and the help menu's outside programs, files and
// about box. The subsystems register their windows themselves (registerSubsystemWindows).
void registerAppWindows(WindowRegistry& registry);

// The help menu's outside programs and files.
namespace HelpActions {
// Starts the first desktop calculator found; does nothing when there is none.
// Returns the program started (empty when none).
QString startCalculator();
// Opens a file of the program's folder with the desktop's program for it.
void openProgramFile(const QString& fileName);
} // namespace HelpActions
