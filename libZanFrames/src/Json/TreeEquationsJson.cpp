#include "Frames/TreeEquations.h"

#include "Frames/ElementEquation.h"
#include "Frames/FramesErrors.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

#include "ZanLocale.h"

namespace ZanSystem {

namespace {

const char* const kSource = "src/Json/TreeEquationsJson";

// The user's length unit, centimetres while it lives.
class CentimetresWhileReading
{
public:
    CentimetresWhileReading() : m_saved(ZanLocale().lengthUnit()) { ZanLocale().setLengthUnit(LengthUnit::centimeter); }
    ~CentimetresWhileReading() { ZanLocale().setLengthUnit(m_saved); }
    CentimetresWhileReading(const CentimetresWhileReading&) = delete;
    CentimetresWhileReading& operator=(const CentimetresWhileReading&) = delete;

private:
    LengthUnit m_saved;
};

} // namespace

XJsonObject TreeEquations::toJson() const
{
    XJsonObject json;
    if (m_root)
        json.insert(QStringLiteral("root"), m_root->toJson());
    return json;
}

void TreeEquations::fromJson(const XJsonObject& json, FrameSet* set)
{
    FRAMES_CHECK(m_root, kSource);
    m_root->fromJson(json.value(QStringLiteral("root")).toObject(), set);
    // The tree form holds centimetres: marking the units converts nothing.
    CentimetresWhileReading centimetres;
    m_root->determineImplicitUnit(UnitLength);
}

} // namespace ZanSystem
