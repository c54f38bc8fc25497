#include "Frames/FrameSpec.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject FrameSpec::toJson() const
{
    return XJsonObject();
}

void FrameSpec::fromJson(const XJsonObject&)
{
}

} // namespace ZanSystem
