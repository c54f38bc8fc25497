#include "PrintSystemLock.h"

namespace ZanSystem {
namespace Plot {

namespace {

std::mutex& printSystemMutex()
{
    // Never destroyed: a printer may still be set up while the process exits.
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

} // namespace

PrintSystemLock::PrintSystemLock() : m_guard(printSystemMutex())
{
}

} // namespace Plot
} // namespace ZanSystem
