/*
 * Saves and restores a centre's characteristic as an integer; a missing one reads as 0, which the
 * frame controls measure like 2.
 */
#include "Frames/FrameCenter.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

XJsonObject FrameCenter::toJson() const
{
    XJsonObject json;
    json.insert(QStringLiteral("characteristic"), XJsonValue(m_characteristic));
    return json;
}

void FrameCenter::fromJson(const XJsonObject& json)
{
    m_characteristic = json.value(QStringLiteral("characteristic")).toInt(0);
}

} // namespace ZanSystem
