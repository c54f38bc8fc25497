#include "DartContour.h"

#include "CDbPointZAN.h"

namespace ZanSystem {

DartContour::DartContour(CDbPointZAN* leg1, CDbPointZAN* leg2, CDbPointZAN* middle, CDbPointZAN* pivot)
    : m_legs{leg1, leg2, middle}, m_pivot(pivot)
{
}

CDbPointZAN* DartContour::pICGetVector(int number) const
{
    return number >= 1 && number <= 3 ? m_legs[number - 1] : nullptr;
}

bool DartContour::holds(const CDbPointZAN* point) const
{
    return point && (point == m_legs[0] || point == m_legs[1] || point == m_legs[2]);
}

bool DartContour::isOnLeg(const GeoPoint2D& point) const
{
    if (!m_pivot)
        return false;
    for (int i = 0; i < 2; ++i) {
        if (m_legs[i] && CDbPointZAN::betweenDelta(*m_pivot, point, *m_legs[i], GeoPoint2D::kTolerance))
            return true;
    }
    return false;
}

void DartContour::pICAdjustTheCopyVectors()
{
    if (m_pivot)
        m_a.reset(new GeoPoint2D(m_pivot->x(), m_pivot->y()));
    if (m_legs[2])
        m_b.reset(new GeoPoint2D(m_legs[2]->x(), m_legs[2]->y()));
}

} // namespace ZanSystem
