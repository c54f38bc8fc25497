#pragma once

#include "GraphtecGLoopCore.h"

namespace ZanSystem {
namespace Plot {

// GraphtecGGT: the G-series loop with default tool selection, the init
// text sent as configured, and window statements whose place markers are
// filled once the frame is drawn, with the X extent reached and the paper
// width.
class GraphtecGGTProgGenCore : public GraphtecGLoopCore
{
public:
    GraphtecGGTProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                           const PlotDevicePlotterPref& plotterPref, const PlotDefaultDriverConfig& driverConfig,
                           const PlotterModel& model);

    QString setWindowStmt(const PlotGraphInfo& graph) override;
    QString moveToStmt(const QList<QPointF>& points) override;
    QString lineToStmt(const QList<QPointF>& points) override;

    // Fills the two lowest place markers left in `program` with the
    // frame's extent (scaled by the paper's plot scale) and the paper width.
    void checkFrameStmt(QString& program);

protected:
    void beginProgram(const PlotGraphInfo& graph) override;
    QString programHeadStmt(const PlotGraphInfo& graph) override;
    void endFrame(QString& program, bool separateCutPass) override;

    // Smallest X reached since the last window statement. // dots
    int m_minX = 0;

private:
    void widen(const QString& command, const QList<QPointF>& points);
};

} // namespace Plot
} // namespace ZanSystem
