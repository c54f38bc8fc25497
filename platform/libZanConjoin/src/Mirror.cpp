/*
 * Tells which side of the mirror axis a point lies on: 1 or 2, and 0 for a null point or one on
 * the axis.
 */
#include "Mirror.h"

#include "CDbPointZAN.h"

namespace ZanSystem {

int Mirror::getGeometricTag(const CDbPointZAN* point) const
{
    if (!point)
        return 0;
    const double side = (m_to - m_from).crossProduct(*point - m_from);
    if (side > GeoPoint2D::kTolerance)
        return 1;
    return side < -GeoPoint2D::kTolerance ? 2 : 0;
}

} // namespace ZanSystem
