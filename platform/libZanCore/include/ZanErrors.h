#pragma once

#include <QCoreApplication>
#include <QString>

#include <boost/exception/exception.hpp>
#include <boost/throw_exception.hpp>

#include <stdexcept>

namespace ZanSystem {

// Recoverable failure: the operation fails, the program goes on.
class NonFatalError : public boost::exception, public std::logic_error
{
public:
    explicit NonFatalError(const QString& message)
        : std::logic_error(message.toUtf8().toStdString()) {}
    ~NonFatalError() noexcept override = default;
};

// A broken internal precondition.
class AssertionError : public NonFatalError
{
public:
    explicit AssertionError(const QString& message) : NonFatalError(message) {}
};

// A failed input or output operation.
class IOError : public NonFatalError
{
public:
    explicit IOError(const QString& message) : NonFatalError(message) {}
};

// A condition the program cannot continue from.
class FatalError : public boost::exception, public std::runtime_error
{
public:
    explicit FatalError(const QString& message)
        : std::runtime_error(message.toUtf8().toStdString()) {}
    ~FatalError() noexcept override = default;
};

inline QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

// Inside a catch block: the text of the exception being handled, or
// `unknown` for one that carries none.
inline QString currentExceptionText(const QString& unknown)
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return unknown;
    }
}

// Throws AssertionError with "Invalid Operation" and where it happened.
[[noreturn]] inline void throwInvalidOperation(const char* function, const char* file, int line)
{
    ::boost::throw_exception(
        AssertionError(QCoreApplication::translate("ZanSystem::ZanApplication", "Invalid Operation")),
        ::boost::source_location(file, line, function));
}

} // namespace ZanSystem

#define ZAN_ASSERT(cond) \
    do { if (!(cond)) ::ZanSystem::throwInvalidOperation(BOOST_CURRENT_FUNCTION, __FILE__, __LINE__); } while (0)
