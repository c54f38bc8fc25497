#include "GraphtecGGT300ProgGen.h"

#include "GraphtecGGT300ProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
GraphtecGGT300ProgGen s_generator;
const PlotProgGenRegistrar s_registrar("GraphtecGGT300", &s_generator);
} // namespace

QStringList GraphtecGGT300ProgGen::generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                            const PlotDevicePlotterPref& plotterPref,
                                            const PlotDefaultDriverConfig& driverConfig, const PlotterModel& model,
                                            const PlotGraphInfo& graph, QString& error)
{
    return PlotCoreProgGen<GraphtecGGT300ProgGenCore>::runCore(paper, pref, plotterPref, driverConfig, model, graph, error);
}

} // namespace Plot
} // namespace ZanSystem
