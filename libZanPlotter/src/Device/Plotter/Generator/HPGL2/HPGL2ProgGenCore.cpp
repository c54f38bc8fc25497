/*
 * Computes the plot size statement from the plot's size plus the paper margins, and adds a
 * rotation for a plot wider than long.
 */
#include "HPGL2ProgGenCore.h"

namespace ZanSystem {
namespace Plot {

namespace {

double atLeastMinMargin(double margin) // cm
{
    return margin < HPGL2ProgGenCore::kMinMargin ? HPGL2ProgGenCore::kMinMargin : margin;
}

} // namespace

QString HPGL2ProgGenCore::makeSizeStatement(int length, int width)
{
    // Summed as qint64, so a size near the int limit does not overflow. A right margin of 0.2 cm
    // counts as 0.5.
    const qint64 l = qint64(length) + nearest(mapSizeX(atLeastMinMargin(m_paper.marginRight)));
    const qint64 w = qint64(width) + nearest(mapSizeY(atLeastMinMargin(m_paper.marginTop)))
                     + nearest(mapSizeY(atLeastMinMargin(m_paper.marginBottom)));
    const QString size = QString::number(l) + m_config.separatorXY + QString::number(w);

    // The margins are already in both sums, so they too decide the orientation; equal sides are
    // not rotated.
    if (l >= w) {
        QString statement = m_config.setPlotSize;
        statement.remove(QStringLiteral("%2"));
        return fillPlaceMarker(statement, size);
    }
    return fillPlaceMarker(fillPlaceMarker(m_config.setPlotSize, size), QStringLiteral("RO90;"));
}

} // namespace Plot
} // namespace ZanSystem
