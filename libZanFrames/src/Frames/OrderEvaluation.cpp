/*
 * Sorts the evaluations of a set into levels that can be computed one after the other.
 * calculateOrder makes a work item for each quantity of each element and, pass by pass, peels off
 * the items with nothing left to wait for; what is left at the end is in a cycle or depends on
 * one. The reevaluate methods then walk the stored levels in order, so calculateOrder has to run
 * first: without levels they do nothing and return false.
 */
#include "OrderEvaluation.h"

#include "BaseFrame.h"
#include "FrameFrame.h"
#include "FrameLink.h"
#include "FrameMeasurementChart.h"
#include "FrameSegment.h"
#include "FrameSet.h"
#include "FramesErrors.h"

#include <QSet>

#include <boost/shared_ptr.hpp>

namespace ZanSystem {

namespace {

// An evaluation still to be placed. dependencies stays null until the first pass asks for it, and
// copies of the item share the list, so it is built once even though items move from work to
// remaining after each pass.
struct WorkItem
{
    Evaluation evaluation;
    boost::shared_ptr<QListEx<Evaluation>> dependencies;
};

void appendBoth(QList<WorkItem>& work, BaseFrame* element)
{
    work.append({Evaluation(element, EvaluationMeasure), nullptr});
    work.append({Evaluation(element, EvaluationLevel), nullptr});
}

} // namespace

OrderEvaluation::~OrderEvaluation()
{
    emptyOrder();
}

void OrderEvaluation::emptyOrder()
{
    // The levels are owned through raw pointers, so they must be deleted before the list forgets
    // them.
    qDeleteAll(m_levels);
    m_levels.clear();
}

void OrderEvaluation::dependencies(const Evaluation& evaluation, QListEx<Evaluation>& list)
{
    if (evaluation.type == EvaluationMeasure)
        evaluation.element->addEvaluationUsedInMeasurement(list);
    else
        evaluation.element->addEvaluationUsedInLevel(list);
    // Geometric influences count for measures and levels alike, whichever branch ran above.
    evaluation.element->evaluationInfluencesGeometrically(list);
}

bool OrderEvaluation::calculateOrder(FrameSet* set, FrameSegment*& blocking)
{
    FRAMES_CHECK(set, FramesSource::kFrames);
    // Both outputs are reset before anything else, so an early return leaves no segment or levels
    // from an earlier call.
    blocking = nullptr;
    emptyOrder();

    QList<WorkItem> work;
    for (FrameFrame* frame : set->frames())
        appendBoth(work, frame);
    for (FrameLink* link : set->links())
        appendBoth(work, link);
    // Segments enter with their measure only, unlike the other kinds, which enter with measure and
    // level.
    for (FrameSegment* segment : set->segments())
        work.append({Evaluation(segment, EvaluationMeasure), nullptr});
    for (FrameMeasurementChart* chart : set->measurementCharts())
        appendBoth(work, chart);
    if (work.isEmpty())
        return true;

    // Holds what earlier passes haven't placed. It is updated only after a pass, so an item never
    // shares a level with a non-link evaluation it needs: if B needs A and C needs B, the passes
    // place A, then B, then C. An evaluation that was never in work isn't in here and holds
    // nothing up.
    QSet<Evaluation> waiting;
    for (const WorkItem& item : work)
        waiting.insert(item.evaluation);

    while (!work.isEmpty()) {
        auto* level = new QListEx<Evaluation>;
        m_levels.append(level);
        QSet<Evaluation> placed;
        for (WorkItem& item : work) {
            if (!item.dependencies) {
                item.dependencies.reset(new QListEx<Evaluation>);
                dependencies(item.evaluation, *item.dependencies);
            }
            bool waits = false;
            for (const Evaluation& d : *item.dependencies) {
                if (auto* link = dynamic_cast<FrameLink*>(d.element)) {
                    // A link waits for its frames only when they were placed in this pass.
                    for (FrameFrame* frame : link->frames()) {
                        if (placed.contains(Evaluation(frame, d.type))) {
                            waits = true;
                            break;
                        }
                    }
                } else {
                    waits = waiting.contains(d);
                }
                if (waits)
                    break;
            }
            if (!waits) {
                level->append(item.evaluation);
                placed.insert(item.evaluation);
            }
        }
        // Nothing placed means that each item left waits for another one left, and a further pass
        // would end the same way. The level just added stays in the list empty, which the walks
        // below pass over.
        if (placed.isEmpty())
            break;
        QList<WorkItem> remaining;
        for (const WorkItem& item : work) {
            if (placed.contains(item.evaluation))
                waiting.remove(item.evaluation);
            else
                remaining.append(item);
        }
        work = remaining;
    }
    if (work.isEmpty())
        return true;

    // Leftover items count as a failure only if one of them is a segment with a measurement
    // formula that geometrically moves another leftover evaluation; blocking then names the first
    // such segment. Otherwise the result is true, and the leftovers are in no level, so the
    // reevaluate methods don't visit them.
    for (const WorkItem& item : work) {
        auto* segment = dynamic_cast<FrameSegment*>(item.evaluation.element);
        if (!segment || !segment->measurementFormula())
            continue;
        QListEx<Evaluation> influenced;
        segment->evaluationsInfluencedGeometrically(influenced);
        for (const Evaluation& e : influenced) {
            if (waiting.contains(e)) {
                blocking = segment;
                return false;
            }
        }
    }
    return true;
}

bool OrderEvaluation::reevaluateElements(eFrameReevaluate mode)
{
    bool changed = false;
    for (const QListEx<Evaluation>* level : m_levels) {
        for (const Evaluation& e : *level) {
            if (e.type == EvaluationMeasure || e.type == EvaluationLevel)
                changed = e.element->reevaluateElement(e.type, mode) || changed;
        }
    }
    return changed;
}

bool OrderEvaluation::reevaluateElementsDepending(BaseFrame* element, bool measures, bool levels,
                                                  eFrameReevaluate mode)
{
    if (!measures && !levels)
        return false;
    // Starts with the changed quantities and grows along the levels. If B needs A and C needs B, a
    // change of A recomputes B and then C in a single walk, because B sits in an earlier level
    // than C. The starting quantity itself is recomputed only if it needs something already
    // reached.
    QSet<Evaluation> reached;
    if (measures)
        reached.insert(Evaluation(element, EvaluationMeasure));
    if (levels)
        reached.insert(Evaluation(element, EvaluationLevel));
    bool changed = false;
    for (const QListEx<Evaluation>* level : m_levels) {
        for (const Evaluation& e : *level) {
            QListEx<Evaluation> needs;
            dependencies(e, needs);
            for (const Evaluation& d : needs) {
                if (reached.contains(d)) {
                    changed = e.element->reevaluateElement(e.type, mode) || changed;
                    // Added even when the re-evaluation reports no change, so whatever depends on
                    // e is recomputed too. One reached dependency is enough, and the break keeps e
                    // from being recomputed once for each of them.
                    reached.insert(e);
                    break;
                }
            }
        }
    }
    return changed;
}

} // namespace ZanSystem
