#include "ControlBase.h"

#include "ControlSkeleton.h"

namespace ZanSystem {

const double ControlBase::Epsilon_Changement = 0.01;

ControlBase::ControlBase(ControlSkeleton* skeleton) : m_skeleton(skeleton)
{
    if (m_skeleton)
        m_skeleton->addControl(this);
}

ControlBase::~ControlBase()
{
    if (m_skeleton)
        m_skeleton->removeControl(this);
}

bool ControlBase::containsVector(const CDbPointZAN* point) const
{
    Q_UNUSED(point);
    return false;
}

eMsgConvergence ControlBase::changeMeasureLevel(eMeasureLevel, ValuesAccordingSizes*, ValuesAccordingSizes*,
                                                const GradationData*, eModifyLevelActionType)
{
    return ConvergenceNothingDone;
}

} // namespace ZanSystem
