#include "Frames/GestFrames.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject GestFrames::toJson() const
{
    return XJsonObject();
}

void GestFrames::fromJson(const XJsonObject&, bool)
{
}

} // namespace ZanSystem
