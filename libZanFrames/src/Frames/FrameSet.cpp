/*
 * Keeps a set's grading elements in six lists and carries out the operations that concern them
 * together. Templates at the top do the shared work of creating, moving, reordering and
 * destroying, with names matched by Noms_Identiques. Frames are added differently, because they
 * find their set through their centre. Reevaluation first has m_order work out an order, then runs
 * the ordered elements, then the specs and charts. The last methods search formulas and geometry
 * for elements that mention or influence one another.
 */
#include "FrameSet.h"

#include "ControlFrame.h"
#include "ControlSegment.h"
#include "FrameCenter.h"
#include "FrameFrame.h"
#include "FrameLink.h"
#include "FrameMeasurementChart.h"
#include "FrameSegment.h"
#include "FrameSpec.h"
#include "FramesErrors.h"
#include "TreeEquations.h"

#include "Document.h"
#include "GradationData.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace ZanSystem {

namespace {

const char* const kSource = FramesSource::kFrames;

// The name is taken by value because QString::remove changes the string it is called on.
QString withoutSpaces(QString name)
{
    // Static, so the pattern is built once; \s also takes tabs and line breaks.
    static const QRegularExpression space(QStringLiteral("\\s"));
    return name.remove(space);
}

// Searches in list order, so the first match wins if two names differ only by case or white space.
template <class T>
T* findByName(const QListEx<T*>& list, const QString& name)
{
    for (T* e : list) {
        if (Noms_Identiques(e->name(), name))
            return e;
    }
    return nullptr;
}

template <class T>
void insertAt(QListEx<T*>& list, T* e, int index)
{
    // In a list of 3, indexes 0 to 3 insert at that place, while -1 or 4 append; callers pass -1
    // to mean the end.
    if (index < 0 || index > list.size())
        list.append(e);
    else
        list.insert(index, e);
}

// Elements whose set pointer is this set: a move from any set (this one
// included) leaves the old place first.
template <class T>
void addOwned(FrameSet* set, QListEx<T*>& list, T* e, int index, void (FrameSet::*remove)(T*))
{
    if (!e)
        return;
    // The index counts places after this removal. Moving A to index 2 in [A, B, C] first leaves
    // [B, C], then inserts at 2 and gives [B, C, A].
    if (FrameSet* old = e->frameSet())
        (old->*remove)(e);
    // Must follow the removal, since removeOwned sets the pointer to null.
    e->setFrameSet(set);
    insertAt(list, e, index);
}

template <class T>
T* createOwned(FrameSet* set, QListEx<T*>& list, const QString& name)
{
    // A taken name gives null and creates nothing, so callers must test the result.
    if (findByName(list, name))
        return nullptr;
    T* e = new T(name);
    e->setFrameSet(set);
    list.append(e);
    return e;
}

template <class T>
void removeOwned(QListEx<T*>& list, T* e)
{
    if (!e)
        return;
    // The element is not deleted: from here on the caller must destroy it or add it to a set.
    list.removeOne(e);
    e->setFrameSet(nullptr);
}

// `order` maps new positions to old ones; anything but a permutation is
// ignored so no element is doubled or lost.
template <class T>
void reorder(QListEx<T*>& list, const QListEx<int>& order)
{
    if (!isPermutation(order, list.size()))
        return;
    // Slots are overwritten in the loop, so the old places are read from a copy. With order {2, 0,
    // 1}, [A, B, C] becomes [C, A, B].
    const QListEx<T*> old = list;
    for (int i = 0; i < order.size(); ++i) {
        if (order.at(i) != i)
            list[i] = old.at(order.at(i));
    }
}

// Destroys, in list order, each element the test picks; an element leaves
// the list before its destructor runs.
template <class T, class Pick>
void destroyPicked(QListEx<T*>& list, Pick pick)
{
    int i = 0;
    while (i < list.size()) {
        // The size is read again on each pass and i stays put after a removal, because the next
        // element slides into the freed place.
        T* e = list.at(i);
        if (!pick(e)) {
            ++i;
            continue;
        }
        list.removeAt(i);
        delete e;
    }
}

template <class T>
void destroyAll(QListEx<T*>& list)
{
    // The list is emptied before the first destructor runs, so a destructor that looks into the
    // set finds no half-destroyed neighbours.
    const QListEx<T*> doomed = list;
    list.clear();
    qDeleteAll(doomed);
}

// The elements of the given lists, one list after the other.
template <class... Lists>
QList<BaseFrame*> joined(const Lists&... lists)
{
    // The fold below appends from left to right, so the argument order is the order in which
    // callers visit the elements.
    QList<BaseFrame*> all;
    auto append = [&all](const auto& list) {
        for (BaseFrame* e : list)
            all.append(e);
    };
    (append(lists), ...);
    return all;
}

// Lets several passes add to one list without doubling an evaluation; the cost is a linear search
// per call.
void addOnce(QListEx<Evaluation>& list, const Evaluation& e)
{
    if (!list.contains(e))
        list.append(e);
}

} // namespace

bool Noms_Identiques(const QString& a, const QString& b)
{
    // "Front 1" and "front1" are the same name here, so a set with one of them refuses to create
    // the other.
    return withoutSpaces(a).compare(withoutSpaces(b), Qt::CaseInsensitive) == 0;
}

FrameSet::FrameSet(const QString& name, GestFrames* manager) : BaseFrame(name), m_manager(manager) {}

FrameSet::~FrameSet()
{
    // Links first so frames are unlinked before they go; frames before their centres.
    destroyAll(m_links);
    destroyAll(m_frames);
    destroyAll(m_centers);
    destroyAll(m_segments);
    destroyAll(m_specs);
    destroyAll(m_measurementCharts);
    // The manager must not keep a pointer to a set that is going away; a set without a manager
    // skips this.
    if (m_manager)
        m_manager->removeFrameSet(this);
    m_order.emptyOrder();
}

Document* FrameSet::document() const
{
    return m_manager ? m_manager->document() : nullptr;
}

bool FrameSet::aTransferredManager(GestFrames* manager)
{
    FRAMES_CHECK(manager, kSource);
    // Staying put is a success and must not rename the set, whose own name might count as taken in
    // its manager.
    if (manager == m_manager)
        return true;
    // The name is settled before the set joins the new manager, so it is added under the name that
    // manager has accepted.
    setName(manager->getFrameSetValidName(name()));
    if (m_manager)
        m_manager->removeFrameSet(this);
    manager->addFrameSet(this, -1);
    m_manager = manager;
    return true;
}

const GestFrames::GroupMapping* FrameSet::getGroupMapping() const
{
    return m_manager ? m_manager->getGroupMapping() : nullptr;
}

CDbGroupObject* FrameSet::getMappedGroup(CDbGroupObject* piece) const
{
    return m_manager ? m_manager->getMappedGroup(piece) : nullptr;
}

void FrameSet::notifyGroupChanged(CDbGroupObject* piece) const
{
    if (m_manager)
        m_manager->notifyGroupChanged(piece);
}

void FrameSet::setFrameAt(int index, FrameFrame* frame)
{
    // Only overwrites the slot and neither deletes nor moves the frame that was there. A caller
    // that permutes frames must write each one back, or one is doubled and another lost.
    if (index >= 0 && index < m_frames.size())
        m_frames[index] = frame;
}

FrameCenter* FrameSet::newCenter(const QString& name) { return createOwned(this, m_centers, name); }
// The add methods do not test names, unlike the new methods, so a caller that needs unique names
// must look first, as transferElements does for specs and charts.
void FrameSet::addCenter(FrameCenter* c, int index) { addOwned(this, m_centers, c, index, &FrameSet::removeCenter); }
void FrameSet::removeCenter(FrameCenter* c) { removeOwned(m_centers, c); }
FrameCenter* FrameSet::findFrameCenterAccordingName(const QString& name) const { return findByName(m_centers, name); }

FrameLink* FrameSet::newLink(const QString& name) { return createOwned(this, m_links, name); }
void FrameSet::addLink(FrameLink* l, int index) { addOwned(this, m_links, l, index, &FrameSet::removeLink); }
void FrameSet::removeLink(FrameLink* l) { removeOwned(m_links, l); }
FrameLink* FrameSet::findFrameLinkAccordingName(const QString& name) const { return findByName(m_links, name); }

FrameSegment* FrameSet::newSegment(const QString& name) { return createOwned(this, m_segments, name); }
void FrameSet::addSegment(FrameSegment* s, int index) { addOwned(this, m_segments, s, index, &FrameSet::removeSegment); }
void FrameSet::removeSegment(FrameSegment* s) { removeOwned(m_segments, s); }
FrameSegment* FrameSet::findFrameSegmentAccordingName(const QString& name) const { return findByName(m_segments, name); }

FrameSpec* FrameSet::newSpec(const QString& name) { return createOwned(this, m_specs, name); }
void FrameSet::addSpec(FrameSpec* s, int index) { addOwned(this, m_specs, s, index, &FrameSet::removeSpec); }
void FrameSet::removeSpec(FrameSpec* s) { removeOwned(m_specs, s); }
FrameSpec* FrameSet::findFrameSpecAccordingName(const QString& name) const { return findByName(m_specs, name); }

FrameMeasurementChart* FrameSet::newMeasurementChart(const QString& name)
{
    return createOwned(this, m_measurementCharts, name);
}

void FrameSet::addMeasurementChart(FrameMeasurementChart* c, int index)
{
    addOwned(this, m_measurementCharts, c, index, &FrameSet::removeMeasurementChart);
}

void FrameSet::removeMeasurementChart(FrameMeasurementChart* c) { removeOwned(m_measurementCharts, c); }

FrameMeasurementChart* FrameSet::findFrameMeasurementChartAccordingName(const QString& name) const
{
    return findByName(m_measurementCharts, name);
}

FrameFrame* FrameSet::newFrame(const QString& name, FrameCenter* center)
{
    FRAMES_CHECK(center, kSource);
    // Frame names need to be unique only within their centre: the "centre:name" form sends the
    // search to that centre's frames, so two centres can each have a frame "1".
    if (foundElementAccordingName(center->name() + QLatin1Char(':') + name, true))
        return nullptr;
    // No set pointer is set here as createOwned does; the tie to the set comes from the centre,
    // which is where addFrame looks for it.
    auto* frame = new FrameFrame(name);
    m_frames.append(frame);
    frame->addFrameCenter(center, -1);
    return frame;
}

void FrameSet::addFrame(FrameFrame* frame, int index)
{
    if (!frame)
        return;
    // A frame's present set is the one its centre belongs to. The frame leaves that list before it
    // is inserted, so a move within one set does not list it twice. A frame without a centre is
    // simply inserted.
    if (FrameCenter* center = frame->center()) {
        if (FrameSet* old = center->frameSet())
            old->removeFrame(frame);
    }
    insertAt(m_frames, frame, index);
}

void FrameSet::removeFrame(FrameFrame* frame)
{
    // Touches the list only: the frame is not deleted and its centre is left as it is.
    m_frames.removeOne(frame);
}

BaseFrame* FrameSet::foundElementAccordingName(const QString& name, bool withFrames) const
{
    // Only the first colon splits: "A:B:1" looks for centre "A" and then its frame "B:1". With a
    // colon the search ends in that centre and withFrames plays no part.
    const int colon = name.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        FrameCenter* center = findByName(m_centers, name.left(colon));
        return center ? center->foundFrameAccordingName(name.mid(colon + 1)) : nullptr;
    }
    // Without a colon the kinds are tried in a fixed order, so a centre hides a link of the same
    // name, and so on down to the frames.
    if (BaseFrame* e = findByName(m_centers, name))
        return e;
    if (BaseFrame* e = findByName(m_links, name))
        return e;
    if (BaseFrame* e = findByName(m_segments, name))
        return e;
    if (BaseFrame* e = findByName(m_specs, name))
        return e;
    if (BaseFrame* e = findByName(m_measurementCharts, name))
        return e;
    // Bare frame names can repeat across centres; this returns the first one in the set's list.
    return withFrames ? findByName(m_frames, name) : nullptr;
}

void FrameSet::ChangeFrameCenters(QListEx<int> order) { reorder(m_centers, order); }
void FrameSet::ChangeFrameLinks(QListEx<int> order) { reorder(m_links, order); }
void FrameSet::ChangeFrameSegments(QListEx<int> order) { reorder(m_segments, order); }
void FrameSet::ChangeFrameSpecs(QListEx<int> order) { reorder(m_specs, order); }
void FrameSet::ChangeFrameMeasurementCharts(QListEx<int> order) { reorder(m_measurementCharts, order); }

void FrameSet::ChangeFrameFrames(QListEx<int> order, QString centerName)
{
    for (FrameCenter* center : m_centers) {
        // Compared exactly, with case and white space counting, unlike the name searches above. An
        // unknown centre leaves everything as it was.
        if (center->name() == centerName) {
            center->ChangeFrameFrames(order);
            return;
        }
    }
}

QList<BaseFrame*> FrameSet::allElements() const
{
    return joined(m_centers, m_links, m_segments, m_frames, m_specs, m_measurementCharts);
}

bool FrameSet::isDefinedInDocument()
{
    // One undefined element is enough for false; an empty set gives true.
    for (BaseFrame* e : allElements()) {
        if (!e->isDefinedInDocument())
            return false;
    }
    return true;
}

bool FrameSet::Au_Moins_Partiellement_Defini()
{
    // One defined element is enough for true; an empty set gives false, which is why
    // canBeDestroyed lets it go.
    for (BaseFrame* e : allElements()) {
        if (e->isDefinedInDocument())
            return true;
    }
    return false;
}

namespace {
// False for an empty list.
template <class T>
bool anyDefined(const QListEx<T*>& list)
{
    for (T* e : list) {
        if (e->isDefinedInDocument())
            return true;
    }
    return false;
}
} // namespace

bool FrameSet::containsFrameDefines() { return anyDefined(m_frames); }
bool FrameSet::containsSpecDefined() { return anyDefined(m_specs); }
bool FrameSet::containsMeasurementChartDefined() { return anyDefined(m_measurementCharts); }

bool FrameSet::canBeDestroyed(bool ask)
{
    // The set can go only when none of its elements is defined; a single defined one blocks it.
    // The message appears only if ask is true, so batch deletion stays silent.
    if (!Au_Moins_Partiellement_Defini())
        return true;
    if (ask)
        showError(QCoreApplication::translate("ZanSystem::Frames",
                                              "Cannot delete this set because some of its elements are still defined."));
    return false;
}

void FrameSet::destroyFramesUndefined()
{
    // Specs and charts are judged by definition alone and go first, which takes their formulas out
    // of what elementsMentionedInFormulaOne searches before the other kinds are asked.
    destroyPicked(m_specs, [](FrameSpec* e) { return !e->isDefinedInDocument(); });
    destroyPicked(m_measurementCharts, [](FrameMeasurementChart* e) { return !e->isDefinedInDocument(); });
    // These kinds decide for themselves through canBeDestroyedInBatch. Links go before frames and
    // frames before centres, as in the destructor.
    destroyPicked(m_segments, [](FrameSegment* e) { return e->canBeDestroyedInBatch(); });
    destroyPicked(m_links, [](FrameLink* e) { return e->canBeDestroyedInBatch(); });
    destroyPicked(m_frames, [](FrameFrame* e) { return e->canBeDestroyedInBatch(); });
    destroyPicked(m_centers, [](FrameCenter* e) { return e->canBeDestroyedInBatch(); });
}

void FrameSet::adjustMeasuresLevels()
{
    Document* doc = document();
    const GradationData* grad = doc ? doc->gradationData() : nullptr;
    if (!grad)
        return;
    // Without a nest both size numbers are passed as 0; the elements are still called.
    const bool nest = grad->isGradationNestDefined();
    const short small = nest ? grad->getSmallGradationNum() : short(0);
    const short large = nest ? grad->getLargeGradationNum() : short(0);
    // Centres are left out: only the kinds listed here are adjusted.
    const QList<BaseFrame*> elements = joined(m_frames, m_links, m_segments, m_specs, m_measurementCharts);
    for (BaseFrame* e : elements)
        e->adjustMeasuresLevelsAccordingSizesNest(small, large);
}

void FrameSet::adapterFormulaInSet()
{
    // Covers frames, links and segments. Spec formulas are not touched here; transferElements
    // adapts those one by one before it adds the spec.
    for (FrameFrame* e : m_frames)
        e->adapterFormulaInSet(this);
    for (FrameLink* e : m_links)
        e->adapterFormulaInSet(this);
    for (FrameSegment* e : m_segments)
        e->adapterFormulaInSet(this);
}

void FrameSet::markRemovedFormula(const QString& fullName, bool measurement, const QString& text)
{
    // The first record wins for each pair of full name and formula kind, so a later removal does
    // not replace the text first noted. One element can have two records, one for measurement and
    // one for level.
    for (const RemovedFormula& r : m_removedFormulas) {
        if (r.get<0>() == fullName && r.get<1>() == measurement)
            return;
    }
    m_removedFormulas.append(RemovedFormula(fullName, measurement, text));
}

bool FrameSet::removeFormulaOfGroup(BaseFrame* element)
{
    FRAMES_CHECK(element, kSource);
    // Takes off the measurement formula, else the level formula, and records it.
    auto dropOneFormula = [this](BaseFrame* e) {
        TreeEquations* measure = e->measurementFormula();
        TreeEquations* level = e->formulaLevel();
        if (!measure && !level)
            return false;
        // Telling and recording come before the setter, because the text is read from the tree
        // that the setter takes off the element.
        tellFormulaPurged(e);
        markRemovedFormula(e->fullName(), measure != nullptr, (measure ? measure : level)->toString());
        if (measure)
            e->setFormulaMeasurement(nullptr);
        else
            e->setFormulaLevel(nullptr);
        return true;
    };
    bool removed = false;
    // At most one formula goes per element and call: with both present, the measurement formula
    // goes and the level formula stays until another call.
    if (dropOneFormula(element)) {
        element->reevaluate(ReevaluateStore);
        removed = true;
    }
    if (auto* frame = dynamic_cast<FrameFrame*>(element)) {
        // A linked frame is also driven by its link's formulas, so one of those goes too. A frame
        // and its link that each have a formula lose two in a single call, and the frame is
        // reevaluated after each.
        if (frame->link() && dropOneFormula(frame->link())) {
            frame->reevaluate(ReevaluateStore);
            return true;
        }
    }
    return removed;
}

bool FrameSet::removeFormulaOfGroup(CDbGroupObject* piece)
{
    FRAMES_CHECK(piece, kSource);
    bool removed = false;
    // Walks a copy, so a change to the set's list during the removal cannot upset the loop.
    for (FrameSegment* segment : QListEx<FrameSegment*>(m_segments)) {
        // The piece must control the segment through a ControlSegment, and a frame below through a
        // ControlFrame; a null or other kind of control fails the cast.
        if (dynamic_cast<ControlSegment*>(segment->objectControlCorrespondingOfGroup(piece)))
            removed = removeFormulaOfGroup(static_cast<BaseFrame*>(segment)) || removed;
    }
    for (FrameFrame* frame : QListEx<FrameFrame*>(m_frames)) {
        // The call stands before || so that it runs even when removed is already true.
        if (dynamic_cast<ControlFrame*>(frame->objectControlCorrespondingOfGroup(piece)))
            removed = removeFormulaOfGroup(static_cast<BaseFrame*>(frame)) || removed;
    }
    return removed;
}

bool FrameSet::removeForm(CDbGroupObject* piece)
{
    FRAMES_CHECK(piece, kSource);
    // Only a test: nothing is removed. True as soon as the piece controls a segment or frame that
    // has a measurement or level formula.
    auto controlledWithFormula = [piece](BaseFrame* e) {
        return (e->measurementFormula() || e->formulaLevel()) && e->objectControlCorrespondingOfGroup(piece);
    };
    for (FrameSegment* e : m_segments) {
        if (controlledWithFormula(e))
            return true;
    }
    for (FrameFrame* e : m_frames) {
        if (controlledWithFormula(e))
            return true;
    }
    return false;
}

void FrameSet::calculateOrderEvaluation()
{
    // Each failed round names a segment that stands in the way; its control correspondent is taken
    // off and the order is tried again. The loop ends on success, or on a failure that names no
    // segment, so returning does not prove that an order was found.
    for (;;) {
        FrameSegment* blocking = nullptr;
        if (m_order.calculateOrder(this, blocking) || !blocking)
            return;
        blocking->removeControlSegmentCorrespondent();
    }
}

bool FrameSet::isOrderEvaluation()
{
    // A single attempt that takes nothing off the blocking segment, unlike
    // calculateOrderEvaluation. It works on the same m_order, so it is not a const query.
    FrameSegment* blocking = nullptr;
    return m_order.calculateOrder(this, blocking);
}

bool FrameSet::revalued(eFrameReevaluate mode)
{
    // The order must be worked out first, since reevaluateElements runs through m_order.
    calculateOrderEvaluation();
    bool changed = m_order.reevaluateElements(mode);
    // Specs and charts follow the ordered elements, so they are evaluated after the measures and
    // levels have been brought up to date. Each call stands before || so that an earlier change
    // does not skip it.
    for (FrameSpec* spec : QListEx<FrameSpec*>(m_specs))
        changed = spec->reevaluate(mode) || changed;
    for (FrameMeasurementChart* chart : QListEx<FrameMeasurementChart*>(m_measurementCharts))
        changed = chart->reevaluate(mode) || changed;
    return changed;
}

bool FrameSet::reevaluateUnder(BaseFrame* element, eFrameReevaluate mode)
{
    FRAMES_CHECK(element, kSource);
    const int kind = element->elementType();
    // An element of type 6 is reevaluated alone: no order is worked out, nothing else follows, and
    // the given mode gives way to ReevaluateStore.
    if (kind == 6)
        return element->reevaluate(ReevaluateStore);
    calculateOrderEvaluation();
    // The third argument is true for types 3 and 4 only; a segment, type 2, passes false.
    bool changed = m_order.reevaluateElementsDepending(element, true, kind == 3 || kind == 4, mode);
    // Specs and charts are stored whatever mode was asked for; revalued passes its mode on to them
    // instead.
    for (FrameSpec* spec : QListEx<FrameSpec*>(m_specs))
        changed = spec->reevaluate(ReevaluateStore) || changed;
    for (FrameMeasurementChart* chart : QListEx<FrameMeasurementChart*>(m_measurementCharts))
        changed = chart->reevaluate(ReevaluateStore) || changed;
    return changed;
}

bool FrameSet::testfFormulaMentions(BaseFrame* owner, TreeEquations* formula, BaseFrame* target,
                                    BaseFrame*& mentioner)
{
    // A missing formula mentions nothing. The mentioner is written only on a hit, so callers must
    // clear it beforehand.
    if (!formula || !formula->mentions(target))
        return false;
    mentioner = owner;
    return true;
}

bool FrameSet::elementsMentionedInFormulaOne(BaseFrame* target, BaseFrame*& mentioner)
{
    // Cleared here, so it is null whenever the result is false. On true it is the first element
    // found in the order links, segments, frames, specs, charts; later ones are not reported.
    mentioner = nullptr;
    for (FrameLink* e : m_links) {
        if (testfFormulaMentions(e, e->measurementFormula(), target, mentioner)
            || testfFormulaMentions(e, e->formulaLevel(), target, mentioner))
            return true;
    }
    for (FrameSegment* e : m_segments) {
        if (testfFormulaMentions(e, e->measurementFormula(), target, mentioner))
            return true;
    }
    for (FrameFrame* e : m_frames) {
        if (testfFormulaMentions(e, e->measurementFormula(), target, mentioner)
            || testfFormulaMentions(e, e->formulaLevel(), target, mentioner))
            return true;
    }
    for (FrameSpec* e : m_specs) {
        if (testfFormulaMentions(e, e->formulaSpec(), target, mentioner))
            return true;
    }
    for (FrameMeasurementChart* e : m_measurementCharts) {
        if (testfFormulaMentions(e, e->formula(), target, mentioner))
            return true;
    }
    return false;
}

bool FrameSet::elementsMentionedByElementDefined(BaseFrame* target)
{
    // Stricter than the search above: a formula counts only if its element is defined in the
    // document, and the one that mentions the target is not reported.
    const QList<BaseFrame*> elements = joined(m_links, m_segments, m_frames, m_specs, m_measurementCharts);
    for (BaseFrame* e : elements) {
        if (e->isDefinedInDocument() && e->aFormulaWhichStates(target))
            return true;
    }
    return false;
}

void FrameSet::accumulateEvaluationsInfluencesGeometrically(BaseFrame* element, QListEx<Evaluation>& list)
{
    // Asks which frames and segments influence the element; links are not asked. A frame adds two
    // evaluations and a segment one, so two frames and a segment add five to an empty list.
    for (FrameFrame* f : m_frames) {
        if (f->influenceGeometrically(element)) {
            addOnce(list, Evaluation(f, EvaluationMeasure));
            addOnce(list, Evaluation(f, EvaluationLevel));
        }
    }
    for (FrameSegment* s : m_segments) {
        if (s->influenceGeometrically(element))
            addOnce(list, Evaluation(s, EvaluationMeasure));
    }
}

void FrameSet::accumulateEvaluationsInfluencedGeometrically(BaseFrame* element, QListEx<Evaluation>& list)
{
    // The reverse question: the element is asked whom it influences, and links count here as well.
    // A link adds measure and level like a frame, a segment only its measure.
    for (FrameFrame* f : m_frames) {
        if (element->influenceGeometrically(f)) {
            addOnce(list, Evaluation(f, EvaluationMeasure));
            addOnce(list, Evaluation(f, EvaluationLevel));
        }
    }
    for (FrameLink* l : m_links) {
        if (element->influenceGeometrically(l)) {
            addOnce(list, Evaluation(l, EvaluationMeasure));
            addOnce(list, Evaluation(l, EvaluationLevel));
        }
    }
    for (FrameSegment* s : m_segments) {
        if (element->influenceGeometrically(s))
            addOnce(list, Evaluation(s, EvaluationMeasure));
    }
}

} // namespace ZanSystem
