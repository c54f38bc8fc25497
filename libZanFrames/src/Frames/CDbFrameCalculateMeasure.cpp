/*
 * Prepares what the distribution strategies share: the range of sizes that change and one factor
 * for each. The base constructor fixes the range first, and the derived constructors then fill in
 * the factors.
 */
#include "CDbFrameCalculateMeasure.h"

#include "FrameCenter.h"
#include "FrameFrame.h"
#include "FrameLink.h"

namespace ZanSystem {

double equalParts(const FrameFrame& frame)
{
    // A frame without a centre counts as one part.
    return frame.center() && frame.center()->characteristic() == FrameCenter::CharacteristicThree ? 2.0 : 1.0;
}

double getSumRatiosOfLine(const FrameLink& link, bool equal)
{
    double sum = 0.0;
    for (const FrameFrame* frame : link.frames())
        sum += equal ? equalParts(*frame) : frame->ratio();
    return sum;
}

CDbFrameCalculateMeasure::CDbFrameCalculateMeasure(const ValuesAccordingSizes& old, eModifyLevelActionType type)
{
    if (type == ModifyMedium) {
        m_count = 1;
        // Factor i belongs to the list index m_first + i: with the medium at 2, the single factor
        // 0 applies to value 2.
        m_first = old.indexMedium;
    } else if (type == ModifyAllSizes) {
        m_first = 0;
        m_count = short(old.values.size());
    } else {
        FRAMES_UNEXPECTED(FramesSource::kMeasure);
    }
    // The factors are later assigned by index, so the entries must exist already.
    for (short i = 0; i < m_count; ++i)
        m_ratios.append(0.0);
}

void CDbFrameCalculateMeasure::setShareOfChange(const ValuesAccordingSizes& newValues,
                                                const ValuesAccordingSizes& oldValues, double sum)
{
    for (short i = 0; i < m_count; ++i) {
        const int j = m_first + i;
        // A change of 6 over 3 parts gives 2 per part. With no parts the share is 0 and the
        // measures stay as they are.
        m_ratios[i] = sum == 0.0 ? 0.0 : (newValues.at(j) - oldValues.at(j)) / sum;
    }
}

} // namespace ZanSystem
