#include "MimakiAPRProgGen.h"

#include "MimakiAPRProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
MimakiAPRProgGen s_generator;
const PlotProgGenRegistrar s_registrar("MimakiAPR", &s_generator);
} // namespace

QStringList MimakiAPRProgGen::generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                            const PlotDevicePlotterPref& plotterPref,
                                            const PlotDefaultDriverConfig& driverConfig, const PlotterModel& model,
                                            const PlotGraphInfo& graph, QString& error)
{
    return PlotCoreProgGen<MimakiAPRProgGenCore>::runCore(paper, pref, plotterPref, driverConfig, model, graph, error);
}

} // namespace Plot
} // namespace ZanSystem
