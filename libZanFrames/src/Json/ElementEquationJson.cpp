#include "Frames/ElementEquation.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject ElementEquation::toJson() const
{
    return XJsonObject();
}

void ElementEquation::fromJson(const XJsonObject&, FrameSet*)
{
}

} // namespace ZanSystem
