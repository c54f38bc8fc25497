/*
 * Declares an element that owns a formula and the per-size values computed from it; reevaluate
 * refreshes those values through evaluatesSpec, and no control stands behind the element.
 */
#pragma once

#include "BaseFrame.h"

namespace ZanSystem {

// A per-size value defined by a formula.
class FrameSpec : public BaseFrame
{
public:
    explicit FrameSpec(const QString& name);
    ~FrameSpec() override;

    XJsonObject toJson() const override;
    void fromJson(const XJsonObject& json) override;
    int elementType() override { return 6; }
    // Hands out the address of the member itself, so writing through the pointer changes this
    // element's values.
    ValuesAccordingSizes* getMeasureBySizes() override { return &m_values; }
    TreeEquations* formulaSpec() override { return m_formulaSpec; }
    void setFormulaSpec(TreeEquations* formula) override { setFormula(m_formulaSpec, formula); }
    ControlBase* objectControlCorresponding() override { return nullptr; }
    bool reevaluate(eFrameReevaluate mode) override;
    bool isDefinedInDocument() override { return referencesDefined(m_formulaSpec); }
    bool canBeDestroyed(bool) override { return true; }
    bool canBeDestroyedInBatch() override { return true; }
    ControlBase* skeletonElementPointedAtUs(ControlSkeleton*) override { return nullptr; }

    bool evaluatesSpec(short size, double& out);

private:
    // Owned, and deleted by the destructor. Null means no formula.
    TreeEquations* m_formulaSpec = nullptr;
    ValuesAccordingSizes m_values;
};

} // namespace ZanSystem
