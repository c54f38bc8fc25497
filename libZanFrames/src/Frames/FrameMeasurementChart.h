/*
 * Declares a value per size that stands by itself: no drawn object lies behind it, and the queries
 * for a control or a skeleton element give null.
 */
#pragma once

#include "BaseFrame.h"

namespace ZanSystem {

// A per-size value of the document's size chart.
class FrameMeasurementChart : public BaseFrame
{
public:
    explicit FrameMeasurementChart(const QString& name);
    ~FrameMeasurementChart() override;

    XJsonObject toJson() const override;
    void fromJson(const XJsonObject& json) override;
    int elementType() override { return 7; }
    // Measures are kept in m_values, the same list that evaluatesMeasurementChart reads when no
    // formula is set.
    ValuesAccordingSizes* getMeasureBySizes() override { return &m_values; }
    bool applyValues(const double* measure, const double* level, bool* refused) override;
    bool applyValues(const QListEx<double>* measures, const QListEx<double>* levels, bool* refused) override;
    // There is no object to measure, so it fails and leaves the list untouched.
    bool evaluateMeasuresObject(const GradationData*, QListEx<double>&) override { return false; }
    ControlBase* objectControlCorresponding() override { return nullptr; }
    bool reevaluate(eFrameReevaluate mode) override;
    // Depends on what the formula refers to, as there is no drawn object to look for.
    bool isDefinedInDocument() override { return referencesDefined(m_formula); }
    bool canBeDestroyed(bool) override { return true; }
    bool canBeDestroyedInBatch() override { return true; }
    ControlBase* skeletonElementPointedAtUs(ControlSkeleton*) override { return nullptr; }

    // Owned; nothing in this library sets it but a document may bring one.
    TreeEquations* formula() const { return m_formula; }
    // The qualified name is needed: this method hides the base class version, and an unqualified
    // call would find only the one-argument form.
    void setFormula(TreeEquations* formula) { BaseFrame::setFormula(m_formula, formula); }

    bool evaluatesMeasurementChart(short size, double& out);

private:
    TreeEquations* m_formula = nullptr;
    ValuesAccordingSizes m_values;
};

} // namespace ZanSystem
