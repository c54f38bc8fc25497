/*
 * Picks the move or line code from the last tool command, stores it in the configuration and lets
 * the Investronica statements write it.
 */
#include "PlotCFProgGenCore.h"

namespace ZanSystem {
namespace Plot {

bool PlotCFProgGenCore::knifeInUse() const
{
    return m_lastToolCommand == QLatin1String("knife");
}

QString PlotCFProgGenCore::moveToStmt(const QList<QPointF>& points)
{
    // An empty configured text switches moves off, so it must be tested before the code below
    // overwrites it.
    if (m_config.moveTo.isEmpty() || points.isEmpty())
        return QString();
    m_config.moveTo = knifeInUse() ? QStringLiteral("M15*X") : QStringLiteral("D2*X");
    return InvestronicaProgGenCore::moveToStmt(points);
}

QString PlotCFProgGenCore::lineToStmt(const QList<QPointF>& points)
{
    if (m_config.lineTo.isEmpty() || points.isEmpty())
        return QString();
    m_config.lineTo = knifeInUse() ? QStringLiteral("M14*X") : QStringLiteral("D1*X");
    return InvestronicaProgGenCore::lineToStmt(points);
}

QString PlotCFProgGenCore::linePointHead() const
{
    return m_config.lineTo;
}

} // namespace Plot
} // namespace ZanSystem
