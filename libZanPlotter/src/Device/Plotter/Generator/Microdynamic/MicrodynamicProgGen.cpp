#include "MicrodynamicProgGen.h"

#include "MicrodynamicProgGenCore.h"

namespace ZanSystem {
namespace Plot {

namespace {
MicrodynamicProgGen s_generator;
const PlotProgGenRegistrar s_registrar("Microdynamic", &s_generator);
} // namespace

QStringList MicrodynamicProgGen::generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                                  QString& error)
{
    return generateWithCore<MicrodynamicProgGenCore>(graph, settings, error, IgnorePreference);
}

} // namespace Plot
} // namespace ZanSystem
