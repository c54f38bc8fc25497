/*
 * Wraps the skyline packer so that it can work along the other axis: for AlongHeight the area,
 * each rectangle and the position handed back all have their two sides swapped.
 */
#include "RectPacker.h"

namespace ZanSystem {
namespace Plot {

RectPacker::RectPacker(double width, double height, PlaceDirection direction)
    : m_direction(direction)
    , m_packer(direction == AlongHeight ? height : width, direction == AlongHeight ? width : height)
    , m_width(width)
    , m_height(height)
{
}

bool RectPacker::tryPack(double a, double b, QPointF& position)
{
    if (m_direction != AlongHeight)
        return m_packer.TryPack(a, b, position);
    // The skyline runs on the transposed area: so does the rectangle.
    QPointF p(0.0, 0.0);
    const bool placed = m_packer.TryPack(b, a, p);
    // Written even when nothing was placed. A corner found at (5, 7) comes back as (7, 5).
    position = QPointF(p.y(), p.x());
    return placed;
}

bool RectPacker::tryPack(double a, double b, GeoPoint2D& position)
{
    QPointF p(0.0, 0.0);
    const bool placed = tryPack(a, b, p);
    position.setX(p.x());
    position.setY(p.y());
    return placed;
}

} // namespace Plot
} // namespace ZanSystem
