#include "ControlSkeleton.h"

#include "ControlCenter.h"
#include "ControlFrame.h"
#include "ControlSegment.h"

namespace ZanSystem {

ControlSkeleton::ControlSkeleton(CDbGroupObject* piece, GabaritObject* gabarit) : m_piece(piece), m_gabarit(gabarit) {}

ControlSkeleton::~ControlSkeleton()
{
    while (!m_controls.isEmpty())
        delete m_controls.takeLast();
}

void ControlSkeleton::addControl(ControlBase* control)
{
    if (control && !m_controls.contains(control))
        m_controls.append(control);
}

void ControlSkeleton::removeControl(ControlBase* control)
{
    m_controls.removeAll(control);
}

ControlCenter* ControlSkeleton::centerPointingToTheFrameCenter(const FrameCenter* center) const
{
    for (ControlBase* c : m_controls) {
        ControlCenter* cc = dynamic_cast<ControlCenter*>(c);
        if (cc && cc->frameCenter() == center)
            return cc;
    }
    return nullptr;
}

ControlSegment* ControlSkeleton::segmentPointingToTheFrameSegment(const FrameSegment* segment) const
{
    for (ControlBase* c : m_controls) {
        ControlSegment* cs = dynamic_cast<ControlSegment*>(c);
        if (cs && cs->frameSegment() == segment)
            return cs;
    }
    return nullptr;
}

ControlFrame* ControlSkeleton::framePointingToTheFrameFrame(const FrameFrame* frame) const
{
    for (ControlBase* c : m_controls) {
        ControlFrame* cf = dynamic_cast<ControlFrame*>(c);
        if (cf && cf->frameFrame() == frame)
            return cf;
    }
    return nullptr;
}

} // namespace ZanSystem
