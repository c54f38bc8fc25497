/*
 * Writes a skeleton as an optional centre and two arrays, of frame controls and of segment
 * controls, and reads them back in that order. Each control is first constructed on this skeleton
 * and then filled by its own reader. One that fails, or that comes back without the points it
 * needs, is therefore taken off the skeleton and deleted here.
 */
#include "Frames/ControlSkeleton.h"

#include "Frames/ControlCenter.h"
#include "Frames/ControlFrame.h"
#include "Frames/ControlSegment.h"
#include "Frames/FramesErrors.h"

#include "Json/xjsonarray.h"
#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

namespace {
const char* const kSource = "src/Json/ControlSkeletonJson";
} // namespace

XJsonObject ControlSkeleton::toJson() const
{
    XJsonObject json;
    if (ControlCenter* center = controlCenter())
        json.insert(QStringLiteral("center"), center->toJson());
    XJsonArray frameControls;
    for (ControlFrame* control : frames())
        frameControls.append(control->toJson());
    json.insert(QStringLiteral("frames"), frameControls);
    XJsonArray segmentControls;
    for (ControlSegment* control : segments())
        segmentControls.append(control->toJson());
    json.insert(QStringLiteral("segments"), segmentControls);
    return json;
}

void ControlSkeleton::fromJson(const XJsonObject& json, GestFrames* manager)
{
    if (json.contains(QStringLiteral("center"))) {
        // The centre control stores itself as this skeleton's centre: one
        // already there would be lost, so that is refused.
        FRAMES_CHECK(!controlCenter(), kSource);
        auto* center = new ControlCenter(this);
        center->fromJson(json.value(QStringLiteral("center")).toObject(), manager);
    }

    // A control whose own reader fails goes; those read before it stay.
    const XJsonArray frameControls = json.value(QStringLiteral("frames")).toArray();
    for (int i = 0; i < frameControls.size(); ++i) {
        auto* control = new ControlFrame(this);
        try {
            control->fromJson(frameControls.at(i).toObject(), manager);
        } catch (...) {
            // Taken off the skeleton before the delete, so that no pointer to a freed control
            // stays in its list.
            removeFrame(control);
            delete control;
            throw;
        }
        // One contour point is enough here, since a frame measured from one side has no second
        // point. A control with neither is dropped without ending the read.
        if (!control->getVectorContour1() && !control->getVectorContour2()) {
            removeFrame(control);
            delete control;
            continue;
        }
        control->recoverRatingAttaches();
    }

    const XJsonArray segmentControls = json.value(QStringLiteral("segments")).toArray();
    for (int i = 0; i < segmentControls.size(); ++i) {
        auto* control = new ControlSegment(this);
        // Stays false until the reader has finished and both points are there. A segment control
        // needs both, unlike a frame control.
        bool keep = false;
        try {
            control->fromJson(segmentControls.at(i).toObject(), manager);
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
