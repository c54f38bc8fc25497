/*
 * Checks how a segment control measures a run of contour points and moves them until the run has a
 * wanted length. A test builds a piece, puts a ControlSegment on two contour points, sets the
 * displacement mode on the FrameSegment behind it and reads back factors, lengths and convergence
 * results. Before changeMeasureLevel the element's measure is evaluated, while
 * changeMeasureMediumNoGrade takes its target directly. The refresh count of the piece tells how
 * many moves the loop made, and in ScriptedSegment it also picks the length that the loop gets to
 * see.
 */
#include "support/FramesWorld.h"
#include "support/PatternPiece.h"

#include "Frames/ControlCenter.h"
#include "Frames/ControlSegment.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameSegment.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "GabaritObject.h"
#include "ZanErrors.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZanSystem;
using FramesTest::PatternPiece;
using FramesTest::TestDocument;

namespace {

// Adds up the distances between neighbouring points of the walk in one size, so a result can be
// checked without going through getMeasures. The loop starts at 1 because each step looks back one
// point; a walk of one point gives 0.
double stretchLength(const GabaritObject* contour, CDbPointZAN* from, CDbPointZAN* to, bool forward, short size)
{
    const QList<CDbPointZAN*> walk = contour->stretch(from, to, forward);
    double length = 0.0;
    for (int i = 1; i < walk.size(); ++i)
        length += walk.at(i - 1)->placeInSize(size).distance(walk.at(i)->placeInSize(size));
    return length;
}

// Holds one control on the right side of the piece, with shape.at(3) at (20,20) halfway along it.
// The control is left to the skeleton it registers with, so the fixture doesn't delete it.
struct SegmentOnRightSide : ::testing::Test
{
    explicit SegmentOnRightSide(short small = -1, short large = -1) : doc(small, large), shape(doc)
    {
        seam = doc.set()->newSegment(QStringLiteral("Seam"));
        // From (20,10) up to (20,30): 20 cm.
        control = new ControlSegment(shape.at(4), shape.at(2), shape.skeleton(), seam);
    }

    // Keep doc above shape: members are built in this order and shape takes doc in its
    // constructor. They are destroyed in reverse, so shape goes first.
    TestDocument doc;
    PatternPiece shape;
    FrameSegment* seam = nullptr;
    ControlSegment* control = nullptr;
};

} // namespace

TEST(SegmentControl, DefaultDisplacementModeFollowsTheChord)
{
    TestDocument doc;
    PatternPiece shape(doc);
    struct Case { double dx; double dy; int mode; };
    // The shorter side over the longer one is 0.5 / 3 = 0.167 in the first case and 0.52 / 3 =
    // 0.173 in the second, both just below mTestShifts, and these chords count as upright (2) and
    // level (1). With 2 / 2 = 1 the chord is a slanting one (3). A zero on either side must work
    // too.
    const Case cases[] = {{0.5, 3.0, 2}, {3.0, 0.52, 1}, {2.0, 2.0, 3}, {0.0, 5.0, 2}, {5.0, 0.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Points from copyVector are given back through destroyVectorObject, hence the custom
        // deleter. The segment is declared after both points and so is gone before they are.
        std::unique_ptr<CDbPointZAN, void (*)(CDbPointZAN*)> a(CDbPointZAN::copyVector(GeoPoint2D(1, 1)),
                                                                &CDbPointZAN::destroyVectorObject);
        std::unique_ptr<CDbPointZAN, void (*)(CDbPointZAN*)> b(
            CDbPointZAN::copyVector(GeoPoint2D(1 + c.dx, 1 + c.dy)), &CDbPointZAN::destroyVectorObject);
        ControlSegment s(a.get(), b.get(), shape.skeleton(), nullptr);
        EXPECT_EQ(s.defectMovesAlong(), c.mode);
    }
    EXPECT_DOUBLE_EQ(ControlSegment::mTestShifts, 0.17632698070846498);
}

TEST_F(SegmentOnRightSide, MeasuresTheStretchAndFindsDisplacementFactors)
{
    EXPECT_FALSE(control->direction()); // (20,10) to (20,30) is shorter against the contour's order
    EXPECT_DOUBLE_EQ(control->getMeasures(short(-1)), 20.0);
    struct Case { GeoPoint2D place; double factor; };
    // The factor is the place projected on the chord from y = 10 to y = 30: (18 - 10) / 20 = 0.4.
    // Past the end, (35 - 10) / 20 = 1.25 is cut to 1.0, but before the start (5 - 10) / 20 =
    // -0.25 stays negative. The place at x = 30 lies on the other side of the chord and gets 0.0,
    // although its projection would be 0.5.
    const Case inner[] = {
        {GeoPoint2D(10, 18), 0.4}, {GeoPoint2D(10, 35), 1.0}, {GeoPoint2D(10, 5), -0.25}, {GeoPoint2D(30, 20), 0.0},
    };
    for (const Case& c : inner) {
        SCOPED_TRACE(c.place.y());
        EXPECT_NEAR(control->getDisplacementFactor(shape.piece()->addPoint(c.place)), c.factor, 1e-12);
    }
    // Contour points follow the same projection while there is no centre: (20,20) gives 0.5, and
    // (10,40) is cut to 1.0.
    EXPECT_DOUBLE_EQ(control->getDisplacementFactor(shape.at(3)), 0.5);
    EXPECT_DOUBLE_EQ(control->getDisplacementFactor(shape.at(8)), 0.0);
    EXPECT_DOUBLE_EQ(control->getDisplacementFactor(shape.at(0)), 1.0);
    // Mode 4 answers -1.0 for the very point that gave 0.5 before, so this value must not be read
    // as a position along the chord.
    seam->setDisplace(4);
    EXPECT_EQ(control->getDisplacementFactor(shape.at(3)), -1.0);
    seam->setDisplace(2);
    // The place at 0.4 lies beyond 30 percent of the chord and now takes the full displacement.
    seam->setInfluenceAreaPercent(30.0);
    EXPECT_DOUBLE_EQ(control->getDisplacementFactor(shape.piece()->addPoint(GeoPoint2D(10, 18))), 1.0);
    // With a centre, contour points off the stretch stay.
    new ControlCenter(shape.at(0), shape.at(6), shape.skeleton(), nullptr);
    EXPECT_EQ(control->getDisplacementFactor(shape.at(0)), 0.0);
    EXPECT_EQ(control->getDisplacementFactor(shape.piece()->points().first()), 0.0);
    EXPECT_THROW(control->getDisplacementFactor(nullptr), AssertionError);
}

TEST_F(SegmentOnRightSide, MediumLoopReachesTheWantedLength)
{
    seam->setDisplace(2);
    seam->reevaluateElementObject(EvaluationMeasure);
    // The stretch has to grow from 20 to 24. Its start stays at (20,10), and the halfway point
    // takes half of the 4: 20 + 0.5 × 4 = 22.
    ValuesAccordingSizes wanted = FramesTest::sizes({24.0}, 0);
    EXPECT_EQ(control->changeMeasureLevel(ControlBase::MeasureChange, &wanted, nullptr, doc.gradationData(),
                                          ModifyMedium),
              ConvergenceDone);
    EXPECT_NEAR(stretchLength(shape.contour(), shape.at(4), shape.at(2), false, 1), 24.0, 3e-5);
    EXPECT_EQ(*shape.at(4), GeoPoint2D(20, 10));
    EXPECT_NEAR(shape.at(3)->y(), 22.0, 1e-5);
    EXPECT_LE(shape.piece()->againObjectsCount(), 100);
    EXPECT_TRUE(shape.isWhole());
    EXPECT_THROW(control->changeMeasureLevel(ControlBase::MeasureChange, &wanted, nullptr, doc.gradationData(),
                                             ModifyNoSize),
                 AssertionError);
}

// One size below and one above the medium make three sizes, which the tests number from 1.
class SegmentInThreeSizes : public SegmentOnRightSide
{
public:
    SegmentInThreeSizes() : SegmentOnRightSide(1, 1) {}
};

TEST_F(SegmentInThreeSizes, EverySizeReachesItsLengthAndTheOthersStay)
{
    seam->setDisplace(2);
    seam->reevaluateElementObject(EvaluationMeasure);
    // Three different targets make a displacement that leaks from one size into another show up as
    // a wrong length. The list counts from 0 and the sizes from 1, hence size - 1 below.
    ValuesAccordingSizes wanted = FramesTest::sizes({19.0, 22.0, 26.0}, 1);
    EXPECT_EQ(control->changeMeasureLevel(ControlBase::MeasureChange, &wanted, nullptr, doc.gradationData(),
                                          ModifyAllSizes),
              ConvergenceDone);
    for (short size = 1; size <= 3; ++size)
        EXPECT_NEAR(stretchLength(shape.contour(), shape.at(4), shape.at(2), false, size),
                    wanted.values.at(size - 1), 3e-5);
    EXPECT_EQ(control->getMeasures(doc.gradationData()).size(), 3);
    EXPECT_TRUE(shape.isWhole());
}

// A straight run (0,0) - (10,0) - (11,0) - (15,0) closed over (15,10) and (0,10);
// the centre starts at (15,0), the next anchored point after the segment.
TEST(SegmentControl, TheContourSlideLeavesRoomOrRefuses)
{
    TestDocument doc;
    CDbGroupObject* piece = doc.plan()->addGroup();
    GabaritObject* contour = piece->addPlaneGabarit();
    const double places[][2] = {{0, 0}, {10, 0}, {11, 0}, {15, 0}, {15, 10}, {0, 10}};
    QList<CDbPointZAN*> p;
    for (const auto& xy : places)
        p.append(contour->addContourPoint(GeoPoint2D(xy[0], xy[1])));
    // The skeleton stands on the stack and takes its controls with it at the end of the test, so
    // neither control is deleted by hand.
    ControlSkeleton skeleton(piece, contour);
    // The centre has to exist before getAttachedNext is asked: its point (15,0) is the fixed end
    // that the slide is measured against.
    new ControlCenter(p.at(3), p.at(5), &skeleton, nullptr);
    FrameSegment* seam = doc.set()->newSegment(QStringLiteral("Slide"));
    seam->setDisplace(4);
    ControlSegment* control = new ControlSegment(p.at(0), p.at(1), &skeleton, seam);
    EXPECT_EQ(control->getAttachedNext(), p.at(3));

    // L0 10, L1 5, L2 4: to 12 the stretch after it slides to (10 + 5 - 12) × 4 / 5.
    GeoPoint2D out;
    // Only the displacements are worked out here. Point 2 still stands at x = 11 and carries 1.6,
    // which puts it at 12.6 and leaves 15 - 12.6 = 2.4.
    EXPECT_EQ(control->calculateDisplacementContourLine(12.0, &out), ConvergenceDone);
    EXPECT_EQ(out, GeoPoint2D(2, 0));
    EXPECT_NEAR(15.0 - (p.at(2)->x() + p.at(2)->displacementX()), 2.4, 1e-6);
    // To 15 nothing would be left of it.
    EXPECT_EQ(control->calculateDisplacementContourLine(15.0, &out), ConvergenceNoRoom);
    // A refused change must leave the points where they were, so point 1 is still at x = 10.
    EXPECT_EQ(control->changeMeasureMediumNoGrade(15.0, false), ConvergenceNoRoom);
    EXPECT_EQ(*p.at(1), GeoPoint2D(10, 0));

    // On a straight run a single move hits the length, so no further pass is needed.
    EXPECT_EQ(control->changeMeasureMediumNoGrade(12.0, false), ConvergenceOneMove);
    EXPECT_NEAR(control->getMeasures(short(-1)), 12.0, 1e-6);
    EXPECT_NEAR(p.at(2)->x(), 12.6, 1e-6);
    EXPECT_EQ(*p.at(3), GeoPoint2D(15, 0));
}

// A stretch that first runs back behind point 1: (0,0) → (0,-5) → (0,10).
// Every move overshoots by as much as it was missing, so no pass agrees.
TEST(SegmentControl, SteadyOvershootEndsAtThePassLimit)
{
    TestDocument doc;
    CDbGroupObject* piece = doc.plan()->addGroup();
    GabaritObject* contour = piece->addPlaneGabarit();
    const double places[][2] = {{0, 0}, {0, -5}, {0, 10}, {10, 10}, {10, 0}};
    QList<CDbPointZAN*> p;
    for (const auto& xy : places)
        p.append(contour->addContourPoint(GeoPoint2D(xy[0], xy[1])));
    ControlSkeleton skeleton(piece, contour);
    FrameSegment* seam = doc.set()->newSegment(QStringLiteral("Back"));
    seam->setDisplace(2);
    auto* control = new ControlSegment(p.at(0), p.at(2), &skeleton, seam);
    // Forward the stretch is 5 + 15 = 20 long, the other way round 10 + 10 + 10 = 30, so the
    // shorter way leads through (0,-5). The numbers below hold for that way only.
    ASSERT_TRUE(control->direction());
    EXPECT_DOUBLE_EQ(control->getMeasures(short(-1)), 20.0);
    // (0,-5) projects to -5 / 10 on the chord from (0,0) to (0,10), so it moves against the end
    // point.
    EXPECT_DOUBLE_EQ(control->getDisplacementFactor(p.at(1)), -0.5);
    seam->reevaluateElementObject(EvaluationMeasure);
    // Missing 1, the end goes to y = 11 and point 1 to -5.5, which makes 5.5 + 16.5 = 22. The next
    // move takes both back to 20, and the miss stays at 1 for good.
    ValuesAccordingSizes wanted = FramesTest::sizes({21.0}, 0);
    EXPECT_EQ(control->changeMeasureLevel(ControlBase::MeasureChange, &wanted, nullptr, doc.gradationData(),
                                          ModifyMedium),
              ConvergenceNoAgreement);
    EXPECT_EQ(piece->againObjectsCount(), 100); // one refresh after each of the 100 moves
}

namespace {

// Reads its stretch from a script, one value per refresh of the piece, so
// that the loop sees a measure running away from what it asks for.
class ScriptedSegment : public ControlSegment
{
public:
    using ControlSegment::ControlSegment;
    using ControlSegment::getMeasures;
    double getMeasures(short) const override
    {
        // Past the end of the script the last value repeats. The script must be filled before the
        // first measurement, because last() needs a list that isn't empty.
        const int refreshes = skeleton()->piece()->againObjectsCount();
        return script.value(refreshes, script.last());
    }
    QList<double> script;
};

} // namespace

TEST_F(SegmentOnRightSide, AMeasureRunningAwayIsDivergingFromTheThirdPass)
{
    seam->setDisplace(2);
    // The control made by the fixture has to leave the skeleton before another one takes its place
    // on the same seam. From here on only scripted may be used.
    delete control;
    auto* scripted = new ScriptedSegment(shape.at(4), shape.at(2), shape.skeleton(), seam);
    // Wanted 21: misses by 1, then 2, then 4.
    scripted->script = {20.0, 22.0, 23.0, 25.0};
    seam->reevaluateElementObject(EvaluationMeasure);
    ValuesAccordingSizes wanted = FramesTest::sizes({21.0}, 0);
    EXPECT_EQ(scripted->changeMeasureLevel(ControlBase::MeasureChange, &wanted, nullptr, doc.gradationData(),
                                           ModifyMedium),
              ConvergenceDiverging);
    // After the first refresh the loop reads 22 and still misses by 1, after the second 23 and
    // after the third 25, where it gives up.
    EXPECT_EQ(shape.piece()->againObjectsCount(), 3);
    EXPECT_TRUE(shape.isWhole());
}
