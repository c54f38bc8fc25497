#include "Frames/FrameLink.h"

#include "MeasureJson.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

XJsonObject FrameLink::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("measure"), MeasureJson::write(m_measures, &m_levels));
    json.insert(QStringLiteral("type"), XJsonValue(m_type));
    return json;
}

void FrameLink::fromJson(const XJsonObject& json)
{
    // A distribution the model does not know would fail only later, when
    // the link distributes a change: it reads as the default one.
    const int type = json.value(QStringLiteral("type")).toInt(DistributionProportional);
    m_type = type >= DistributionProportional && type <= DistributionFixed ? type : int(DistributionProportional);
    MeasureJson::read(json, m_measures, &m_levels);
}

} // namespace ZanSystem
