/*
 * Writes a formula tree from its root node down and reads it back into a root that must already
 * exist. Units are marked once the nodes are read.
 */
#include "Frames/TreeEquations.h"

#include "Frames/ElementEquation.h"
#include "Frames/FramesErrors.h"
#include "Frames/StoredFormulaText.h"

#include "Json/xjsonobject.h"
#include "Json/xjsonvalue.h"

namespace ZanSystem {

namespace {
const char* const kSource = "src/Json/TreeEquationsJson";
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
    const StoredFormulaText stored;
    m_root->determineImplicitUnit(UnitLength);
    // A refusal comes when the nodes are already replaced, so the formula held before is not
    // restored.
    FRAMES_CHECK(constantsFitEveryUnit(), kSource);
}

} // namespace ZanSystem
