/*
 * Registers one static generator under the driver name "Microdynamic". A fresh core is built for
 * each job and dropped afterwards, so lines recorded for one job cannot reach the next.
 */
#include "MicrodynamicProgGen.h"

#include "MicrodynamicProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
MicrodynamicProgGen s_generator;
const PlotProgGenRegistrar s_registrar("Microdynamic", &s_generator);
} // namespace

QStringList MicrodynamicProgGen::generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                                  QString& error)
{
    return PlotCoreProgGen<MicrodynamicProgGenCore, PlotOrderIgnored>::generate(graph, settings, error);
}

} // namespace Plot
} // namespace ZanSystem
