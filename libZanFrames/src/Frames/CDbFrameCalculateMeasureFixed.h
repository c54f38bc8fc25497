/*
 * Declares the strategy that shares a link's change by weight.
 */
#pragma once

#include "CDbFrameCalculateMeasure.h"

namespace ZanSystem {

// In proportion to the frames' ratio fields.
class CDbFrameCalculateMeasureFixed : public CDbFrameCalculateMeasure
{
public:
    // Sums the ratios once, while calculateNewMeasure reads the frame's ratio at each call. Ratios
    // changed in between make the gains miss the total.
    CDbFrameCalculateMeasureFixed(const FrameLink& link, const ValuesAccordingSizes& newValues,
                                  const ValuesAccordingSizes& oldValues, eModifyLevelActionType type);
    virtual ~CDbFrameCalculateMeasureFixed() = default;
    void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures) override;
};

} // namespace ZanSystem
