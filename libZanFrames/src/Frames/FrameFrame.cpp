/*
 * Supplies and changes the measure and level values of one frame. A read uses the frame's formula
 * if it has one and its control otherwise. A write first checks proposed levels against the
 * neighbouring frames, then goes to the control, or straight into m_measures and m_levels when
 * there is no control. The rest ties the frame to its center, reports what its formulas and link
 * refer to, and decides whether the frame may be deleted.
 */
#include "FrameFrame.h"

#include "ControlCenter.h"
#include "ControlFrame.h"
#include "ControlSkeleton.h"
#include "FrameCenter.h"
#include "FrameLink.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "TreeEquations.h"

#include "CDbPointZAN.h"
#include "GabaritObject.h"

#include <QCoreApplication>

#include <cmath>

namespace ZanSystem {

namespace {
const char* const kSource = FramesSource::kFrames;
} // namespace

FrameFrame::FrameFrame(const QString& name) : BaseFrame(name) {}

// The set is reached through the center, so it is fetched before the frame leaves that center. The
// frame owns both formulas and deletes them here.
FrameFrame::~FrameFrame()
{
    if (m_center) {
        FrameSet* set = m_center->frameSet();
        m_center->removeFrame(this);
        if (set)
            set->removeFrame(this);
    }
    delete m_formulaMeasure;
    delete m_formulaLevel;
}

// Frame F in center C gives C:F; without a center the bare name is returned.
QString FrameFrame::fullName() const
{
    return m_center ? m_center->name() + QLatin1Char(':') + name() : name();
}

FrameSet* FrameFrame::getFrameSet() const
{
    return m_center ? m_center->frameSet() : nullptr;
}

// Callers here pass the result of aFormulaImplicitMeasures or aFormulaImplicitLevel, which is true
// only with a link set, so the list they get never holds a null.
QList<BaseFrame*> FrameFrame::implicitLink(bool implicit) const
{
    return implicit ? QList<BaseFrame*>{m_link} : QList<BaseFrame*>();
}

// The link counts for measures only while the linked element has a measurement formula, and for
// levels only while it has a level formula; one can hold without the other.
bool FrameFrame::aFormulaImplicitMeasures() { return m_link && m_link->measurementFormula(); }
bool FrameFrame::aFormulaImplicitLevel() { return m_link && m_link->formulaLevel(); }

ControlFrame* FrameFrame::controlFrameCorresponding()
{
    return dynamic_cast<ControlFrame*>(objectControlCorresponding());
}

ControlBase* FrameFrame::skeletonElementPointedAtUs(ControlSkeleton* skeleton)
{
    return skeleton ? skeleton->framePointingToTheFrameFrame(this) : nullptr;
}

// A formula takes precedence: the control is asked only when there is none. The three evaluate
// methods for lists and levels choose in the same way.
bool FrameFrame::evaluateMeasurement(short size, double& out)
{
    return m_formulaMeasure ? evaluateMeasurementFormula(size, out) : evaluateMeasurementObject(size, out);
}

bool FrameFrame::evaluateMeasurementObject(short size, double& out)
{
    return readControl(controlFrameCorresponding(), [&](ControlFrame& c) { out = c.getMeasures(size); });
}

bool FrameFrame::evaluateMeasures(const GradationData* gradation, QListEx<double>& out)
{
    return m_formulaMeasure ? evaluateMeasuresFormula(out) : evaluateMeasuresObject(gradation, out);
}

bool FrameFrame::evaluateMeasuresObject(const GradationData* gradation, QListEx<double>& out)
{
    return readControl(controlFrameCorresponding(), [&](ControlFrame& c) { out = c.getMeasures(gradation); });
}

bool FrameFrame::evaluateLevel(short size, double& out)
{
    return m_formulaLevel ? evaluateLevelFormula(size, out) : evaluateLevelObject(size, out);
}

bool FrameFrame::evaluateLevelObject(short size, double& out)
{
    return readControl(controlFrameCorresponding(), [&](ControlFrame& c) { out = c.getLevel(size); });
}

bool FrameFrame::evaluateLevels(const GradationData* gradation, QListEx<double>& out)
{
    return m_formulaLevel ? evaluateLevelsFormula(out) : evaluateLevelsObject(gradation, out);
}

bool FrameFrame::evaluateLevelsObject(const GradationData* gradation, QListEx<double>& out)
{
    return readControl(controlFrameCorresponding(), [&](ControlFrame& c) { out = c.getLevels(gradation); });
}

// The old center is left first, even if it is the same one. addFrame ignores a frame it already
// lists, so without the removal a move to a new index within one center would have no effect.
void FrameFrame::addFrameCenter(FrameCenter* center, int index)
{
    if (m_center)
        m_center->removeFrame(this);
    m_center = center;
    if (m_center)
        m_center->addFrame(this, index);
}

void FrameFrame::removeFromCenter()
{
    if (m_center)
        m_center->removeFrame(this);
    m_center = nullptr;
}

// Drops both pointers without deleting the formulas, so the caller must already hold them or they
// are lost. rememberFormulas can put them back.
void FrameFrame::forgetFormulas()
{
    m_formulaMeasure = nullptr;
    m_formulaLevel = nullptr;
}

// Replaces the pointers without deleting what they held, so it fits a frame whose formulas were
// released by forgetFormulas. The destructor will delete the ones given here.
void FrameFrame::rememberFormulas(TreeEquations* measure, TreeEquations* level)
{
    m_formulaMeasure = measure;
    m_formulaLevel = level;
}

bool FrameFrame::isLevelZero() const
{
    return m_center && m_center->levelZero() == this;
}

void FrameFrame::becomeLevelZero()
{
    FRAMES_CHECK(m_center, kSource);
    m_center->setFrameLevelZero(this);
}

bool FrameFrame::isInternalFrame()
{
    ControlFrame* control = controlFrameCorresponding();
    return control && control->isInternalFrame();
}

// Without a control, the stored medium must exist and equal 0.0 exactly; no tolerance is applied.
bool FrameFrame::isMeasureZero()
{
    if (ControlFrame* control = controlFrameCorresponding())
        return control->isMeasureZero();
    return m_measures.hasMedium() && m_measures.medium() == 0.0;
}

// Returns the closest frame below, then the closest above, measured from where this frame's
// control meets the center. Level zero gets two nulls, so its levels are not bounded by
// neighbours.
std::pair<FrameFrame*, FrameFrame*> FrameFrame::neighbors()
{
    FRAMES_CHECK(m_center && m_center->levelZero(), kSource);
    if (m_center->levelZero() == this)
        return {nullptr, nullptr};
    ControlFrame* control = controlFrameCorresponding();
    FRAMES_CHECK(control, kSource);
    GeoPoint2D point;
    control->calculateIntersectionOfCenter(&point);
    ControlCenter* centerControl = m_center->ControlCenterCorrespondent();
    FRAMES_CHECK(centerControl, kSource);
    return {centerControl->getTheClosestFrame(point, ControlCenter::ClosestBelow, this),
            centerControl->getTheClosestFrame(point, ControlCenter::ClosestAbove, this)};
}

// For each size the proposal must lie strictly between the two neighbours; a null neighbour sets
// no bound. With 10 below and 20 above, 15 passes while 10 and 20 are refused. A frame not defined
// in the document accepts anything.
bool FrameFrame::testLevelsProposed(const QListEx<double>& levels)
{
    if (!isDefinedInDocument())
        return true;
    const std::pair<FrameFrame*, FrameFrame*> n = neighbors();
    for (int i = 0; i < levels.size(); ++i) {
        if (n.first && n.first->getLevel(short(i)) >= levels.at(i))
            return false;
        if (n.second && levels.at(i) >= n.second->getLevel(short(i)))
            return false;
    }
    return true;
}

// A medium of about zero passes without a look at the neighbours, because applyValues then makes
// this frame level zero. Otherwise all sizes move by the change in medium: stored levels 8, 10, 12
// with medium 10 and a proposal of 13 are tested as 11, 13, 15.
bool FrameFrame::testLevelsProposed(double medium)
{
    if (std::fabs(medium) <= FramesConstants::kTolerance)
        return true;
    const double d = medium - m_levels.medium();
    if (std::fabs(d) <= FramesConstants::kTolerance)
        return true;
    QListEx<double> shifted = m_levels.values;
    for (double& v : shifted)
        v += d;
    return testLevelsProposed(shifted);
}

// Returns false on both paths, so applyMeasures and applyLevels can pass the result on as their
// own failure.
bool FrameFrame::purgeFormula(bool measure)
{
    TreeEquations* formula = measure ? m_formulaMeasure : m_formulaLevel;
    if (!formula)
        return false;
    tellFormulaPurged(this);
    // The name and text of the formula are recorded while it is still set; the setter below takes
    // it off the frame.
    if (FrameSet* set = getFrameSet())
        set->markRemovedFormula(fullName(), measure, formula->toString());
    if (measure)
        setFormulaMeasurement(nullptr);
    else
        setFormulaLevel(nullptr);
    return false;
}

// With a control, success means that it reports ConvergenceDone, and any other result costs the
// frame its measurement formula. The stored values are written here only when there is no control.
bool FrameFrame::applyMeasures(ValuesAccordingSizes& measures, const GradationData* gradation,
                               eModifyLevelActionType type)
{
    if (ControlFrame* control = controlFrameCorresponding()) {
        if (control->changeMeasureLevel(ControlBase::MeasureChange, &measures, nullptr, gradation, type)
            == ConvergenceDone)
            return true;
        return purgeFormula(true);
    }
    m_measures = measures;
    return true;
}

bool FrameFrame::applyLevels(ValuesAccordingSizes& levels, const GradationData* gradation,
                             eModifyLevelActionType type)
{
    if (ControlFrame* control = controlFrameCorresponding()) {
        if (control->changeMeasureLevel(ControlBase::LevelChange, nullptr, &levels, gradation, type)
            == ConvergenceDone)
            return true;
        return purgeFormula(false);
    }
    m_levels = levels;
    return true;
}

// Unlike the single-quantity versions, a failure here leaves both formulas in place.
bool FrameFrame::applyMeasuresLevels(ValuesAccordingSizes& measures, ValuesAccordingSizes& levels,
                                     const GradationData* gradation, eModifyLevelActionType type)
{
    if (ControlFrame* control = controlFrameCorresponding())
        return control->changeMeasureLevel(ControlBase::MeasureAndLevelChange, &measures, &levels, gradation, type)
            == ConvergenceDone;
    m_measures = measures;
    m_levels = levels;
    return true;
}

// Either pointer may be null, meaning that quantity is not being changed, but two nulls give
// false. The level test comes first so that a refusal leaves the frame untouched.
bool FrameFrame::applyValues(const double* measure, const double* level, bool* refused)
{
    if (level && !testLevelsProposed(*level))
        return refuseLevels(refused);
    if (!measure && !level)
        return false;
    const GradationData* grad = gradation();
    ValuesAccordingSizes measures = m_measures;
    ValuesAccordingSizes levels = m_levels;
    if (measure && measures.hasMedium())
        measures.values[measures.indexMedium] = *measure;
    if (level) {
        // Needs a center, which becomeLevelZero checks for.
        if (std::fabs(*level) <= FramesConstants::kTolerance)
            becomeLevelZero();
        if (levels.hasMedium())
            levels.values[levels.indexMedium] = *level;
    }
    // Here a new medium measure shifts every size by the same amount: 40, 42, 44 with medium 42
    // and a request for 43 become 41, 43, 45. Levels go first, and if they fail the measures are
    // not tried.
    if (m_perimeterMeasurement) {
        ValuesAccordingSizes shifted = m_measures;
        if (measure) {
            const double d = *measure - m_measures.medium();
            for (double& v : shifted.values)
                v += d;
        }
        if (level && !applyLevels(levels, grad, ModifyMedium))
            return false;
        if (measure && !applyMeasures(shifted, grad, ModifyAllSizes))
            return false;
        return true;
    }
    // Only the medium entries were replaced in these copies; a quantity that was not requested is
    // passed with its stored values.
    return applyMeasuresLevels(measures, levels, grad, ModifyMedium);
}

// Takes one value per size instead of a medium, and follows the same order: test the levels,
// reject two nulls, then apply both quantities in one call.
bool FrameFrame::applyValues(const QListEx<double>* measures, const QListEx<double>* levels, bool* refused)
{
    if (levels && !testLevelsProposed(*levels))
        return refuseLevels(refused);
    if (!measures && !levels)
        return false;
    ValuesAccordingSizes m, l;
    listsOverStored(m_measures, m_levels, measures, levels, m, l);
    return applyMeasuresLevels(m, l, gradation(), ModifyAllSizes);
}

bool FrameFrame::canBeDestroyed(bool ask)
{
    if (!BaseFrame::canBeDestroyed(ask))
        return false;
    if (m_link) {
        if (ask)
            showError(QCoreApplication::translate("ZanSystem::Frames", "Cannot delete this frame because it is linked."));
        return false;
    }
    if (!m_center)
        return true;
    if (m_center->frameSet() && isMentionedInTheSetFormula(m_center->frameSet(), ask))
        return false;
    // Level zero may go only when it is the last frame of its center, since the other frames would
    // be left without one.
    if (!isLevelZero() || m_center->frames().size() < 2)
        return true;
    if (ask)
        showError(QCoreApplication::translate("ZanSystem::Frames",
                                              "Cannot delete zero-level frame because other frames exist for this center."));
    return false;
}

// Shows no message and leaves out the level zero rule of canBeDestroyed, so a batch can remove
// level zero together with the other frames of its center.
bool FrameFrame::canBeDestroyedInBatch()
{
    if (!BaseFrame::canBeDestroyed(false) || m_link)
        return false;
    return !getFrameSet() || !isMentionedByElementDefined();
}

void FrameFrame::addEvaluationUsedInMeasurement(QListEx<Evaluation>& list)
{
    addEvaluationsUsed(list, m_formulaMeasure, implicitLink(aFormulaImplicitMeasures()), EvaluationMeasure);
}

void FrameFrame::addEvaluationUsedInLevel(QListEx<Evaluation>& list)
{
    addEvaluationsUsed(list, m_formulaLevel, implicitLink(aFormulaImplicitLevel()), EvaluationLevel);
}

void FrameFrame::addReferencesImplicitInMeasuresList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded)
{
    addReferencesOnce(list, excluded, implicitLink(aFormulaImplicitMeasures()));
}

void FrameFrame::addReferencesImplicitInLevelList(QListEx<BaseFrame*>& list, QListEx<BaseFrame*>& excluded)
{
    addReferencesOnce(list, excluded, implicitLink(aFormulaImplicitLevel()));
}

// True if the link appears in either list, whether or not the linked element has a formula.
bool FrameFrame::containsImplicitReferences(QListEx<BaseFrame*> a, QListEx<BaseFrame*> b)
{
    return m_link && (a.contains(m_link) || b.contains(m_link));
}

// Tells whether another element contains a contour point lying between this frame and its
// neighbours along the contour. A frame without formulas influences nothing, and both elements
// must be defined in the document.
bool FrameFrame::influenceGeometrically(BaseFrame* other)
{
    if (other == this || !other || (!m_formulaMeasure && !m_formulaLevel))
        return false;
    if (!isDefinedInDocument() || !other->isDefinedInDocument())
        return false;
    ControlFrame* control = controlFrameCorresponding();
    FRAMES_CHECK(control && control->skeleton() && m_center, kSource);
    ControlSkeleton* skeleton = control->skeleton();
    const int characteristic = m_center->characteristic();
    // The second contour is searched only for characteristics two and three, and only if the
    // control has a second vector; otherwise the loop runs once.
    const bool twoSides = (characteristic == FrameCenter::CharacteristicTwo
                           || characteristic == FrameCenter::CharacteristicThree)
                          && control->getVectorContour2();
    for (short k = 1; k <= (twoSides ? 2 : 1); ++k) {
        CDbPointZAN* own = control->getVectorContour(k);
        if (!own)
            continue;
        // Gives one end of the stretch to search: the neighbouring frame's point on the same
        // contour, or the stop point reported by the search when there is no neighbour.
        auto end = [&](bool forward) {
            CDbPointZAN* met = nullptr;
            CDbPointZAN* stop = nullptr;
            ControlFrame* neighbour = skeleton->getControlFrameNeighbor(own, forward, &met, &stop);
            return neighbour ? neighbour->getVectorContour(k) : stop;
        };
        CDbPointZAN* start = end(false);
        CDbPointZAN* stop = end(true);
        if (!start)
            continue;
        // The points strictly after the start, up to the end, by the chain's links.
        int guard = skeleton->gabarit() ? skeleton->gabarit()->points().size() : 0;
        // The guard limits the walk to as many steps as the gabarit has points, so a closed chain
        // that never meets the stop still ends. Without a gabarit it is 0 and no point is
        // examined.
        for (CDbPointZAN* p = start->next(); p && p != stop && guard-- > 0; p = p->next()) {
            if (other->containsVector(p))
                return true;
        }
    }
    return false;
}

} // namespace ZanSystem
