#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultDriverConfig.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "PlotterCutterProgGenPref.h"

namespace ZanSystem {
namespace Plot {

// Pressure-controlled cutters: the dialect of the model's driverConfig
// with dashed knife lines, so that cut pieces stay held in the material.
class PlotterCutterProgGen : public PlotProgGen
{
public:
    constexpr PlotterCutterProgGen() = default;

    QStringList generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                 QString& error) override;
    // The line-cutting page for a model with knife commands, else null.
    AbstractPlotterPrefWidget* createPrefWidget(const PlotterModel& model, const PlotterConfig& config) override;

    // The `preference` text; an unreadable one, and lengths with which no
    // dashed line could be walked, give the defaults with `error` set.
    static PlotterCutterProgGenPref parseProgGenPref(const QString& xml, QString& error);
    static PlotDefaultDriverConfig parseDriverConfig(const QString& xml, QString& error);
};

} // namespace Plot
} // namespace ZanSystem
