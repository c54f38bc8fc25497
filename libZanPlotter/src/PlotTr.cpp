/*
 * Turns the exception being handled into text, with a translated fallback.
 */
#include "PlotTr.h"

#include "ZanErrors.h"

namespace ZanSystem {
namespace Plot {

QString PlotTr::exceptionText()
{
    return currentExceptionText(PlotTr("ZanSystem::Plot::VantrelImpl")("unknown exception"));
}

} // namespace Plot
} // namespace ZanSystem
