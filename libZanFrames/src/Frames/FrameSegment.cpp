/*
 * Links a measured segment to its control, with an optional formula for the length; levels play no
 * part. Evaluation takes the length from the formula or else reads it from the control. Edits go
 * through applyMeasures, which asks the control to reach the new length and gives up the formula
 * if that fails. The control is looked up anew for each operation, and without one the measures
 * are simply stored.
 */
#include "FrameSegment.h"

#include "ControlSegment.h"
#include "ControlSkeleton.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "TreeEquations.h"

#include "CDbGroupObject.h"
#include "GabaritObject.h"
#include "GradationData.h"

#include <QCoreApplication>

#include <cmath>

namespace ZanSystem {

namespace {
const char* const kSource = FramesSource::kFrames;

// Lengths are compared with a tolerance, so a tiny rounding remainder also counts as zero.
bool nearZero(double v) { return std::fabs(v) <= FramesConstants::kTolerance; }
} // namespace

FrameSegment::FrameSegment(const QString& name) : BaseFrame(name) {}

FrameSegment::~FrameSegment()
{
    if (FrameSet* set = frameSet())
        set->removeSegment(this);
    delete m_formulaMeasure;
}

// Null if there is no control or if it is of another class; callers must be ready for both.
ControlSegment* FrameSegment::controlSegmentCorrespondent()
{
    return dynamic_cast<ControlSegment*>(objectControlCorresponding());
}

ControlBase* FrameSegment::skeletonElementPointedAtUs(ControlSkeleton* skeleton)
{
    return skeleton ? skeleton->segmentPointingToTheFrameSegment(this) : nullptr;
}

// Takes ownership of the new formula and deletes the old one. If no evaluation order exists with
// the new formula, the control is removed and an error shown, but the formula stays.
void FrameSegment::setFormulaMeasurement(TreeEquations* formula)
{
    // Setting the same formula again must stop here, otherwise the deletion below would destroy
    // the one still in use.
    if (formula == m_formulaMeasure)
        return;
    TreeEquations* replaced = m_formulaMeasure;
    m_formulaMeasure = formula;
    if (!formula) {
        delete replaced;
        return;
    }
    FrameSet* set = getFrameSet();
    // The new formula is already in place at this point, so the order is tested with it. Without a
    // set there is no order to test.
    if (set && !set->isOrderEvaluation()) {
        removeControlSegmentCorrespondent();
        showError(QCoreApplication::translate(
            "ZanSystem::Frames", "This element cannot have a formula, because it directly interferes with another element."));
    }
    // Nothing refers to the replaced formula any more, on either path.
    delete replaced;
}

bool FrameSegment::evaluateMeasurement(short size, double& out)
{
    return m_formulaMeasure ? evaluateMeasurementFormula(size, out) : evaluateMeasurementObject(size, out);
}

bool FrameSegment::evaluateMeasurementObject(short size, double& out)
{
    // The lambda holds only the reading; readControl deals with the control pointer, which may be
    // null.
    return readControl(controlSegmentCorrespondent(), [&](ControlSegment& c) { out = c.getMeasures(size); });
}

bool FrameSegment::evaluateMeasures(const GradationData* gradation, QListEx<double>& out)
{
    return m_formulaMeasure ? evaluateMeasuresFormula(out) : evaluateMeasuresObject(gradation, out);
}

bool FrameSegment::evaluateMeasuresObject(const GradationData* gradation, QListEx<double>& out)
{
    return readControl(controlSegmentCorrespondent(), [&](ControlSegment& c) { out = c.getMeasures(gradation); });
}

void FrameSegment::addEvaluationUsedInMeasurement(QListEx<Evaluation>& list)
{
    // The empty list says that a segment has no implicit elements: only its formula adds
    // dependencies.
    addEvaluationsUsed(list, m_formulaMeasure, {}, EvaluationMeasure);
}

// Without a control the values are stored at once. Otherwise the control must converge on them; if
// it does not, the call fails and a formula, if set, is dropped.
bool FrameSegment::applyMeasures(ValuesAccordingSizes& measures, const GradationData* gradation,
                                 eModifyLevelActionType type)
{
    ControlSegment* control = controlSegmentCorrespondent();
    if (!control) {
        m_measures = measures;
        return true;
    }
    // Without a defined gradation there is just one size to solve. ModifyAllSizes is therefore
    // reduced to ModifyMedium, and other types succeed without a change.
    if (!gradation || !gradation->isGradationNestDefined()) {
        if (type != ModifyMedium && type != ModifyAllSizes)
            return true;
        type = ModifyMedium;
    } else if (type == ModifyNoSize) {
        return true;
    }
    if (control->changeMeasureLevel(ControlBase::MeasureChange, &measures, nullptr, gradation, type)
        == ConvergenceDone)
        return true;
    if (!m_formulaMeasure)
        return false;
    tellFormulaPurged(this);
    // The text must be taken now, since the next step deletes the formula.
    if (FrameSet* set = getFrameSet())
        set->markRemovedFormula(fullName(), true, m_formulaMeasure->toString());
    setFormulaMeasurement(nullptr);
    return false;
}

bool FrameSegment::applyMeasuresLevels(ValuesAccordingSizes& measures, ValuesAccordingSizes&,
                                       const GradationData* gradation, eModifyLevelActionType type)
{
    return applyMeasures(measures, gradation, type);
}

bool FrameSegment::applyValues(const double* measure, const double*, bool*)
{
    // A length of zero is refused, and so is a call with no measure; a level is ignored.
    if (!measure || nearZero(*measure))
        return false;
    // Works on a copy so that the stored measures stay as they were if the control does not
    // converge.
    ValuesAccordingSizes copy = m_measures;
    if (copy.hasMedium())
        copy.values[copy.indexMedium] = *measure;
    return applyMeasures(copy, gradation(), ModifyMedium);
}

bool FrameSegment::applyValues(const QListEx<double>* measures, const QListEx<double>*, bool*)
{
    if (!measures)
        return false;
    // The whole list is checked before anything is stored, so one near-zero length refuses all of
    // it.
    for (double v : *measures) {
        if (nearZero(v))
            return false;
    }
    m_measures.values = *measures;
    ValuesAccordingSizes copy = m_measures;
    return applyMeasures(copy, gradation(), ModifyAllSizes);
}

// Tells whether a change of this segment's length would move a point of the other element. Only a
// segment with a formula can answer true, and the other element must be defined in the document.
bool FrameSegment::influenceGeometrically(BaseFrame* other)
{
    if (!other || other == this || !m_formulaMeasure || !other->isDefinedInDocument())
        return false;
    ControlSegment* control = controlSegmentCorrespondent();
    if (!control)
        return false;
    CDbGroupObject* piece = control->skeleton() ? control->skeleton()->piece() : nullptr;
    GabaritObject* gabarit = control->skeleton() ? control->skeleton()->gabarit() : nullptr;
    FRAMES_CHECK(piece && gabarit, kSource);
    // A point counts if it belongs to the other element and this control displaces it by a factor
    // above 0; a point with factor 0 stays where it is.
    auto moved = [&](const CDbPointZAN* point) {
        return other->containsVector(point) && control->getDisplacementFactor(point) > 0.0;
    };
    // Points of the gabarit and of the piece are both searched, and the first hit settles the
    // answer.
    for (const CDbPointZAN* point : gabarit->points()) {
        if (moved(point))
            return true;
    }
    for (const CDbPointZAN* point : piece->points()) {
        if (moved(point))
            return true;
    }
    return false;
}

void FrameSegment::removeControlSegmentCorrespondent()
{
    ControlSegment* control = controlSegmentCorrespondent();
    if (!control)
        return;
    // The piece is reached through the control, so it has to be fetched before the control is
    // deleted.
    CDbGroupObject* piece = control->skeleton() ? control->skeleton()->piece() : nullptr;
    FRAMES_CHECK(piece, kSource);
    // The index is reset and the change announced before the deletion, so the piece no longer
    // points to this control by index when it goes.
    piece->setControlIndex(-1);
    piece->notifyChanged();
    delete control;
}

} // namespace ZanSystem
