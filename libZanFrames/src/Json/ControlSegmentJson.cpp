/*
 * Saves a segment control as its base data plus two names, the set's and the segment's, and finds
 * the segment again by looking both up through the manager. The sets must therefore be in the
 * manager before the control is read.
 */
#include "Frames/ControlSegment.h"

#include "Frames/FrameSegment.h"
#include "Frames/FrameSet.h"
#include "Frames/FramesErrors.h"
#include "Frames/GestFrames.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

namespace {
const char* const kSource = "src/Json/ControlSegmentJson";
} // namespace

XJsonObject ControlSegment::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("base"), ControlBase::toJson());
    if (FrameSegment* segment = frameSegment()) {
        // A segment outside any set could not be found again: refused.
        FRAMES_CHECK(segment->frameSet(), kSource);
        json.insert(QStringLiteral("set_name"), XJsonValue(segment->frameSet()->name()));
        json.insert(QStringLiteral("segment_name"), XJsonValue(segment->name()));
    }
    return json;
}

void ControlSegment::fromJson(const XJsonObject& json, GestFrames* manager)
{
    FRAMES_CHECK(manager, kSource);
    ControlBase::fromJson(json.value(QStringLiteral("base")).toObject());
    const QString setName = json.value(QStringLiteral("set_name")).toString(QString());
    // The writer puts in both names or neither, so an empty set name means a control without a
    // segment, which keeps its base data alone.
    if (setName.isEmpty())
        return;
    FrameSet* set = manager->getFrameSetAccordingName(setName);
    FRAMES_CHECK(set, kSource);
    // The cast gives null for a name that belongs to another kind of element, and the check below
    // then refuses the control.
    auto* segment = dynamic_cast<FrameSegment*>(
        set->foundElementAccordingName(json.value(QStringLiteral("segment_name")).toString(QString()), true));
    FRAMES_CHECK(segment, kSource);
    setFrameSegment(segment);
}

} // namespace ZanSystem
