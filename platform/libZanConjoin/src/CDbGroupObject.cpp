#include "CDbGroupObject.h"

#include "GabaritObject.h"

namespace ZanSystem {

CDbGroupObject::~CDbGroupObject()
{
    qDeleteAll(m_gabarits);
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
