/*
 * Computes a formula-defined value for each size, and on destruction takes the element out of its
 * set before the formula is freed.
 */
#include "FrameSpec.h"

#include "FrameSet.h"
#include "TreeEquations.h"

namespace ZanSystem {

FrameSpec::FrameSpec(const QString& name) : BaseFrame(name) {}

FrameSpec::~FrameSpec()
{
    if (FrameSet* set = frameSet())
        set->removeSpec(this);
    delete m_formulaSpec;
}

bool FrameSpec::evaluatesSpec(short size, double& out)
{
    // Without a formula every size gives 0.0, and the result still counts as a success.
    out = m_formulaSpec ? m_formulaSpec->evaluate(size) : 0.0;
    return true;
}

bool FrameSpec::reevaluate(eFrameReevaluate mode)
{
    return reevaluateOwnValues(m_values, mode, [this](short size, double& out) { return evaluatesSpec(size, out); });
}

} // namespace ZanSystem
