/*
 * Stores a spec's values per size in the shared measure object, passing null because it has no
 * levels.
 */
#include "Frames/FrameSpec.h"

#include "MeasureJson.h"

#include "Json/xjsonobject.h"

namespace ZanSystem {

XJsonObject FrameSpec::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("measure"), MeasureJson::write(m_values, nullptr));
    return json;
}

void FrameSpec::fromJson(const XJsonObject& json)
{
    MeasureJson::read(json, m_values, nullptr);
}

} // namespace ZanSystem
