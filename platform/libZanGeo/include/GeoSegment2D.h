#pragma once

#include "GeoPoint2D.h"

namespace ZanSystem {

// A straight piece of line between two points.
class GeoSegment2D
{
public:
    GeoSegment2D(const GeoPoint2D& a, const GeoPoint2D& b) : m_a(a), m_b(b) {}

    const GeoPoint2D& first() const { return m_a; }
    const GeoPoint2D& second() const { return m_b; }
    double length() const { return m_a.distance(m_b); }
    // Whether the two segments share a point, their end points included.
    bool intersectEndpoint(const GeoSegment2D& other) const;

private:
    GeoPoint2D m_a;
    GeoPoint2D m_b;
};

} // namespace ZanSystem
