/*
 * Tests whether a contour point lies between two others, and turns the answer into 1 or 2
 * depending on whether it agrees with the region stored in m_region.
 */
#include "RightRegion.h"

#include "FramesErrors.h"

#include "GabaritObject.h"

namespace ZanSystem {

RightRegion::eStatusRegion RightRegion::identifierRegionVector(GabaritObject* contour, CDbPointZAN* a,
                                                               CDbPointZAN* b, CDbPointZAN* point) const
{
    FRAMES_CHECK(contour && a && b && point, FramesSource::kControlCenter);
    return contour->gabaritVectorBetween2Vectors(point, a, b, true) ? BetweenPoints : OutsidePoints;
}

short RightRegion::getIdentifierByRegion(GabaritObject* contour, CDbPointZAN* a, CDbPointZAN* b,
                                         CDbPointZAN* point) const
{
    FRAMES_CHECK(contour && a && b && point, FramesSource::kControlCenter);
    // Only a mismatch gives 2: with m_region at BetweenPoints, a point outside gives 2 and one
    // between gives 1. Any other m_region value skips the contour test and gives 1.
    if ((m_region == BetweenPoints || m_region == OutsidePoints)
        && m_region != identifierRegionVector(contour, a, b, point))
        return 2;
    return 1;
}

} // namespace ZanSystem
