/*
 * Tests whether two segments share a point, touching ends included. Each end is classed by the
 * side of the other segment it lies on; differing sides on both segments settle the plain
 * crossing, and a bounding-box check settles ends lying on the other segment's line.
 */
#include "GeoSegment2D.h"

#include <algorithm>
#include <cmath>

namespace ZanSystem {

namespace {

double side(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& p)
{
    return (b - a).crossProduct(p - a);
}

bool onSegment(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& p)
{
    return std::min(a.x(), b.x()) - GeoPoint2D::kTolerance <= p.x()
           && p.x() <= std::max(a.x(), b.x()) + GeoPoint2D::kTolerance
           && std::min(a.y(), b.y()) - GeoPoint2D::kTolerance <= p.y()
           && p.y() <= std::max(a.y(), b.y()) + GeoPoint2D::kTolerance;
}

int sign(double v)
{
    // Areas this small are collinear points at the stand-in's tolerance.
    constexpr double kAreaTolerance = 1e-12; // cm²
    return v > kAreaTolerance ? 1 : (v < -kAreaTolerance ? -1 : 0);
}

} // namespace

bool GeoSegment2D::intersectEndpoint(const GeoSegment2D& other) const
{
    const GeoPoint2D& c = other.m_a;
    const GeoPoint2D& d = other.m_b;
    const int s1 = sign(side(m_a, m_b, c));
    const int s2 = sign(side(m_a, m_b, d));
    const int s3 = sign(side(c, d, m_a));
    const int s4 = sign(side(c, d, m_b));
    // For (0,0)-(10,0) against (5,-1)-(5,1) the signs are -1, 1, 1, -1, so both pairs differ and
    // the segments cross.
    if (s1 != s2 && s3 != s4 && s1 * s2 <= 0 && s3 * s4 <= 0 && (s1 || s2 || s3 || s4))
        return true;
    // A zero sign only says the end is on the infinite line; the box check rejects collinear
    // segments that lie apart.
    return (s1 == 0 && onSegment(m_a, m_b, c)) || (s2 == 0 && onSegment(m_a, m_b, d))
           || (s3 == 0 && onSegment(c, d, m_a)) || (s4 == 0 && onSegment(c, d, m_b));
}

} // namespace ZanSystem
