/*
 * Stores a right region as one integer and gives it back through setRegion, with 0 for a missing
 * value.
 */
#include "Frames/RightRegion.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

XJsonObject RightRegion::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("region"), XJsonValue(region()));
    return json;
}

void RightRegion::fromJson(const XJsonObject& json)
{
    setRegion(json.value(QStringLiteral("region")).toInt(0));
}

} // namespace ZanSystem
