/*
 * Turns the link's distribution type into one of three strategies, passes each frame on to it and
 * deletes it at the end. The type is kept beside the strategy because the destructor needs it to
 * find the right class again.
 */
#include "CDbFrameModifyMeasure.h"

#include "CDbCalculateNewMeasureProportional.h"
#include "CDbFrameCalculateMeasureEqual.h"
#include "CDbFrameCalculateMeasureFixed.h"
#include "FrameLink.h"

namespace ZanSystem {

CDbFrameModifyMeasure::CDbFrameModifyMeasure(const FrameLink& link, const ValuesAccordingSizes& newValues,
                                             const ValuesAccordingSizes& oldValues, eModifyLevelActionType type)
    : m_kind(link.type())
{
    // A new distribution type needs a case both here and in the destructor, with the same class in
    // each.
    switch (link.type()) {
    case FrameLink::DistributionProportional:
        m_strategy = new CDbCalculateNewMeasureProportional(newValues, oldValues, type);
        break;
    case FrameLink::DistributionEqual:
        m_strategy = new CDbFrameCalculateMeasureEqual(link, newValues, oldValues, type);
        break;
    case FrameLink::DistributionFixed:
        m_strategy = new CDbFrameCalculateMeasureFixed(link, newValues, oldValues, type);
        break;
    default:
        FRAMES_UNEXPECTED(FramesSource::kMeasure);
    }
}

CDbFrameModifyMeasure::~CDbFrameModifyMeasure()
{
    // The strategies' base destructor is not virtual: delete by their own type.
    switch (m_kind) {
    case FrameLink::DistributionProportional:
        delete static_cast<CDbCalculateNewMeasureProportional*>(m_strategy);
        break;
    case FrameLink::DistributionEqual:
        delete static_cast<CDbFrameCalculateMeasureEqual*>(m_strategy);
        break;
    // Covers the fixed distribution. For a type without a strategy the pointer is still null, and
    // deleting null does nothing.
    default:
        delete static_cast<CDbFrameCalculateMeasureFixed*>(m_strategy);
        break;
    }
}

void CDbFrameModifyMeasure::calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures)
{
    // A virtual call, so no switch is needed for each frame.
    m_strategy->calculateNewMeasure(frame, measures);
}

} // namespace ZanSystem
