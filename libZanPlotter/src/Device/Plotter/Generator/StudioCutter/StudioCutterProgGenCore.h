#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// StudioCutter: tools are told apart only as pen and knife, switched by
// the bare select command; no plot size, knife paths cut with plain
// lines, frames end without tool-up or end-of-frame text, and the window
// statement writes its numbers twice.
class StudioCutterProgGenCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;

    QString setPlotSizeStmt(const PlotGraphInfo& graph) override;
    QString setWindowStmt(const PlotGraphInfo& graph) override;
    QString selectToolStmt(const QString& tool) override;

    // Notes a path whose tool begins with "knife"; never cleared.
    void setKnife(const PlotGraphInfo& graph);

protected:
    void beginProgram(const PlotGraphInfo& graph) override;
    QString programHeadStmt(const PlotGraphInfo& graph) override;
    bool selectsPenBeforeLaterFrame(bool separateCutPass) const override;
    void frameStarted() override;
    bool passNeedsSegments(PathPass pass) const override;
    QString knifeLineStmt(const PathInfo& path, int segmentIndex) override;
    bool toolUpAtFrameEnd() const override;
    void endFrame(QString& program, bool separateCutPass) override;

    bool m_hasKnifePath = false;

private:
    // Two copies of the four numbers: the machine reads the window twice.
    QString doubledBox(const QString& command, int x0, int y0, int x1, int y1);
};

} // namespace Plot
} // namespace ZanSystem
