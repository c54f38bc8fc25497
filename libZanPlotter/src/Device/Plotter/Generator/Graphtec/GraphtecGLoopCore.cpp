/*
 * Cuts each knife segment from its own points alone, through the virtual lineToStmt.
 */
#include "GraphtecGLoopCore.h"

namespace ZanSystem {
namespace Plot {

QString GraphtecGLoopCore::knifeLineStmt(const PathInfo& path, int segmentIndex)
{
    return lineToStmt(path.segments.at(segmentIndex).points);
}

} // namespace Plot
} // namespace ZanSystem
