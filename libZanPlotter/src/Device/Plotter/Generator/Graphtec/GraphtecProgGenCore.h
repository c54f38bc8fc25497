#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// The default statements with Graphtec tool selection: a pen command is
// preceded by a line-type reset, a knife command by acceleration and
// velocity settings; the followpen text is never sent.
class GraphtecProgGenCore : public PlotDefaultProgGenCore
{
public:
    GraphtecProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                        const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                        const PlotterModel& model);

    QString selectToolStmt(const QString& tool) override;

    // A selection statement of the default core (built without followpen)
    // with the Graphtec prefix for its kind; "" stays "".
    static QString withToolPrefix(const QString& statement, bool knife, const QString& knifeToolPrefix);
    // Before a pen command.
    static QString penToolPrefix();
};

} // namespace Plot
} // namespace ZanSystem
