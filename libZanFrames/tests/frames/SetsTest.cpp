/*
 * Exercises frame sets and the manager that holds them: name matching and numbering, lookup,
 * moving and reordering of elements, verdicts on deletion, batch clean-up, the record of removed
 * formulas and the transfer of a set to another manager. Many tests start from a TestDocument,
 * whose set() is the set worked on and whose manager() holds it. Where messages matter, a
 * DisplayRecorder living in the test collects them in errors, and the verdict is compared together
 * with the text shown. The tests share no state, but rows of a table may run on the same set, so
 * the reorder test restores the order after each row.
 */
#include "support/FramesWorld.h"
#include "support/RecordingControls.h"

#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameLink.h"
#include "Frames/FrameMeasurementChart.h"
#include "Frames/FrameSegment.h"
#include "Frames/FrameSpec.h"
#include "Frames/TreeEquations.h"

#include "ZanErrors.h"

#include <boost/tuple/tuple_comparison.hpp>

#include <gtest/gtest.h>

using namespace ZanSystem;
using FramesTest::DisplayRecorder;
using FramesTest::TestDocument;

// White space, tabs included, is dropped and case is folded before two names are compared. Digits
// still count, which keeps "Front" and "Front1" apart.
TEST(FrameSetNames, MatchIgnoringWhiteSpaceAndCase)
{
    EXPECT_TRUE(Noms_Identiques(QStringLiteral("Front Panel"), QStringLiteral("frontpanel")));
    EXPECT_TRUE(Noms_Identiques(QStringLiteral("FRONT  PANEL"), QStringLiteral("Front\tPanel")));
    EXPECT_FALSE(Noms_Identiques(QStringLiteral("Front"), QStringLiteral("Front1")));
}

TEST(FrameSetNames, ValidNamesCountOnFromTheLastNumber)
{
    // A free name comes back as asked. A taken one loses its trailing number, and counting goes on
    // from there until nothing matches: "Set 3" tries "Set 4", which matches the taken "SET4", so
    // the answer is "Set 5". A trailing space in the asked name survives in front of the added
    // one, hence the two spaces in "Set  1"; with "Set1" taken that candidate matches as well, and
    // "Set  2" is given.
    struct Case
    {
        QStringList taken;
        const char* asked;
        const char* answer;
    } cases[] = {
        {{}, "Set", "Set"},
        {{"Set"}, "Set", "Set 1"},
        {{"Set", "set 1"}, "Set", "Set 2"},
        {{"Set 9"}, "Set 9", "Set 10"},
        {{"Set 3", "Set 03"}, "Set 03", "Set 4"},
        {{"Set 3", "SET4"}, "Set 3", "Set 5"},
        {{"Set"}, "Set ", "Set  1"},
        {{"Set", "Set1"}, "Set ", "Set  2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // A fresh manager per row keeps the names taken in one row out of the next.
        GestFrames manager;
        for (const QString& name : c.taken)
            manager.addFrameSet(new FrameSet(name, &manager), -1);
        EXPECT_EQ(manager.getFrameSetValidName(QString::fromUtf8(c.asked)), QString::fromUtf8(c.answer));
    }
}

// Names must be unique within one kind of element, compared without case or spaces. A centre
// "waist" blocks a second centre "Waist" but not a link of that name; a refused creation returns
// null.
TEST(FrameSetElements, EachKindRefusesOnlyItsOwnNames)
{
    TestDocument doc;
    FrameSet* set = doc.set();
    ASSERT_NE(set->newCenter(QStringLiteral("waist")), nullptr);
    EXPECT_EQ(set->newCenter(QStringLiteral("Waist")), nullptr);
    EXPECT_NE(set->newLink(QStringLiteral("Waist")), nullptr);
    EXPECT_NE(set->newSpec(QStringLiteral("Hip")), nullptr);
    EXPECT_NE(set->newMeasurementChart(QStringLiteral("hip")), nullptr);
    EXPECT_EQ(set->newMeasurementChart(QStringLiteral("H ip")), nullptr);
    // The refused "Waist" left nothing behind in the list.
    EXPECT_EQ(set->centers().size(), 1);
    EXPECT_EQ(set->centers().first()->frameSet(), set);

    FrameCenter* front = set->findFrameCenterAccordingName(QStringLiteral("WAIST"));
    // The first frame of a centre becomes its level zero. The full name joins the centre's own
    // spelling, "waist", with the frame's, whatever spelling the centre was looked up by.
    FrameFrame* frame = set->newFrame(QStringLiteral("Side"), front);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(set->newFrame(QStringLiteral("side"), front), nullptr);
    EXPECT_EQ(frame->fullName(), QStringLiteral("waist:Side"));
    EXPECT_EQ(frame->getFrameSet(), set);
    EXPECT_EQ(front->levelZero(), frame);
}

// Builds elements of different kinds with matching names, so that a lookup by bare name has to
// choose. The centre Waist wins over the link, and the segment Seam over the spec.
TEST(FrameSetElements, LookupOrderAndCentreQualifiedNames)
{
    TestDocument doc;
    FrameSet* set = doc.set();
    FrameCenter* front = set->newCenter(QStringLiteral("Front"));
    FrameCenter* waist = set->newCenter(QStringLiteral("Waist"));
    FrameLink* link = set->newLink(QStringLiteral("waist"));
    FrameSegment* seam = set->newSegment(QStringLiteral("Seam"));
    FrameSpec* spec = set->newSpec(QStringLiteral("seam"));
    FrameFrame* hem = set->newFrame(QStringLiteral("Hem"), waist);
    EXPECT_EQ(set->newCenter(QStringLiteral("front ")), nullptr); // spaces do not count
    // A second centre of a matching name is never asked.
    auto* later = new FrameCenter(QStringLiteral("front"));
    // newCenter would refuse "front" beside "Front", so this centre is built by hand and put in
    // with addCenter, which takes it in spite of the name.
    set->addCenter(later, -1);
    FrameFrame* laterWaist = set->newFrame(QStringLiteral("Waist"), later);
    ASSERT_NE(laterWaist, nullptr);
    FrameCenter* back = set->newCenter(QStringLiteral("Back"));
    FrameFrame* backWaist = set->newFrame(QStringLiteral("Waist"), back);

    // A bare frame name such as "hem" is found only with withFrames set, while a name qualified by
    // its centre, as in "Waist:Hem", is found without it. "front:Waist" stops at the first
    // matching centre, Front, which has no frames, and gives null although the later centre does
    // hold a Waist.
    struct Case
    {
        const char* name;
        bool withFrames;
        BaseFrame* found;
    } cases[] = {
        {"waist", false, waist},  {"WAIST", true, waist},     {"seam", false, seam},
        {"hem", false, nullptr}, {"hem", true, hem},          {"Waist:Hem", false, hem},
        {"front:Waist", true, nullptr}, {"Back:waist", false, backWaist}, {"nothing", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set->foundElementAccordingName(QString::fromUtf8(c.name), c.withFrames), c.found);
    }
    Q_UNUSED(front);
    Q_UNUSED(link);
    Q_UNUSED(spec);
}

// A centre belongs to one set at a time. Adding it again moves it within its set, and adding it to
// another set takes it out of the first.
TEST(FrameSetElements, AddMovesAndRemoveDetaches)
{
    TestDocument doc;
    FrameSet* set = doc.set();
    FrameCenter* a = set->newCenter(QStringLiteral("A"));
    FrameCenter* b = set->newCenter(QStringLiteral("B"));
    // Position -1 means the end, so {a, b} becomes {b, a}.
    set->addCenter(a, -1);
    EXPECT_EQ(set->centers(), (QListEx<FrameCenter*>{b, a}));

    FrameSet* other = new FrameSet(QStringLiteral("Other"), doc.manager());
    doc.manager()->addFrameSet(other, -1);
    other->addCenter(b, 0);
    EXPECT_EQ(set->centers(), (QListEx<FrameCenter*>{a}));
    EXPECT_EQ(b->frameSet(), other);

    other->removeCenter(b);
    EXPECT_EQ(b->frameSet(), nullptr);
    EXPECT_TRUE(other->centers().isEmpty());
    // removeCenter detaches without deleting. With no set listing the centre any more, freeing it
    // falls to the caller.
    delete b;
}

// An order lists old indexes by new place: {2, 0, 1} puts r first, then p and q. An order that is
// too short, repeats an index or holds one out of range leaves the list as it was.
TEST(FrameSetElements, ReordersTakeOnlyPermutations)
{
    TestDocument doc;
    FrameSet* set = doc.set();
    FrameLink* p = set->newLink(QStringLiteral("P"));
    FrameLink* q = set->newLink(QStringLiteral("Q"));
    FrameLink* r = set->newLink(QStringLiteral("R"));
    const QListEx<FrameLink*> start{p, q, r};
    struct Case
    {
        QListEx<int> order;
        QListEx<FrameLink*> result;
    } cases[] = {
        {{2, 0, 1}, {r, p, q}}, {{0, 1}, start}, {{0, 0, 1}, start}, {{0, 1, 3}, start}, {{-1, 0, 1}, start},
    };
    for (const Case& c : cases) {
        set->ChangeFrameLinks(c.order);
        EXPECT_EQ(set->links(), c.result);
        // Undoes the row by the inverse order, which is where p, q and r now stand. After {r, p,
        // q} that is {1, 2, 0}, which gives {p, q, r} again; after a refused order it is {0, 1, 2}
        // and changes nothing. Later rows compare with start, so a failure here ends the test.
        set->ChangeFrameLinks(QListEx<int>{set->links().indexOf(p), set->links().indexOf(q), set->links().indexOf(r)});
        ASSERT_EQ(set->links(), start);
    }
}

// The set lists its frames as {a, x, b}, with those of centre C in slots 0 and 2. Reordering C's
// frames permutes what stands in those slots and leaves x of centre D in slot 1.
TEST(FrameSetElements, CentreReorderPermutesTheSetsFrameSlots)
{
    TestDocument doc;
    FrameSet* set = doc.set();
    FrameCenter* c = set->newCenter(QStringLiteral("C"));
    FrameCenter* d = set->newCenter(QStringLiteral("D"));
    FrameFrame* a = set->newFrame(QStringLiteral("A"), c);
    FrameFrame* x = set->newFrame(QStringLiteral("X"), d);
    FrameFrame* b = set->newFrame(QStringLiteral("B"), c);
    set->ChangeFrameFrames(QListEx<int>{1, 0}, QStringLiteral("c")); // names compare exactly here
    EXPECT_EQ(c->frames(), (QList<FrameFrame*>{a, b}));
    // The order must be as long as the centre's own list, two frames, and not as the set's three.
    set->ChangeFrameFrames(QListEx<int>{1, 0, 2}, QStringLiteral("C"));
    EXPECT_EQ(c->frames(), (QList<FrameFrame*>{a, b}));
    set->ChangeFrameFrames(QListEx<int>{1, 1}, QStringLiteral("C"));
    EXPECT_EQ(c->frames(), (QList<FrameFrame*>{a, b}));
    set->ChangeFrameFrames(QListEx<int>{1, 0}, QStringLiteral("C"));
    EXPECT_EQ(c->frames(), (QList<FrameFrame*>{b, a}));
    EXPECT_EQ(set->frames(), (QListEx<FrameFrame*>{b, x, a}));
}

// canBeDestroyed gives the same verdict with either argument, but shows the reason only when
// passed true. The elements below are arranged so that a different rule decides for each refused
// one.
TEST(FrameSetElements, DeletionVerdictsExplainThemselves)
{
    TestDocument doc;
    DisplayRecorder shown;
    FrameSet* set = doc.set();
    FrameCenter* center = set->newCenter(QStringLiteral("Front"));
    FrameFrame* zero = set->newFrame(QStringLiteral("Zero"), center);
    FrameFrame* other = set->newFrame(QStringLiteral("Other"), center);
    FrameLink* link = set->newLink(QStringLiteral("L"));
    // A link counts as defined until it holds a frame the piece does not know.
    link->linkFrame(set->newFrame(QStringLiteral("Loose"), set->newCenter(QStringLiteral("Back"))));
    FrameSpec* spec = set->newSpec(QStringLiteral("S"));
    // This formula is what holds back the deletion of the frame Other. The spec itself stays
    // deletable although it has a formula.
    spec->setFormulaSpec(FramesTest::formula(QStringLiteral("Measure(Front:Other) * 2"), set));
    // The control made for this segment below is what leaves it defined.
    FrameSegment* defined = set->newSegment(QStringLiteral("Seam"));
    new FramesTest::RecordingSegmentControl(defined, doc.skeleton());

    struct Case
    {
        BaseFrame* element;
        bool allowed;
        const char* message;
    } cases[] = {
        {center, false, "Cannot delete this center because it still contains frames."},
        {zero, false, "Cannot delete zero-level frame because other frames exist for this center."},
        {other, false, "Cannot delete this element because it is mentioned in a formula of element 'S'"},
        {defined, false, "Cannot delete this element because it is still defined."},
        {link, true, nullptr},
        {spec, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element->fullName().toStdString());
        // Emptied for each row, so that the whole list can be compared and a second message would
        // fail the test.
        shown.errors.clear();
        EXPECT_FALSE(c.element->canBeDestroyed(false) != c.allowed);
        EXPECT_TRUE(shown.errors.isEmpty());
        EXPECT_EQ(c.element->canBeDestroyed(true), c.allowed);
        EXPECT_EQ(shown.errors, c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList());
    }
    // The frame is now both linked and named in the formula of S. One message appears, the one
    // about the link, so that check comes before the one on formulas.
    link->linkFrame(other);
    shown.errors.clear();
    EXPECT_FALSE(other->canBeDestroyed(true));
    EXPECT_EQ(shown.errors, QStringList{QStringLiteral("Cannot delete this frame because it is linked.")});

    // The errors are not cleared before this call, hence the look at the last entry alone.
    EXPECT_FALSE(set->canBeDestroyed(true));
    EXPECT_EQ(shown.errors.last(), QStringLiteral("Cannot delete this set because some of its elements are still defined."));
}

TEST(FrameSetElements, BatchCleanUpKeepsWhatIsDefinedOrNamed)
{
    TestDocument doc;
    FrameSet* set = doc.set();
    FrameCenter* kept = set->newCenter(QStringLiteral("Kept"));
    FrameFrame* bound = set->newFrame(QStringLiteral("Bound"), kept);
    new FramesTest::RecordingFrameControl(bound, doc.skeleton());
    FrameCenter* loose = set->newCenter(QStringLiteral("Loose"));
    set->newFrame(QStringLiteral("A"), loose);
    // This frame has no control of its own. It outlives the clean-up because the formula of the
    // kept segment Seam names it.
    FrameFrame* named = set->newFrame(QStringLiteral("B"), kept);
    FrameSegment* seam = set->newSegment(QStringLiteral("Seam"));
    new FramesTest::RecordingSegmentControl(seam, doc.skeleton());
    seam->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(Kept:B) + 1"), set));
    FrameLink* empty = set->newLink(QStringLiteral("Empty"));
    set->newSpec(QStringLiteral("Spec"))->setFormulaSpec(FramesTest::formula(QStringLiteral("Measure(Loose:A)"), set));
    FrameMeasurementChart* chart = set->newMeasurementChart(QStringLiteral("Chart"));

    // One call is enough for the whole chain. Spec names Loose:A, but neither is defined, so Spec
    // goes and its formula does not save the frame; with A gone, the centre Loose is left without
    // frames and goes too.
    set->destroyFramesUndefined();
    EXPECT_TRUE(set->specs().isEmpty());
    EXPECT_EQ(set->measurementCharts(), (QListEx<FrameMeasurementChart*>{chart})); // no formula: defined
    EXPECT_EQ(set->links(), (QListEx<FrameLink*>{empty})); // without frames a link counts as defined
    EXPECT_EQ(set->segments(), (QListEx<FrameSegment*>{seam}));
    EXPECT_EQ(set->frames(), (QListEx<FrameFrame*>{bound, named}));
    EXPECT_EQ(set->centers(), (QListEx<FrameCenter*>{kept}));

    // A manager drops the sets left with nothing defined.
    doc.manager()->addFrameSet(new FrameSet(QStringLiteral("Empty"), doc.manager()), 0);
    doc.manager()->destroyAllFramesUndefined();
    EXPECT_EQ(doc.manager()->frameSets(), (QListEx<FrameSet*>{set}));
}

// Four calls leave three entries in the order they were made. The second call repeats name and
// kind and adds nothing; a different kind makes an entry of its own, and so does "f:a", since
// names are compared here with their case.
TEST(FrameSetElements, RemovedFormulasAreRecordedOncePerNameAndKind)
{
    TestDocument doc;
    FrameSet* set = doc.set();
    set->markRemovedFormula(QStringLiteral("F:a"), true, QStringLiteral("1"));
    set->markRemovedFormula(QStringLiteral("F:a"), true, QStringLiteral("1"));
    set->markRemovedFormula(QStringLiteral("F:a"), false, QStringLiteral("1"));
    set->markRemovedFormula(QStringLiteral("f:a"), true, QStringLiteral("2"));
    const QList<FrameSet::RemovedFormula> removed = set->removedFormulas();
    ASSERT_EQ(removed.size(), 3);
    EXPECT_EQ(removed.at(1).get<1>(), false);
    EXPECT_EQ(removed.at(2).get<2>(), QStringLiteral("2"));
    set->clearRemovedFormulas();
    EXPECT_TRUE(set->removedFormulas().isEmpty());
}

// Removing the formulas of a frame reaches its link as well: the level formula of F and the
// measurement formula of L both go. Each is recorded with its text and announced by one message.
TEST(FrameSetElements, RemovingAFormulaOfAnElementAndOfItsLink)
{
    TestDocument doc;
    DisplayRecorder shown;
    FrameSet* set = doc.set();
    FrameCenter* center = set->newCenter(QStringLiteral("C"));
    FrameFrame* frame = set->newFrame(QStringLiteral("F"), center);
    FrameLink* link = set->newLink(QStringLiteral("L"));
    link->linkFrame(frame);
    frame->setFormulaLevel(FramesTest::formula(QStringLiteral("3"), set));
    link->setFormulaMeasurement(FramesTest::formula(QStringLiteral("7"), set));

    EXPECT_TRUE(set->removeFormulaOfGroup(static_cast<BaseFrame*>(frame)));
    EXPECT_EQ(frame->formulaLevel(), nullptr);
    EXPECT_EQ(link->measurementFormula(), nullptr);
    const QList<FrameSet::RemovedFormula> removed = set->removedFormulas();
    ASSERT_EQ(removed.size(), 2);
    // The flag is false for a level formula and true for a measurement one. A frame is recorded by
    // its full name, with the centre in front.
    EXPECT_EQ(removed.at(0), FrameSet::RemovedFormula(QStringLiteral("C:F"), false, QStringLiteral("3")));
    EXPECT_EQ(removed.at(1), FrameSet::RemovedFormula(QStringLiteral("L"), true, QStringLiteral("7")));
    EXPECT_EQ(shown.errors,
              (QStringList{QStringLiteral("Cannot apply formula for element 'C:F'. The formula has been deleted."),
                           QStringLiteral("Cannot apply formula for element 'L'. The formula has been deleted.")}));
    // With no formula left to remove the answer is false, whereas a null element raises an
    // assertion.
    EXPECT_FALSE(set->removeFormulaOfGroup(static_cast<BaseFrame*>(frame)));
    EXPECT_THROW(set->removeFormulaOfGroup(static_cast<BaseFrame*>(nullptr)), AssertionError);
    EXPECT_THROW(set->removeForm(nullptr), AssertionError);
}

// The mapping leads from key to value, never back: p gives q, but q gives null. Setting a mapping
// returns a baton that takes it away again when run; setting an empty one on a new manager returns
// an empty baton.
TEST(FramesManager, PieceMappingAndItsBaton)
{
    GestFrames manager;
    CDbGroupObject p, q, r;
    EXPECT_TRUE(manager.setGroupMapping({}).isEmpty());
    RelayBaton baton = manager.setGroupMapping({{&p, &q}});
    EXPECT_FALSE(baton.isEmpty());
    EXPECT_EQ(manager.getMappedGroup(&p), &q);
    EXPECT_EQ(manager.getMappedGroup(&q), nullptr);

    manager.notifyGroupChanged(&q); // a mapped piece marks its entry...
    EXPECT_FALSE(manager.groupHasChanged(&q)); // ...but is read by key only
    EXPECT_TRUE(manager.groupHasChanged(&p));
    // r stands in no entry, neither as key nor as value, and announcing it must do no harm.
    manager.notifyGroupChanged(&r);

    baton.run();
    EXPECT_TRUE(manager.getGroupMapping()->empty());
}

TEST(FramesManager, TransferRenamesIntoTheNewManager)
{
    GestFrames first, second;
    auto* a = new FrameSet(QStringLiteral("Set"), &first);
    first.addFrameSet(a, -1);
    second.addFrameSet(new FrameSet(QStringLiteral("set"), &second), -1);
    // A transfer to the manager the set is already in succeeds and changes nothing. The set does
    // not count its own name as taken.
    EXPECT_TRUE(a->aTransferredManager(&first));
    EXPECT_EQ(a->name(), QStringLiteral("Set"));
    // "set" in the second manager matches "Set", so the newcomer is renamed to "Set 1". It is
    // appended at the end and leaves the first manager's list.
    EXPECT_TRUE(a->aTransferredManager(&second));
    EXPECT_EQ(a->name(), QStringLiteral("Set 1"));
    EXPECT_TRUE(first.frameSets().isEmpty());
    EXPECT_EQ(second.frameSets().last(), a);
    EXPECT_EQ(a->manager(), &second);
    EXPECT_THROW(a->aTransferredManager(nullptr), AssertionError);
}
