/*
 * Answers the default core's loop hooks with fixed values, whatever their arguments.
 */
#include "PlotCutterLoopCore.h"

namespace ZanSystem {
namespace Plot {

bool PlotCutterLoopCore::selectsPenBeforeLaterFrame(bool) const
{
    return true;
}

bool PlotCutterLoopCore::passNeedsSegments(PathPass) const
{
    return false;
}

void PlotCutterLoopCore::endFrame(QString&, bool)
{
}

// The tool is raised first, so pen0 is not selected with it down.
void PlotCutterLoopCore::endProgram(QString& program)
{
    program += toolUpStmt();
    program += selectToolStmt(QStringLiteral("pen0"));
    PlotDefaultProgGenCore::endProgram(program);
}

} // namespace Plot
} // namespace ZanSystem
