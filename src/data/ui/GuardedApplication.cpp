#include "data/ui/GuardedApplication.h"

#include "core/Money.h"
#include "data/Database.h"
#include "data/ui/Messages.h"

#include <new>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    Database::setLateFailureHandler([this](std::exception_ptr failure) {
        QMetaObject::invokeMethod(
            this, [failure] { std::rethrow_exception(failure); }, Qt::QueuedConnection);
    });
}

GuardedApplication::~GuardedApplication() { Database::setLateFailureHandler({}); }

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const DbError& e) {
        report(e.message());
    } catch (const MoneyOverflow&) {
        report(QStringLiteral("数值超出范围"));
    } catch (const std::bad_alloc&) {
        report(QStringLiteral("内存不足，操作未完成"));
    } catch (const std::exception& e) {
        report(QString::fromUtf8(e.what()));
    } catch (...) {
        report(QStringLiteral("操作未完成：未知错误"));
    }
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
