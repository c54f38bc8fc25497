/*
 * Presents two CDbPointZAN ends and the inner places between them as one run numbered from 1,
 * writing the ends through to the point objects, so other holders of those points see the change.
 */
#include "CurveLine.h"

#include "CDbPointZAN.h"

#include "ZanErrors.h"

namespace ZanSystem {

CurveLine::CurveLine(CDbPointZAN* first, CDbPointZAN* last, const QVector<GeoPoint2D>& inner)
    : m_first(first), m_last(last), m_inner(inner)
{
}

void CurveLine::checkNumber(int i) const
{
    ZAN_ASSERT(!(i < 1 || i > pointNumber()));
}

GeoPoint2D CurveLine::getPoint(int i) const
{
    checkNumber(i);
    if (i == 1)
        return m_first->place();
    if (i == pointNumber())
        return m_last->place();
    // Number 1 is the first end, so number 2 is inner index 0.
    return m_inner.at(i - 2);
}

void CurveLine::setPoint(int i, const GeoPoint2D& place)
{
    checkNumber(i);
    if (i == 1)
        m_first->setPlace(place);
    else if (i == pointNumber())
        m_last->setPlace(place);
    else
        m_inner[i - 2] = place;
}

// Tests the straight pieces between consecutive points, within kTolerance.
bool CurveLine::passesThrough(const GeoPoint2D& point) const
{
    for (int i = 1; i < pointNumber(); ++i) {
        if (CDbPointZAN::betweenDelta(getPoint(i), point, getPoint(i + 1), GeoPoint2D::kTolerance))
            return true;
    }
    return false;
}

} // namespace ZanSystem
