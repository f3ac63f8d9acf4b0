#pragma once

#include <QString>

#include <stdexcept>

// An engine error on any database operation. Commands catch it at the window (see
// ui/Command.h), show the engine's text and stop; a Transaction in scope rolls back.
class DbError : public std::runtime_error {
public:
    // What the engine's refusal means to the program, whatever the engine.
    enum class Reason {
        Other,
        DiskFull, // the disk (or the file's size limit) is full: nothing is wrong with the data
        Lost,     // the server cannot be reached or the connection broke: try again when it is back
        Conflict, // a deadlock or a serialization failure: the whole command may simply run again
    };
    explicit DbError(const QString& message, Reason reason = Reason::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_reason(reason) {}
    QString message() const { return m_message; }
    Reason reason() const { return m_reason; }
    bool diskFull() const { return m_reason == Reason::DiskFull; }

private:
    QString m_message;
    Reason m_reason = Reason::Other;
};
