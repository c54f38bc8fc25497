/*
 * Turns a point into three corner weights and back, so that a place in one triangle can be carried
 * to another by passing the weights on.
 */
#include "TrianglePoint.h"

#include <cmath>

namespace ZanSystem {

bool TrianglePoint::contains(const GeoPoint2D& p, double weights[3]) const
{
    // Weights this far below zero still count as on the edge.
    constexpr double kWeightTolerance = 1e-9;
    const double area = (m_b - m_a).crossProduct(m_c - m_a);
    if (std::fabs(area) <= 1e-12)
        return false;
    // Dividing by the signed area makes the weights independent of the corner order. Point (1,1)
    // in (0,0), (4,0), (0,4) gives 8/16, 4/16 and the rest, 0.25.
    const double wa = (m_b - p).crossProduct(m_c - p) / area;
    const double wb = (m_c - p).crossProduct(m_a - p) / area;
    const double wc = 1.0 - wa - wb;
    if (wa < -kWeightTolerance || wb < -kWeightTolerance || wc < -kWeightTolerance)
        return false;
    weights[0] = wa;
    weights[1] = wb;
    weights[2] = wc;
    return true;
}

GeoPoint2D TrianglePoint::Calc_Point2D(const double weights[3]) const
{
    return GeoPoint2D(weights[0] * m_a.x() + weights[1] * m_b.x() + weights[2] * m_c.x(),
                      weights[0] * m_a.y() + weights[1] * m_b.y() + weights[2] * m_c.y());
}

} // namespace ZanSystem
