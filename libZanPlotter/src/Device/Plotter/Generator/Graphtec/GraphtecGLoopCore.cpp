#include "GraphtecGLoopCore.h"

namespace ZanSystem {
namespace Plot {

bool GraphtecGLoopCore::selectsPenBeforeLaterFrame(bool) const
{
    return true;
}

bool GraphtecGLoopCore::passNeedsSegments(PathPass) const
{
    return false;
}

QString GraphtecGLoopCore::knifeLineStmt(const PathInfo& path, int segmentIndex)
{
    return lineToStmt(path.segments.at(segmentIndex).points);
}

void GraphtecGLoopCore::endFrame(QString&, bool)
{
}

void GraphtecGLoopCore::endProgram(QString& program)
{
    program += toolUpStmt();
    program += selectToolStmt(QStringLiteral("pen0"));
    PlotDefaultProgGenCore::endProgram(program);
}

} // namespace Plot
} // namespace ZanSystem
