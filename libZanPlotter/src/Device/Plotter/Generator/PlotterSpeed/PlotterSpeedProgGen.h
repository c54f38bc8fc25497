#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultDriverConfig.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "PlotterSpeedProgGenPref.h"

namespace ZanSystem {
namespace Plot {

// Speed-controlled cutters with a binary protocol: the model's
// driverConfig gives resolution, origin, separators and tools; the core
// writes the byte codes.
class PlotterSpeedProgGen : public PlotProgGen
{
public:
    constexpr PlotterSpeedProgGen() = default;

    QStringList generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                 QString& error) override;
    // The speeds page, for every model whose driverConfig reads.
    AbstractPlotterPrefWidget* createPrefWidget(const PlotterModel& model, const PlotterConfig& config) override;

    // The `preferenceSpeed` text; an unreadable one gives the defaults
    // with `error` set.
    static PlotterSpeedProgGenPref parseProgGenPref(const QString& xml, QString& error);
    static PlotDefaultDriverConfig parseDriverConfig(const QString& xml, QString& error);
};

} // namespace Plot
} // namespace ZanSystem
