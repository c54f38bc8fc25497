#pragma once

#include <mutex>

namespace ZanSystem {
namespace Plot {

// The one lock, for the whole process, around every call into the print
// system's set-up: printer information (QPrinterInfo), the construction of
// a QPrinter, CUPS destination look-ups and the spool checks. libcups, under
// Qt's printer classes, keeps state of its own (it resolves host names
// through one shared buffer) and must not be entered from two threads at
// once; every thread that reaches it takes this lock. A standard mutex, so
// that thread checkers see it. Painting and page feeds stay outside, so
// printers still print side by side. Not recursive: hold it only around the
// print system's own calls.
class PrintSystemLock
{
public:
    PrintSystemLock();
    PrintSystemLock(const PrintSystemLock&) = delete;
    PrintSystemLock& operator=(const PrintSystemLock&) = delete;

    // fn() under the lock, and its result.
    template <class Fn>
    static auto call(Fn&& fn) -> decltype(fn())
    {
        const PrintSystemLock lock;
        return fn();
    }

private:
    std::lock_guard<std::mutex> m_guard;
};

} // namespace Plot
} // namespace ZanSystem
