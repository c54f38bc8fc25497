#include "GraphtecGGTProgGenCore.h"

namespace ZanSystem {
namespace Plot {

GraphtecGGTProgGenCore::GraphtecGGTProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                               const PlotDevicePlotterPref& plotterPref,
                                               const PlotDefaultDriverConfig& driverConfig,
                                               const PlotterModel& model)
    : GraphtecGLoopCore(paper, pref, plotterPref, driverConfig, model)
{
}

void GraphtecGGTProgGenCore::beginProgram(const PlotGraphInfo&)
{
    // A frame check before any window statement (a roll, no window text,
    // no first window) measures from the origin, and never reads the
    // extent of an earlier sheet.
    m_minX = 0;
}

QString GraphtecGGTProgGenCore::programHeadStmt(const PlotGraphInfo& graph)
{
    // The init text carries its own terminator.
    return m_config.init + setPlotSizeStmt(graph);
}

QString GraphtecGGTProgGenCore::setWindowStmt(const PlotGraphInfo&)
{
    if (m_config.setWindow.isEmpty() || m_unlimitedLength)
        return QString();
    m_maxX = 0;
    m_minX = m_frameLengthDots;
    return m_config.setWindow;
}

// The mapping is the one the statement itself makes: nothing it depends
// on changes in between.
void GraphtecGGTProgGenCore::widen(const QString& command, const QList<QPointF>& points)
{
    if (command.isEmpty())
        return;
    for (const QPointF& p : points) {
        const int x = mapPoint(p).x();
        m_maxX = qMax(m_maxX, x);
        m_minX = qMin(m_minX, x);
    }
}

QString GraphtecGGTProgGenCore::moveToStmt(const QList<QPointF>& points)
{
    widen(m_config.moveTo, points);
    return GraphtecGLoopCore::moveToStmt(points);
}

QString GraphtecGGTProgGenCore::lineToStmt(const QList<QPointF>& points)
{
    widen(m_config.lineTo, points);
    return GraphtecGLoopCore::lineToStmt(points);
}

void GraphtecGGTProgGenCore::checkFrameStmt(QString& program)
{
    const double extent = (double(m_minX) + double(m_maxX)) * m_paper.scale.x(); // dots
    // As QString::arg(extent) would write it: six significant digits.
    program = fillPlaceMarker(program, QString::number(extent, 'g', 6));
    program = fillPlaceMarker(program, QString::number(m_paperWidthDots));
}

void GraphtecGGTProgGenCore::endFrame(QString& program, bool)
{
    checkFrameStmt(program);
}

} // namespace Plot
} // namespace ZanSystem
