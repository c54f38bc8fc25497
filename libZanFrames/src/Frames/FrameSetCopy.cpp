// Copying and merging a set's elements into another manager.
#include "FrameSet.h"

#include "EquivalenceSets.h"
#include "FrameCenter.h"
#include "FrameFrame.h"
#include "FrameLink.h"
#include "FrameMeasurementChart.h"
#include "FrameSegment.h"
#include "FrameSpec.h"
#include "FramesErrors.h"
#include "TreeEquations.h"

#include <functional>
#include <memory>

namespace ZanSystem {

namespace {

const char* const kSource = FramesSource::kFrames;

// The name itself when free, else the first free of name1, name2, ...
QString freeName(const QString& name, const std::function<bool(const QString&)>& taken)
{
    // With "Hem" and "Hem1" taken, the result is "Hem2". Numbers start at 1 and the first gap is
    // used.
    if (!taken(name))
        return name;
    for (qlonglong n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1%2").arg(name).arg(n);
        if (!taken(candidate))
            return candidate;
    }
}

TreeEquations* copyOf(TreeEquations* formula)
{
    // Source and copy each get their own formula object; no formula stays null.
    return formula ? new TreeEquations(*formula) : nullptr;
}

// Names for the receiving set: kept on a copy (its create operations refuse
// a taken one), made free on a merge and then taken by the source on rename.
class Namer
{
public:
    Namer(bool merge, bool rename) : m_merge(merge), m_rename(rename) {}

    template <class Find>
    QString operator()(BaseFrame* source, Find find) const
    {
        // A copy does not look for clashes here, so the create call or the caller has to refuse a
        // taken name.
        if (!m_merge)
            return source->name();
        const QString name = freeName(source->name(), [&find](const QString& n) { return find(n) != nullptr; });
        // Renaming the source keeps its name equal to its copy's, and the link step below finds
        // copied frames by the source frame's full name.
        if (m_rename)
            source->setName(name);
        return name;
    }

private:
    bool m_merge;
    bool m_rename;
};

void copyValues(BaseFrame* from, BaseFrame* to, bool levels)
{
    *to->getMeasureBySizes() = *from->getMeasureBySizes();
    // Pass false for elements from which only measures are to be copied, as for segments, specs
    // and charts.
    if (levels)
        *to->getLevelBySizes() = *from->getLevelBySizes();
}

} // namespace

void FrameSet::copyElements(GestFrames* target, boost::function<bool(CDbGroupObject*)> filter, bool withValues,
                            EquivalenceSets& equivalences)
{
    transferElements(target, filter, withValues, equivalences, false, false);
}

void FrameSet::mergeElements(GestFrames* target, boost::function<bool(CDbGroupObject*)> filter, bool withValues,
                             EquivalenceSets& equivalences, bool rename)
{
    transferElements(target, filter, withValues, equivalences, true, rename);
}

// Runs in a fixed order: centres with their frames, segments, links, specs, charts, then formula
// adaptation. Links need the frames to exist, and spec formulas are adapted to a set that is
// already filled.
void FrameSet::transferElements(GestFrames* target, const boost::function<bool(CDbGroupObject*)>& filter,
                                bool withValues, EquivalenceSets& equivalences, bool merge, bool rename)
{
    // Into its own manager a set would meet itself by name: refused first.
    FRAMES_CHECK(target && target != m_manager, kSource);

    // A pairing recorded earlier wins. Only a merge then looks for a set of the same name; a copy
    // without a pairing makes a new set.
    FrameSet* receiving = equivalences.receiving(this);
    if (!receiving && merge)
        receiving = target->getFrameSetAccordingName(name());
    std::unique_ptr<FrameSet> created;
    if (!receiving) {
        // Held by `created` until the end, so an early exit destroys the new set.
        created.reset(new FrameSet(target->getFrameSetValidName(name()), target));
        receiving = created.get();
    }
    FRAMES_CHECK(receiving != this, kSource);
    equivalences.record(this, receiving);

    const Namer nameFor(merge, rename);
    bool copied = false;
    try {
        for (FrameCenter* center : QListEx<FrameCenter*>(m_centers)) {
            // A refused centre takes its frames with it: they are not put to the filter.
            if (!filter(center->groupCorrespondent()))
                continue;
            FrameCenter* newCenter = receiving->newCenter(
                nameFor(center, [receiving](const QString& n) { return receiving->findFrameCenterAccordingName(n); }));
            // On a copy the name may be taken; then the centre and its frames are skipped.
            if (!newCenter)
                continue;
            copied = true;
            newCenter->setCharacteristic(center->characteristic());
            for (FrameFrame* frame : QList<FrameFrame*>(center->frames())) {
                if (!filter(frame->groupCorrespondent()))
                    continue;
                FrameFrame* newFrame = receiving->newFrame(
                    nameFor(frame, [newCenter](const QString& n) { return newCenter->foundFrameAccordingName(n); }),
                    newCenter);
                if (!newFrame)
                    continue;
                // The zero level is carried over only if its frame passes the filter and is
                // created.
                if (center->levelZero() == frame)
                    newCenter->setFrameLevelZero(newFrame);
                newFrame->setPerimeterMeasurement(frame->perimeterMeasurement());
                newFrame->setMeasureType(frame->measureType());
                newFrame->setPercentageMeasureRating(frame->percentageMeasureRating());
                // These formulas are adapted only after the loops, when the elements they may
                // mention have been copied.
                newFrame->setFormulaMeasurement(copyOf(frame->measurementFormula()));
                newFrame->setFormulaLevel(copyOf(frame->formulaLevel()));
                if (withValues)
                    copyValues(frame, newFrame, true);
            }
        }

        for (FrameSegment* segment : QListEx<FrameSegment*>(m_segments)) {
            if (!filter(segment->groupCorrespondent()))
                continue;
            FrameSegment* newSegment = receiving->newSegment(
                nameFor(segment, [receiving](const QString& n) { return receiving->findFrameSegmentAccordingName(n); }));
            if (!newSegment)
                continue;
            copied = true;
            newSegment->setInfluenceAreaPercent(segment->influenceAreaPercent());
            newSegment->setDisplace(segment->displace());
            if (withValues)
                copyValues(segment, newSegment, false);
            if (TreeEquations* f = segment->measurementFormula())
                newSegment->setFormulaMeasurement(copyOf(f));
        }
    } catch (...) {
        // A filter that fails (an empty one among them) leaves no half-made set.
        if (created)
            equivalences.forget(this);
        // The new set is freed as the exception leaves. Copies already placed in a set that
        // existed before stay there.
        throw;
    }

    // A link is copied whole or not at all: if one of its three frames has no free counterpart, no
    // link is made for the other two.
    for (FrameLink* link : QListEx<FrameLink*>(m_links)) {
        QList<FrameFrame*> found;
        bool complete = true;
        for (FrameFrame* frame : link->frames()) {
            auto* same = dynamic_cast<FrameFrame*>(receiving->foundElementAccordingName(frame->fullName(), true));
            // A frame of the receiving set belongs to one link at most.
            if (!same || same->link() || found.contains(same)) {
                complete = false;
                break;
            }
            found.append(same);
        }
        if (!complete)
            continue;
        FrameLink* newLink = receiving->newLink(
            nameFor(link, [receiving](const QString& n) { return receiving->findFrameLinkAccordingName(n); }));
        if (!newLink)
            continue;
        newLink->setFormulaMeasurement(copyOf(link->measurementFormula()));
        newLink->setFormulaLevel(copyOf(link->formulaLevel()));
        // The frames are linked after the formulas are set and before the values are copied.
        for (FrameFrame* frame : found)
            newLink->linkFrame(frame);
        if (withValues)
            copyValues(link, newLink, true);
    }

    for (FrameSpec* spec : QListEx<FrameSpec*>(m_specs)) {
        // A spec without a formula is not carried over.
        if (!spec->formulaSpec())
            continue;
        const QString specName =
            nameFor(spec, [receiving](const QString& n) { return receiving->findFrameSpecAccordingName(n); });
        // addSpec does not refuse a taken name, so a copy must test it here; a merge has already
        // made the name free.
        if (receiving->findFrameSpecAccordingName(specName))
            continue;
        std::unique_ptr<TreeEquations> formula(copyOf(spec->formulaSpec()));
        // If the formula cannot be adapted to the receiving set the spec is dropped, and the
        // unique_ptr frees the formula.
        if (!formula->setAdapter(receiving))
            continue;
        auto* newSpec = new FrameSpec(specName);
        // Spec and chart measures are copied whatever withValues says.
        copyValues(spec, newSpec, false);
        newSpec->setFormulaSpec(formula.release());
        receiving->addSpec(newSpec, -1);
    }

    for (FrameMeasurementChart* chart : QListEx<FrameMeasurementChart*>(m_measurementCharts)) {
        // A copy leaves out charts that are not defined in the document; a merge does not ask.
        if (!merge && !chart->isDefinedInDocument())
            continue;
        const QString chartName = nameFor(
            chart, [receiving](const QString& n) { return receiving->findFrameMeasurementChartAccordingName(n); });
        if (receiving->findFrameMeasurementChartAccordingName(chartName))
            continue;
        auto* newChart = new FrameMeasurementChart(chartName);
        copyValues(chart, newChart, false);
        receiving->addMeasurementChart(newChart, -1);
    }

    // Adapts the formulas of frames, links and segments now that the set is filled.
    receiving->adapterFormulaInSet();
    target->addFrameSet(receiving, -1);
    // Only centres and segments count as copied. A new set that received neither is taken off the
    // target again, even if it has specs or charts.
    if (!copied) {
        equivalences.forget(this);
        if (created)
            target->removeFrameSet(receiving);
        return; // a set made here goes with `created`
    }
    // The set now stays with the target, so the unique_ptr must let go of it; when the set existed
    // before, this does nothing.
    created.release();
}

} // namespace ZanSystem
