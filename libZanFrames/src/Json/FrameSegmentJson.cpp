/*
 * Stores a segment's two settings and its measures per size, with null for the levels it does not
 * have. Missing settings read as 0, while a missing measure object leaves the measures as they
 * were.
 */
#include "Frames/FrameSegment.h"

#include "MeasureJson.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

XJsonObject FrameSegment::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("displace"), XJsonValue(m_displace));
    json.insert(QStringLiteral("influence_area_percent"), XJsonValue(m_influenceAreaPercent));
    json.insert(QStringLiteral("measure"), MeasureJson::write(m_measures, nullptr));
    return json;
}

void FrameSegment::fromJson(const XJsonObject& json)
{
    m_influenceAreaPercent = json.value(QStringLiteral("influence_area_percent")).toDouble(0.0);
    m_displace = json.value(QStringLiteral("displace")).toInt(0);
    MeasureJson::read(json, m_measures, nullptr);
}

} // namespace ZanSystem
