#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"

namespace ZanSystem {
namespace Plot {

// A default generator whose inputs run another `Core`: everything but the
// core is the default generator's.
template <class Core>
class PlotDefaultCoreProgGen : public PlotDefaultProgGen
{
public:
    constexpr PlotDefaultCoreProgGen() = default;

    using PlotDefaultProgGen::generatePrograms;

    QStringList generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                 const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                                 const PlotterModel& model, const PlotGraphInfo& graph, QString& error) override
    {
        return runCore<Core>(paper, pref, plotterPref, driverConfig, model, graph, error);
    }
};

} // namespace Plot
} // namespace ZanSystem
