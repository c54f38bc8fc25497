/*
 * Gives callers one way to spread a link's change over its frames, whichever distribution the link
 * uses. Build one object per change, then call it for each frame.
 */
#pragma once

#include "FramesTypes.h"

namespace ZanSystem {

class CDbFrameCalculateMeasure;
class FrameFrame;
class FrameLink;
class ValuesAccordingSizes;

// Picks the strategy by the link's type and owns it.
class CDbFrameModifyMeasure
{
public:
    CDbFrameModifyMeasure(const FrameLink& link, const ValuesAccordingSizes& newValues,
                          const ValuesAccordingSizes& oldValues, eModifyLevelActionType type);
    ~CDbFrameModifyMeasure();
    // A copy would hold the same strategy pointer, and both destructors would delete it.
    CDbFrameModifyMeasure(const CDbFrameModifyMeasure&) = delete;
    CDbFrameModifyMeasure& operator=(const CDbFrameModifyMeasure&) = delete;

    void calculateNewMeasure(const FrameFrame& frame, ValuesAccordingSizes* measures);

private:
    CDbFrameCalculateMeasure* m_strategy = nullptr;
    // The link's type at construction. The destructor goes by this and not by the link, whose type
    // may have changed or which may be gone.
    int m_kind = 0;
};

} // namespace ZanSystem
