/*
 * Grows, tests and intersects axis-parallel boxes. The null flag, not the coordinates, marks an
 * empty box, so the tests check it first.
 */
#include "GeoRectangle.h"

#include <algorithm>

namespace ZanSystem {

GeoRectangle::GeoRectangle(const GeoPoint2D& p1, const GeoPoint2D& p2)
{
    include(p1);
    include(p2);
}

// Sorts each pair, so min <= max holds even for swapped arguments; the box is never null.
GeoRectangle::GeoRectangle(double minX, double maxX, double minY, double maxY)
    : m_minX(std::min(minX, maxX)), m_maxX(std::max(minX, maxX)),
      m_minY(std::min(minY, maxY)), m_maxY(std::max(minY, maxY)), m_null(false)
{
}

void GeoRectangle::clear()
{
    *this = GeoRectangle();
}

void GeoRectangle::include(const GeoPoint2D& p)
{
    // The first point replaces the zero defaults, which would otherwise pull the origin into the
    // box.
    if (m_null) {
        m_minX = m_maxX = p.x();
        m_minY = m_maxY = p.y();
        m_null = false;
        return;
    }
    m_minX = std::min(m_minX, p.x());
    m_maxX = std::max(m_maxX, p.x());
    m_minY = std::min(m_minY, p.y());
    m_maxY = std::max(m_maxY, p.y());
}

void GeoRectangle::include(const GeoRectangle& r)
{
    if (r.m_null)
        return;
    include(r.bottomLeft());
    include(r.topRight());
}

bool GeoRectangle::isValid() const
{
    // Extent in one direction is enough: a line-shaped box is valid, a single point isn't.
    return !m_null && (m_maxX > m_minX || m_maxY > m_minY);
}

bool GeoRectangle::intersect(const GeoRectangle& other, bool strict) const
{
    if (m_null || other.m_null)
        return false;
    // Strict excludes mere touching: x ranges 0..1 and 1..2 meet only in the other case.
    if (strict)
        return m_minX < other.m_maxX && other.m_minX < m_maxX && m_minY < other.m_maxY && other.m_minY < m_maxY;
    return m_minX <= other.m_maxX && other.m_minX <= m_maxX && m_minY <= other.m_maxY && other.m_minY <= m_maxY;
}

GeoRectangle GeoRectangle::intersected(const GeoRectangle& other) const
{
    // Needed because the constructor sorts its bounds: ranges 0..1 and 2..3 would otherwise yield
    // the gap 1..2.
    if (!intersect(other))
        return GeoRectangle();
    return GeoRectangle(std::max(m_minX, other.m_minX), std::min(m_maxX, other.m_maxX),
                        std::max(m_minY, other.m_minY), std::min(m_maxY, other.m_maxY));
}

bool GeoRectangle::contains(const GeoPoint2D& p) const
{
    return !m_null && p.x() >= m_minX && p.x() <= m_maxX && p.y() >= m_minY && p.y() <= m_maxY;
}

} // namespace ZanSystem
