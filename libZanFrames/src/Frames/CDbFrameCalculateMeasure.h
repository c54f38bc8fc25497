#pragma once

#include "FramesTypes.h"

#include <QList>

namespace ZanSystem {

class FrameFrame;
class FrameLink;
class ValuesAccordingSizes;

// Shares a change of a link's measure out over one frame's measures.
class CDbFrameCalculateMeasure
{
public:
    CDbFrameCalculateMeasure(const ValuesAccordingSizes& old, eModifyLevelActionType type);
    virtual void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures) = 0;

protected:
    ~CDbFrameCalculateMeasure() = default;
    // The change of each size shared by `sum` parts (none when there are no parts).
    void setShareOfChange(const ValuesAccordingSizes& newValues, const ValuesAccordingSizes& oldValues, double sum);
    // Calls change(value, ratio) for each size that changes and the list has;
    // a null list is a programming error.
    template <class Change>
    void changeSizes(ValuesAccordingSizes* measures, Change change) const;

    short m_count = 0;
    short m_first = 0;
    QList<double> m_ratios;
};

// Parts of a link's change a frame takes in the equal distribution.
double equalParts(const FrameFrame& frame);
double getSumRatiosOfLine(const FrameLink& link, bool equal);

} // namespace ZanSystem

#include "FramesErrors.h"
#include "ValuesAccordingSizes.h"

namespace ZanSystem {

template <class Change>
void CDbFrameCalculateMeasure::changeSizes(ValuesAccordingSizes* measures, Change change) const
{
    FRAMES_CHECK(measures, FramesSource::kMeasure);
    for (short i = 0; i < m_count; ++i) {
        const int j = m_first + i;
        if (j >= 0 && j < measures->values.size())
            change(measures->values[j], m_ratios.at(i));
    }
}

} // namespace ZanSystem
