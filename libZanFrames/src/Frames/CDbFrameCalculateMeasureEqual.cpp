/*
 * Adds to each frame an equal part of the link's change. The constructor divides the change by the
 * parts of the whole line, and each call multiplies that by the parts of one frame.
 */
#include "CDbFrameCalculateMeasureEqual.h"

namespace ZanSystem {

CDbFrameCalculateMeasureEqual::CDbFrameCalculateMeasureEqual(const FrameLink& link,
                                                             const ValuesAccordingSizes& newValues,
                                                             const ValuesAccordingSizes& oldValues,
                                                             eModifyLevelActionType type)
    : CDbFrameCalculateMeasure(oldValues, type)
{
    setShareOfChange(newValues, oldValues, getSumRatiosOfLine(link, true));
}

void CDbFrameCalculateMeasureEqual::calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures)
{
    const double parts = equalParts(frame);
    // With frames of 1, 1 and 2 parts, a change of 12 gives 12 / 4 = 3 per part, so they gain 3, 3
    // and 6.
    changeSizes(measures, [parts](double& value, double ratio) { value += parts * ratio; });
}

} // namespace ZanSystem
