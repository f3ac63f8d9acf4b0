/*
 * Catches every exception that escapes an event delivery and shows it as an error box, one at a
 * time, and turns database failures reported outside an event into queued calls that rethrow
 * inside notify().
 */
#include "data/ui/GuardedApplication.h"

#include "data/Database.h"
#include "data/ErrorMessage.h"
#include "data/ui/Messages.h"

#include <exception>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Database::setLateFailureHandler([this](std::exception_ptr failure) {
        // Queued, the rethrow runs while the call event is being delivered through notify(), whose
        // catch reports it.
        QMetaObject::invokeMethod(
            this, [failure] { std::rethrow_exception(failure); }, Qt::QueuedConnection);
    });
}

// Cleared so the database never posts to an application that no longer exists.
GuardedApplication::~GuardedApplication() { Database::setLateFailureHandler({}); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report(errorMessage(std::current_exception()));
    }
    // False tells Qt the event was not handled.
    return false;
}

void GuardedApplication::report(const QString& text) {
    // The message box runs its own events; a failure among them must not open a second box.
    if (m_reporting) {
        qWarning("%s", qPrintable(text));
        return;
    }
    m_reporting = true;
    try {
        Messages::error(nullptr, text);
    } catch (...) {
        qWarning("%s", qPrintable(text));
    }
    m_reporting = false;
}
