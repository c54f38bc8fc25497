#pragma once

#include <QList>

namespace ZanSystem {

class CDbGroupObject;
class ControlBase;
class ControlCenter;
class ControlFrame;
class ControlSegment;
class FrameCenter;
class FrameFrame;
class FrameSegment;
class GabaritObject;

// The controls of one contour of one piece; owns them.
class ControlSkeleton
{
public:
    ControlSkeleton(CDbGroupObject* piece, GabaritObject* gabarit);
    ~ControlSkeleton();
    ControlSkeleton(const ControlSkeleton&) = delete;
    ControlSkeleton& operator=(const ControlSkeleton&) = delete;

    CDbGroupObject* piece() const { return m_piece; }
    GabaritObject* gabarit() const { return m_gabarit; }
    const QList<ControlBase*>& controls() const { return m_controls; }

    // Called by the controls themselves.
    void addControl(ControlBase* control);
    void removeControl(ControlBase* control);

    ControlCenter* centerPointingToTheFrameCenter(const FrameCenter* center) const;
    ControlSegment* segmentPointingToTheFrameSegment(const FrameSegment* segment) const;
    ControlFrame* framePointingToTheFrameFrame(const FrameFrame* frame) const;

private:
    CDbGroupObject* m_piece;
    GabaritObject* m_gabarit;
    QList<ControlBase*> m_controls;
};

} // namespace ZanSystem
