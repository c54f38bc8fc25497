#include "Frames/FrameMeasurementChart.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

// The JSON form is written by the JSON reader and writer's own step.
XJsonObject FrameMeasurementChart::toJson() const
{
    return XJsonObject();
}

void FrameMeasurementChart::fromJson(const XJsonObject&)
{
}

} // namespace ZanSystem
