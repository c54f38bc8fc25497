#pragma once

#include "CDbFrameCalculateMeasure.h"

namespace ZanSystem {

// The change in proportion to each frame's share of the link's measure.
class CDbCalculateNewMeasureProportional : public CDbFrameCalculateMeasure
{
public:
    CDbCalculateNewMeasureProportional(const ValuesAccordingSizes& newValues, const ValuesAccordingSizes& oldValues,
                                       eModifyLevelActionType type);
    virtual ~CDbCalculateNewMeasureProportional() = default;
    void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures) override;
};

} // namespace ZanSystem
