/*
 * Adds to the base control's JSON the centre it refers to, by set name and centre name, and the
 * right region. Reading restores the base part first, then finds the set through the manager and
 * the centre within that set.
 */
#include "Frames/ControlCenter.h"

#include "Frames/FrameCenter.h"
#include "Frames/FrameSet.h"
#include "Frames/FramesErrors.h"
#include "Frames/GestFrames.h"
#include "Frames/RightRegion.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

namespace {
const char* const kSource = "src/Json/ControlCenterJson";
} // namespace

XJsonObject ControlCenter::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("base"), ControlBase::toJson());
    // Without a centre no name is written, and the missing set name is what tells the reader that
    // there is none.
    if (FrameCenter* center = frameCenter()) {
        FrameSet* set = center->frameSet();
        FRAMES_CHECK(set, kSource);
        json.insert(QStringLiteral("set_name"), XJsonValue(set->name()));
        json.insert(QStringLiteral("center_name"), XJsonValue(center->name()));
        json.insert(QStringLiteral("right_regions"), rightRegion()->toJson());
    }
    return json;
}

void ControlCenter::fromJson(const XJsonObject& json, GestFrames* manager)
{
    FRAMES_CHECK(manager, kSource);
    ControlBase::fromJson(json.value(QStringLiteral("base")).toObject());
    const QString setName = json.value(QStringLiteral("set_name")).toString(QString());
    // Returning here leaves the control's present centre and right region untouched.
    if (setName.isEmpty())
        return;
    FrameSet* set = manager->getFrameSetAccordingName(setName);
    FRAMES_CHECK(set, kSource);
    // Only a centre can be a centre control's element.
    auto* center = dynamic_cast<FrameCenter*>(
        set->foundElementAccordingName(json.value(QStringLiteral("center_name")).toString(QString()), true));
    // The cast gives null both for a name not found and for an element of another kind, so one
    // check covers both.
    FRAMES_CHECK(center, kSource);
    setFrameCenter(center);
    rightRegion()->fromJson(json.value(QStringLiteral("right_regions")).toObject());
}

} // namespace ZanSystem
