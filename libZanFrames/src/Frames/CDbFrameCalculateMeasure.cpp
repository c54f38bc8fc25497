#include "CDbFrameCalculateMeasure.h"

#include "FrameCenter.h"
#include "FrameFrame.h"
#include "FrameLink.h"
#include "FramesErrors.h"
#include "ValuesAccordingSizes.h"

namespace ZanSystem {

namespace {
const char* const kSource = FramesSource::kMeasure;

bool doubleShare(const FrameFrame& frame)
{
    return frame.center() && frame.center()->characteristic() == FrameCenter::CharacteristicThree;
}
} // namespace

double getSumRatiosOfLine(const FrameLink& link, bool equal)
{
    double sum = 0.0;
    for (const FrameFrame* frame : link.frames())
        sum += equal ? (doubleShare(*frame) ? 2.0 : 1.0) : frame->ratio();
    return sum;
}

CDbFrameCalculateMeasure::CDbFrameCalculateMeasure(const ValuesAccordingSizes& old, eModifyLevelActionType type)
{
    if (type == ModifyMedium) {
        m_count = 1;
        m_first = old.indexMedium;
    } else if (type == ModifyAllSizes) {
        m_first = 0;
        m_count = short(old.values.size());
    } else {
        FRAMES_UNEXPECTED(kSource);
    }
    for (short i = 0; i < m_count; ++i)
        m_ratios.append(0.0);
}

void CDbFrameCalculateMeasure::checkList(const ValuesAccordingSizes* measures) const
{
    FRAMES_CHECK(measures, kSource);
}

CDbCalculateNewMeasureProportional::CDbCalculateNewMeasureProportional(const ValuesAccordingSizes& newValues,
                                                                       const ValuesAccordingSizes& oldValues,
                                                                       eModifyLevelActionType type)
    : CDbFrameCalculateMeasure(oldValues, type)
{
    for (short i = 0; i < m_count; ++i) {
        const int j = m_first + i;
        const double o = oldValues.at(j);
        m_ratios[i] = o == 0.0 ? 0.0 : newValues.at(j) / o;
    }
}

void CDbCalculateNewMeasureProportional::calculateNewMeasure(const FrameFrame&, ValuesAccordingSizes* measures)
{
    checkList(measures);
    for (short i = 0; i < m_count; ++i) {
        const int j = m_first + i;
        if (j >= 0 && j < measures->values.size())
            measures->values[j] *= m_ratios.at(i);
    }
}

CDbFrameCalculateMeasureEqual::CDbFrameCalculateMeasureEqual(const FrameLink& link,
                                                             const ValuesAccordingSizes& newValues,
                                                             const ValuesAccordingSizes& oldValues,
                                                             eModifyLevelActionType type)
    : CDbFrameCalculateMeasure(oldValues, type)
{
    const double s = getSumRatiosOfLine(link, true);
    for (short i = 0; i < m_count; ++i) {
        const int j = m_first + i;
        m_ratios[i] = s == 0.0 ? 0.0 : (newValues.at(j) - oldValues.at(j)) / s;
    }
}

void CDbFrameCalculateMeasureEqual::calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures)
{
    checkList(measures);
    const double parts = doubleShare(frame) ? 2.0 : 1.0;
    for (short i = 0; i < m_count; ++i) {
        const int j = m_first + i;
        if (j >= 0 && j < measures->values.size())
            measures->values[j] += parts * m_ratios.at(i);
    }
}

CDbFrameCalculateMeasureFixed::CDbFrameCalculateMeasureFixed(const FrameLink& link,
                                                             const ValuesAccordingSizes& newValues,
                                                             const ValuesAccordingSizes& oldValues,
                                                             eModifyLevelActionType type)
    : CDbFrameCalculateMeasure(oldValues, type)
{
    const double s = getSumRatiosOfLine(link, false);
    for (short i = 0; i < m_count; ++i) {
        const int j = m_first + i;
        m_ratios[i] = s == 0.0 ? 0.0 : (newValues.at(j) - oldValues.at(j)) / s;
    }
}

void CDbFrameCalculateMeasureFixed::calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures)
{
    checkList(measures);
    for (short i = 0; i < m_count; ++i) {
        const int j = m_first + i;
        if (j >= 0 && j < measures->values.size())
            measures->values[j] += frame.ratio() * m_ratios.at(i);
    }
}

CDbFrameModifyMeasure::CDbFrameModifyMeasure(const FrameLink& link, const ValuesAccordingSizes& newValues,
                                             const ValuesAccordingSizes& oldValues, eModifyLevelActionType type)
    : m_kind(link.type())
{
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
        FRAMES_UNEXPECTED(kSource);
    }
}

CDbFrameModifyMeasure::~CDbFrameModifyMeasure()
{
    // The strategies' destructors are not virtual: delete by their own type.
    switch (m_kind) {
    case FrameLink::DistributionProportional:
        delete static_cast<CDbCalculateNewMeasureProportional*>(m_strategy);
        break;
    case FrameLink::DistributionEqual:
        delete static_cast<CDbFrameCalculateMeasureEqual*>(m_strategy);
        break;
    default:
        delete static_cast<CDbFrameCalculateMeasureFixed*>(m_strategy);
        break;
    }
}

void CDbFrameModifyMeasure::calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures)
{
    m_strategy->calculateNewMeasure(frame, measures);
}

} // namespace ZanSystem
