/*
 * Holds one measure per size for a stretch of contour, with an optional formula that can yield
 * them. The owning FrameSet reaches the segment through the BaseFrame overrides when it
 * reevaluates, searches formulas or destroys elements. The formula pointer and the measures in
 * m_measures are the state that these paths share.
 */
#pragma once

#include "BaseFrame.h"

namespace ZanSystem {

class ControlSegment;

// A stretch of contour whose length is graded per size.
class FrameSegment : public BaseFrame
{
public:
    explicit FrameSegment(const QString& name);
    ~FrameSegment() override;

    XJsonObject toJson() const override;
    void fromJson(const XJsonObject& json) override;
    // FrameSet::reevaluateUnder branches on this number: 2 is neither 6, 3 nor 4, so it goes
    // through the evaluation order with the third argument false.
    int elementType() override { return 2; }
    // Points into the segment itself, so it dies with the segment; copyValues writes through it.
    ValuesAccordingSizes* getMeasureBySizes() override { return &m_measures; }
    bool applyValues(const double* measure, const double* level, bool* refused) override;
    bool applyValues(const QListEx<double>* measures, const QListEx<double>* levels, bool* refused) override;
    bool measurementFormulaAvailable() override { return true; }
    TreeEquations* measurementFormula() override { return m_formulaMeasure; }
    void setFormulaMeasurement(TreeEquations* formula) override;
    bool evaluateMeasurement(short size, double& out) override;
    bool evaluateMeasurementObject(short size, double& out) override;
    bool evaluateMeasures(const GradationData* gradation, QListEx<double>& out) override;
    bool evaluateMeasuresObject(const GradationData* gradation, QListEx<double>& out) override;
    bool applyMeasuresLevels(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                             const GradationData* gradation, eModifyLevelActionType type) override;
    bool applyMeasures(ValuesAccordingSizes& measures, const GradationData* gradation,
                       eModifyLevelActionType type) override;
    bool canBeDestroyed(bool ask) override { return canBeDestroyedUnlessMentioned(ask); }
    bool canBeDestroyedInBatch() override { return canBeDestroyedInBatchUnlessMentioned(); }
    void addEvaluationUsedInMeasurement(QListEx<Evaluation>& list) override;
    bool influenceGeometrically(BaseFrame* other) override;
    ControlBase* skeletonElementPointedAtUs(ControlSkeleton* skeleton) override;

    double influenceAreaPercent() const { return m_influenceAreaPercent; }
    void setInfluenceAreaPercent(double percent) { m_influenceAreaPercent = percent; }
    int displace() const { return m_displace; }
    void setDisplace(int displace) { m_displace = displace; }

    ControlSegment* controlSegmentCorrespondent();
    // Drops the pointer without deleting the formula, so a caller that still needs the tree must
    // hold it first.
    void forgetFormula() { m_formulaMeasure = nullptr; }
    void rememberFormula(TreeEquations* formula) { m_formulaMeasure = formula; }
    // Called by FrameSet::calculateOrderEvaluation on the segment that blocks the order.
    void removeControlSegmentCorrespondent();

private:
    // Null means that the segment has no measurement formula.
    TreeEquations* m_formulaMeasure = nullptr;
    double m_influenceAreaPercent = 100.0;
    int m_displace = 1;
    ValuesAccordingSizes m_measures;
};

} // namespace ZanSystem
