/*
 * Stores the chart's values per size in the shared measure object, passing null for the levels a
 * chart does not have.
 */
#include "Frames/FrameMeasurementChart.h"

#include "MeasureJson.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

XJsonObject FrameMeasurementChart::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("measure"), MeasureJson::write(m_values, nullptr));
    return json;
}

void FrameMeasurementChart::fromJson(const XJsonObject& json)
{
    MeasureJson::read(json, m_values, nullptr);
}

} // namespace ZanSystem
