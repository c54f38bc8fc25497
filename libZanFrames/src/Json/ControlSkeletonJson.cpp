#include "ControlInterfaceReady.h"

#if ZAN_CONTROLS_JSON
#include "Frames/ControlSkeleton.h"

#include "Frames/ControlCenter.h"
#include "Frames/ControlFrame.h"
#include "Frames/ControlSegment.h"

#include "Json/xjsonarray.h"
#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

XJsonObject ControlSkeleton::toJson() const
{
    XJsonObject json;
    if (ControlCenter* center = centerControl())
        json.insert(QStringLiteral("center"), center->toJson());
    XJsonArray frames;
    for (ControlFrame* control : QList<ControlFrame*>(m_frames))
        frames.append(control->toJson());
    json.insert(QStringLiteral("frames"), frames);
    XJsonArray segments;
    for (ControlSegment* control : QList<ControlSegment*>(m_segments))
        segments.append(control->toJson());
    json.insert(QStringLiteral("segments"), segments);
    return json;
}

void ControlSkeleton::fromJson(const XJsonObject& json, GestFrames* manager)
{
    if (json.contains(QStringLiteral("center"))) {
        // The centre control stores itself as this skeleton's centre.
        auto* center = new ControlCenter(this);
        center->fromJson(json.value(QStringLiteral("center")).toObject(), manager);
    }

    // A control whose own reader fails goes; those read before it stay.
    const XJsonArray frames = json.value(QStringLiteral("frames")).toArray();
    for (int i = 0; i < frames.size(); ++i) {
        auto* control = new ControlFrame(this);
        try {
            control->fromJson(frames.at(i).toObject(), manager);
        } catch (...) {
            removeFrame(control);
            delete control;
            throw;
        }
        if (!control->getVectorContour1() && !control->getVectorContour2()) {
            removeFrame(control);
            delete control;
            continue;
        }
        control->recoverRatingAttaches();
    }

    const XJsonArray segments = json.value(QStringLiteral("segments")).toArray();
    for (int i = 0; i < segments.size(); ++i) {
        auto* control = new ControlSegment(this);
        bool keep = false;
        try {
            control->fromJson(segments.at(i).toObject(), manager);
            keep = control->getVectorContour1() && control->getVectorContour2();
        } catch (...) {
            Remove(control);
            delete control;
            throw;
        }
        if (!keep) {
            Remove(control);
            delete control;
        }
    }
}

} // namespace ZanSystem
#endif
