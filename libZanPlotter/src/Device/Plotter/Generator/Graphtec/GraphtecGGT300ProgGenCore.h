#pragma once

#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

namespace ZanSystem {
namespace Plot {

// GraphtecGGT300: the default loop with knife-only tool selection, one
// line statement per point and a fixed plot size of the frame length by
// the machine's full width.
class GraphtecGGT300ProgGenCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;

    // The plot width the machine expects whatever the paper. // dots
    static constexpr int kPlotWidthDots = 80000;

    QString setPlotSizeStmt(const PlotGraphInfo& graph) override;
    QString lineToStmt(const QList<QPointF>& points) override;
    QString selectToolStmt(const QString& tool) override;
};

} // namespace Plot
} // namespace ZanSystem
