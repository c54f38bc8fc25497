#include "Frames/FrameCenter.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject FrameCenter::toJson() const
{
    return XJsonObject();
}

void FrameCenter::fromJson(const XJsonObject&)
{
}

} // namespace ZanSystem
