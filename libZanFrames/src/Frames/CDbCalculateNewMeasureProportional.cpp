/*
 * Scales a frame's measures by the link's new value over its old one, size by size. The factors
 * are worked out once, in the constructor, and then serve for every frame passed in.
 */
#include "CDbCalculateNewMeasureProportional.h"

namespace ZanSystem {

CDbCalculateNewMeasureProportional::CDbCalculateNewMeasureProportional(const ValuesAccordingSizes& newValues,
                                                                       const ValuesAccordingSizes& oldValues,
                                                                       eModifyLevelActionType type)
    : CDbFrameCalculateMeasure(oldValues, type)
{
    for (short i = 0; i < m_count; ++i) {
        const int j = m_first + i;
        const double o = oldValues.at(j);
        // From 10 to 12 the factor is 1.2, so a frame's 5 becomes 6. An old value of 0 gives
        // factor 0, which avoids the division and sets the measure to 0.
        m_ratios[i] = o == 0.0 ? 0.0 : newValues.at(j) / o;
    }
}

void CDbCalculateNewMeasureProportional::calculateNewMeasure(const FrameFrame&, ValuesAccordingSizes* measures)
{
    changeSizes(measures, [](double& value, double ratio) { value *= ratio; });
}

} // namespace ZanSystem
