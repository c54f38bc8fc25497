#include "Frames/FrameFrame.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject FrameFrame::toJson() const
{
    return XJsonObject();
}

void FrameFrame::fromJson(const XJsonObject&)
{
}

} // namespace ZanSystem
