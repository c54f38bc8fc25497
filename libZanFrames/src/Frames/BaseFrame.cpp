/*
 * Holds the behaviour common to the elements of a frame set: finding the control that draws an
 * element, re-evaluating its stored measures and levels, keeping its formulas, and the checks
 * before a deletion or a change to locked pieces. The one-line defaults mostly answer that there
 * is no such value, and subclasses override those that fit them. A re-evaluation compares the
 * stored lists with freshly evaluated ones and, depending on the mode, stores them, applies them
 * or only reports a difference. Document, plan and gradation are all reached through the set, so
 * an element outside a set has none of them.
 */
#include "BaseFrame.h"

#include "ControlBase.h"
#include "ControlSkeleton.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "GestFrames.h"
#include "TreeEquations.h"

#include "CDbGroupObject.h"
#include "Document.h"
#include "GabaritObject.h"
#include "GradationData.h"
#include "ZanCoreApplication.h"
#include "t_Plan.h"

#include <QCoreApplication>

#include <cmath>

namespace ZanSystem {

namespace {
const char* const kSource = FramesSource::kFrames;
}

BaseFrame::BaseFrame(const QString& name) : m_name(name) {}

BaseFrame::~BaseFrame() = default;

QString BaseFrame::fullName() const { return m_name; }
FrameSet* BaseFrame::getFrameSet() const { return m_frameSet; }
// A null list means the element has no such value; re-evaluation and nest adjustment then skip
// that half.
ValuesAccordingSizes* BaseFrame::getMeasureBySizes() { return nullptr; }
ValuesAccordingSizes* BaseFrame::getLevelBySizes() { return nullptr; }
bool BaseFrame::applyValues(const double*, const double*, bool*) { return false; }
bool BaseFrame::applyValues(const QListEx<double>*, const QListEx<double>*, bool*) { return false; }
bool BaseFrame::measurementFormulaAvailable() { return false; }
bool BaseFrame::formulaLevelAvailable() { return false; }
bool BaseFrame::aFormulaImplicitMeasures() { return false; }
bool BaseFrame::aFormulaImplicitLevel() { return false; }
TreeEquations* BaseFrame::measurementFormula() { return nullptr; }
TreeEquations* BaseFrame::formulaLevel() { return nullptr; }
TreeEquations* BaseFrame::formulaSpec() { return nullptr; }
void BaseFrame::setFormulaMeasurement(TreeEquations*) {}
void BaseFrame::setFormulaLevel(TreeEquations*) {}
void BaseFrame::setFormulaSpec(TreeEquations*) {}
bool BaseFrame::adjustFramesSameLevel(eFrameReevaluate) { return false; }
// False from an evaluate method means that no value was produced and the output is untouched;
// reevaluateElement then reports no change.
bool BaseFrame::evaluateMeasurement(short, double&) { return false; }
bool BaseFrame::evaluateMeasurementObject(short, double&) { return false; }
bool BaseFrame::evaluateMeasures(const GradationData*, QListEx<double>&) { return false; }
bool BaseFrame::evaluateMeasuresObject(const GradationData*, QListEx<double>&) { return false; }
bool BaseFrame::evaluateLevel(short, double&) { return false; }
bool BaseFrame::evaluateLevelObject(short, double&) { return false; }
bool BaseFrame::evaluateLevels(const GradationData*, QListEx<double>&) { return false; }
bool BaseFrame::evaluateLevelsObject(const GradationData*, QListEx<double>&) { return false; }
bool BaseFrame::reevaluateUnder(BaseFrame*, eFrameReevaluate) { return false; }
// Returns true while doing nothing, unlike the two single-list versions after it, so true from
// this default does not mean that values were applied.
bool BaseFrame::applyMeasuresLevels(ValuesAccordingSizes&, ValuesAccordingSizes&, const GradationData*,
                                    eModifyLevelActionType) { return true; }
bool BaseFrame::applyMeasures(ValuesAccordingSizes&, const GradationData*, eModifyLevelActionType) { return false; }
bool BaseFrame::applyLevels(ValuesAccordingSizes&, const GradationData*, eModifyLevelActionType) { return false; }
void BaseFrame::addEvaluationUsedInMeasurement(QListEx<Evaluation>&) {}
void BaseFrame::addEvaluationUsedInLevel(QListEx<Evaluation>&) {}
void BaseFrame::addReferencesImplicitInMeasuresList(QListEx<BaseFrame*>&, QListEx<BaseFrame*>&) {}
void BaseFrame::addReferencesImplicitInLevelList(QListEx<BaseFrame*>&, QListEx<BaseFrame*>&) {}
bool BaseFrame::containsImplicitReferences(QListEx<BaseFrame*>, QListEx<BaseFrame*>) { return false; }
bool BaseFrame::influenceGeometrically(BaseFrame*) { return false; }

bool BaseFrame::evaluateMeasurementFormula(short size, double& out)
{
    // Without a formula, out keeps its value and the result is false, so a caller can turn to
    // another source. The size reaches the formula unchanged, including the -1 that
    // reevaluateElement uses when no gradation nest is defined.
    TreeEquations* formula = measurementFormula();
    if (!formula)
        return false;
    out = formula->evaluate(size);
    return true;
}

bool BaseFrame::evaluateLevelFormula(short size, double& out)
{
    TreeEquations* formula = formulaLevel();
    if (!formula)
        return false;
    out = formula->evaluate(size);
    return true;
}

bool BaseFrame::evaluateMeasuresFormula(QListEx<double>& inout)
{
    TreeEquations* formula = measurementFormula();
    if (!formula)
        return false;
    // The length of the list decides which sizes are computed, so the caller has to size it first,
    // as reevaluateElement does with one 0.0 per size. An empty list returns true with nothing
    // computed.
    for (int i = 0; i < inout.size(); ++i)
        inout[i] = formula->evaluate(short(i));
    return true;
}

bool BaseFrame::evaluateLevelsFormula(QListEx<double>& inout)
{
    TreeEquations* formula = formulaLevel();
    if (!formula)
        return false;
    for (int i = 0; i < inout.size(); ++i)
        inout[i] = formula->evaluate(short(i));
    return true;
}

ControlBase* BaseFrame::objectControlCorresponding()
{
    Document* doc = document();
    t_Plan* plan = doc ? doc->plan() : nullptr;
    if (!plan)
        return nullptr;
    FrameSet* set = getFrameSet();
    const GestFrames::GroupMapping* mapping = set ? set->getGroupMapping() : nullptr;
    // A set with a mapping looks only at the mapped pieces. When none of them holds the element
    // the answer is null, and the other pieces of the plan are not tried, so the same element
    // drawn elsewhere does not count.
    if (mapping && !mapping->empty()) {
        for (const auto& entry : *mapping) {
            if (ControlBase* control = objectControlCorrespondingOfGroup(entry.second.piece))
                return control;
        }
        return nullptr;
    }
    for (CDbGroupObject* piece : plan->groups()) {
        if (ControlBase* control = objectControlCorrespondingOfGroup(piece))
            return control;
    }
    return nullptr;
}

ControlBase* BaseFrame::objectControlCorrespondingOfGroup(CDbGroupObject* piece)
{
    if (!piece)
        return nullptr;
    // The first match wins, in the order of the contours; those without a skeleton are skipped.
    // The subclass hook decides which control of a skeleton belongs to this element.
    for (GabaritObject* gabarit : piece->gabarits()) {
        if (ControlSkeleton* skeleton = gabarit->controlSkeleton()) {
            if (ControlBase* control = skeletonElementPointedAtUs(skeleton))
                return control;
        }
    }
    return nullptr;
}

bool BaseFrame::reevaluate(eFrameReevaluate mode)
{
    // Both calls run before the results are combined. Written as one || expression, a changed
    // measure would skip the levels.
    const bool measures = reevaluateElement(EvaluationMeasure, mode);
    const bool levels = reevaluateElement(EvaluationLevel, mode);
    return measures || levels;
}

bool BaseFrame::isDefinedInDocument()
{
    // Defined means drawn: some control in the pieces searched belongs to this element. Nothing is
    // cached, so each call repeats the search.
    return objectControlCorresponding() != nullptr;
}

bool BaseFrame::canBeDestroyed(bool ask)
{
    if (!isDefinedInDocument())
        return true;
    // Despite its name, ask puts no question to the user; it only decides whether the refusal is
    // shown as an error.
    if (ask)
        showError(QCoreApplication::translate("ZanSystem::Frames",
                                              "Cannot delete this element because it is still defined."));
    return false;
}

bool BaseFrame::canBeDestroyedUnlessMentioned(bool ask)
{
    // The qualified call pins the base check, so an override of canBeDestroyed can call this
    // method without looping back into itself.
    if (!BaseFrame::canBeDestroyed(ask))
        return false;
    FrameSet* set = getFrameSet();
    return !set || !isMentionedInTheSetFormula(set, ask);
}

bool BaseFrame::canBeDestroyedInBatchUnlessMentioned()
{
    if (!BaseFrame::canBeDestroyed(false))
        return false;
    // The batch form shows no messages and asks the set about mentions by defined elements, where
    // the single form asks about a mention in any formula. The set is tested first because
    // isMentionedByElementDefined requires one.
    return !getFrameSet() || !isMentionedByElementDefined();
}

bool BaseFrame::referencesDefined(TreeEquations* formula)
{
    // No formula means no references, so nothing can be undefined and the answer is true.
    if (!formula)
        return true;
    QListEx<BaseFrame*> referenced;
    formula->addReferencesInList(referenced);
    for (BaseFrame* e : referenced) {
        if (!e->isDefinedInDocument())
            return false;
    }
    return true;
}

bool BaseFrame::reevaluateOwnValues(ValuesAccordingSizes& values, eFrameReevaluate mode,
                                    const std::function<bool(short, double&)>& evaluate)
{
    const GradationData* grad = gradation();
    FRAMES_CHECK(grad, kSource);
    // Work goes into a copy so that a failure at any size leaves the caller's list whole, even
    // when earlier sizes were already evaluated.
    ValuesAccordingSizes copy = values;
    bool changed = false;
    if (grad->isGradationNestDefined()) {
        // The size number counts from 1 and the index from 0: with five sizes and medium number 3
        // the index is 2.
        copy.indexMedium = short(grad->getMediumSizeNum() - 1);
        const short count = grad->gradationNum();
        // A list of the wrong length is rebuilt rather than compared, and that alone counts as a
        // change: three stored values against five sizes are cleared and five are appended.
        const bool resize = copy.values.isEmpty() || copy.values.size() != count;
        if (resize)
            copy.values.clear();
        for (short i = 0; i < count; ++i) {
            double v = 0.0;
            if (!evaluate(i, v))
                return false;
            if (resize) {
                copy.values.append(v);
            } else {
                changed = changed || std::fabs(copy.values.at(i) - v) > FramesConstants::kTolerance;
                copy.values[i] = v;
            }
        }
        changed = changed || resize;
    } else {
        copy.indexMedium = 0;
        double v = 0.0;
        if (!evaluate(-1, v))
            return false;
        changed = copy.values.isEmpty() || std::fabs(copy.values.first() - v) > FramesConstants::kTolerance;
        copy.values = QListEx<double>{v};
    }
    // Only ReevaluateApply writes the copy back; in the other modes the caller just learns whether
    // something differs. The write also happens when the difference is within the tolerance.
    if (mode == ReevaluateApply)
        values = copy;
    return changed;
}

Document* BaseFrame::document() const
{
    FrameSet* set = getFrameSet();
    return set ? set->document() : nullptr;
}

const GradationData* BaseFrame::gradation() const
{
    Document* doc = document();
    return doc ? doc->gradationData() : nullptr;
}

void BaseFrame::setFormula(TreeEquations*& slot, TreeEquations* formula)
{
    // Setting the formula already held must do nothing: going on would delete it and leave the
    // slot pointing at freed memory. Otherwise the slot owns what it is given, and null clears it.
    if (formula == slot)
        return;
    delete slot;
    slot = formula;
}

void BaseFrame::adapterFormulaInSet(FrameSet* set)
{
    if (TreeEquations* f = measurementFormula()) {
        // A formula that cannot be adapted to the new set is dropped. This goes through the
        // setter, not a plain delete, so that the subclass holding the slot clears it too.
        if (!f->setAdapter(set))
            setFormulaMeasurement(nullptr);
    }
    if (TreeEquations* f = formulaLevel()) {
        if (!f->setAdapter(set))
            setFormulaLevel(nullptr);
    }
}

bool BaseFrame::aFormulaWhichStates(BaseFrame* other)
{
    if (TreeEquations* f = measurementFormula()) {
        if (f->mentions(other))
            return true;
    }
    if (TreeEquations* f = formulaLevel()) {
        if (f->mentions(other))
            return true;
    }
    TreeEquations* spec = formulaSpec();
    return spec && spec->mentions(other);
}

bool BaseFrame::formulaMeasureFullyDefined()
{
    TreeEquations* f = measurementFormula();
    // False covers two cases, no formula at all and a formula that is not fully defined; callers
    // that need to tell them apart must look at the formula itself.
    return f && f->fullyDefinedFormula();
}

bool BaseFrame::formulaLevelFullyDefined()
{
    TreeEquations* f = formulaLevel();
    return f && f->fullyDefinedFormula();
}

bool BaseFrame::containsVector(const CDbPointZAN* point)
{
    ControlBase* control = objectControlCorresponding();
    // An element that is not drawn contains no point, so the answer is false.
    return control && control->containsVector(point);
}

CDbGroupObject* BaseFrame::groupCorrespondent()
{
    ControlBase* control = objectControlCorresponding();
    if (!control)
        return nullptr;
    // Null is kept for an element that is not drawn. A control without a skeleton or piece breaks
    // an invariant and goes to the check instead.
    FRAMES_CHECK(control->skeleton() && control->skeleton()->piece(), kSource);
    return control->skeleton()->piece();
}

GabaritObject* BaseFrame::gabaritCorrespondent()
{
    ControlBase* control = objectControlCorresponding();
    if (!control)
        return nullptr;
    FRAMES_CHECK(control->skeleton() && control->skeleton()->gabarit(), kSource);
    return control->skeleton()->gabarit();
}

bool BaseFrame::isInGroupSelects()
{
    ControlBase* control = objectControlCorresponding();
    if (!control)
        return false;
    FRAMES_CHECK(control->skeleton() && control->skeleton()->piece(), kSource);
    return control->skeleton()->piece()->isSelected();
}

void adjustValuesAccordingSizeToNest(ValuesAccordingSizes* vas, short smallCount, short largeCount)
{
    FRAMES_CHECK(vas, kSource);
    if (vas->values.isEmpty()) {
        vas->indexMedium = 0;
        vas->values.append(0.0);
    }
    // A medium outside the list (from a document) is taken as the nearest end.
    vas->indexMedium = short(qBound(0, int(vas->indexMedium), vas->values.size() - 1));
    // Both counts are taken before any edit, because adding or removing on one side changes the
    // list that they are computed from. Example: five values with medium index 2 and a nest of 1
    // small and 3 large give below = 2 and above = 2, so one large size is added and one small
    // size removed.
    const int below = vas->indexMedium;
    const int above = vas->values.size() - 1 - vas->indexMedium;
    if (below < smallCount)
        vas->addSmallSizes(short(smallCount - below));
    if (above < largeCount)
        vas->addLargeSizes(short(largeCount - above));
    if (below > smallCount)
        vas->removeSmallSizes(short(below - smallCount));
    if (above > largeCount)
        vas->removeLargeSizes(short(above - largeCount));
}

void BaseFrame::adjustMeasuresLevelsAccordingSizesNest(short smallCount, short largeCount)
{
    if (ValuesAccordingSizes* m = getMeasureBySizes())
        adjustValuesAccordingSizeToNest(m, smallCount, largeCount);
    if (ValuesAccordingSizes* l = getLevelBySizes())
        adjustValuesAccordingSizeToNest(l, smallCount, largeCount);
}

namespace {

double readSize(const ValuesAccordingSizes* vas, short size)
{
    if (!vas || vas->values.isEmpty())
        return 0.0;
    // Size -1 stands for the medium. A missing or empty list has already given 0.0, so a caller
    // cannot tell that case from a stored zero.
    return vas->at(size == -1 ? vas->indexMedium : size);
}

void writeSize(ValuesAccordingSizes* vas, short size, double value)
{
    // A write outside the list is silently ignored. Unlike in readSize, -1 does not mean the
    // medium here, so setMeasures(-1, v) changes nothing.
    if (vas && size >= 0 && size < vas->values.size())
        vas->values[size] = value;
}

} // namespace

double BaseFrame::getMeasures(short size) { return readSize(getMeasureBySizes(), size); }
double BaseFrame::getLevel(short size) { return readSize(getLevelBySizes(), size); }
void BaseFrame::setMeasures(short size, double value) { writeSize(getMeasureBySizes(), size, value); }
void BaseFrame::setLevel(short size, double value) { writeSize(getLevelBySizes(), size, value); }

void BaseFrame::showError(const QString& text)
{
    // Without an application object, as in a program that creates none, the message is dropped and
    // the caller carries on.
    if (ZanCoreApplication* app = ZanCoreApplication::instance())
        app->displayError(text, QString(), nullptr);
}

void BaseFrame::addEvaluationsUsed(QListEx<Evaluation>& list, TreeEquations* formula,
                                   const QList<BaseFrame*>& implicit, eEvaluationType type)
{
    // An explicit formula replaces the implicit references altogether; they are used only when
    // there is none, and then each is listed at most once per type.
    if (formula) {
        formula->addEvaluationsInList(list);
        return;
    }
    for (BaseFrame* e : implicit) {
        if (!list.contains(Evaluation(e, type)))
            list.append(Evaluation(e, type));
    }
}

void BaseFrame::addReferencesOnce(QListEx<BaseFrame*>& list, const QListEx<BaseFrame*>& excluded,
                                  const QList<BaseFrame*>& references)
{
    for (BaseFrame* e : references) {
        // Passing a visited list as excluded keeps a work-list loop such as the one in
        // formulaIsRecursive from taking up the same element twice.
        if (!excluded.contains(e) && !list.contains(e))
            list.append(e);
    }
}

bool BaseFrame::refuseLevels(bool* refused)
{
    // The flag lets a caller tell a refused move from other reasons for false, and may be null.
    // The constant false result allows a caller to return this call directly.
    if (refused)
        *refused = true;
    showError(QCoreApplication::translate("ZanSystem::Frames",
                                          "Cannot apply levels: a frame would move past a neighboring frame."));
    return false;
}

void BaseFrame::listsOverStored(const ValuesAccordingSizes& measures, const ValuesAccordingSizes& levels,
                                const QListEx<double>* newMeasures, const QListEx<double>* newLevels,
                                ValuesAccordingSizes& measuresOut, ValuesAccordingSizes& levelsOut)
{
    // Starts from the stored values so that a null new list means unchanged, and the medium index
    // always comes from the stored side. The new lists must not be those of the output objects,
    // which are overwritten here before the new lists are read.
    measuresOut = measures;
    levelsOut = levels;
    if (newMeasures)
        measuresOut.values = *newMeasures;
    if (newLevels)
        levelsOut.values = *newLevels;
}

void BaseFrame::tellFormulaPurged(BaseFrame* element)
{
    showError(QCoreApplication::translate("ZanSystem::Frames",
                                          "Cannot apply formula for element '%1'. The formula has been deleted.")
                  .arg(element->fullName()));
}

bool BaseFrame::reevaluateElement(eEvaluationType type, eFrameReevaluate mode)
{
    const GradationData* grad = gradation();
    FRAMES_CHECK(grad, kSource);
    ValuesAccordingSizes* stored = type == EvaluationMeasure ? getMeasureBySizes() : getLevelBySizes();
    if (!stored)
        return false;
    TreeEquations* formula = type == EvaluationMeasure ? measurementFormula()
        : type == EvaluationLevel ? formulaLevel() : nullptr;
    // With a formula, the drawn values are first read into the stored list, so that the comparison
    // is between drawing and formula. This happens in test mode too: a test can therefore alter
    // the stored list, though it applies nothing.
    if (formula) {
        if (mode != ReevaluateStore)
            reevaluateElementObject(type);
    } else if (!isDefinedInDocument() && !stored->values.isEmpty()) {
        // With neither a formula nor a drawing there is no source for new values, so the stored
        // ones stand. An empty list goes on, to be given its first values.
        return false;
    }

    ValuesAccordingSizes fresh = *stored;
    bool changed = false;
    if (!grad->isGradationNestDefined()) {
        fresh.indexMedium = 0;
        double v = 0.0;
        // Size -1 asks for the single value used when there is no nest. It fills an empty list or
        // replaces a lone value; a longer list is left as it is.
        const bool ok = type == EvaluationMeasure ? evaluateMeasurement(-1, v) : evaluateLevel(-1, v);
        if (ok) {
            if (fresh.values.isEmpty()) {
                fresh.values.append(v);
                changed = true;
            } else if (fresh.values.size() == 1) {
                changed = std::fabs(fresh.values.at(0) - v) > FramesConstants::kTolerance;
                fresh.values[0] = v;
            }
        }
    } else {
        fresh.indexMedium = short(grad->getMediumSizeNum() - 1);
        QListEx<double> list;
        // The slots must exist before the call, since the formula version writes into the list by
        // index and does not append.
        for (short i = 0; i < grad->gradationNum(); ++i)
            list.append(0.0);
        const bool ok = type == EvaluationMeasure ? evaluateMeasures(grad, list) : evaluateLevels(grad, list);
        if (!ok) {
            // When evaluation fails, an empty list gets one zero per size, but this is not counted
            // as a change: ReevaluateStore keeps the zeros and ReevaluateApply does not apply
            // them.
            if (fresh.values.isEmpty()) {
                fresh.values.clear();
                for (short i = 0; i < grad->gradationNum(); ++i)
                    fresh.values.append(0.0);
            }
        } else if (fresh.values.isEmpty()) {
            fresh.values = list;
            changed = true;
        } else if (fresh.values.size() == list.size()) {
            for (int i = 0; i < list.size(); ++i) {
                if (std::fabs(fresh.values.at(i) - list.at(i)) > FramesConstants::kTolerance)
                    changed = true;
            }
            fresh.values = list;
        }
    }

    // Storing writes the list directly and skips the apply methods. Applying hands it to the
    // subclass, and only if some value moved by more than the tolerance. Any other mode ends with
    // the report.
    if (mode == ReevaluateStore) {
        *stored = fresh;
    } else if (mode == ReevaluateApply && changed) {
        // The result of applying is not looked at, so the true returned afterwards means that a
        // difference was found, not that it was accepted.
        if (type == EvaluationMeasure)
            applyMeasures(fresh, grad, ModifyAllSizes);
        else
            applyLevels(fresh, grad, ModifyAllSizes);
    }
    return changed;
}

void BaseFrame::reevaluateElementObject(eEvaluationType type)
{
    ValuesAccordingSizes* stored = type == EvaluationMeasure ? getMeasureBySizes() : getLevelBySizes();
    const GradationData* grad = gradation();
    // A missing list or gradation is passed over quietly here, while reevaluateElement checks for
    // the gradation.
    if (!stored || !grad)
        return;
    ValuesAccordingSizes copy = *stored;
    if (grad->isGradationNestDefined()) {
        copy.indexMedium = short(grad->getMediumSizeNum() - 1);
        QListEx<double> list;
        for (short i = 0; i < grad->gradationNum(); ++i)
            list.append(0.0);
        const bool ok = type == EvaluationMeasure ? evaluateMeasuresObject(grad, list)
                                                  : evaluateLevelsObject(grad, list);
        // Leaving before the copy is written back keeps the old values and also the old medium
        // index, so the two still belong together.
        if (!ok)
            return;
        copy.values = list;
    } else {
        copy.indexMedium = 0;
        double v = 0.0;
        const bool ok = type == EvaluationMeasure ? evaluateMeasurementObject(-1, v) : evaluateLevelObject(-1, v);
        if (!ok)
            return;
        if (copy.values.isEmpty())
            copy.values.append(v);
        else if (copy.values.size() == 1)
            copy.values[0] = v;
    }
    *stored = copy;
}

bool BaseFrame::confirmChangesInFrames(BaseFrame* element, eAccordingToReevaluate kind, BaseFrame* other,
                                       bool frameViewActive, bool* asked)
{
    FRAMES_CHECK(element, kSource);
    Document* doc = element->document();
    FRAMES_CHECK(doc && doc->plan(), kSource);
    const int lock = doc->plan()->lockStateOfElement(element);
    // The comparison depends on the order of the enumerators: a kind placed after
    // AccordingToAllSets goes through without a question.
    if (lock == t_Plan::NoLockedPieces || kind > AccordingToAllSets)
        return true;

    // Stays true for AccordingToNothing, which therefore goes on to the question without a trial
    // run. The other kinds that test do so in ReevaluateTest mode, so nothing is applied before
    // the user has agreed.
    bool changes = true;
    switch (kind) {
    case AccordingToNothing:
        break;
    case AccordingToItself:
        changes = element->reevaluate(ReevaluateTest);
        break;
    case AccordingToOther: {
        FrameSet* set = element->getFrameSet();
        changes = set && set->reevaluateUnder(other, ReevaluateTest);
        break;
    }
    case AccordingToNoQuestion:
        return true;
    case AccordingToSameLevel:
        changes = element->adjustFramesSameLevel(ReevaluateTest);
        break;
    case AccordingToAllSets: {
        FrameSet* set = element->getFrameSet();
        GestFrames* manager = set ? set->manager() : nullptr;
        changes = manager && manager->reevaluateFrameSets(ReevaluateTest);
        break;
    }
    }
    // True means go ahead: if the trial run finds no difference, locked pieces are not at risk and
    // the user is not disturbed.
    if (!changes)
        return true;

    QString text;
    if (lock == t_Plan::LockedPieces)
        text = frameViewActive
            ? QCoreApplication::translate("ZanSystem::Frames", "Some locked pieces may be modified. Do you want to continue?")
            : QCoreApplication::translate("ZanSystem::Frames",
                                          "Some locked pieces may be modified by activating the frame view. Do you want to continue?");
    else if (lock == t_Plan::LockedClones)
        text = frameViewActive
            ? QCoreApplication::translate("ZanSystem::Frames",
                                          "Some locked piece clones may be modified. Do you want to continue?")
            : QCoreApplication::translate("ZanSystem::Frames",
                                          "Some locked piece clones may be modified by activating the frame view. Do you want to continue?");
    bool answer = true;
    // A lock state with no text of its own, or a program without an application object, counts as
    // consent.
    if (!text.isEmpty()) {
        ZanCoreApplication* app = ZanCoreApplication::instance();
        answer = !app || app->confirmContinue(text, QString(), nullptr);
    }
    // Set on reaching this point and never reset to false, so the caller must initialise it. The
    // early returns leave it alone.
    if (asked)
        *asked = true;
    return answer;
}

bool BaseFrame::formulaMeasurementIsRecursive(TreeEquations* formula)
{
    return formulaIsRecursive(formula, false);
}

bool BaseFrame::formulaLevelIsRecursive(TreeEquations* formula)
{
    return formulaIsRecursive(formula, true);
}

bool BaseFrame::formulaIsRecursive(TreeEquations* formula, bool level)
{
    if (!formula)
        return false;
    // Measures and levels have separate work lists because an element's measure may depend on its
    // own level without a cycle. The parameter is the formula under test, which need not be set on
    // the element yet.
    QListEx<BaseFrame*> measures, measuresVisited, levels, levelsVisited;
    formula->addReferencesInLists(measures, measuresVisited, levels, levelsVisited);
    for (;;) {
        // Only the list of the tested kind counts as a cycle; a mention in the other list is
        // followed further. Example: A's new measure is Measure(B) and B's is Measure(A). The list
        // starts as {B}, expanding B brings in A and B is removed, and the next round finds A and
        // returns true.
        if ((level ? levels : measures).contains(this))
            return true;
        if (measures.isEmpty() && levels.isEmpty())
            return false;
        // Lets a subclass report a cycle through links that no formula spells out; the base
        // version finds none.
        if (containsImplicitReferences(measures, levels))
            return true;
        if (!measures.isEmpty()) {
            BaseFrame* e = measures.first();
            if (e->measurementFormulaAvailable()) {
                if (TreeEquations* f = e->measurementFormula())
                    f->addReferencesInLists(measures, measuresVisited, levels, levelsVisited);
                else if (e->aFormulaImplicitMeasures())
                    e->addReferencesImplicitInMeasuresList(measures, measuresVisited);
            }
            // Removed only after its references were gathered, then marked as visited. The visited
            // lists go into every later gathering so that finished elements can be left out;
            // without them, a cycle that does not pass through this element could keep the loop
            // going.
            measures.removeOne(e);
            if (!measuresVisited.contains(e))
                measuresVisited.append(e);
        } else {
            BaseFrame* e = levels.first();
            if (e->formulaLevelAvailable()) {
                if (TreeEquations* f = e->formulaLevel())
                    f->addReferencesInLists(measures, measuresVisited, levels, levelsVisited);
                else if (e->aFormulaImplicitLevel())
                    e->addReferencesImplicitInLevelList(levels, levelsVisited);
            }
            levels.removeOne(e);
            if (!levelsVisited.contains(e))
                levelsVisited.append(e);
        }
    }
}

bool BaseFrame::isMentionedInTheSetFormula(FrameSet* set, bool ask)
{
    FRAMES_CHECK(set, kSource);
    BaseFrame* mentioner = nullptr;
    if (!set->elementsMentionedInFormulaOne(this, mentioner))
        return false;
    // The message needs the mentioning element for its text, but the result does not depend on it:
    // a mention blocks the deletion even when nothing is shown.
    if (ask && mentioner)
        showError(QCoreApplication::translate(
                      "ZanSystem::Frames", "Cannot delete this element because it is mentioned in a formula of element '%1'")
                      .arg(mentioner->fullName()));
    return true;
}

bool BaseFrame::isMentionedByElementDefined()
{
    FrameSet* set = getFrameSet();
    FRAMES_CHECK(set, kSource);
    return set->elementsMentionedByElementDefined(this);
}

void BaseFrame::evaluationInfluencesGeometrically(QListEx<Evaluation>& list)
{
    FrameSet* set = getFrameSet();
    // Requires a set, as its counterpart below does: the relation is collected over the set's
    // elements, so an element on its own fails the check and does not get an empty list.
    FRAMES_CHECK(set, kSource);
    set->accumulateEvaluationsInfluencesGeometrically(this, list);
}

void BaseFrame::evaluationsInfluencedGeometrically(QListEx<Evaluation>& list)
{
    FrameSet* set = getFrameSet();
    FRAMES_CHECK(set, kSource);
    set->accumulateEvaluationsInfluencedGeometrically(this, list);
}

} // namespace ZanSystem
