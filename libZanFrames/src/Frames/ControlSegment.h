#pragma once

#include "ControlBase.h"

#include "QListEx.h"

namespace ZanSystem {

class FrameSegment;

// Moves the points of a stretch of contour to grade its length.
class ControlSegment : public ControlBase
{
public:
    ControlSegment(FrameSegment* segment, ControlSkeleton* skeleton) : ControlBase(skeleton), m_segment(segment) {}

    FrameSegment* frameSegment() const { return m_segment; }

    virtual double getMeasures(short size) const;
    virtual QListEx<double> getMeasures(const GradationData* gradation) const;
    virtual double getDisplacementFactor(const CDbPointZAN* point) const;

private:
    FrameSegment* m_segment;
};

} // namespace ZanSystem
