#pragma once

#include <QApplication>

// The application object of the program: the last net under every event handler. Commands run
// through runCommand (Command.h) and report their own failures; anything that still escapes a
// handler is shown through Messages as an error, and the program goes on instead of ending. So
// is a failure that could not be thrown where it happened (Database::reportLateFailure), once
// the event loop runs again.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

private:
    void report(const QString& text);
    bool m_reporting = false;
};
