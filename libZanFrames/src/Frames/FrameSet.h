/*
 * Owns a set's grading elements and offers the operations that need to see them together: naming,
 * ordering, transfer to another manager, formula removal and reevaluation. Elements enter through
 * the new and add methods and leave through the remove or destroy methods, which keep the lists
 * and the ownership in step. The evaluation order in m_order is shared by the reevaluation
 * methods, which work it out again before they use it. Formulas that are taken off are noted in
 * m_removedFormulas until the caller clears them.
 */
#pragma once

#include "BaseFrame.h"
#include "GestFrames.h"
#include "OrderEvaluation.h"

#include <QList>

#include <boost/function.hpp>
#include <boost/tuple/tuple.hpp>

namespace ZanSystem {

// Forward declarations suffice because this header uses these types only by pointer or reference;
// code that destroys or calls them needs their full headers.
class EquivalenceSets;
class FrameCenter;
class FrameFrame;
class FrameLink;
class FrameMeasurementChart;
class FrameSegment;
class FrameSpec;

// White space removed, case ignored: the one rule by which names match.
bool Noms_Identiques(const QString& a, const QString& b);

// A named collection of grading elements; owns them.
class FrameSet : public BaseFrame
{
public:
    // Full name of the element, true for a measurement formula or false for a level formula, and
    // the formula's text.
    typedef boost::tuple<QString, bool, QString> RemovedFormula;

    FrameSet(const QString& name, GestFrames* manager);

    XJsonObject toJson() const override;
    void fromJson(const XJsonObject& json) override;
    ~FrameSet() override;
    int elementType() override { return 5; }
    bool reevaluate(eFrameReevaluate mode) override { return revalued(mode); }
    bool reevaluateUnder(BaseFrame* element, eFrameReevaluate mode) override;
    bool isDefinedInDocument() override;
    bool canBeDestroyed(bool ask) override;
    // Same test as for a single deletion, but without the message.
    bool canBeDestroyedInBatch() override { return canBeDestroyed(false); }
    // No skeleton element stands for a whole set.
    ControlBase* skeletonElementPointedAtUs(ControlSkeleton*) override { return nullptr; }

    GestFrames* manager() const { return m_manager; }
    // Writes the pointer only. A move that must also rename the set and register it with the
    // manager goes through aTransferredManager.
    void setManager(GestFrames* manager) { m_manager = manager; }
    Document* document() const;
    // Renames the set if the new manager requires it, so callers should read name() again
    // afterwards.
    bool aTransferredManager(GestFrames* manager);
    const GestFrames::GroupMapping* getGroupMapping() const;
    CDbGroupObject* getMappedGroup(CDbGroupObject* piece) const;
    void notifyGroupChanged(CDbGroupObject* piece) const;

    // These are references to the live lists, so a loop that adds, removes or destroys elements
    // must walk a copy.
    const QListEx<FrameCenter*>& centers() const { return m_centers; }
    const QListEx<FrameLink*>& links() const { return m_links; }
    const QListEx<FrameSegment*>& segments() const { return m_segments; }
    const QListEx<FrameFrame*>& frames() const { return m_frames; }
    const QListEx<FrameSpec*>& specs() const { return m_specs; }
    const QListEx<FrameMeasurementChart*>& measurementCharts() const { return m_measurementCharts; }
    // A centre's reorder writes its frames back into the slots they held.
    void setFrameAt(int index, FrameFrame* frame);

    // In each group of four, new returns null if the name is taken, add takes an element over from
    // its old set, remove gives it up without deleting it, and find returns null if nothing
    // matches.
    FrameCenter* newCenter(const QString& name);
    void addCenter(FrameCenter* center, int index);
    void removeCenter(FrameCenter* center);
    FrameCenter* findFrameCenterAccordingName(const QString& name) const;
    FrameLink* newLink(const QString& name);
    void addLink(FrameLink* link, int index);
    void removeLink(FrameLink* link);
    FrameLink* findFrameLinkAccordingName(const QString& name) const;
    FrameSegment* newSegment(const QString& name);
    void addSegment(FrameSegment* segment, int index);
    void removeSegment(FrameSegment* segment);
    FrameSegment* findFrameSegmentAccordingName(const QString& name) const;
    FrameSpec* newSpec(const QString& name);
    void addSpec(FrameSpec* spec, int index);
    void removeSpec(FrameSpec* spec);
    FrameSpec* findFrameSpecAccordingName(const QString& name) const;
    FrameMeasurementChart* newMeasurementChart(const QString& name);
    void addMeasurementChart(FrameMeasurementChart* chart, int index);
    void removeMeasurementChart(FrameMeasurementChart* chart);
    FrameMeasurementChart* findFrameMeasurementChartAccordingName(const QString& name) const;
    // Null when the centre already has a frame of that name.
    FrameFrame* newFrame(const QString& name, FrameCenter* center);
    void addFrame(FrameFrame* frame, int index);
    void removeFrame(FrameFrame* frame);

    // Takes a plain name or "centre:frame"; withFrames matters only for a plain name.
    BaseFrame* foundElementAccordingName(const QString& name, bool withFrames) const;

    // In each of these, order[i] is the old position of the element that ends up at i.
    void ChangeFrameCenters(QListEx<int> order);
    void ChangeFrameLinks(QListEx<int> order);
    void ChangeFrameSegments(QListEx<int> order);
    void ChangeFrameSpecs(QListEx<int> order);
    void ChangeFrameMeasurementCharts(QListEx<int> order);
    void ChangeFrameFrames(QListEx<int> order, QString centerName);

    bool Au_Moins_Partiellement_Defini();
    bool containsFrameDefines();
    bool containsSpecDefined();
    bool containsMeasurementChartDefined();
    void destroyFramesUndefined();
    void adjustMeasuresLevels();
    void adapterFormulaInSet();

    // The elements whose piece the filter takes, into a new set of `target`
    // (copy) or its set of this name (merge).
    void copyElements(GestFrames* target, boost::function<bool(CDbGroupObject*)> filter, bool withValues,
                      EquivalenceSets& equivalences);
    // Names that clash in the receiving set get a number; with rename the source element takes the
    // new name as well.
    void mergeElements(GestFrames* target, boost::function<bool(CDbGroupObject*)> filter, bool withValues,
                       EquivalenceSets& equivalences, bool rename);

    void markRemovedFormula(const QString& fullName, bool measurement, const QString& text);
    // Returns a copy, so the list may be cleared while the caller still reads it.
    QList<RemovedFormula> removedFormulas() const { return m_removedFormulas; }
    void clearRemovedFormulas() { m_removedFormulas.clear(); }
    bool removeFormulaOfGroup(CDbGroupObject* piece);
    bool removeFormulaOfGroup(BaseFrame* element);
    // A question, not an action: true if the piece controls a segment or frame that has a formula.
    bool removeForm(CDbGroupObject* piece);

    OrderEvaluation& orderEvaluation() { return m_order; }
    // Can take control correspondents off segments to reach an order; isOrderEvaluation only
    // tries.
    void calculateOrderEvaluation();
    bool isOrderEvaluation();
    bool revalued(eFrameReevaluate mode);
    // Looks at formulas whether or not their element is defined; the next method counts defined
    // elements only.
    bool elementsMentionedInFormulaOne(BaseFrame* target, BaseFrame*& mentioner);
    bool elementsMentionedByElementDefined(BaseFrame* target);
    bool testfFormulaMentions(BaseFrame* owner, TreeEquations* formula, BaseFrame* target, BaseFrame*& mentioner);
    void accumulateEvaluationsInfluencesGeometrically(BaseFrame* element, QListEx<Evaluation>& list);
    void accumulateEvaluationsInfluencedGeometrically(BaseFrame* element, QListEx<Evaluation>& list);

private:
    void transferElements(GestFrames* target, const boost::function<bool(CDbGroupObject*)>& filter, bool withValues,
                          EquivalenceSets& equivalences, bool merge, bool rename);
    // Centres, links, segments, frames, FrameSpecs, charts: the order of the
    // definition tests.
    QList<BaseFrame*> allElements() const;

    QListEx<FrameCenter*> m_centers;
    QListEx<FrameLink*> m_links;
    QListEx<FrameSegment*> m_segments;
    // The frames of all centres in a single list, so a position here is not a position within a
    // centre.
    QListEx<FrameFrame*> m_frames;
    QListEx<FrameSpec*> m_specs;
    QListEx<FrameMeasurementChart*> m_measurementCharts;
    // Not owned, and may be null: the methods that go through it then return null or do nothing.
    GestFrames* m_manager;
    OrderEvaluation m_order;
    // Holds at most one entry per full name and formula kind.
    QList<RemovedFormula> m_removedFormulas;
};

} // namespace ZanSystem
