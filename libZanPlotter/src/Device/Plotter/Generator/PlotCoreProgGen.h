#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "PlotProgGen.h"

namespace ZanSystem {
namespace Plot {

// A make that works like the default generator at the job level but
// derives from PlotProgGen itself: the driverConfig and (unless `Use` says
// otherwise) the plot order are read as the default generator reads them,
// and a `Core` writes the programs. The page is the default plot-order page.
template <class Core, PlotDefaultProgGen::PreferenceUse Use = PlotDefaultProgGen::ReadPreference>
class PlotCoreProgGen : public PlotProgGen
{
public:
    constexpr PlotCoreProgGen() = default;

    QStringList generatePrograms(const PlotGraphInfo& graph, const PlotProgGenSettings& settings,
                                 QString& error) override
    {
        return PlotDefaultProgGen::generateWithCore<Core>(graph, settings, error, Use);
    }

    AbstractPlotterPrefWidget* createPrefWidget(const PlotterModel& model, const PlotterConfig&) override
    {
        return PlotDefaultProgGen::createDefaultPrefWidget(model);
    }

    static PlotDefaultDriverConfig parseDriverConfig(const QString& xml, QString& error)
    {
        return PlotDefaultProgGen::parseDriverConfig(xml, error);
    }

    static PlotDefaultProgGenPref parseProgGenPref(const QString& xml, QString& error)
    {
        return PlotDefaultProgGen::parseProgGenPref(xml, error);
    }

protected:
    ~PlotCoreProgGen() = default;
};

} // namespace Plot
} // namespace ZanSystem
