/*
 * Declares the element that ties several frames together and stands for them as one, with a
 * measure and a level per size. It has no control of its own, so its edits reach the drawing
 * through the controls of its frames. The apply methods take in values, the leave methods carry
 * them down to the frames, and the evaluate methods read the result back. The frame list, the
 * stored values and the optional formulas are the state these steps share.
 */
#pragma once

#include "BaseFrame.h"

#include <QList>

namespace ZanSystem {

class FrameFrame;

// Ties frames together: its measure is their sum, its level their mean.
class FrameLink : public BaseFrame
{
public:
    // Stored in m_type as a plain int, so a value read from a document may lie outside these
    // three.
    enum eDistribution { DistributionProportional = 0, DistributionEqual = 1, DistributionFixed = 2 };

    explicit FrameLink(const QString& name);
    ~FrameLink() override;

    XJsonObject toJson() const override;
    void fromJson(const XJsonObject& json) override;
    int elementType() override { return 3; }
    // Gives access to the stored totals themselves. They are the old values that leaveMeasures
    // compares against, so writing here changes how the next edit is shared out.
    ValuesAccordingSizes* getMeasureBySizes() override { return &m_measures; }
    ValuesAccordingSizes* getLevelBySizes() override { return &m_levels; }
    bool applyValues(const double* measure, const double* level, bool* refused) override;
    bool applyValues(const QListEx<double>* measures, const QListEx<double>* levels, bool* refused) override;
    bool measurementFormulaAvailable() override { return true; }
    bool formulaLevelAvailable() override { return true; }
    // True as soon as a formula is set, by conversion of the pointer to bool. The frames are then
    // listed as implicit references of the link.
    bool aFormulaImplicitMeasures() override { return m_formulaMeasure; }
    bool aFormulaImplicitLevel() override { return m_formulaLevel; }
    TreeEquations* measurementFormula() override { return m_formulaMeasure; }
    TreeEquations* formulaLevel() override { return m_formulaLevel; }
    void setFormulaMeasurement(TreeEquations* formula) override { setFormula(m_formulaMeasure, formula); }
    void setFormulaLevel(TreeEquations* formula) override { setFormula(m_formulaLevel, formula); }
    bool adjustFramesSameLevel(eFrameReevaluate mode) override;
    bool evaluateMeasurement(short size, double& out) override;
    bool evaluateMeasurementObject(short size, double& out) override;
    bool evaluateMeasures(const GradationData* gradation, QListEx<double>& out) override;
    bool evaluateMeasuresObject(const GradationData* gradation, QListEx<double>& out) override;
    bool evaluateLevel(short size, double& out) override;
    bool evaluateLevelObject(short size, double& out) override;
    bool evaluateLevels(const GradationData* gradation, QListEx<double>& out) override;
    bool evaluateLevelsObject(const GradationData* gradation, QListEx<double>& out) override;
    // A link has no control; code that needs one must go through frames().
    ControlBase* objectControlCorresponding() override { return nullptr; }
    bool applyMeasuresLevels(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                             const GradationData* gradation, eModifyLevelActionType type) override;
    bool applyMeasures(ValuesAccordingSizes& measures, const GradationData* gradation,
                       eModifyLevelActionType type) override;
    bool applyLevels(ValuesAccordingSizes& levels, const GradationData* gradation,
                     eModifyLevelActionType type) override;
    bool isDefinedInDocument() override;
    bool canBeDestroyed(bool ask) override { return canBeDestroyedUnlessMentioned(ask); }
    bool canBeDestroyedInBatch() override { return canBeDestroyedInBatchUnlessMentioned(); }
    void addEvaluationUsedInMeasurement(QListEx<Evaluation>& list) override;
    void addEvaluationUsedInLevel(QListEx<Evaluation>& list) override;
    void addReferencesImplicitInMeasuresList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded) override;
    void addReferencesImplicitInLevelList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded) override;
    bool containsImplicitReferences(QListEx<BaseFrame*> a, QListEx<BaseFrame*> b) override;
    ControlBase* skeletonElementPointedAtUs(ControlSkeleton*) override { return nullptr; }

    // Refers to the live list. A loop over it must not call removeFrame or unlinkFrames on the
    // same link, as both change the list.
    const QList<FrameFrame*>& frames() const { return m_frames; }
    int type() const { return m_type; }
    // Takes the number as it is, with no range test and no new distribution of the present
    // measures.
    void setType(int type) { m_type = type; }

    void linkFrame(FrameFrame* frame);
    void removeFrame(FrameFrame* frame);
    void unlinkFrames();
    void relinkingFrames();
    void transformerLinkUndefined();
    bool frameLevelZero();
    bool framesMeasureZero();
    bool framesAreDefined();
    bool aFramesWithFormulaMeasure();
    // Same answer as aFramesWithFormulaMeasure: a formula on a frame is taken as inconsistent with
    // the link without a look at its content.
    bool aFramesWithFormulaInconsistentMeasure() { return aFramesWithFormulaMeasure(); }
    bool aFramesWithFormulaLevel();
    bool aFramesWithFormulaInconsistentLevel() { return aFramesWithFormulaLevel(); }
    // Answers whether the frames could move without touching or crossing a neighbour; it changes
    // nothing.
    bool testLevelsProposed(const QListEx<double>& levels);
    bool testLevelsProposed(double medium);
    // The leave methods pass values down to the frames' controls and do not update the link's
    // stored values. The caller has to reevaluate afterwards, or the next difference starts from
    // old numbers.
    bool leaveMeasures(ValuesAccordingSizes& measures, const GradationData* gradation, eModifyLevelActionType type);
    bool leaveLevels(ValuesAccordingSizes& levels, const GradationData* gradation, eModifyLevelActionType type);
    bool leaveMeasuresAndLevels(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                                const GradationData* gradation, eModifyLevelActionType type);
    // The Directly methods add two things to the leave methods: they skip a quantity that a
    // frame's formula governs, and they reevaluate after success.
    bool applyMeasuresDirectly(ValuesAccordingSizes& measures, const GradationData* gradation,
                               eModifyLevelActionType type);
    bool applyLevelsDirectly(ValuesAccordingSizes& levels, const GradationData* gradation,
                             eModifyLevelActionType type);
    bool applyMeasuresLevelsDirectly(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                                     const GradationData* gradation, eModifyLevelActionType type);

private:
    QList<BaseFrame*> framesAsElements() const;

    // Both formulas are owned and deleted with the link.
    TreeEquations* m_formulaMeasure = nullptr;
    TreeEquations* m_formulaLevel = nullptr;
    // The frames are not owned. Each one listed should have its link pointer set to this object,
    // and the first one answers for the group in the zero tests.
    QList<FrameFrame*> m_frames;
    ValuesAccordingSizes m_measures;
    // Last stored levels, the base for the shifts in leaveLevels and testLevelsProposed. A stale
    // value here would move the frames by the wrong amount.
    ValuesAccordingSizes m_levels;
    int m_type = DistributionProportional;
};

} // namespace ZanSystem
