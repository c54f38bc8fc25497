#include "Frames/FrameSet.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject FrameSet::toJson() const
{
    return XJsonObject();
}

void FrameSet::fromJson(const XJsonObject&)
{
}

} // namespace ZanSystem
