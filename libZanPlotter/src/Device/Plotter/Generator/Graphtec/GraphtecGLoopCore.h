#pragma once

#include "Device/Plotter/Generator/Default/PlotCutterLoopCore.h"

namespace ZanSystem {
namespace Plot {

// The program loop of the Graphtec G-series cutters, shared by GraphtecG
// and GraphtecGGT: the cutters' loop (pen 0 before every later frame and
// at the end, tool statements also for paths without segments, no
// end-of-frame text), with knife paths cut by plain line statements.
class GraphtecGLoopCore : public PlotCutterLoopCore
{
public:
    using PlotCutterLoopCore::PlotCutterLoopCore;

protected:
    QString knifeLineStmt(const PathInfo& path, int segmentIndex) override;
};

} // namespace Plot
} // namespace ZanSystem
