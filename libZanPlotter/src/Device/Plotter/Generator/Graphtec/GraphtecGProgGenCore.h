#pragma once

#include "GraphtecGLoopCore.h"

namespace ZanSystem {
namespace Plot {

// GraphtecG: the G-series loop with Graphtec tool selection (a longer
// knife prefix), and a program prefix that tells the cutter a knife is
// used once any knife path was met in this call.
class GraphtecGProgGenCore : public GraphtecGLoopCore
{
public:
    GraphtecGProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                         const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                         const PlotterModel& model);

    QString selectToolStmt(const QString& tool) override;

protected:
    void beginProgram(const PlotGraphInfo& graph) override;
    void endProgram(QString& program) override;

    bool m_knifePathSeen = false; // never cleared within a call
    QString m_knifePrefix;        // before a program once a knife path was seen
};

} // namespace Plot
} // namespace ZanSystem
