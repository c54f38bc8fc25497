/*
 * Hands out points made at a given place and keeps each in a list, which the destructor walks to
 * destroy them.
 */
#include "ScratchPoints.h"

#include "CDbPointZAN.h"

namespace ZanSystem {

ScratchPoints::~ScratchPoints()
{
    for (CDbPointZAN* p : m_points)
        CDbPointZAN::destroyVectorObject(p);
}

CDbPointZAN* ScratchPoints::make(const GeoPoint2D& place)
{
    CDbPointZAN* p = CDbPointZAN::newVectorObject();
    p->setPlace(place);
    m_points.append(p);
    return p;
}

} // namespace ZanSystem
