/*
 * Builds the tool selection statement on top of the default core: the base class produces the
 * command, and selectToolStmt puts a pen or knife prefix in front of it.
 */
#include "GraphtecProgGenCore.h"

namespace ZanSystem {
namespace Plot {

GraphtecProgGenCore::GraphtecProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                         const PlotDevicePlotterPref& plotterPref,
                                         const PlotDefaultDriverConfig& driverConfig, const PlotterModel& model)
    : PlotDefaultProgGenCore(paper, pref, plotterPref, driverConfig, model)
{
    // The pen command alone is sent and remembered.
    m_config.followpen.clear();
}

QString GraphtecProgGenCore::penToolPrefix()
{
    return QStringLiteral("LT;");
}

QString GraphtecProgGenCore::withToolPrefix(const QString& statement, bool knife, const QString& knifeToolPrefix)
{
    // A tool without a statement stays without one, so a prefix is not sent on its own.
    if (statement.isEmpty())
        return statement;
    return (knife ? knifeToolPrefix : penToolPrefix()) + statement;
}

QString GraphtecProgGenCore::selectToolStmt(const QString& tool)
{
    // With ";" as the terminator the knife prefix is "AS1,8;VS35,8;".
    const QString knifePrefix = QStringLiteral("AS1,8;VS35,8") + m_config.terminator;
    return withToolPrefix(PlotDefaultProgGenCore::selectToolStmt(tool), selectsKnife(tool), knifePrefix);
}

} // namespace Plot
} // namespace ZanSystem
