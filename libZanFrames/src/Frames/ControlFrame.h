#pragma once

#include "ControlBase.h"

#include "QListEx.h"

#include "GeoPoint2D.h"

namespace ZanSystem {

class FrameFrame;

// Moves a frame's contour points on a piece.
class ControlFrame : public ControlBase
{
public:
    ControlFrame(FrameFrame* frame, ControlSkeleton* skeleton) : ControlBase(skeleton), m_frame(frame) {}

    FrameFrame* frameFrame() const { return m_frame; }
    bool isAgreesLink() const { return m_agreesLink; }
    void setAgreesLink(bool agrees) { m_agreesLink = agrees; }

    virtual double getMeasures(short size) const;
    virtual double getLevel(short size) const;
    virtual QListEx<double> getMeasures(const GradationData* gradation) const;
    virtual QListEx<double> getLevels(const GradationData* gradation) const;
    virtual bool isInternalFrame() const;
    virtual bool isMeasureZero() const;
    virtual GeoPoint2D calculateIntersectionOfCenter() const;

private:
    FrameFrame* m_frame;
    bool m_agreesLink = false;
};

} // namespace ZanSystem
