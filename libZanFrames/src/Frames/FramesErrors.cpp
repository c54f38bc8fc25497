/*
 * Builds the translated FatalError and throws it through Boost with the caller's function, source
 * and line attached.
 */
#include "FramesErrors.h"

namespace ZanSystem {

void throwUnexpectedValue(const char* function, const char* source, int line)
{
    ::boost::throw_exception(
        FatalError(QCoreApplication::translate("ZanSystem::ZanApplication", "Unexpected value")),
        ::boost::source_location(source, line, function));
}

} // namespace ZanSystem
