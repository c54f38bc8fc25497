#include "HPGL2ProgGen.h"

#include "HPGL2ProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"

namespace ZanSystem {
namespace Plot {

namespace {
HPGL2ProgGen s_generator;
const PlotProgGenRegistrar s_registrar("HPGL2", &s_generator);
} // namespace

QStringList HPGL2ProgGen::generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                            const PlotDevicePlotterPref& plotterPref,
                                            const PlotDefaultDriverConfig& driverConfig, const PlotterModel& model,
                                            const PlotGraphInfo& graph, QString& error)
{
    return PlotCoreProgGen<HPGL2ProgGenCore>::runCore(paper, pref, plotterPref, driverConfig, model, graph, error);
}

} // namespace Plot
} // namespace ZanSystem
