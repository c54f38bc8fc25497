#pragma once

#include "DashSegmentInfo.h"
#include "Device/Plotter/Generator/Default/PlotCutterLoopCore.h"
#include "PlotterCutterProgGenPref.h"

namespace ZanSystem {
namespace Plot {

// A knife line (a line segment of at least two points) as dashes and gaps
// along it. A move gives nothing; fewer than two points is an internal
// fault (AssertionError "Invalid Operation"). Lengths that cannot advance
// the walk (solid at or below the tiny limit, negative gap) give the
// defaults.
QList<DashSegmentInfo> generateDashLinePath(const PathSegmentInfo& segment, double solidLength, double gapLength);

// The pressure cutter's statements: knife lines are dashed, the init, end
// and next-frame texts carry sizes in dots, and every dash and gap is
// preceded by a pressure statement when knife pressure varies.
class PlotterCutterProgGenCore : public PlotCutterLoopCore
{
public:
    PlotterCutterProgGenCore(const PlotPaperInfo& paper, const PlotterCutterProgGenPref& pref,
                             const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                             const PlotterModel& model);

    QString initStmt() override;
    QString nextFrameStmt() override;
    QString endStmt() override;

    // The pressure command, the dash's or gap's pressure, separatorCoord,
    // the first knife command, terminator.
    QString setPressureStmt(bool solid);

protected:
    QString knifeLineStmt(const PathInfo& path, int segmentIndex) override;

private:
    double paperWidthInDots() const;
    double frameSizeInDots() const;

    double m_solidLength;
    double m_gapLength;
    bool m_knifePressure;
    double m_solidPressure;
    double m_gapPressure;
    QString m_pressureCommand;
};

} // namespace Plot
} // namespace ZanSystem
