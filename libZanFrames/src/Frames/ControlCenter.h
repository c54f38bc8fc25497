#pragma once

#include "ControlBase.h"

#include "GeoPoint2D.h"

namespace ZanSystem {

class FrameCenter;
class FrameFrame;

// Realises a centre on a piece.
class ControlCenter : public ControlBase
{
public:
    enum eLevelType { ClosestAbove = 1, ClosestBelow = 2, ClosestEither = 0 };

    ControlCenter(FrameCenter* center, ControlSkeleton* skeleton) : ControlBase(skeleton), m_center(center) {}

    FrameCenter* frameCenter() const { return m_center; }
    // The nearest frame of the centre above or below `point` along the centre line.
    virtual FrameFrame* getTheClosestFrame(const GeoPoint2D& point, int levelType, const FrameFrame* excluded) const;

private:
    FrameCenter* m_center;
};

} // namespace ZanSystem
