#pragma once

#include "GeoPoint2D.h"

namespace ZanSystem {

// A triangle that places points by their barycentric weights.
class TrianglePoint
{
public:
    TrianglePoint(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& c) : m_a(a), m_b(b), m_c(c) {}

    // Whether `p` lies inside or on the edge; then `weights` are its
    // barycentric weights (they add up to 1). A flat triangle holds nothing.
    bool contains(const GeoPoint2D& p, double weights[3]) const;
    // The point of this triangle with these weights.
    GeoPoint2D Calc_Point2D(const double weights[3]) const;

private:
    GeoPoint2D m_a;
    GeoPoint2D m_b;
    GeoPoint2D m_c;
};

} // namespace ZanSystem
