#pragma once

#include "PlotterConfig.h"
#include "PlotterModel.h"

namespace ZanSystem {
namespace Plot {

// Where the plot-job reader finds plotter configurations and models: the
// manager of local plotters implements it and installs itself. Without an
// installed lookup nothing is found.
class PlotterLookup
{
public:
    virtual ~PlotterLookup();

    virtual PlotterConfig getPlotterConfig(const QString& name, bool& found) = 0;
    virtual PlotterModel getPlotterModel(const QString& brand, const QString& model, bool& found) = 0;

    // The process-wide lookup, or null. The installer keeps ownership.
    static PlotterLookup* instance();
    static void setInstance(PlotterLookup* lookup);
};

} // namespace Plot
} // namespace ZanSystem
