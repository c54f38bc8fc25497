#include "Frames/FrameLink.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject FrameLink::toJson() const
{
    return XJsonObject();
}

void FrameLink::fromJson(const XJsonObject&)
{
}

} // namespace ZanSystem
