/*
 * Copies or merges a set of frames from one manager into another and checks what arrives, under
 * which name, and what its formulas and links then point at. Source builds a document with two
 * pieces and Target a bare manager; a predicate on pieces picks what may travel, and
 * EquivalenceSets carries pairs of source and receiving set in and out of the calls. The tests
 * read the receiving set back as lists of names and then compare pointers to tell copies from
 * originals. Controls must exist before a call, since they place the elements on pieces.
 */
#include "support/FramesWorld.h"
#include "support/RecordingControls.h"

#include "Frames/ControlCenter.h"
#include "Frames/EquivalenceSets.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameLink.h"
#include "Frames/FrameMeasurementChart.h"
#include "Frames/FrameSegment.h"
#include "Frames/FrameSpec.h"
#include "Frames/TreeEquations.h"

#include "GabaritObject.h"
#include "ZanErrors.h"

#include <boost/function.hpp>

#include <gtest/gtest.h>

#include <memory>

using namespace ZanSystem;
using FramesTest::DisplayRecorder;
using FramesTest::RecordingFrameControl;
using FramesTest::RecordingSegmentControl;
using FramesTest::TestDocument;
using FramesTest::formula;
using FramesTest::sizes;

namespace {

// A missing formula becomes the text "(none)", so a failed comparison prints something readable
// and null is not dereferenced.
std::string formulaText(TreeEquations* f)
{
    return f ? f->toString().toStdString() : std::string("(none)");
}

// Keeps the manager's own order, so a comparison with this list checks positions as well as names.
QStringList setNames(const GestFrames* manager)
{
    QStringList names;
    for (FrameSet* set : manager->frameSets())
        names << set->name();
    return names;
}

// A source set "Body" over two pieces: the centre Front, its frames Waist
// (level zero) and Hip, the segment Side and the frame Back:Hem on piece A;
// the centre Back on piece B. Link Girth ties Waist and Hip; FrameSpec Ease
// reads Waist, FrameSpec Far reads Back:Hem, FrameSpec Plain has no formula; chart
// Chest is defined, chart Vague reads the segment Loose, which no control
// defines.
struct Source
{
    // Elements are made first, then controls, then values and formulas. Each formula names only
    // elements made above it in the same set, so keep that order when adding one.
    Source()
    {
        // Piece B needs its own contour and skeleton, because a control belongs to a piece through
        // the skeleton it is built with. Piece A and its skeleton come from the TestDocument.
        pieceB = doc.plan()->addGroup();
        GabaritObject* contour = pieceB->addGabarit();
        skeletonB.reset(new ControlSkeleton(pieceB, contour));
        contour->setControlSkeleton(skeletonB.get());

        FrameSet* body = doc.set();
        body->setName(QStringLiteral("Body"));
        chest = body->newMeasurementChart(QStringLiteral("Chest"));
        *chest->getMeasureBySizes() = sizes({90.0, 94.0, 98.0}, 1);
        front = body->newCenter(QStringLiteral("Front"));
        front->setCharacteristic(3);
        back = body->newCenter(QStringLiteral("Back"));
        waist = body->newFrame(QStringLiteral("Waist"), front);
        hip = body->newFrame(QStringLiteral("Hip"), front);
        hem = body->newFrame(QStringLiteral("Hem"), back);
        side = body->newSegment(QStringLiteral("Side"));
        girth = body->newLink(QStringLiteral("Girth"));
        girth->setType(FrameLink::DistributionFixed);
        girth->linkFrame(waist);
        girth->linkFrame(hip);

        // Hem gets piece A's skeleton while its centre Back gets piece B's. This split is what
        // lets a test show that a frame is refused together with its centre even when its own
        // piece is accepted.
        new ControlCenter(nullptr, nullptr, doc.skeleton(), front);
        new RecordingFrameControl(waist, doc.skeleton());
        new RecordingFrameControl(hip, doc.skeleton());
        new RecordingFrameControl(hem, doc.skeleton());
        new RecordingSegmentControl(side, doc.skeleton());
        new ControlCenter(nullptr, nullptr, skeletonB.get(), back);

        // A copy does not take this ratio: 2.5 here arrives as 1.0, while the rating of 40 and the
        // measure type do travel.
        waist->setRatio(2.5);
        waist->setPercentageMeasureRating(40.0);
        waist->setMeasureType(1);
        waist->setPerimeterMeasurement(true);
        *waist->getMeasureBySizes() = sizes({10.0, 11.0, 12.0}, 1);
        *waist->getLevelBySizes() = sizes({1.0, 2.0, 3.0}, 1);
        waist->setFormulaMeasurement(formula(QStringLiteral("Measure(Chest) / 4"), body));
        // Reads another element that is copied with it, so in the receiving set this formula has
        // to name the new Waist, not this one.
        hip->setFormulaLevel(formula(QStringLiteral("Level(Front:Waist) + 10"), body));
        side->setDisplace(2);
        side->setInfluenceAreaPercent(70.0);
        *side->getMeasureBySizes() = sizes({5.0, 6.0, 7.0}, 1);
        side->setFormulaMeasurement(formula(QStringLiteral("Measure(Chest) / 8"), body));
        *girth->getMeasureBySizes() = sizes({20.0, 22.0, 24.0}, 1);
        girth->setFormulaLevel(formula(QStringLiteral("5"), body));

        // The stored values differ from what the formula would yield: with Waist at 10, 11, 12 it
        // gives 11, 12, 13. A test can therefore tell a copied 1, 1.5, 2 from a recalculated list.
        FrameSpec* ease = body->newSpec(QStringLiteral("Ease"));
        *ease->getMeasureBySizes() = sizes({1.0, 1.5, 2.0}, 1);
        ease->setFormulaSpec(formula(QStringLiteral("Measure(Front:Waist) + 1"), body));
        // Back:Hem stays behind when piece A is chosen, so this formula finds nothing to point at
        // in the receiving set and the spec is left out.
        body->newSpec(QStringLiteral("Far"))->setFormulaSpec(formula(QStringLiteral("Measure(Back:Hem) + 1"), body));
        *body->newSpec(QStringLiteral("Plain"))->getMeasureBySizes() = sizes({3.0}, 0);
        FrameMeasurementChart* vague = body->newMeasurementChart(QStringLiteral("Vague"));
        body->newSegment(QStringLiteral("Loose"));
        vague->setFormula(formula(QStringLiteral("Measure(Loose)"), body));
        *vague->getMeasureBySizes() = sizes({7.0}, 0);
    }

    // Compares addresses, so exactly one group object is accepted. The pointer is captured by
    // value, which lets the returned function outlive this call.
    boost::function<bool(CDbGroupObject*)> only(CDbGroupObject* piece) const
    {
        return [piece](CDbGroupObject* p) { return p == piece; };
    }
    boost::function<bool(CDbGroupObject*)> pieceA() const { return only(doc.piece()); }

    // Declared before doc on purpose of lifetime: members are destroyed in reverse order, so the
    // document, whose contour on piece B points to this skeleton, goes first.
    std::unique_ptr<ControlSkeleton> skeletonB;
    TestDocument doc{1, 1};
    CDbGroupObject* pieceB = nullptr;
    FrameMeasurementChart* chest = nullptr;
    FrameCenter* front = nullptr;
    FrameCenter* back = nullptr;
    FrameFrame* waist = nullptr;
    FrameFrame* hip = nullptr;
    FrameFrame* hem = nullptr;
    FrameSegment* side = nullptr;
    FrameLink* girth = nullptr;
};

// A target manager without a document, holding the sets named.
struct Target
{
    // Index -1 adds at the end, so the sets are read back in the order in which they were named.
    explicit Target(const QStringList& names)
    {
        for (const QString& name : names)
            manager.addFrameSet(new FrameSet(name, &manager), -1);
    }
    FrameSet* set(const QString& name) const { return manager.getFrameSetAccordingName(name); }
    GestFrames manager;
};

// Takes a list of any element type whose pointers convert to BaseFrame. The order of the list is
// kept, so expecting Waist before Hip is also a check of the order of creation.
template <class T>
QStringList namesOf(const QListEx<T*>& list)
{
    QStringList out;
    for (BaseFrame* e : list)
        out << e->name();
    return out;
}

} // namespace

// Both calls run on a fresh source against a target that already has a Body, and share the checks
// below; only the receiving set and the list of charts differ.
TEST(CopyFrameSets, CopyMakesANewSetAndMergeJoinsTheSameName)
{
    // A copied set whose name is taken gets a number after a space, so Body becomes Body 1.
    // Elements renamed in a merge get their number without the space, as in Front1.
    struct Case
    {
        bool merge;
        QStringList after;
        const char* receiving;
    } cases[] = {
        {false, {"Set", "Body", "Body 1"}, "Body 1"},
        {true, {"Set", "Body"}, "Body"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.merge ? "merge" : "copy");
        Source s;
        DisplayRecorder shown;
        Target t({"Set", "Body"});
        EquivalenceSets equivalences;
        // The last argument of the merge is the rename switch; false leaves the names in the
        // source alone.
        if (c.merge)
            s.doc.manager()->MergeFrameSetsInManager(&t.manager, s.pieceA(), true, equivalences, false);
        else
            s.doc.manager()->CopyFrameSetsInManager(&t.manager, s.pieceA(), true, equivalences);
        EXPECT_EQ(setNames(&t.manager), c.after);
        FrameSet* receiving = t.set(c.receiving);
        // The equivalences start empty, so the single pair found here was recorded by the call
        // itself.
        ASSERT_EQ(equivalences.sets().size(), 1u);
        EXPECT_EQ(equivalences.receiving(s.doc.set()), receiving);

        // Front and its frames on piece A; Back refused with its frame Hem,
        // although Hem lies on piece A.
        EXPECT_EQ(namesOf(receiving->centers()), QStringList{"Front"});
        EXPECT_EQ(namesOf(receiving->frames()), (QStringList{"Waist", "Hip"}));
        EXPECT_EQ(namesOf(receiving->segments()), QStringList{"Side"});
        EXPECT_EQ(namesOf(receiving->links()), QStringList{"Girth"});
        // Specs only with a formula that re-points; charts defined on a copy, all on a merge.
        EXPECT_EQ(namesOf(receiving->specs()), QStringList{"Ease"});
        EXPECT_EQ(namesOf(receiving->measurementCharts()),
                  c.merge ? (QStringList{"Chest", "Vague"}) : QStringList{"Chest"});

        FrameCenter* front = receiving->centers().at(0);
        FrameFrame* waist = receiving->frames().at(0);
        FrameFrame* hip = receiving->frames().at(1);
        EXPECT_EQ(front->characteristic(), 3);
        // Compared with the new Waist, so a centre still pointing at the source's level zero would
        // fail.
        EXPECT_EQ(front->levelZero(), waist);
        EXPECT_DOUBLE_EQ(waist->ratio(), 1.0);
        EXPECT_DOUBLE_EQ(waist->percentageMeasureRating(), 40.0);
        EXPECT_EQ(waist->measureType(), 1);
        EXPECT_TRUE(waist->perimeterMeasurement());
        EXPECT_EQ(waist->getLevelBySizes()->values, (QListEx<double>{1.0, 2.0, 3.0}));
        EXPECT_EQ(waist->getMeasureBySizes()->indexMedium, 1);
        EXPECT_EQ(receiving->links().at(0)->type(), 0);
        // The link must hold the new frames in the order in which the source linked them.
        EXPECT_EQ(receiving->links().at(0)->frames(), (QList<FrameFrame*>{waist, hip}));
        EXPECT_EQ(receiving->segments().at(0)->displace(), 2);
        EXPECT_DOUBLE_EQ(receiving->segments().at(0)->influenceAreaPercent(), 70.0);

        // Formulas are copies pointing at the receiving set.
        QListEx<BaseFrame*> named;
        // References are compared as pointers, since the source's Waist has the same name and the
        // formula text alone could not tell the two apart.
        hip->formulaLevel()->addReferencesInList(named);
        EXPECT_EQ(named, QListEx<BaseFrame*>{waist});
        // Emptied so that the next check sees the references of the spec's formula alone.
        named.clear();
        receiving->specs().at(0)->formulaSpec()->addReferencesInList(named);
        EXPECT_EQ(named, QListEx<BaseFrame*>{waist});
        EXPECT_EQ(formulaText(receiving->segments().at(0)->measurementFormula()), "Measure(Chest) / 8");
        EXPECT_EQ(formulaText(receiving->links().at(0)->formulaLevel()), "5");
        // The copy has a tree of its own; sharing one would tie the two elements together when
        // either formula changes.
        EXPECT_NE(waist->measurementFormula(), s.waist->measurementFormula());

        // The source is as it was.
        EXPECT_EQ(setNames(s.doc.manager()), QStringList{"Body"});
        EXPECT_DOUBLE_EQ(s.waist->ratio(), 2.5);
        // Linking the new frames must not take the old ones out of their own link.
        EXPECT_EQ(s.girth->frames().size(), 2);
    }
}

// The third argument is false here. Frames, segments and links arrive with empty lists, whereas
// specs and charts bring their stored values regardless of it.
TEST(CopyFrameSets, WithoutValuesOnlySpecsAndChartsTakeTheirs)
{
    Source s;
    DisplayRecorder shown;
    // With no set of that name in the target, the copy keeps the plain name Body.
    Target t({});
    EquivalenceSets equivalences;
    s.doc.manager()->CopyFrameSetsInManager(&t.manager, s.pieceA(), false, equivalences);
    FrameSet* receiving = t.set("Body");
    // Stops the test here when no set was made, because the checks below dereference it.
    ASSERT_NE(receiving, nullptr);
    EXPECT_TRUE(receiving->frames().at(0)->getMeasureBySizes()->values.isEmpty());
    EXPECT_TRUE(receiving->frames().at(0)->getLevelBySizes()->values.isEmpty());
    EXPECT_TRUE(receiving->segments().at(0)->getMeasureBySizes()->values.isEmpty());
    EXPECT_TRUE(receiving->links().at(0)->getMeasureBySizes()->values.isEmpty());
    EXPECT_EQ(receiving->specs().at(0)->getMeasureBySizes()->values, (QListEx<double>{1.0, 1.5, 2.0}));
    EXPECT_EQ(receiving->measurementCharts().at(0)->getMeasureBySizes()->values, (QListEx<double>{90.0, 94.0, 98.0}));
}

TEST(CopyFrameSets, ASetTakingNothingIsDiscarded)
{
    // Refuses every piece, which leaves only elements that need none.
    const boost::function<bool(CDbGroupObject*)> none = [](CDbGroupObject*) { return false; };
    {
        Source s;
        Target t({"Set"});
        EquivalenceSets equivalences;
        // A pair without a receiving set counts as no set given. It must be gone after the call
        // along with the discarded set.
        equivalences.record(s.doc.set(), nullptr);
        s.doc.manager()->CopyFrameSetsInManager(&t.manager, none, true, equivalences);
        EXPECT_EQ(setNames(&t.manager), QStringList{"Set"});
        EXPECT_TRUE(equivalences.sets().empty());
    }
    {
        // Merged into a set of the name, what needs no piece stays there.
        Source s;
        // Half reads only the chart Chest, which a merge brings over without any piece. Ease reads
        // Waist, which is refused here, so it does not follow.
        s.doc.set()->newSpec(QStringLiteral("Half"))->setFormulaSpec(formula(QStringLiteral("Measure(Chest) / 2"), s.doc.set()));
        Target t({"Body"});
        // Names clash regardless of case: chest takes the name Chest, and the merged chart becomes
        // Chest1.
        t.set("Body")->newMeasurementChart(QStringLiteral("chest"));
        EquivalenceSets equivalences;
        s.doc.manager()->MergeFrameSetsInManager(&t.manager, none, true, equivalences, false);
        ASSERT_EQ(setNames(&t.manager), QStringList{"Body"});
        EXPECT_EQ(namesOf(t.set("Body")->specs()), QStringList{"Half"});
        EXPECT_EQ(namesOf(t.set("Body")->measurementCharts()), (QStringList{"chest", "Chest1", "Vague"}));
        EXPECT_TRUE(equivalences.sets().empty());
    }
}

// A pair recorded beforehand decides where the elements go, whatever the names are: no set called
// Body appears in the target.
TEST(CopyFrameSets, EquivalencesGiveTheReceivingSet)
{
    Source s;
    DisplayRecorder shown;
    Target t({"Elsewhere"});
    EquivalenceSets equivalences;
    equivalences.record(s.doc.set(), t.set("Elsewhere"));
    s.doc.set()->copyElements(&t.manager, s.only(s.pieceB), true, equivalences);
    EXPECT_EQ(setNames(&t.manager), QStringList{"Elsewhere"});
    EXPECT_EQ(namesOf(t.set("Elsewhere")->centers()), QStringList{"Back"});
    // Again into the same set: the names are taken there, so nothing new is
    // made (and nothing is dereferenced for the refused names).
    s.doc.set()->copyElements(&t.manager, s.only(s.pieceB), true, equivalences);
    EXPECT_EQ(namesOf(t.set("Elsewhere")->centers()), QStringList{"Back"});
    // The second call took nothing, and the recorded pair is gone after it.
    EXPECT_TRUE(equivalences.sets().empty());
}

// The number counts up from 1 until a name is free, ignoring case: with front and Front1 taken,
// Front becomes Front2. With the rename switch on, the source element takes the new name too.
TEST(MergeFrameSets, TakenNamesGetTheFirstFreeNumber)
{
    struct Case
    {
        QStringList taken;
        bool rename;
        const char* expected;
        bool linked;
    } cases[] = {
        {{"front"}, false, "Front1", false},
        {{"front", "Front1"}, false, "Front2", false},
        {{"front"}, true, "Front1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Source s;
        DisplayRecorder shown;
        Target t({"Body"});
        for (const QString& name : c.taken)
            t.set("Body")->newCenter(name);
        EquivalenceSets equivalences;
        s.doc.manager()->MergeFrameSetsInManager(&t.manager, s.pieceA(), true, equivalences, c.rename);
        FrameSet* body = t.set("Body");
        // The merged centre is added after those already there, so it is the last in the list.
        EXPECT_EQ(namesOf(body->centers()).last(), QString(c.expected));
        EXPECT_EQ(s.front->name(), c.rename ? QString(c.expected) : QString("Front"));
        // Without the rename the link looks for Front:Waist, which the
        // receiving set's "front" does not hold.
        EXPECT_EQ(namesOf(body->links()), c.linked ? QStringList{"Girth"} : QStringList{});
        // Both frames arrive under the renamed centre in every case, even where the link does not.
        EXPECT_EQ(body->frames().size(), 2);
    }
}

// The merged centre becomes Front1 with frames of its own, but the link looks for Front:Waist and
// Front:Hip by name. It finds the frames that the target's front already had and ties those
// instead.
TEST(MergeFrameSets, ALinkFindsFramesThatBoreTheOldNames)
{
    Source s;
    DisplayRecorder shown;
    Target t({"Body"});
    FrameSet* body = t.set("Body");
    FrameCenter* front = body->newCenter(QStringLiteral("front"));
    FrameFrame* waist = body->newFrame(QStringLiteral("Waist"), front);
    FrameFrame* hip = body->newFrame(QStringLiteral("Hip"), front);
    EquivalenceSets equivalences;
    s.doc.manager()->MergeFrameSetsInManager(&t.manager, s.pieceA(), true, equivalences, false);
    ASSERT_EQ(body->links().size(), 1);
    EXPECT_EQ(body->links().at(0)->frames(), (QList<FrameFrame*>{waist, hip}));
    // Merged again: those frames are linked already, so the link is not.
    s.doc.manager()->MergeFrameSetsInManager(&t.manager, s.pieceA(), true, equivalences, false);
    EXPECT_EQ(body->links().size(), 1);
    // The frame's own pointer back to the link must also be unchanged by the second merge.
    EXPECT_EQ(waist->link(), body->links().at(0));
}

// Covers two kinds of refusal: an empty predicate, and a target that is the source's own manager.
// Neither may leave a half-made set, a recorded pair or a changed name behind.
TEST(CopyFrameSets, RefusedCallsChangeNothing)
{
    Source s;
    DisplayRecorder shown;
    Target t({"Set"});
    EquivalenceSets equivalences;
    // Calling an empty boost::function throws bad_function_call. The target is checked afterwards
    // for a leftover Body.
    EXPECT_THROW(s.doc.manager()->CopyFrameSetsInManager(&t.manager, boost::function<bool(CDbGroupObject*)>(), true,
                                                         equivalences),
                 boost::bad_function_call);
    // Rename is on here, so the later check that Front kept its name shows that nothing was
    // renamed before the throw.
    EXPECT_THROW(s.doc.manager()->MergeFrameSetsInManager(&t.manager, boost::function<bool(CDbGroupObject*)>(), true,
                                                          equivalences, true),
                 boost::bad_function_call);
    EXPECT_EQ(setNames(&t.manager), QStringList{"Set"});
    EXPECT_TRUE(equivalences.sets().empty());
    EXPECT_EQ(s.front->name(), QString("Front"));

    // Source and target are the same manager, which is refused by an assertion; the set count and
    // the two centres below must stay as they were.
    EXPECT_THROW(s.doc.manager()->CopyFrameSetsInManager(s.doc.manager(), s.pieceA(), true, equivalences),
                 AssertionError);
    EXPECT_THROW(s.doc.manager()->MergeFrameSetsInManager(s.doc.manager(), s.pieceA(), true, equivalences, true),
                 AssertionError);
    EXPECT_THROW(s.doc.set()->mergeElements(s.doc.manager(), s.pieceA(), true, equivalences, true), AssertionError);
    EXPECT_EQ(setNames(s.doc.manager()), QStringList{"Body"});
    EXPECT_EQ(s.doc.set()->centers().size(), 2);
    EXPECT_TRUE(equivalences.sets().empty());
}
