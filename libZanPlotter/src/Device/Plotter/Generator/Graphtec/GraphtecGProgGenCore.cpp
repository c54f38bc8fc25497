#include "GraphtecGProgGenCore.h"

#include "GraphtecProgGenCore.h"

namespace ZanSystem {
namespace Plot {

GraphtecGProgGenCore::GraphtecGProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                           const PlotDevicePlotterPref& plotterPref,
                                           const PlotDefaultDriverConfig& driverConfig, const PlotterModel& model)
    : GraphtecGLoopCore(paper, pref, plotterPref, driverConfig, model)
    , m_knifePrefix(QStringLiteral(";;LT;SP1"))
{
    m_config.followpen.clear(); // as the Graphtec selection: the bare command
}

QString GraphtecGProgGenCore::selectToolStmt(const QString& tool)
{
    return GraphtecProgGenCore::withToolPrefix(PlotDefaultProgGenCore::selectToolStmt(tool), selectsKnife(tool),
                                               QStringLiteral("AS1,8;VS35,8;LT-5,0.6;"));
}

void GraphtecGProgGenCore::beginProgram(const PlotGraphInfo& graph)
{
    // The program is prefixed only at its end, so seeing the knife paths
    // up front is the same as meeting them while drawing.
    if (hasKnifePath(graph))
        m_knifePathSeen = true;
}

void GraphtecGProgGenCore::endProgram(QString& program)
{
    GraphtecGLoopCore::endProgram(program);
    program.prepend(m_knifePathSeen ? m_knifePrefix : QStringLiteral(";"));
}

} // namespace Plot
} // namespace ZanSystem
