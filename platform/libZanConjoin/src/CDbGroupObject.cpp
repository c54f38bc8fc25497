#include "CDbGroupObject.h"

#include "CDbPointZAN.h"
#include "DartContour.h"
#include "GabaritObject.h"
#include "Mirror.h"

namespace ZanSystem {

CDbGroupObject::CDbGroupObject() = default;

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

QList<CDbPointZAN*> CDbGroupObject::allPoints() const
{
    QList<CDbPointZAN*> all;
    for (const GabaritObject* g : m_gabarits)
        all += g->points();
    return all + m_points;
}

int CDbGroupObject::groupGetVectorIndex(const CDbPointZAN* point) const
{
    return m_points.indexOf(const_cast<CDbPointZAN*>(point)) + 1;
}

CDbPointZAN* CDbGroupObject::groupGetVectorByIndex(int index) const
{
    return index >= 1 ? m_points.value(index - 1) : nullptr;
}

bool CDbGroupObject::isGroupVector(const CDbPointZAN* point) const
{
    return groupGetVectorIndex(point) != 0;
}

bool CDbGroupObject::isVectorContour(const CDbPointZAN* point) const
{
    return GabaritObject::groupIsVectorInWhichGabarit(this, point, nullptr);
}

bool CDbGroupObject::isVectorInGroupCurve(const CDbPointZAN* point, DartContour** dart) const
{
    if (!point)
        return false;
    for (const GabaritObject* g : m_gabarits) {
        for (DartContour* d : g->darts()) {
            if (d->isOnLeg(*point)) {
                if (dart)
                    *dart = d;
                return true;
            }
        }
    }
    return false;
}

void CDbGroupObject::setMirror(std::unique_ptr<Mirror> mirror)
{
    m_mirror = std::move(mirror);
}

void CDbGroupObject::againObjects(bool, const GradationData*, bool)
{
    ++m_againCount;
}

GabaritObject* CDbGroupObject::addGabarit()
{
    GabaritObject* gabarit = new GabaritObject(this);
    m_gabarits.append(gabarit);
    return gabarit;
}

GabaritObject* CDbGroupObject::addPlaneGabarit()
{
    GabaritObject* gabarit = new PlaneGabarit(this);
    m_gabarits.append(gabarit);
    return gabarit;
}

void CDbGroupObject::notifyChanged() const
{
    if (m_changed)
        m_changed();
}

} // namespace ZanSystem
