/*
 * Rethrows the captured failure and picks its text by type, most specific first, so a DbError or
 * MoneyOverflow is matched before the general std::exception case.
 */
#include "data/ErrorMessage.h"

#include "core/Money.h"
#include "data/Database.h"

#include <new>
#include <stdexcept>

QString errorMessage(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DbError& e) {
        return e.message();
    } catch (const MoneyOverflow&) {
        return QStringLiteral("数值超出范围");
    } catch (const std::bad_alloc&) {
        return QStringLiteral("内存不足，操作未完成");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("操作未完成：未知错误");
    }
}
