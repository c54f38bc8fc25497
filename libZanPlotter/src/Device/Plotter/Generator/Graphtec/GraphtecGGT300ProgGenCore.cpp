#include "GraphtecGGT300ProgGenCore.h"

namespace ZanSystem {
namespace Plot {

QString GraphtecGGT300ProgGenCore::setPlotSizeStmt(const PlotGraphInfo&)
{
    // Sent even without a plot size text: the machine waits for it.
    return makeSizeStatement(m_frameLengthDots, kPlotWidthDots) + m_config.terminator;
}

QString GraphtecGGT300ProgGenCore::lineToStmt(const QList<QPointF>& points)
{
    QString s;
    for (const QPointF& point : points) {
        const QPoint p = mapPoint(point);
        m_currentPoint = p;
        const int values[2] = { p.x(), p.y() };
        s += m_config.lineTo;
        s += coordLexical(values, 2);
        s += m_config.terminator;
        m_maxX = qMax(m_maxX, p.x());
    }
    m_toolIsUp = false;
    return s;
}

QString GraphtecGGT300ProgGenCore::selectToolStmt(const QString& tool)
{
    // Pens are never selected.
    if (!tool.startsWith(QLatin1String("knife")))
        return QString();
    return PlotDefaultProgGenCore::selectToolStmt(tool);
}

} // namespace Plot
} // namespace ZanSystem
