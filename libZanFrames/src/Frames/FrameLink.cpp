/*
 * Keeps a group of frames tied together and carries values both ways between the group and its
 * members. Reading goes upwards: the measure is the sum of the frames' measures and the level
 * their mean, unless a formula on the link takes over. Editing goes downwards: applyValues tests
 * the proposed levels, the methods ending in Directly step back where a frame has its own formula,
 * and the leave methods hand new values to the frames' controls. After a successful push the link
 * is reevaluated, so its stored values follow what the frames took. Those stored values are also
 * the base from which the next differences are computed.
 */
#include "FrameLink.h"

#include "CDbFrameModifyMeasure.h"
#include "ControlFrame.h"
#include "FrameFrame.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "TreeEquations.h"

#include "ZanErrors.h"

#include <QCoreApplication>

#include <cmath>

namespace ZanSystem {

namespace {
const char* const kSource = FramesSource::kFrames;
}

FrameLink::FrameLink(const QString& name) : BaseFrame(name) {}

// Frames are released first, while the list is still intact, so that none keeps a pointer to a
// dead link. The formulas are owned and go last.
FrameLink::~FrameLink()
{
    unlinkFrames();
    if (FrameSet* set = frameSet())
        set->removeLink(this);
    delete m_formulaMeasure;
    delete m_formulaLevel;
}

// Sets the list entry, the back pointer and the control's flag together. The list is not searched
// for the frame first, so a caller must not link it twice: it would count twice in the sum and in
// the mean.
void FrameLink::linkFrame(FrameFrame* frame)
{
    FRAMES_CHECK(frame, kSource);
    m_frames.append(frame);
    frame->setLink(this);
    // A frame without a control can still be linked, but isDefinedInDocument stays false until it
    // has a control that agrees.
    if (ControlFrame* control = frame->controlFrameCorresponding())
        control->setAgreesLink(true);
}

void FrameLink::removeFrame(FrameFrame* frame)
{
    // The back pointer is cleared only if the frame was in this list, so a frame that belongs to
    // another link keeps its own.
    if (m_frames.removeOne(frame))
        frame->setLink(nullptr);
}

// Clears flag and back pointer frame by frame before emptying the list, because the list is the
// only way to reach them.
void FrameLink::unlinkFrames()
{
    for (FrameFrame* frame : m_frames) {
        if (ControlFrame* control = frame->controlFrameCorresponding())
            control->setAgreesLink(false);
        frame->setLink(nullptr);
    }
    m_frames.clear();
}

// Undoes transformerLinkUndefined by raising the flag again on the frames still listed. Unlike
// linkFrame it demands a control for each frame.
void FrameLink::relinkingFrames()
{
    for (FrameFrame* frame : m_frames) {
        ControlFrame* control = dynamic_cast<ControlFrame*>(frame->objectControlCorresponding());
        FRAMES_CHECK(control, kSource);
        control->setAgreesLink(true);
    }
}

// Takes the link out of force without forgetting its members. The list and back pointers stay,
// isDefinedInDocument turns false if there is a frame, and relinkingFrames can restore the flags.
void FrameLink::transformerLinkUndefined()
{
    for (FrameFrame* frame : m_frames) {
        if (ControlFrame* control = frame->controlFrameCorresponding())
            control->setAgreesLink(false);
    }
}

// The first frame answers for the whole group; an empty link answers false.
bool FrameLink::frameLevelZero() { return !m_frames.isEmpty() && m_frames.first()->isLevelZero(); }
bool FrameLink::framesMeasureZero() { return !m_frames.isEmpty() && m_frames.first()->isMeasureZero(); }

// Asks whether the frames themselves are defined, whereas isDefinedInDocument asks whether their
// controls agree to the link. An empty link passes both.
bool FrameLink::framesAreDefined()
{
    for (FrameFrame* frame : m_frames) {
        if (!frame->isDefinedInDocument())
            return false;
    }
    return true;
}

// One frame with no control, or with a control that does not agree, is enough to make the link
// undefined. The leave methods then change nothing and report success.
bool FrameLink::isDefinedInDocument()
{
    for (FrameFrame* frame : m_frames) {
        ControlFrame* control = frame->controlFrameCorresponding();
        if (!control || !control->isAgreesLink())
            return false;
    }
    return true;
}

// Looks at the formulas of the frames, not at the link's own. A single one is enough to keep the
// Directly methods from pushing measures.
bool FrameLink::aFramesWithFormulaMeasure()
{
    for (FrameFrame* frame : m_frames) {
        if (frame->measurementFormula())
            return true;
    }
    return false;
}

bool FrameLink::aFramesWithFormulaLevel()
{
    for (FrameFrame* frame : m_frames) {
        if (frame->formulaLevel())
            return true;
    }
    return false;
}

// The link's formula has priority; without one the value is summed from the frames. The other
// evaluate methods choose in the same way.
bool FrameLink::evaluateMeasurement(short size, double& out)
{
    return m_formulaMeasure ? evaluateMeasurementFormula(size, out) : evaluateMeasurementObject(size, out);
}

// An empty link gives 0.0 and success, since an empty sum has a value. The mean in
// evaluateLevelObject has none and fails instead.
bool FrameLink::evaluateMeasurementObject(short size, double& out)
{
    out = 0.0;
    for (FrameFrame* frame : m_frames)
        out += frame->getMeasures(size);
    return true;
}

bool FrameLink::evaluateMeasures(const GradationData* gradation, QListEx<double>& out)
{
    return m_formulaMeasure ? evaluateMeasuresFormula(out) : evaluateMeasuresObject(gradation, out);
}

// The incoming length of out decides how many sizes are computed, so the caller must size it
// first; an empty list stays empty. Frames with 2 and 3 at size 0 give 5 there.
bool FrameLink::evaluateMeasuresObject(const GradationData*, QListEx<double>& out)
{
    QListEx<double> sums;
    for (int i = 0; i < out.size(); ++i) {
        double sum = 0.0;
        for (FrameFrame* frame : m_frames)
            sum += frame->getMeasures(short(i));
        sums.append(sum);
    }
    out = sums;
    return true;
}

bool FrameLink::evaluateLevel(short size, double& out)
{
    return m_formulaLevel ? evaluateLevelFormula(size, out) : evaluateLevelObject(size, out);
}

// Plain mean over the frames: levels 9 and 11 give 10. The test for an empty list also guards the
// division.
bool FrameLink::evaluateLevelObject(short size, double& out)
{
    if (m_frames.isEmpty())
        return false;
    double sum = 0.0;
    for (FrameFrame* frame : m_frames)
        sum += frame->getLevel(size);
    out = sum / m_frames.size();
    return true;
}

bool FrameLink::evaluateLevels(const GradationData* gradation, QListEx<double>& out)
{
    return m_formulaLevel ? evaluateLevelsFormula(out) : evaluateLevelsObject(gradation, out);
}

// As with the measures, out must arrive with one entry per size. Its old contents are overwritten
// in place and do not enter the mean.
bool FrameLink::evaluateLevelsObject(const GradationData*, QListEx<double>& out)
{
    if (m_frames.isEmpty())
        return false;
    for (int i = 0; i < out.size(); ++i) {
        double sum = 0.0;
        for (FrameFrame* frame : m_frames)
            sum += frame->getLevel(short(i));
        out[i] = sum / m_frames.size();
    }
    return true;
}

// Turns the proposed levels into a shift per size and checks that each frame, moved by that shift,
// stays strictly between its neighbours. With a frame at 10 and neighbours at 8 and 12, a shift of
// 1 passes, while a shift of 2 fails because 12 is not below 12.
bool FrameLink::testLevelsProposed(const QListEx<double>& levels)
{
    QListEx<double> d;
    bool same = true;
    for (int i = 0; i < levels.size(); ++i) {
        d.append(levels.at(i) - m_levels.at(i));
        if (std::fabs(d.last()) > FramesConstants::kTolerance)
            same = false;
    }
    // A proposal within tolerance of the stored levels moves nothing, so the neighbours are not
    // consulted.
    if (same || m_frames.isEmpty())
        return true;
    for (FrameFrame* frame : m_frames) {
        const std::pair<FrameFrame*, FrameFrame*> n = frame->neighbors();
        for (int i = 0; i < d.size(); ++i) {
            const double proposed = frame->getLevel(short(i)) + d.at(i);
            // Touching counts as a collision on both sides. A missing neighbour sets no limit.
            if (n.first && n.first->getLevel(short(i)) >= proposed)
                return false;
            if (n.second && proposed >= n.second->getLevel(short(i)))
                return false;
        }
    }
    return true;
}

// Extends a change of the medium to the other sizes by the same shift, then uses the test above.
// Stored levels 8, 10, 12 with medium 10 and a proposal of 11 are tested as 9, 11, 13.
bool FrameLink::testLevelsProposed(double medium)
{
    const double d = medium - m_levels.medium();
    // Zero passes here without a neighbour test because applyValues treats it as a case of its
    // own, through becomeLevelZero.
    if (std::fabs(medium) <= FramesConstants::kTolerance || std::fabs(d) <= FramesConstants::kTolerance)
        return true;
    QListEx<double> shifted = m_levels.values;
    for (double& v : shifted)
        v += d;
    return testLevelsProposed(shifted);
}

// Shares a new total out among the frames. A failing control does not end the loop, so the
// remaining frames still get their part and the failure shows only in the result.
bool FrameLink::leaveMeasures(ValuesAccordingSizes& measures, const GradationData* gradation,
                              eModifyLevelActionType type)
{
    if (!isDefinedInDocument())
        return true;
    // Built once, before the first frame changes, from the wanted totals and the link's old ones,
    // and then used for all frames.
    CDbFrameModifyMeasure strategy(*this, measures, m_measures, type);
    bool all = true;
    for (FrameFrame* frame : m_frames) {
        ControlFrame* control = frame->controlFrameCorresponding();
        if (!control)
            continue;
        // The new measure is worked out on a copy; the frame's own values are left for the control
        // change to deal with.
        ValuesAccordingSizes copy = *frame->getMeasureBySizes();
        strategy.calculateNewMeasure(*frame, &copy);
        if (control->changeMeasureLevel(ControlBase::MeasureChange, &copy, nullptr, gradation, type)
            != ConvergenceDone)
            all = false;
    }
    return all;
}

// Moves the frames by the difference between new and stored levels, which keeps the distances
// between them. If the stored mean is 10 and 12 is asked for, frames at 9 and 11 go to 11 and 13,
// whose mean is 12. The first failing control ends the loop.
bool FrameLink::leaveLevels(ValuesAccordingSizes& levels, const GradationData* gradation,
                            eModifyLevelActionType type)
{
    if (!isDefinedInDocument())
        return true;
    QListEx<double> d;
    for (int i = 0; i < m_levels.values.size(); ++i)
        d.append(levels.at(i) - m_levels.at(i));
    for (FrameFrame* frame : m_frames) {
        ControlFrame* control = frame->controlFrameCorresponding();
        if (!control)
            continue;
        ValuesAccordingSizes copy = *frame->getLevelBySizes();
        // Both lengths are tested, so a frame with fewer sizes than the link is not written past
        // its end.
        for (int i = 0; i < d.size() && i < copy.values.size(); ++i)
            copy.values[i] += d.at(i);
        if (control->changeMeasureLevel(ControlBase::LevelChange, nullptr, &copy, gradation, type)
            != ConvergenceDone)
            return false;
    }
    return true;
}

// Gives each control its measure and level in one change, so it solves for both at once instead of
// passing through a state where only one has moved. Levels shift as in leaveLevels and measures
// come from the strategy as in leaveMeasures.
bool FrameLink::leaveMeasuresAndLevels(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                                       const GradationData* gradation, eModifyLevelActionType type)
{
    if (!isDefinedInDocument())
        return true;
    QListEx<double> d;
    for (int i = 0; i < m_measures.values.size(); ++i)
        d.append(levels.at(i) - m_levels.at(i));
    CDbFrameModifyMeasure strategy(*this, measures, m_measures, type);
    for (FrameFrame* frame : m_frames) {
        ControlFrame* control = frame->controlFrameCorresponding();
        if (!control)
            continue;
        ValuesAccordingSizes levelCopy = *frame->getLevelBySizes();
        for (int i = 0; i < d.size() && i < levelCopy.values.size(); ++i)
            levelCopy.values[i] += d.at(i);
        ValuesAccordingSizes measureCopy = *frame->getMeasureBySizes();
        strategy.calculateNewMeasure(*frame, &measureCopy);
        if (control->changeMeasureLevel(ControlBase::MeasureAndLevelChange, &measureCopy, &levelCopy, gradation,
                                        type) != ConvergenceDone)
            return false;
    }
    return true;
}

// Without a formula on the link the values are just stored and the frames stay as they are. With
// one, the values are passed down to the frames and the link is then evaluated again.
bool FrameLink::applyMeasures(ValuesAccordingSizes& measures, const GradationData* gradation,
                              eModifyLevelActionType type)
{
    if (!m_formulaMeasure) {
        m_measures = measures;
        return true;
    }
    leaveMeasures(measures, gradation, type);
    reevaluate(ReevaluateStore);
    return true;
}

bool FrameLink::applyLevels(ValuesAccordingSizes& levels, const GradationData* gradation,
                            eModifyLevelActionType type)
{
    if (!m_formulaLevel) {
        m_levels = levels;
        return true;
    }
    leaveLevels(levels, gradation, type);
    reevaluate(ReevaluateStore);
    return true;
}

// Each quantity is handled by its own formula: one without a formula is stored, one with a formula
// is pushed to the frames. If both have one, they are pushed together so that each control changes
// once.
bool FrameLink::applyMeasuresLevels(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                                    const GradationData* gradation, eModifyLevelActionType type)
{
    if (!m_formulaMeasure) {
        m_measures = measures;
        if (!m_formulaLevel)
            m_levels = levels;
        else
            leaveLevels(levels, gradation, type);
    } else if (!m_formulaLevel) {
        m_levels = levels;
        leaveMeasures(measures, gradation, type);
    } else {
        leaveMeasuresAndLevels(measures, levels, gradation, type);
    }
    reevaluate(ReevaluateStore);
    return true;
}

// Path for a user's edit: the values go to the frames first, and the link stores its result
// afterwards. When a frame has its own measure formula, nothing is changed and the answer is still
// true.
bool FrameLink::applyMeasuresDirectly(ValuesAccordingSizes& measures, const GradationData* gradation,
                                      eModifyLevelActionType type)
{
    if (aFramesWithFormulaMeasure())
        return true;
    if (!leaveMeasures(measures, gradation, type))
        return false;
    reevaluateElement(EvaluationMeasure, ReevaluateStore);
    return true;
}

bool FrameLink::applyLevelsDirectly(ValuesAccordingSizes& levels, const GradationData* gradation,
                                    eModifyLevelActionType type)
{
    if (aFramesWithFormulaLevel())
        return true;
    if (!leaveLevels(levels, gradation, type))
        return false;
    reevaluateElement(EvaluationLevel, ReevaluateStore);
    return true;
}

// Leaves out whichever quantity is held by a formula on a frame and applies the other alone. With
// formulas on both sides nothing is pushed and the answer is true; with none, both go down in one
// change.
bool FrameLink::applyMeasuresLevelsDirectly(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                                            const GradationData* gradation, eModifyLevelActionType type)
{
    if (aFramesWithFormulaMeasure())
        return aFramesWithFormulaLevel() ? true : applyLevelsDirectly(levels, gradation, type);
    if (aFramesWithFormulaLevel())
        return applyMeasuresDirectly(measures, gradation, type);
    if (!leaveMeasuresAndLevels(measures, levels, gradation, type))
        return false;
    reevaluate(ReevaluateStore);
    return true;
}

// Edits the medium size; a null pointer means that this quantity was not given, and two nulls
// fail. The level is tested before anything is changed.
bool FrameLink::applyValues(const double* measure, const double* level, bool* refused)
{
    // A link type out of range (from a document) refuses the edit.
    try {
        if (level && !testLevelsProposed(*level))
            return refuseLevels(refused);
        const GradationData* grad = gradation();
        ValuesAccordingSizes measures = m_measures;
        ValuesAccordingSizes levels = m_levels;
        // Only the medium entry of the copy is replaced. Stored measures 4, 5, 6 with the medium
        // at index 1 and a new value of 5.5 become 4, 5.5, 6.
        if (measure && measures.hasMedium())
            measures.values[measures.indexMedium] = *measure;
        if (!measure && !level)
            return false;
        // Level zero has its own path: measures are applied first, then each frame is turned into
        // a level-zero frame, and the levels are reevaluated last. A level formula on a frame
        // forbids it before anything is touched.
        if (level && std::fabs(*level) <= FramesConstants::kTolerance) {
            if (aFramesWithFormulaLevel())
                return false;
            if (!applyMeasuresDirectly(measures, grad, ModifyMedium))
                return false;
            for (FrameFrame* frame : m_frames)
                frame->becomeLevelZero();
            if (levels.hasMedium())
                levels.values[levels.indexMedium] = 0.0;
            if (!leaveLevels(levels, grad, ModifyMedium))
                return false;
            reevaluateElement(EvaluationLevel, ReevaluateStore);
            return true;
        }
        if (level && levels.hasMedium())
            levels.values[levels.indexMedium] = *level;
        return applyMeasuresLevelsDirectly(measures, levels, grad, ModifyMedium);
    } catch (const FatalError&) {
        return false;
    }
}

// Same order as the medium variant, but with a value for each size and ModifyAllSizes. One of the
// two lists may be null, so the stored values are passed along with the given ones.
bool FrameLink::applyValues(const QListEx<double>* measures, const QListEx<double>* levels, bool* refused)
{
    try {
        if (levels && !testLevelsProposed(*levels))
            return refuseLevels(refused);
        if (!measures && !levels)
            return false;
        ValuesAccordingSizes m, l;
        listsOverStored(m_measures, m_levels, measures, levels, m, l);
        return applyMeasuresLevelsDirectly(m, l, gradation(), ModifyAllSizes);
    } catch (const FatalError&) {
        return false;
    }
}

// Brings the frames to the link's level at each size. It fails if a frame has a level formula, or
// if a size cannot be evaluated or comes out as exactly 0.
bool FrameLink::adjustFramesSameLevel(eFrameReevaluate mode)
{
    if (aFramesWithFormulaLevel())
        return false;
    ValuesAccordingSizes list = m_levels;
    for (int i = 0; i < list.values.size(); ++i) {
        double v = 0.0;
        if (!evaluateLevel(short(i), v) || v == 0.0)
            return false;
        list.values[i] = v;
    }
    // In other modes the call is only a test of whether the levels could be made equal; nothing
    // reaches the controls.
    if (mode == ReevaluateApply) {
        const GradationData* grad = gradation();
        for (FrameFrame* frame : m_frames) {
            if (ControlFrame* control = frame->controlFrameCorresponding()) {
                // A fresh copy for each frame, since the control gets a pointer it may write
                // through.
                ValuesAccordingSizes copy = list;
                control->changeMeasureLevel(ControlBase::LevelChange, nullptr, &copy, grad, ModifyAllSizes);
            }
        }
    }
    return true;
}


// The frames are passed beside the formula because a link's formula can depend on them without
// naming them.
void FrameLink::addEvaluationUsedInMeasurement(QListEx<Evaluation>& list)
{
    addEvaluationsUsed(list, m_formulaMeasure, framesAsElements(), EvaluationMeasure);
}

void FrameLink::addEvaluationUsedInLevel(QListEx<Evaluation>& list)
{
    addEvaluationsUsed(list, m_formulaLevel, framesAsElements(), EvaluationLevel);
}

// The frames count as implicit references only while the link has a formula for this quantity.
void FrameLink::addReferencesImplicitInMeasuresList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded)
{
    if (aFormulaImplicitMeasures())
        addReferencesOnce(list, excluded, framesAsElements());
}

void FrameLink::addReferencesImplicitInLevelList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded)
{
    if (aFormulaImplicitLevel())
        addReferencesOnce(list, excluded, framesAsElements());
}

// QList<FrameFrame*> does not convert to QList<BaseFrame*>, even though the pointers do, so the
// list is rebuilt element by element.
QList<BaseFrame*> FrameLink::framesAsElements() const
{
    QList<BaseFrame*> elements;
    for (FrameFrame* frame : m_frames)
        elements.append(frame);
    return elements;
}

// One frame found in either list is enough; an empty link gives false.
bool FrameLink::containsImplicitReferences(QListEx<BaseFrame*> a, QListEx<BaseFrame*> b)
{
    for (FrameFrame* frame : m_frames) {
        if (a.contains(frame) || b.contains(frame))
            return true;
    }
    return false;
}

} // namespace ZanSystem
