/*
 * Implements the plane geometry of a point: length, distance, direction, rotation and projection.
 * Comparisons allow a small tolerance per coordinate.
 */
#include "GeoPoint2D.h"

#include <cmath>

namespace ZanSystem {

const GeoPoint2D Point2D_Nul(0.0, 0.0);

bool GeoPoint2D::isNull() const
{
    return std::fabs(m_x) <= kTolerance && std::fabs(m_y) <= kTolerance;
}

GeoPoint2D GeoPoint2D::projected(const GeoPoint2D& p, const GeoPoint2D& a, const GeoPoint2D& b)
{
    const GeoPoint2D ab = b - a;
    const double len2 = ab.dotProduct(ab);
    if (len2 <= 0.0)
        return GeoPoint2D(a.x(), a.y(), p.id());
    // Position along the line, 0 at a and 1 at b, not clamped, so the foot may lie beyond either
    // point. For p (3,4), a (0,0), b (10,0), t is 30/100 = 0.3 and the foot is (3,0).
    const double t = (p - a).dotProduct(ab) / len2;
    return GeoPoint2D(a.x() + t * ab.x(), a.y() + t * ab.y(), p.id());
}

double GeoPoint2D::module() const
{
    return std::hypot(m_x, m_y);
}

double GeoPoint2D::distance(const GeoPoint2D& p) const
{
    return std::hypot(m_x - p.m_x, m_y - p.m_y);
}

GeoPoint2D& GeoPoint2D::normalize()
{
    const double len = module();
    // An infinite or NaN length gives the zero vector too, so no NaN from the division spreads.
    if (len > 0.0 && std::isfinite(len)) {
        m_x /= len;
        m_y /= len;
    } else {
        m_x = 0.0;
        m_y = 0.0;
    }
    return *this;
}

GeoPoint2D GeoPoint2D::normalized() const
{
    GeoPoint2D p(*this);
    return p.normalize();
}

GeoPoint2D GeoPoint2D::rotated(double degrees, const GeoPoint2D& centre) const
{
    const double rad = degrees * M_PI / 180.0;
    const double c = std::cos(rad);
    const double s = std::sin(rad);
    const double dx = m_x - centre.m_x;
    const double dy = m_y - centre.m_y;
    return GeoPoint2D(centre.m_x + dx * c - dy * s, centre.m_y + dx * s + dy * c, m_id);
}

GeoPoint2D GeoPoint2D::rotated(double degrees) const
{
    return rotated(degrees, GeoPoint2D(0.0, 0.0));
}

// Being tolerant, equality isn't transitive: a may equal b and b equal c while a differs from c.
bool GeoPoint2D::operator==(const GeoPoint2D& p) const
{
    return std::fabs(m_x - p.m_x) <= kTolerance && std::fabs(m_y - p.m_y) <= kTolerance;
}

} // namespace ZanSystem
