#pragma once

#include <QString>

class WindowRegistry;

// The main window's own items: lock, exit, and the help menu's outside programs, files and
// about box. The subsystems register their windows themselves (registerSubsystemWindows).
void registerAppWindows(WindowRegistry& registry);

// The help menu's outside programs and files. Each returns nothing when it worked, else the
// message that names the file or program it could not open.
namespace HelpActions {
// Starts the first desktop calculator found.
QString startCalculator();
// A file of the program's folder.
QString programFile(const QString& fileName);
// Opens a file with the desktop's program for it.
QString openFile(const QString& path);
} // namespace HelpActions
