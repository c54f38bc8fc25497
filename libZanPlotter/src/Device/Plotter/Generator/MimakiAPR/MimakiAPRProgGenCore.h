#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// Mimaki APR: every frame announces its own length (in plotter units) and
// ends with the finish text and its length in millimetres, which also
// fills the first place marker left in the program. The tool command "1"
// counts as selected when a program starts.
class MimakiAPRProgGenCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;

    static constexpr double kCmPerPlotterUnit = 0.0025; // cm (0.025 mm)
    static constexpr double kMmPerCm = 10.0;

    QString finishStmt() override;
    // The next-frame statement for a frame `length` cm long.
    virtual QString nextFrameStmt(double length);
    using PlotDefaultProgGenCore::nextFrameStmt;

protected:
    void beginProgram(const PlotGraphInfo& graph) override;
    QString canvasNextFrameStmt(const CanvasInfo& canvas) override;
    bool selectsPenBeforeLaterFrame(bool separateCutPass) const override;
    bool passNeedsSegments(PathPass pass) const override;
    QString cutPathHeadStmt(const QString& tool, PathPass pass) override;
    void endFrame(QString& program, bool separateCutPass) override;
    void endProgram(QString& program) override;
};

} // namespace Plot
} // namespace ZanSystem
