/*
 * Declares the element that carries one measure and one level per size, with an optional formula
 * for either of them. It holds plain pointers to its centre and to the link that may tie it to
 * other frames. FrameLink reads the stored sizes to build its sum and mean, and sends edits back
 * through the control that controlFrameCorresponding finds. The back pointer to the link has to
 * agree with the link's own frame list, so both are changed together by the linking methods of
 * FrameLink.
 */
#pragma once

#include "BaseFrame.h"

#include <utility>

namespace ZanSystem {

class ControlFrame;
class FrameCenter;
class FrameLink;

// A frame of a centre: a measure and a level per size.
class FrameFrame : public BaseFrame
{
public:
    explicit FrameFrame(const QString& name);
    ~FrameFrame() override;

    XJsonObject toJson() const override;
    void fromJson(const XJsonObject& json) override;
    int elementType() override { return 4; }
    QString fullName() const override;
    FrameSet* getFrameSet() const override;
    // Hands out the live storage, not a copy. FrameLink copies the pointed-to values before it
    // works out a proposal, so a refused change does not leave half-edited numbers here.
    ValuesAccordingSizes* getMeasureBySizes() override { return &m_measures; }
    ValuesAccordingSizes* getLevelBySizes() override { return &m_levels; }
    bool applyValues(const double* measure, const double* level, bool* refused) override;
    bool applyValues(const QListEx<double>* measures, const QListEx<double>* levels, bool* refused) override;
    // Says that this kind of element can take a formula, not that one is set; measurementFormula
    // is null until then.
    bool measurementFormulaAvailable() override { return true; }
    bool formulaLevelAvailable() override { return true; }
    bool aFormulaImplicitMeasures() override;
    bool aFormulaImplicitLevel() override;
    TreeEquations* measurementFormula() override { return m_formulaMeasure; }
    TreeEquations* formulaLevel() override { return m_formulaLevel; }
    // The field itself is passed along, so replacing a formula and updating the pointer happen in
    // one place.
    void setFormulaMeasurement(TreeEquations* formula) override { setFormula(m_formulaMeasure, formula); }
    void setFormulaLevel(TreeEquations* formula) override { setFormula(m_formulaLevel, formula); }
    bool evaluateMeasurement(short size, double& out) override;
    bool evaluateMeasurementObject(short size, double& out) override;
    bool evaluateMeasures(const GradationData* gradation, QListEx<double>& out) override;
    bool evaluateMeasuresObject(const GradationData* gradation, QListEx<double>& out) override;
    bool evaluateLevel(short size, double& out) override;
    bool evaluateLevelObject(short size, double& out) override;
    bool evaluateLevels(const GradationData* gradation, QListEx<double>& out) override;
    bool evaluateLevelsObject(const GradationData* gradation, QListEx<double>& out) override;
    bool applyMeasuresLevels(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                             const GradationData* gradation, eModifyLevelActionType type) override;
    bool applyMeasures(ValuesAccordingSizes& measures, const GradationData* gradation,
                       eModifyLevelActionType type) override;
    bool applyLevels(ValuesAccordingSizes& levels, const GradationData* gradation,
                     eModifyLevelActionType type) override;
    bool canBeDestroyed(bool ask) override;
    bool canBeDestroyedInBatch() override;
    void addEvaluationUsedInMeasurement(QListEx<Evaluation>& list) override;
    void addEvaluationUsedInLevel(QListEx<Evaluation>& list) override;
    void addReferencesImplicitInMeasuresList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded) override;
    void addReferencesImplicitInLevelList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded) override;
    bool containsImplicitReferences(QListEx<BaseFrame*> a, QListEx<BaseFrame*> b) override;
    bool influenceGeometrically(BaseFrame* other) override;
    ControlBase* skeletonElementPointedAtUs(ControlSkeleton* skeleton) override;

    FrameCenter* center() const { return m_center; }
    FrameLink* link() const { return m_link; }
    // Stores the pointer only. FrameLink calls it when it adds or drops the frame; calling it
    // alone would leave the link's list and this pointer in disagreement.
    void setLink(FrameLink* link) { m_link = link; }
    bool perimeterMeasurement() const { return m_perimeterMeasurement; }
    // Like the setters below, it changes the stored setting and nothing else: no reevaluation and
    // no control change follows from the call.
    void setPerimeterMeasurement(bool on) { m_perimeterMeasurement = on; }
    int measureType() const { return m_measureType; }
    void setMeasureType(int type) { m_measureType = type; }
    double percentageMeasureRating() const { return m_percentageMeasureRating; }
    void setPercentageMeasureRating(double percent) { m_percentageMeasureRating = percent; }
    double ratio() const { return m_ratio; }
    void setRatio(double ratio) { m_ratio = ratio; }

    void addFrameCenter(FrameCenter* center, int index);
    void removeFromCenter();
    // May give null, so callers test the result before they use it.
    ControlFrame* controlFrameCorresponding();
    void forgetFormulas();
    void rememberFormulas(TreeEquations* measure, TreeEquations* level);
    bool isLevelZero() const;
    // FrameLink calls this on its frames when the level asked for is within tolerance of zero,
    // after the measures have been applied.
    void becomeLevelZero();
    bool isInternalFrame();
    bool isMeasureZero();
    // The first is the neighbour below and the second the one above, as FrameLink compares them
    // with a proposed level; either may be null.
    std::pair<FrameFrame*, FrameFrame*> neighbors();
    bool testLevelsProposed(const QListEx<double>& levels);
    bool testLevelsProposed(double medium);

private:
    // The link, when its formula defines this frame.
    QList<BaseFrame*> implicitLink(bool implicit) const;
    // A failed control change that a formula demanded drops the formula.
    bool purgeFormula(bool measure);

    TreeEquations* m_formulaMeasure = nullptr;
    TreeEquations* m_formulaLevel = nullptr;
    FrameCenter* m_center = nullptr;
    // Not owned. The link sets it back to null in unlinkFrames, which its destructor calls, so it
    // does not outlive the link.
    FrameLink* m_link = nullptr;
    bool m_perimeterMeasurement = false;
    ValuesAccordingSizes m_measures;
    ValuesAccordingSizes m_levels;
    int m_measureType = 0;
    double m_percentageMeasureRating = 50.0;
    double m_ratio = 1.0;
};

} // namespace ZanSystem
