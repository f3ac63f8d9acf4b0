#pragma once

#include <QString>

#include <exception>

// The text a person is shown for a failure that stopped a command or an event handler: the
// engine's message, "数值超出范围" for a value out of range, a note for out of memory, otherwise
// the exception's own text (the program's refusals are written in Chinese). One place, so a
// failure reads the same whether runCommand or the application object caught it.
QString errorMessage(std::exception_ptr failure);
