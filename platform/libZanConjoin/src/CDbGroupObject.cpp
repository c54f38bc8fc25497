#include "CDbGroupObject.h"

#include "CDbPointZAN.h"
#include "GabaritObject.h"

namespace ZanSystem {

CDbGroupObject::~CDbGroupObject()
{
    qDeleteAll(m_gabarits);
    qDeleteAll(m_points);
}

CDbPointZAN* CDbGroupObject::addPoint(const GeoPoint2D& place)
{
    CDbPointZAN* point = new CDbPointZAN(place);
    if (!m_points.isEmpty())
        m_points.last()->setNext(point);
    m_points.append(point);
    return point;
}

GabaritObject* CDbGroupObject::addGabarit()
{
    GabaritObject* gabarit = new GabaritObject(this);
    m_gabarits.append(gabarit);
    return gabarit;
}

void CDbGroupObject::notifyChanged() const
{
    if (m_changed)
        m_changed();
}

} // namespace ZanSystem
