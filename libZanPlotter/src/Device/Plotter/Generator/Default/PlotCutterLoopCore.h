#pragma once

#include "PlotDefaultProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// The program loop most cutters share: pen 0 before every later frame
// (also when knife paths are cut in a pass of their own) and after the
// last one, tool statements also for paths without segments, no
// end-of-frame text. The program closes with a tool-up, pen 0, finish
// and end. Knife lines stay the default core's unless a make replaces
// knifeLineStmt.
class PlotCutterLoopCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;

protected:
    bool selectsPenBeforeLaterFrame(bool separateCutPass) const override;
    bool passNeedsSegments(PathPass pass) const override;
    void endFrame(QString& program, bool separateCutPass) override;
    void endProgram(QString& program) override;
};

} // namespace Plot
} // namespace ZanSystem
