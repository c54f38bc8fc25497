#include "Frames/TreeEquations.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject TreeEquations::toJson() const
{
    return XJsonObject();
}

void TreeEquations::fromJson(const XJsonObject&, FrameSet*)
{
}

} // namespace ZanSystem
