#include "Frames/FrameSegment.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject FrameSegment::toJson() const
{
    return XJsonObject();
}

void FrameSegment::fromJson(const XJsonObject&)
{
}

} // namespace ZanSystem
