/*
 * Adds to the base control's JSON the frame it refers to, by set name and frame name, and the link
 * flag. Reading rebuilds the frame's full name from the centre held by the skeleton's centre
 * control, so that control must have its centre before this one is read.
 */
#include "Frames/ControlFrame.h"

#include "Frames/ControlCenter.h"
#include "Frames/ControlSkeleton.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameSet.h"
#include "Frames/FramesErrors.h"
#include "Frames/GestFrames.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

namespace {
const char* const kSource = "src/Json/ControlFrameJson";
} // namespace

XJsonObject ControlFrame::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("base"), ControlBase::toJson());
    if (FrameFrame* frame = frameFrame()) {
        FrameCenter* center = frame->center();
        // The set is reached through the frame's centre, so both must exist before its name can be
        // written.
        FRAMES_CHECK(center && center->frameSet(), kSource);
        json.insert(QStringLiteral("set_name"), XJsonValue(center->frameSet()->name()));
        json.insert(QStringLiteral("frame_name"), XJsonValue(frame->name()));
    }
    json.insert(QStringLiteral("is_agrees_link"), XJsonValue(isAgreesLink()));
    return json;
}

void ControlFrame::fromJson(const XJsonObject& json, GestFrames* manager)
{
    FRAMES_CHECK(manager, kSource);
    ControlBase::fromJson(json.value(QStringLiteral("base")).toObject());
    const QString setName = json.value(QStringLiteral("set_name")).toString(QString());
    if (!setName.isEmpty()) {
        FrameSet* set = manager->getFrameSetAccordingName(setName);
        FRAMES_CHECK(set, kSource);
        // The frame is named under the skeleton's centre, read before it.
        ControlCenter* centerControl = skeleton() ? skeleton()->controlCenter() : nullptr;
        FRAMES_CHECK(centerControl && centerControl->frameCenter(), kSource);
        // Only the frame's own name is stored, while the lookup wants the centre's in front:
        // centre "A" and frame "B" are sought as "A:B".
        const QString fullName = centerControl->frameCenter()->name() + QLatin1Char(':')
            + json.value(QStringLiteral("frame_name")).toString(QString());
        auto* frame = dynamic_cast<FrameFrame*>(set->foundElementAccordingName(fullName, true));
        FRAMES_CHECK(frame, kSource);
        setFrameFrame(frame);
    }
    // Read outside the branch above, so a control without a frame gets its flag too; a missing one
    // reads as false.
    setAgreesLink(json.value(QStringLiteral("is_agrees_link")).toBool(false));
}

} // namespace ZanSystem
