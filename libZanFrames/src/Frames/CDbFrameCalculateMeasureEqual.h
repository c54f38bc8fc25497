#pragma once

#include "CDbFrameCalculateMeasure.h"

namespace ZanSystem {

// Equal parts; a frame of a characteristic-3 centre takes two.
class CDbFrameCalculateMeasureEqual : public CDbFrameCalculateMeasure
{
public:
    CDbFrameCalculateMeasureEqual(const FrameLink& link, const ValuesAccordingSizes& newValues,
                                  const ValuesAccordingSizes& oldValues, eModifyLevelActionType type);
    virtual ~CDbFrameCalculateMeasureEqual() = default;
    void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures) override;
};

} // namespace ZanSystem
