/*
 * Creates groups and keeps them, deleting them with the plan, so callers must not delete what
 * addGroup returns.
 */
#include "t_Plan.h"

#include "CDbGroupObject.h"

namespace ZanSystem {

t_Plan::~t_Plan()
{
    qDeleteAll(m_groups);
}

CDbGroupObject* t_Plan::addGroup()
{
    CDbGroupObject* group = new CDbGroupObject;
    m_groups.append(group);
    return group;
}

} // namespace ZanSystem
