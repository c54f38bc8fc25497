#pragma once

#include "Device/Plotter/Generator/Default/PlotCutterLoopCore.h"
#include "PlotterSpeedProgGenPref.h"

namespace ZanSystem {
namespace Plot {

// The speed cutter's binary dialect: init, move, line, next-frame and end
// are fixed byte codes (one character per byte), every coordinate is
// 00 lo hi of its 16-bit field, and the init carries the speed block.
class PlotterSpeedProgGenCore : public PlotCutterLoopCore
{
public:
    PlotterSpeedProgGenCore(const PlotPaperInfo& paper, const PlotterSpeedProgGenPref& pref,
                            const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                            const PlotterModel& model);

    QString nextFrameStmt() override;
    QString coordLexical(const int* values, int count) override;

    // Rebuilds the init text around the speed parameter block; returns the block.
    QString Speed();

    // The low 16 bits of a value, low byte first.
    static QString field16(int value);
    // Half away from zero, kept inside int.
    static int roundAway(double value);

protected:
    // Coordinates travel in 16 bits: a wider paper is refused.
    void beginProgram(const PlotGraphInfo& graph) override;

private:
    double m_contourSpeed;
    double m_maximumSpeed;
    double m_contourA;
    double m_maximumA;
    bool m_reduceFrameSize;
};

} // namespace Plot
} // namespace ZanSystem
