#pragma once

#include "PlotDefaultProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// The program loop of the Graphtec G-series cutters, shared by GraphtecG
// and GraphtecGGT: pen 0 before every later frame and at the end, paths
// without segments still get their tool statements, knife paths are cut
// with plain line statements, and frames end without end-of-frame text.
class GraphtecGLoopCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;

protected:
    bool selectsPenBeforeLaterFrame(bool separateCutPass) const override;
    bool passNeedsSegments(PathPass pass) const override;
    QString knifeLineStmt(const PathInfo& path, int segmentIndex) override;
    void endFrame(QString& program, bool separateCutPass) override;
    void endProgram(QString& program) override;
};

} // namespace Plot
} // namespace ZanSystem
