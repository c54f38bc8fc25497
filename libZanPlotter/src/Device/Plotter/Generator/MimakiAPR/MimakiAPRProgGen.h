#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "MimakiAPR".
class MimakiAPRProgGen : public PlotDefaultProgGen
{
public:
    constexpr MimakiAPRProgGen() = default;

    using PlotDefaultProgGen::generatePrograms;
    // Runs a MimakiAPRProgGenCore on the inputs the default generator read.
    QStringList generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                 const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                                 const PlotterModel& model, const PlotGraphInfo& graph, QString& error) override;
};

} // namespace Plot
} // namespace ZanSystem
