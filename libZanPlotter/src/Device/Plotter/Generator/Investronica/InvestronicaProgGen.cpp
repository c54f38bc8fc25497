/*
 * Registers one static generator under the driver name "Investronica" and passes each job to the
 * shared core loop, which returns an empty list when the driver configuration cannot be read or
 * its resolution is refused.
 */
#include "InvestronicaProgGen.h"

#include "InvestronicaProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
InvestronicaProgGen s_generator;
const PlotProgGenRegistrar s_registrar("Investronica", &s_generator);
} // namespace

QStringList InvestronicaProgGen::generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                                  QString& error)
{
    return PlotCoreProgGen<InvestronicaProgGenCore, PlotOrderIgnored>::generate(graph, settings, error);
}

} // namespace Plot
} // namespace ZanSystem
