/*
 * Adds to each frame a part of the link's change weighted by its ratio. The constructor divides
 * the change by the sum of the ratios on the line.
 */
#include "CDbFrameCalculateMeasureFixed.h"

#include "FrameFrame.h"

namespace ZanSystem {

CDbFrameCalculateMeasureFixed::CDbFrameCalculateMeasureFixed(const FrameLink& link,
                                                             const ValuesAccordingSizes& newValues,
                                                             const ValuesAccordingSizes& oldValues,
                                                             eModifyLevelActionType type)
    : CDbFrameCalculateMeasure(oldValues, type)
{
    setShareOfChange(newValues, oldValues, getSumRatiosOfLine(link, false));
}

void CDbFrameCalculateMeasureFixed::calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures)
{
    const double ratio = frame.ratio();
    // With ratios 1 and 2, a change of 6 gives a share of 6 / 3 = 2, so the frames gain 2 and 4.
    changeSizes(measures, [ratio](double& value, double share) { value += ratio * share; });
}

} // namespace ZanSystem
