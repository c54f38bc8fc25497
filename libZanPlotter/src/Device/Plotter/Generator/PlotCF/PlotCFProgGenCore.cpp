#include "PlotCFProgGenCore.h"

namespace ZanSystem {
namespace Plot {

bool PlotCFProgGenCore::knifeInUse() const
{
    return m_lastToolCommand == QLatin1String("knife");
}

QList<QPoint> PlotCFProgGenCore::mapAll(const QList<QPointF>& points)
{
    QList<QPoint> mapped;
    mapped.reserve(points.size());
    for (const QPointF& p : points)
        mapped.append(mapPoint(p));
    m_currentPoint = mapped.last();
    return mapped;
}

QString PlotCFProgGenCore::moveToStmt(const QList<QPointF>& points)
{
    if (m_config.moveTo.isEmpty() || points.isEmpty())
        return QString();
    // Kept in the configuration, so the tool-up moves carry the code too.
    m_config.moveTo = knifeInUse() ? QStringLiteral("M15*X") : QStringLiteral("D2*X");
    const QPoint last = mapAll(points).last();
    m_toolIsUp = true;
    const int values[2] = { last.x(), last.y() };
    return m_config.moveTo + coordLexical(values, 2) + m_config.terminator;
}

QString PlotCFProgGenCore::lineToStmt(const QList<QPointF>& points)
{
    if (m_config.lineTo.isEmpty() || points.isEmpty())
        return QString();
    m_config.lineTo = knifeInUse() ? QStringLiteral("M14*X") : QStringLiteral("D1*X");
    const QList<QPoint> mapped = mapAll(points);
    m_toolIsUp = false;
    return pointListLexical(mapped) + m_config.terminator;
}

QString PlotCFProgGenCore::pointListLexical(const QList<QPoint>& points)
{
    QString s;
    for (int i = 0; i < points.size(); ++i) {
        if (i > 0)
            s += m_config.terminator;
        const int values[2] = { points.at(i).x(), points.at(i).y() };
        s += m_config.lineTo;
        s += coordLexical(values, 2);
    }
    return s;
}

} // namespace Plot
} // namespace ZanSystem
