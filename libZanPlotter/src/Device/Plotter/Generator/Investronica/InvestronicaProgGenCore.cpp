/*
 * Builds move and line statements from the configured texts and keeps the tool state and current
 * point in step with them. When the configured text or the point list is empty, the statement is
 * empty too and that state stays as it was.
 */
#include "InvestronicaProgGenCore.h"

namespace ZanSystem {
namespace Plot {

QString InvestronicaProgGenCore::linePointHead() const
{
    return m_config.lineTo + m_config.separatorXY;
}

QString InvestronicaProgGenCore::pointListLexical(const QList<QPoint>& points)
{
    QString s;
    const QString head = linePointHead();
    for (int i = 0; i < points.size(); ++i) {
        // Terminators stand only between points, since lineToStmt adds the closing one: three
        // points give two here and three in the whole statement.
        if (i > 0)
            s += m_config.terminator;
        const int values[2] = { points.at(i).x(), points.at(i).y() };
        s += head;
        s += coordLexical(values, 2);
    }
    return s;
}

QString InvestronicaProgGenCore::moveToStmt(const QList<QPointF>& points)
{
    if (m_config.moveTo.isEmpty() || points.isEmpty())
        return QString();
    const QPoint last = mapPoint(points.last());
    m_toolIsUp = true;
    m_currentPoint = last;
    const int values[2] = { last.x(), last.y() };
    return m_config.moveTo + coordLexical(values, 2) + m_config.terminator;
}

QString InvestronicaProgGenCore::lineToStmt(const QList<QPointF>& points)
{
    if (m_config.lineTo.isEmpty() || points.isEmpty())
        return QString();
    const QList<QPoint> mapped = mapPoints(points);
    m_toolIsUp = false;
    m_currentPoint = mapped.last();
    return pointListLexical(mapped) + m_config.terminator;
}

} // namespace Plot
} // namespace ZanSystem
