#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"

namespace ZanSystem {
namespace Plot {

// The generator of the driver name "GraphtecGGT300".
class GraphtecGGT300ProgGen : public PlotDefaultProgGen
{
public:
    constexpr GraphtecGGT300ProgGen() = default;

    using PlotDefaultProgGen::generatePrograms;
    // Runs a GraphtecGGT300ProgGenCore on the inputs the default generator read.
    QStringList generatePrograms(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                 const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                                 const PlotterModel& model, const PlotGraphInfo& graph, QString& error) override;
};

} // namespace Plot
} // namespace ZanSystem
