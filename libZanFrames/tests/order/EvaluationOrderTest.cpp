/*
 * Checks how a set sorts the measures and levels of its elements into successive lists, so that a
 * value is computed after those its formula reads, and what recomputing then does. The fixture
 * supplies a document with two frames; tests give them formulas, let the set build the order and
 * compare the lists, or store values by hand and recompute in test, apply or store mode. Recording
 * controls stand in for the pieces and a display recorder catches messages and questions, so both
 * must exist before the call they observe. Later tests cover recursion, mentions in formulas,
 * locked pieces and segments that block the order.
 */
#include "support/FramesWorld.h"
#include "support/RecordingControls.h"

#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameLink.h"
#include "Frames/FrameSegment.h"
#include "Frames/FrameSpec.h"
#include "Frames/OrderEvaluation.h"
#include "Frames/TreeEquations.h"

#include "CDbPointZAN.h"
#include "GabaritObject.h"
#include "ZanErrors.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using FramesTest::DisplayRecorder;
using FramesTest::TestDocument;
using FramesTest::sizes;

namespace {

Evaluation measureOf(BaseFrame* e) { return Evaluation(e, EvaluationMeasure); }
Evaluation levelOf(BaseFrame* e) { return Evaluation(e, EvaluationLevel); }

// Copies the lists out of the order, which holds pointers, so that whole lists can be compared by
// value.
QList<QListEx<Evaluation>> levelsOf(const OrderEvaluation& order)
{
    QList<QListEx<Evaluation>> levels;
    for (const QListEx<Evaluation>* level : order.levels())
        levels.append(*level);
    return levels;
}

// Frames A and B of one centre "C".
class OrderTest : public ::testing::Test
{
protected:
    OrderTest()
    {
        set = doc.set();
        center = set->newCenter(QStringLiteral("C"));
        a = set->newFrame(QStringLiteral("A"), center);
        b = set->newFrame(QStringLiteral("B"), center);
    }

    // Fills blocking with a non-null marker before the call. The field starts as null, so without
    // the marker a null check afterwards would pass even if calculateOrder never wrote its
    // argument.
    bool calculate()
    {
        blocking = reinterpret_cast<FrameSegment*>(this);
        return set->orderEvaluation().calculateOrder(set, blocking);
    }

    // Owns the set that the pointers below were obtained from.
    TestDocument doc;
    FrameSet* set = nullptr;
    FrameCenter* center = nullptr;
    FrameFrame* a = nullptr;
    FrameFrame* b = nullptr;
    FrameSegment* blocking = nullptr;
};

} // namespace

TEST_F(OrderTest, ANamedMeasureComesFirstWhateverTheSetOrder)
{
    // A was created first but reads B, so A's measure has to wait for the second list.
    a->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(C:B) * 2"), set));
    ASSERT_TRUE(calculate());
    EXPECT_EQ(blocking, nullptr);
    const auto levels = levelsOf(set->orderEvaluation());
    ASSERT_EQ(levels.size(), 2);
    // The levels have no formula and wait for nothing, so they share the first list with B's
    // measure.
    EXPECT_EQ(levels.at(0), (QListEx<Evaluation>{levelOf(a), measureOf(b), levelOf(b)}));
    EXPECT_EQ(levels.at(1), (QListEx<Evaluation>{measureOf(a)}));
}

TEST_F(OrderTest, FormulasNamingEachOtherAreLeftOut)
{
    a->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(C:B) + 1"), set));
    b->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(C:A) + 1"), set));
    // Two formulas in a circle do not make the order fail: the call returns true and names no
    // blocking segment.
    ASSERT_TRUE(calculate());
    EXPECT_EQ(blocking, nullptr);
    const auto levels = levelsOf(set->orderEvaluation());
    ASSERT_EQ(levels.size(), 2);
    // Neither measure appears in a list; just the levels are placed.
    EXPECT_EQ(levels.at(0), (QListEx<Evaluation>{levelOf(a), levelOf(b)}));
    EXPECT_TRUE(levels.at(1).isEmpty());
    // Evaluating the set neither recurses nor fails.
    *a->getMeasureBySizes() = sizes({3.0}, 0);
    // A's measure has no place in the order, so the 3.0 stored by hand must survive.
    set->revalued(ReevaluateStore);
    EXPECT_EQ(a->getMeasureBySizes()->values, (QListEx<double>{3.0}));
}

TEST_F(OrderTest, LinkedFramesWaitOnlyForFramesPlacedInTheSamePass)
{
    FrameLink* link = set->newLink(QStringLiteral("L"));
    link->linkFrame(a);
    link->linkFrame(b);
    link->setFormulaMeasurement(FramesTest::formula(QStringLiteral("20"), set));
    ASSERT_TRUE(calculate());
    const auto levels = levelsOf(set->orderEvaluation());
    ASSERT_EQ(levels.size(), 2);
    // A's measure takes the first list, so the measure of B, linked to it, is put off to the
    // second. The levels of both frames still fit in the first.
    EXPECT_EQ(levels.at(0), (QListEx<Evaluation>{measureOf(a), levelOf(a), levelOf(b), measureOf(link)}));
    EXPECT_EQ(levels.at(1), (QListEx<Evaluation>{measureOf(b), levelOf(link)}));
}

TEST_F(OrderTest, AnEmptySetStillRecomputesItsSpecs)
{
    TestDocument empty;
    FrameSpec* spec = empty.set()->newSpec(QStringLiteral("S"));
    spec->setFormulaSpec(FramesTest::formula(QStringLiteral("4"), empty.set()));
    // A non-null marker again, so that the null check proves the argument was written.
    FrameSegment* none = reinterpret_cast<FrameSegment*>(this);
    EXPECT_TRUE(empty.set()->orderEvaluation().calculateOrder(empty.set(), none));
    EXPECT_EQ(none, nullptr);
    // The spec has no entry in the order, yet revalued below still computes its 4.
    EXPECT_TRUE(empty.set()->orderEvaluation().isEmpty());
    EXPECT_TRUE(empty.set()->revalued(ReevaluateApply));
    EXPECT_EQ(spec->getMeasureBySizes()->values, (QListEx<double>{4.0}));
    EXPECT_THROW(empty.set()->orderEvaluation().calculateOrder(nullptr, none), AssertionError);
}

TEST_F(OrderTest, ACycleIsNotFullyDefined)
{
    // Constructing a control with the frame is what binds it, so the result needs no variable.
    new FramesTest::RecordingFrameControl(a, doc.skeleton());
    new FramesTest::RecordingFrameControl(b, doc.skeleton());
    a->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(C:B) + 1"), set));
    b->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(C:A) + 1"), set));
    // A's measure reads B's, which reads A's again, so the chain never ends in a value.
    EXPECT_FALSE(a->formulaMeasureFullyDefined());
    // The chain now runs from A's measure to B's measure to A's level, which has no formula, and
    // ends there.
    b->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Level(C:A) + 1"), set));
    EXPECT_TRUE(a->formulaMeasureFullyDefined());
}

TEST_F(OrderTest, RecomputingOneElement)
{
    // The formula is 0.000005 away from the stored 10, too little to count as a change.
    a->setFormulaMeasurement(FramesTest::formula(QStringLiteral("10.000005"), set));
    *a->getMeasureBySizes() = sizes({10.0}, 0);
    EXPECT_FALSE(a->reevaluateElement(EvaluationMeasure, ReevaluateTest));
    EXPECT_EQ(a->getMeasures(-1), 10.0);
    // The result tells whether the value changed noticeably, not whether it was written: storing
    // returns false here and still replaces 10.0 by 10.000005.
    EXPECT_FALSE(a->reevaluateElement(EvaluationMeasure, ReevaluateStore));
    EXPECT_EQ(a->getMeasures(-1), 10.000005);

    // With five sizes, four stored values stay in every mode.
    doc.setGradation(2, 2);
    a->setFormulaMeasurement(FramesTest::formula(QStringLiteral("12"), set));
    // The formula's 12 differs from all four stored values, but a list of the wrong length is
    // neither overwritten nor reported as changed.
    for (eFrameReevaluate mode : {ReevaluateTest, ReevaluateApply, ReevaluateStore}) {
        *a->getMeasureBySizes() = sizes({1, 2, 3, 4}, 0);
        EXPECT_FALSE(a->reevaluateElement(EvaluationMeasure, mode));
        EXPECT_EQ(a->getMeasureBySizes()->values, (QListEx<double>{1, 2, 3, 4}));
        // Storing still moves the medium index to 2, the middle of five sizes; the other modes
        // leave the 0 set above.
        EXPECT_EQ(a->getMeasureBySizes()->indexMedium, mode == ReevaluateStore ? 2 : 0);
    }
    // Empty values take the formula's at every size.
    a->getMeasureBySizes()->values.clear();
    EXPECT_TRUE(a->reevaluateElement(EvaluationMeasure, ReevaluateStore));
    EXPECT_EQ(a->getMeasureBySizes()->values, (QListEx<double>{12, 12, 12, 12, 12}));
}

TEST_F(OrderTest, ApplyingHandsChangedValuesToTheControl)
{
    auto* control = new FramesTest::RecordingFrameControl(a, doc.skeleton());
    // Stored 10, piece 9 and formula 11 all differ, so each result shows which source it came
    // from.
    control->pieceMeasures = {9.0};
    a->setFormulaMeasurement(FramesTest::formula(QStringLiteral("11"), set));
    *a->getMeasureBySizes() = sizes({10.0}, 0);
    EXPECT_TRUE(a->reevaluateElement(EvaluationMeasure, ReevaluateApply));
    // The piece's value was read first; the formula's went to the control.
    EXPECT_EQ(a->getMeasures(-1), 9.0);
    ASSERT_EQ(control->requests.size(), 1);
    EXPECT_EQ(control->requests.at(0).measures.values, (QListEx<double>{11.0}));
    EXPECT_EQ(control->requests.at(0).type, ModifyAllSizes);

    // No formula names B, so there is nothing to recompute and the result is false.
    EXPECT_FALSE(set->orderEvaluation().reevaluateElementsDepending(b, false, false, ReevaluateStore));
}

TEST_F(OrderTest, PropagationRecomputesWhatDependsOnTheElement)
{
    a->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(C:B) + 1"), set));
    FrameSpec* spec = set->newSpec(QStringLiteral("S"));
    spec->setFormulaSpec(FramesTest::formula(QStringLiteral("Measure(C:A) * 2"), set));
    *b->getMeasureBySizes() = sizes({5.0}, 0);
    // The change runs from B to A: 5 + 1 gives 6. The spec reads A in turn.
    EXPECT_TRUE(set->reevaluateUnder(b, ReevaluateStore));
    EXPECT_EQ(a->getMeasures(-1), 6.0);
    // Specs are recomputed in mode 0, which stores nothing of theirs.
    EXPECT_TRUE(spec->getMeasureBySizes()->values.isEmpty());

    // A FrameSpec alone is recomputed, nothing else.
    *b->getMeasureBySizes() = sizes({7.0}, 0);
    // B now holds 7, but A keeps its old 6 because the start is the spec, not B.
    EXPECT_TRUE(set->reevaluateUnder(spec, ReevaluateApply));
    EXPECT_EQ(a->getMeasures(-1), 6.0);
    EXPECT_TRUE(spec->getMeasureBySizes()->values.isEmpty());

    // Recomputing the whole set brings both up to date in order: A becomes 7 + 1 = 8, then the
    // spec 8 * 2 = 16.
    EXPECT_TRUE(set->revalued(ReevaluateApply));
    EXPECT_EQ(spec->getMeasureBySizes()->values, (QListEx<double>{16.0}));
}

TEST_F(OrderTest, RecursiveFormulas)
{
    // The formula is a candidate that A does not hold yet; the test keeps ownership, unlike the
    // trees handed to the setters.
    std::unique_ptr<TreeEquations> own(FramesTest::formula(QStringLiteral("Measure(C:A) + 1"), set));
    EXPECT_TRUE(a->formulaMeasurementIsRecursive(own.get()));
    std::unique_ptr<TreeEquations> level(FramesTest::formula(QStringLiteral("Level(C:A) + 1"), set));
    EXPECT_TRUE(a->formulaLevelIsRecursive(level.get()));
    // Reading A's level from A's measure is no circle while the level has no formula of its own.
    EXPECT_FALSE(a->formulaMeasurementIsRecursive(level.get()));
    a->setFormulaLevel(FramesTest::formula(QStringLiteral("Measure(C:B)"), set));
    b->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(C:A) - 1"), set));
    // The same candidate is now recursive: A's measure would read A's level, which reads B's
    // measure, which reads A's measure.
    EXPECT_TRUE(a->formulaMeasurementIsRecursive(level.get()));

    // A frame whose link is named goes back to itself through the link.
    FrameLink* link = set->newLink(QStringLiteral("L"));
    link->linkFrame(a);
    std::unique_ptr<TreeEquations> viaLink(FramesTest::formula(QStringLiteral("Measure(L)"), set));
    EXPECT_TRUE(a->formulaMeasurementIsRecursive(viaLink.get()));
}

TEST_F(OrderTest, MentionsInFormulasName)
{
    DisplayRecorder shown;
    FrameSpec* spec = set->newSpec(QStringLiteral("Spec"));
    spec->setFormulaSpec(FramesTest::formula(QStringLiteral("Measure(C:B) / 2"), set));
    // The call both answers true and shows an error naming the element whose formula holds the
    // mention.
    EXPECT_TRUE(b->isMentionedInTheSetFormula(set, true));
    EXPECT_EQ(shown.errors, QStringList{QStringLiteral(
                                "Cannot delete this element because it is mentioned in a formula of element 'Spec'")});
    EXPECT_FALSE(a->isMentionedInTheSetFormula(set, true));
    // The count is still 1, so an element that is not mentioned adds no message.
    EXPECT_EQ(shown.errors.size(), 1);
    // The FrameSpec names an undefined frame, so it is not defined itself.
    EXPECT_FALSE(b->isMentionedByElementDefined());
    EXPECT_THROW(b->isMentionedInTheSetFormula(nullptr, false), AssertionError);
}

TEST_F(OrderTest, LockedPiecesAreAskedAbout)
{
    DisplayRecorder shown;
    bool asked = false;
    // No piece is locked yet, so the change is confirmed and the flag stays false.
    EXPECT_TRUE(BaseFrame::confirmChangesInFrames(a, AccordingToNothing, nullptr, false, &asked));
    EXPECT_FALSE(asked);

    // One lock state, whether the frame view is active, and the question expected; a null question
    // means none is shown.
    struct Case
    {
        int lock;
        bool frameViewActive;
        const char* question;
    } cases[] = {
        {1, false, "Some locked pieces may be modified by activating the frame view. Do you want to continue?"},
        {1, true, "Some locked pieces may be modified. Do you want to continue?"},
        {2, false, "Some locked piece clones may be modified by activating the frame view. Do you want to continue?"},
        {2, true, "Some locked piece clones may be modified. Do you want to continue?"},
        {5, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        doc.setLockState(a, c.lock);
        shown.questions.clear();
        shown.answers.clear();
        // The queued answer is a refusal, so the call returns false exactly when a question was
        // put.
        shown.answers.enqueue(false);
        asked = false;
        EXPECT_EQ(BaseFrame::confirmChangesInFrames(a, AccordingToNothing, nullptr, c.frameViewActive, &asked),
                  c.question == nullptr);
        // The flag is set even for lock state 5, which shows no question, so it does not prove
        // that the user was asked.
        EXPECT_TRUE(asked);
        EXPECT_EQ(shown.questions, c.question ? QStringList{QString::fromUtf8(c.question)} : QStringList());
    }

    doc.setLockState(a, 1);
    shown.questions.clear();
    shown.answers.clear();
    // No question without a change, nor for kinds that ask nothing.
    EXPECT_TRUE(BaseFrame::confirmChangesInFrames(a, AccordingToItself, nullptr, false, nullptr));
    EXPECT_TRUE(BaseFrame::confirmChangesInFrames(a, AccordingToNoQuestion, nullptr, false, nullptr));
    // A value cast from 6 is accepted and confirmed without a question.
    EXPECT_TRUE(BaseFrame::confirmChangesInFrames(a, eAccordingToReevaluate(6), nullptr, false, nullptr));
    EXPECT_TRUE(shown.questions.isEmpty());
    // A change to come is asked about.
    a->setFormulaMeasurement(FramesTest::formula(QStringLiteral("3"), set));
    // With the answer queue empty, the recorder lets the change pass, so the call returns true
    // although it asked.
    EXPECT_TRUE(BaseFrame::confirmChangesInFrames(a, AccordingToItself, nullptr, false, nullptr));
    EXPECT_EQ(shown.questions.size(), 1);
    EXPECT_THROW(BaseFrame::confirmChangesInFrames(nullptr, AccordingToNothing, nullptr, false, nullptr),
                 AssertionError);
}

TEST_F(OrderTest, ASegmentThatMovesWhatItReadsBlocksTheOrderAndLosesItsControl)
{
    DisplayRecorder shown;
    int pieceChanges = 0;
    // Counts the changes reported by the piece, to check below that removing the control reports
    // exactly one.
    doc.piece()->setChangeCallback([&pieceChanges] { ++pieceChanges; });
    doc.skeleton()->gabarit()->addContourPoint(GeoPoint2D());
    auto* frameControl = new FramesTest::RecordingFrameControl(a, doc.skeleton());
    // The frame's control holds points and the segment's has a displacement; together they make
    // the segment move what its formula reads.
    frameControl->holdsPoints = true;
    FrameSegment* seam = set->newSegment(QStringLiteral("Seam"));
    auto* seamControl = new FramesTest::RecordingSegmentControl(seam, doc.skeleton());
    seamControl->displacement = 1.0;

    // Reading A's measure while moving A's points: no order can hold both.
    seam->setFormulaMeasurement(FramesTest::formula(QStringLiteral("Measure(C:A) + 1"), set));
    // The formula is kept and the control is given up: the segment leaves the skeleton and the
    // piece has no control index.
    EXPECT_NE(seam->measurementFormula(), nullptr);
    EXPECT_EQ(seam->controlSegmentCorrespondent(), nullptr);
    EXPECT_TRUE(doc.skeleton()->segments().isEmpty());
    EXPECT_EQ(doc.piece()->controlIndex(), -1);
    EXPECT_EQ(pieceChanges, 1);
    EXPECT_EQ(shown.errors, QStringList{QStringLiteral(
                                "This element cannot have a formula, because it directly interferes with another element.")});

    // Bound again, the whole-set evaluation unbinds it and goes on.
    auto* again = new FramesTest::RecordingSegmentControl(seam, doc.skeleton());
    again->displacement = 1.0;
    // This time the order itself is asked for: it fails and hands back the segment in the way.
    EXPECT_FALSE(calculate());
    EXPECT_EQ(blocking, seam);
    // Unlike a bare calculateOrder, this call deals with the blocking segment by removing its
    // control.
    set->revalued(ReevaluateStore);
    EXPECT_EQ(seam->controlSegmentCorrespondent(), nullptr);
    // The seam still has its formula, but without a control it moves nothing, so the order can be
    // completed.
    EXPECT_TRUE(calculate());
    EXPECT_EQ(blocking, nullptr);
}
