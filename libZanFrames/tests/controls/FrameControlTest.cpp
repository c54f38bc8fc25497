/*
 * Checks how frame controls measure a piece, report their levels and move its points to reach
 * wanted values, in the medium size and in graded ones. A base fixture builds the document, the
 * piece, its centre line and three frames across it; the derived fixtures grade the right side so
 * that the sizes differ in width. Contour points go by index from 0 at the top middle (10,40),
 * down the right side past 3 at (20,20) to 6 at (10,0), and up the left past 9 at (0,20) to 11 at
 * (0,40).
 */
#include "support/FramesWorld.h"
#include "support/PatternPiece.h"

#include "Frames/ControlCenter.h"
#include "Frames/ControlFrame.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/RightRegion.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "CurveLine.h"
#include "DartContour.h"
#include "GabaritObject.h"
#include "GradationData.h"
#include "LineObject.h"
#include "ZanErrors.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using FramesTest::PatternPiece;
using FramesTest::TestDocument;

namespace {

// The 20 × 40 piece with its centre line and frames at y = 10 (level zero), 20 and 30.
struct FramedPiece : ::testing::Test
{
    // Passing 1 and 1 gives three sizes, indexed 0 to 2 with the medium at 1, as the graded
    // fixtures do.
    explicit FramedPiece(short small = -1, short large = -1) : doc(small, large), shape(doc)
    {
        center = doc.set()->newCenter(QStringLiteral("C"));
        center->setCharacteristic(FrameCenter::CharacteristicTwo);
        centerControl = shape.addCenter(center);
        frames = shape.addThreeFrames(center);
    }

    // Taken from the points themselves, so it does not depend on getMeasures. The control must
    // have both points.
    double width(ControlFrame* f) const { return f->getVectorContour1()->distance(*f->getVectorContour2()); }

    // Declared before the piece, which is built on it: members are constructed in this order and
    // destroyed in reverse.
    TestDocument doc;
    PatternPiece shape;
    FrameCenter* center = nullptr;
    ControlCenter* centerControl = nullptr;
    // Index 0 is the level-zero frame and the others follow upwards, so index 2 at y = 30 has
    // level 20.
    QList<ControlFrame*> frames;
};

GeoPoint2D crossing(const ControlFrame* f)
{
    GeoPoint2D out;
    f->calculateIntersectionOfCenter(&out);
    return out;
}

} // namespace

// Goes through the forms a frame can take: two points across, one point given twice, one point
// alone, and a line parallel to the centre. The controls made here are locals, gone before the
// fixture's skeleton is.
TEST_F(FramedPiece, CrossesTheCentreLine)
{
    // Across: where the two lines meet.
    EXPECT_EQ(crossing(frames.at(1)), GeoPoint2D(10, 20));
    // A single point is itself.
    ControlFrame single(shape.at(3), shape.at(3), shape.skeleton(), nullptr);
    EXPECT_EQ(crossing(&single), GeoPoint2D(20, 20));
    // One point: its projection on the centre line, which is also its far end.
    ControlFrame one(shape.at(2), nullptr, shape.skeleton(), nullptr);
    EXPECT_EQ(crossing(&one), GeoPoint2D(10, 30));
    EXPECT_EQ(one.calculateExtremity(), GeoPoint2D(10, 30));
    // The box reaches from the point (20,30) to its projection (10,30), so x runs from 10 to 20.
    const GeoRectangle box = one.getRectBounding();
    EXPECT_DOUBLE_EQ(box.minX(), 10.0);
    EXPECT_DOUBLE_EQ(box.maxX(), 20.0);
    // Parallel to the centre line: the midpoint of the centre's two points.
    ControlFrame parallel(shape.at(2), shape.at(4), shape.skeleton(), nullptr);
    // The centre's points (10,40) and (10,0) have their midpoint at (10,20).
    EXPECT_EQ(crossing(&parallel), GeoPoint2D(10, 20));
    EXPECT_TRUE(shape.isWhole());
}

// The characteristic decides what is counted: 1 takes the way from point 1 to the centre line
// twice, 2 takes the whole span once and 3 takes it twice. The perimeter flag replaces the
// straight way by the one along the contour.
TEST_F(FramedPiece, MeasuresByCharacteristicAndPerimeterFlag)
{
    struct Case { int characteristic; bool perimeter; bool onePoint; double measure; };
    // In the perimeter rows, (0,20) to (10,0) is 20 down and 10 across, so 30, and doubled 60.
    // From (0,20) to (20,20) it is 20 + 20 + 20 = 60, below as well as above.
    const Case cases[] = {
        {1, false, true, 20.0},  // twice the 10 cm from point 1 to the centre line
        {2, false, false, 20.0}, // once across
        {3, false, false, 40.0}, // twice across
        {1, true, true, 60.0},   // twice the 30 cm of contour from (0,20) down to the bottom middle (a tie)
        {2, true, false, 60.0},  // the contour from (0,20) to (20,20), either way
        {0, false, false, 20.0}, // a stored 0 reads like 2
    };
    for (const Case& c : cases) {
        // Shows the case as one number: 11 is characteristic 1 with the perimeter flag.
        SCOPED_TRACE(c.characteristic * 10 + c.perimeter);
        center->setCharacteristic(c.characteristic);
        FrameFrame* frame = doc.set()->newFrame(QStringLiteral("M%1%2").arg(c.characteristic).arg(c.perimeter), center);
        frame->setPerimeterMeasurement(c.perimeter);
        ControlFrame control(shape.at(9), c.onePoint ? nullptr : shape.at(3), shape.skeleton(), frame);
        EXPECT_NEAR(control.getMeasures(short(-1)), c.measure, 1e-9);
    }
    ControlFrame single(shape.at(3), shape.at(3), shape.skeleton(), nullptr);
    EXPECT_EQ(single.getMeasures(short(-1)), 0.0);
    EXPECT_TRUE(shape.isWhole());
}

// A level is the height above the level-zero frame along the centre line, so y = 10, 20 and 30
// give 0, 10 and 20.
TEST_F(FramedPiece, LevelsFromTheLevelZeroFrame)
{
    EXPECT_EQ(frames.at(0)->getLevel(short(-1)), 0.0);
    EXPECT_DOUBLE_EQ(frames.at(1)->getLevel(short(-1)), 10.0);
    EXPECT_DOUBLE_EQ(frames.at(2)->getLevel(short(-1)), 20.0);
    EXPECT_TRUE(shape.isWhole());
}

TEST(FrameControlBase, TheBaseContourMeasuresNothingAndRefusesPerimeterMoves)
{
    TestDocument doc;
    // False makes this the base contour, on which a frame across the piece measures 0 instead of
    // its 20.
    PatternPiece shape(doc, false);
    FrameCenter* center = doc.set()->newCenter(QStringLiteral("C"));
    shape.addCenter(center);
    QList<ControlFrame*> frames = shape.addThreeFrames(center);
    EXPECT_EQ(frames.at(1)->getMeasures(short(-1)), 0.0);
    frames.at(1)->frameFrame()->setPerimeterMeasurement(true);
    // This call tells of a refusal by returning false; setMeasureOnGabarit below does it through
    // the status.
    EXPECT_FALSE(frames.at(1)->adjustMeasureContour(1.0, 1));
    short status = 0;
    frames.at(2)->frameFrame()->setPerimeterMeasurement(true);
    // The target is set 5 above whatever is measured now, so it cannot be met by standing still.
    const double before = frames.at(2)->getMeasures(short(-1));
    frames.at(2)->setMeasureOnGabarit(before + 5.0, &status);
    EXPECT_EQ(status, ConvergenceImpossible);
    EXPECT_EQ(*shape.at(10), GeoPoint2D(0, 30));
    EXPECT_TRUE(shape.isWhole());
}

// Grades the right side by 1 per size but leaves the frames' stored measures and levels
// unevaluated, unlike GradedPiece. That is enough for tests that read through the controls.
class MeasuresPerSize : public FramedPiece
{
public:
    MeasuresPerSize() : FramedPiece(1, 1) { shape.gradeRightSide(1, 1); }
};

TEST_F(MeasuresPerSize, EachSizeIsReadAndThePieceComesBackToItsMedium)
{
    // In the small size the right side lies 1 further in, so 20 - 1 = 19; in the large size it
    // lies 1 further out, which gives 21.
    EXPECT_DOUBLE_EQ(frames.at(1)->getMeasures(short(0)), 19.0);
    EXPECT_DOUBLE_EQ(frames.at(1)->getMeasures(short(2)), 21.0);
    const QListEx<double> all = frames.at(1)->getMeasures(doc.gradationData());
    ASSERT_EQ(all.size(), 3);
    EXPECT_DOUBLE_EQ(all.at(0), 19.0);
    EXPECT_DOUBLE_EQ(all.at(1), 20.0);
    EXPECT_DOUBLE_EQ(all.at(2), 21.0);
    // The grading works across the piece and not along the centre, so the level 30 - 10 = 20 is
    // the same in each size.
    EXPECT_EQ(frames.at(2)->getLevels(doc.gradationData()), (QListEx<double>{20.0, 20.0, 20.0}));
    // Measuring another size puts the piece into that size for a while, so the point must be back
    // at its medium place afterwards.
    EXPECT_EQ(*shape.at(3), GeoPoint2D(20, 20));
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(FramedPiece, SetMeasureOnGabaritStatuses)
{
    short status = -1;
    // Across, shared in proportion to the equal distances from the crossing.
    frames.at(1)->setMeasureOnGabarit(26.0, &status);
    EXPECT_EQ(status, ConvergenceDone);
    // The width has to grow by 26 - 20 = 6. Both points lie 10 from the crossing (10,20), so each
    // takes 3: x goes from 0 to -3 and from 20 to 23.
    EXPECT_EQ(*frames.at(1)->getVectorContour1(), GeoPoint2D(-3, 20));
    EXPECT_EQ(*frames.at(1)->getVectorContour2(), GeoPoint2D(23, 20));
    // Neighbouring frames stay where they were.
    EXPECT_EQ(*shape.at(10), GeoPoint2D(0, 30));
    EXPECT_EQ(*shape.at(8), GeoPoint2D(0, 10));

    // A single point takes no measure but 0.
    ControlFrame single(shape.at(1), shape.at(1), shape.skeleton(), nullptr);
    single.setMeasureOnGabarit(0.0, &status);
    EXPECT_EQ(status, ConvergenceDone);
    // Both ends are the same point, so no move can open a width between them.
    single.setMeasureOnGabarit(3.0, &status);
    EXPECT_EQ(status, ConvergenceImpossible);
    EXPECT_EQ(*shape.at(1), GeoPoint2D(20, 40));
    // The status is not optional: a null pointer is refused by an assertion.
    EXPECT_THROW(frames.at(1)->setMeasureOnGabarit(1.0, nullptr), AssertionError);
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(FramedPiece, ARatingSharesByTheRightRegion)
{
    FrameFrame* frame = frames.at(2)->frameFrame();
    // With type 1 the change is shared by the percentage instead of by the distances from the
    // crossing.
    frame->setMeasureType(1);
    frame->setPercentageMeasureRating(70.0);
    short status = 0;
    // Region not set: point 1's side is the right one and takes 70 %.
    frames.at(2)->setMeasureOnGabarit(30.0, &status);
    EXPECT_EQ(status, ConvergenceDone);
    // The width grows by 10: 70 % of it takes point 1 from x = 0 to -7, and the other 3 take point
    // 2 from 20 to 23.
    EXPECT_EQ(*frames.at(2)->getVectorContour1(), GeoPoint2D(-7, 30));
    EXPECT_EQ(*frames.at(2)->getVectorContour2(), GeoPoint2D(23, 30));
    // Points 1..5 lie between the centre's points: point 1 at (0,30) is outside.
    centerControl->rightRegion()->setRegion(RightRegion::BetweenPoints);
    frames.at(2)->setMeasureOnGabarit(40.0, &status);
    // The width is 30 by now, so 10 more are shared, but point 2 is now on the right side and
    // takes the 7: 23 + 7 = 30, and -7 - 3 = -10 for point 1.
    EXPECT_EQ(*frames.at(2)->getVectorContour1(), GeoPoint2D(-10, 30));
    EXPECT_EQ(*frames.at(2)->getVectorContour2(), GeoPoint2D(30, 30));
}

TEST_F(FramedPiece, CharacteristicOneMovesPointOneAlone)
{
    center->setCharacteristic(FrameCenter::CharacteristicOne);
    FrameFrame* frame = doc.set()->newFrame(QStringLiteral("Half"), center);
    // The second point may be null here, because characteristic one measures from point 1 to the
    // centre line.
    ControlFrame half(shape.at(11), nullptr, shape.skeleton(), frame);
    EXPECT_DOUBLE_EQ(half.getMeasures(short(-1)), 20.0);
    short status = 0;
    half.setMeasureOnGabarit(24.0, &status);
    EXPECT_EQ(status, ConvergenceDone);
    // The measure is twice the half width, so 24 asks for 12 from the centre line at x = 10, which
    // puts the point at x = -2.
    EXPECT_EQ(*shape.at(11), GeoPoint2D(-2, 40));
    EXPECT_DOUBLE_EQ(half.getMeasures(short(-1)), 24.0);
}

TEST_F(FramedPiece, PerimeterMeasuresMoveAlongTheContour)
{
    // Set after the fixture has built its frames, so the control still has two points but is
    // measured from point 1 only.
    center->setCharacteristic(FrameCenter::CharacteristicOne);
    FrameFrame* frame = frames.at(2)->frameFrame();
    frame->setPerimeterMeasurement(true);
    ControlFrame* control = frames.at(2);
    // From (0,30) on round to the top middle: 20 cm, twice.
    EXPECT_DOUBLE_EQ(control->getMeasures(short(-1)), 40.0);
    short status = 0;
    control->setMeasureOnGabarit(44.0, &status);
    EXPECT_EQ(status, ConvergenceDone);
    // The wanted value has to be met within 1e-5 here, where the straight measures above are held
    // to 1e-9 or closer.
    EXPECT_NEAR(control->getMeasures(short(-1)), 44.0, 1e-5);
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(FramedPiece, SetLevelOnGabaritMovesTheFrameAlongTheCentre)
{
    short status = 0;
    // Level zero lies at y = 10, so level 12 means y = 22. Both points go up by 2 and the width
    // stays 20.
    frames.at(1)->setLevelOnGabarit(12.0, &status);
    EXPECT_EQ(status, ConvergenceLevelMoved);
    EXPECT_NEAR(frames.at(1)->getLevel(short(-1)), 12.0, 1e-9);
    EXPECT_EQ(*shape.at(9), GeoPoint2D(0, 22));
    EXPECT_EQ(*shape.at(3), GeoPoint2D(20, 22));
    EXPECT_DOUBLE_EQ(width(frames.at(1)), 20.0);
    // The level-zero frame and a target within 2.5e-5 move nothing, and still report 8.
    frames.at(0)->setLevelOnGabarit(5.0, &status);
    EXPECT_EQ(status, ConvergenceLevelMoved);
    EXPECT_EQ(*shape.at(8), GeoPoint2D(0, 10));
    // This is 2e-5 away from the present level 20, inside the limit, so the point stays at y = 30.
    frames.at(2)->setLevelOnGabarit(20.00002, &status);
    EXPECT_EQ(*shape.at(10), GeoPoint2D(0, 30));
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(FramedPiece, ClosestFramesByLevel)
{
    // Evaluates the frames' levels first, 0, 10 and 20 from the bottom up, so that the searches
    // below have them to compare.
    for (ControlFrame* f : frames)
        f->frameFrame()->reevaluateElementObject(EvaluationLevel);
    // Halfway between 10 and 20 gives the lower frame.
    EXPECT_EQ(centerControl->getTheClosestFrame(GeoPoint2D(10, 25), ControlCenter::ClosestEither, nullptr),
              frames.at(1)->frameFrame());
    // The point at y = 25 has level 15, as far from 10 as from 20; asked for the frame above, the
    // search gives the one at 20.
    EXPECT_EQ(centerControl->getTheClosestFrame(GeoPoint2D(10, 25), ControlCenter::ClosestAbove, nullptr),
              frames.at(2)->frameFrame());
    const std::pair<FrameFrame*, FrameFrame*> n = frames.at(1)->frameFrame()->neighbors();
    EXPECT_EQ(n.first, frames.at(0)->frameFrame());
    EXPECT_EQ(n.second, frames.at(2)->frameFrame());
    // The pair holds the lower neighbour first and the upper one second, and the top frame has
    // none above it.
    EXPECT_EQ(frames.at(2)->frameFrame()->neighbors().second, nullptr);
}

TEST_F(FramedPiece, IsClickValidToFrame)
{
    struct Case { int characteristic; int first; int second; bool valid; };
    // An index of -1 stands for no point. With characteristic 2 the refused pairs are 9 with 10,
    // both left of the centre line, and 0 with 3, where 0 lies on that line. With characteristic 1
    // point 9 alone is accepted and 3 alone is not, yet 3 together with 9 is valid. No first point
    // is refused under both.
    const Case cases[] = {
        {2, 9, -1, true},  {2, -1, -1, false}, {2, 9, 3, true},   {2, 9, 10, false},
        {2, 0, 3, false},  {1, 9, -1, true},   {1, 3, -1, false}, {1, 0, -1, true},
        {1, -1, -1, false}, {1, 3, 9, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.characteristic).arg(c.first).arg(c.second).toStdString());
        center->setCharacteristic(c.characteristic);
        EXPECT_EQ(centerControl->isClickValidToFrame(c.first < 0 ? nullptr : shape.at(c.first),
                                                     c.second < 0 ? nullptr : shape.at(c.second)),
                  c.valid);
    }
}

// Three graded sizes with each frame's measures and levels evaluated after the grading, so that
// changeMeasureLevel starts from stored values that fit the graded piece.
class GradedPiece : public FramedPiece
{
public:
    GradedPiece() : FramedPiece(1, 1)
    {
        shape.gradeRightSide(1, 1);
        for (ControlFrame* f : frames) {
            f->frameFrame()->reevaluateElementObject(EvaluationMeasure);
            f->frameFrame()->reevaluateElementObject(EvaluationLevel);
        }
    }

    // Width in a size read from the points' own sizes, not through the control.
    static double widthInSize(ControlFrame* f, short size)
    {
        // These sizes count from 1, unlike the index given to getMeasures: 1 is the small size, 2
        // the medium and 3 the large.
        return f->getVectorContour1()->placeInSize(size).distance(f->getVectorContour2()->placeInSize(size));
    }
};

TEST_F(GradedPiece, ReachesTheWantedMeasuresInEverySize)
{
    // The present widths are 19, 20 and 21, so the sizes have to grow by 2, 3 and 5. No single
    // move of the medium could serve all three, and each has to be reached by itself.
    ValuesAccordingSizes wanted = FramesTest::sizes({21.0, 23.0, 26.0}, 1);
    ValuesAccordingSizes levels = FramesTest::sizes({10.0, 10.0, 10.0}, 1);
    EXPECT_EQ(frames.at(1)->changeMeasureLevel(ControlBase::MeasureChange, &wanted, &levels, doc.gradationData(),
                                               ModifyAllSizes),
              ConvergenceDone);
    EXPECT_NEAR(widthInSize(frames.at(1), 1), 21.0, 5e-5);
    EXPECT_NEAR(widthInSize(frames.at(1), 2), 23.0, 5e-5);
    EXPECT_NEAR(widthInSize(frames.at(1), 3), 26.0, 5e-5);
    // The frame's own stored measures must follow the points, one value for each size.
    EXPECT_EQ(frames.at(1)->frameFrame()->getMeasureBySizes()->values.size(), 3);
    EXPECT_NEAR(frames.at(1)->frameFrame()->getMeasureBySizes()->values.at(2), 26.0, 5e-5);
    // The other frames keep their widths.
    EXPECT_NEAR(widthInSize(frames.at(2), 3), 21.0, 1e-9);
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(GradedPiece, MovesLevelsAndMeasuresTogether)
{
    // The small and large widths are already 19 and 21 and must survive the change of level; the
    // medium alone gets a new width, from 20 to 22. The levels all start from 10 and rise by 1, 2
    // and 3.
    ValuesAccordingSizes wanted = FramesTest::sizes({19.0, 22.0, 21.0}, 1);
    ValuesAccordingSizes levels = FramesTest::sizes({11.0, 12.0, 13.0}, 1);
    EXPECT_EQ(frames.at(1)->changeMeasureLevel(ControlBase::MeasureAndLevelChange, &wanted, &levels,
                                               doc.gradationData(), ModifyAllSizes),
              ConvergenceDone);
    const QListEx<double> measured = frames.at(1)->getLevels(doc.gradationData());
    EXPECT_NEAR(measured.at(0), 11.0, 5e-5);
    EXPECT_NEAR(measured.at(1), 12.0, 5e-5);
    EXPECT_NEAR(measured.at(2), 13.0, 5e-5);
    EXPECT_NEAR(widthInSize(frames.at(1), 2), 22.0, 5e-5);
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(GradedPiece, ShiftingKeepsTheMediumAndActionZeroMovesNothing)
{
    // Stored measure of the medium: 11.
    ValuesAccordingSizes* stored = frames.at(1)->frameFrame()->getMeasureBySizes();
    // Set by hand to differ from the real widths, so the result shows that the shift is taken from
    // the stored medium 11 and not from the measured 20.
    stored->values = QListEx<double>{10.0, 11.0, 12.0};
    ValuesAccordingSizes wanted = FramesTest::sizes({10.0, 12.0, 14.0}, 1);
    frames.at(1)->changeMeasureLevel(ControlBase::MeasureChange, &wanted, nullptr, doc.gradationData(),
                                     ModifyShiftedAll);
    // The wanted medium 12 lies 1 above the stored 11, so 1 comes off every size: 10, 12 and 14
    // become 9, 11 and 13. The result is written back into the caller's list.
    EXPECT_EQ(wanted.values, (QListEx<double>{9.0, 11.0, 13.0}));

    const GeoPoint2D before = *shape.at(10);
    // Far from the present widths, so a move made in spite of ModifyNoSize would show at the point
    // (0,30).
    ValuesAccordingSizes far = FramesTest::sizes({50.0, 50.0, 50.0}, 1);
    EXPECT_EQ(frames.at(2)->changeMeasureLevel(ControlBase::MeasureChange, &far, nullptr, doc.gradationData(),
                                               ModifyNoSize),
              ConvergenceDone);
    EXPECT_EQ(*shape.at(10), before);
    // A change of measure cannot do without the wanted measures, while the levels may be null, as
    // in the calls above.
    EXPECT_THROW(frames.at(2)->changeMeasureLevel(ControlBase::MeasureChange, nullptr, nullptr, doc.gradationData(),
                                                  ModifyAllSizes),
                 AssertionError);
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(GradedPiece, AMeasureThatCannotBeGivenEndsImpossibleWithThePieceWhole)
{
    // Both ends are the point at (20,40), so the width is 0 and a measure of 3 cannot be given.
    // The failure has to come back as a result, not as an exception.
    ControlFrame single(shape.at(1), shape.at(1), shape.skeleton(), doc.set()->newFrame(QStringLiteral("S"), center));
    ValuesAccordingSizes wanted = FramesTest::sizes({3.0, 3.0, 3.0}, 1);
    EXPECT_EQ(single.changeMeasureLevel(ControlBase::MeasureChange, &wanted, nullptr, doc.gradationData(),
                                        ModifyAllSizes),
              ConvergenceImpossible);
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(FramedPiece, InnerPointsFollowTheQuadrantAroundTheMovedFrame)
{
    CDbPointZAN* lowerLeft = shape.piece()->addPoint(GeoPoint2D(5, 15));
    CDbPointZAN* upperLeft = shape.piece()->addPoint(GeoPoint2D(5, 25));
    CDbPointZAN* lowerRight = shape.piece()->addPoint(GeoPoint2D(15, 12));
    CDbPointZAN* belowAll = shape.piece()->addPoint(GeoPoint2D(5, 5));
    // Level 12 takes the middle frame from y = 20 to 22, while the frames at 10 and 30 stay and
    // bound the two rectangles.
    ASSERT_TRUE(frames.at(1)->setMeasureLevel(ControlBase::LevelChange, 0.0, 12.0));
    EXPECT_NEAR(frames.at(1)->getLevel(short(-1)), 12.0, 1e-9);
    // Each rectangle between the frames is stretched in y: 10 → 12 below, 10 → 8 above.
    EXPECT_EQ(*lowerLeft, GeoPoint2D(5, 16));
    // In the upper rectangle the point lay 5 above the frame: 22 + 5 × 8/10 = 26. In the lower one
    // the point before it gets 10 + 5 × 12/10 = 16.
    EXPECT_EQ(*upperLeft, GeoPoint2D(5, 26));
    // The right half follows the same rule: 10 + 2 × 12/10 = 12.4.
    EXPECT_EQ(*lowerRight, GeoPoint2D(15, 12.4));
    // Lies under the level-zero frame at y = 10, outside both rectangles, so it is not stretched.
    EXPECT_EQ(*belowAll, GeoPoint2D(5, 5));
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(FramedPiece, AnImpossibleMeasureLeavesTheLevelMovedAndTheInnerPointsAlone)
{
    center->setCharacteristic(FrameCenter::CharacteristicTwo);
    ControlFrame single(shape.at(1), shape.at(1), shape.skeleton(), doc.set()->newFrame(QStringLiteral("S"), center));
    CDbPointZAN* inner = shape.piece()->addPoint(GeoPoint2D(15, 35));
    // A measure that cannot be given returns false, and the inner points are then left alone, even
    // this one close to the frame's point at (20,40).
    EXPECT_FALSE(single.setMeasureLevel(ControlBase::MeasureChange, 4.0, 0.0));
    EXPECT_EQ(*inner, GeoPoint2D(15, 35));
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(MeasuresPerSize, AnAssertionInAnotherSizeLeavesThePieceInItsMedium)
{
    FrameFrame* loose = frames.at(2)->frameFrame();
    // Without its centre the frame has no level zero to count from, so the call below throws while
    // the small size is being read.
    loose->removeFromCenter();
    EXPECT_THROW(frames.at(2)->getLevel(short(0)), AssertionError);
    // This is the medium place of a point on the graded right side; a piece left in the small size
    // by the exception would have it further left.
    EXPECT_EQ(*shape.at(2), GeoPoint2D(20, 30));
    EXPECT_TRUE(shape.isWhole());
}

// A dart on the left side: legs from (0,28) and (0,32) to the pivot (4,30),
// its point 3 the upper frame's point (0,30).
TEST_F(FramedPiece, ADartsPivotFollowsItsMiddlePoint)
{
    auto* lower = new CDbPointZAN(GeoPoint2D(0, 28));
    auto* upper = new CDbPointZAN(GeoPoint2D(0, 32));
    // The second argument is the point that the new one follows. Going up the left side, (0,28)
    // comes after (0,20) and (0,32) after (0,30), and shape.at keeps its numbering through both
    // insertions.
    shape.contour()->gabaritAddContourVector(lower, shape.at(9));
    shape.contour()->gabaritAddContourVector(upper, shape.at(10));
    CDbPointZAN* pivot = shape.piece()->addPoint(GeoPoint2D(4, 30));
    DartContour* dart = shape.contour()->addDart(lower, upper, shape.at(10), pivot);
    shape.piece()->addLine(pivot, lower, {}, dart);
    shape.piece()->addLine(pivot, upper, {}, dart);
    // Level 21 is y = 31, so the upper frame, and with it the dart's point 3, goes up by 1.
    ASSERT_TRUE(frames.at(2)->setMeasureLevel(ControlBase::LevelChange, 0.0, 21.0));
    EXPECT_EQ(*shape.at(10), GeoPoint2D(0, 31));
    // Left out of the quadrants, the pivot moves with point 3.
    EXPECT_EQ(*pivot, GeoPoint2D(4, 31));
    EXPECT_TRUE(shape.isWhole());
}

// The same dart with curved legs: the lower leg one curve, the upper leg a
// straight line to a joint and a curve on from there to the contour.
TEST_F(FramedPiece, ACurvedDartsInnerPointsFollowItsPivot)
{
    auto* lower = new CDbPointZAN(GeoPoint2D(0, 28));
    auto* upper = new CDbPointZAN(GeoPoint2D(0, 32));
    shape.contour()->gabaritAddContourVector(lower, shape.at(9));
    shape.contour()->gabaritAddContourVector(upper, shape.at(10));
    CDbGroupObject* piece = shape.piece();
    CDbPointZAN* pivot = piece->addPoint(GeoPoint2D(4, 30));
    CDbPointZAN* joint = piece->addPoint(GeoPoint2D(2, 31.5));
    // On the lower curve between the pivot and its inner point, off its chord.
    CDbPointZAN* onCurve = piece->addPoint(GeoPoint2D(3, 29.3));
    // Near them, one free and one on a line of no dart.
    CDbPointZAN* free = piece->addPoint(GeoPoint2D(2, 33));
    // It lies between the frames at y = 20 and 30, but its line carries no dart, so it has to be
    // stretched like a free point.
    CDbPointZAN* onPlainLine = piece->addPoint(GeoPoint2D(1, 26));
    piece->addLine(onPlainLine, piece->addPoint(GeoPoint2D(6, 26)));
    DartContour* dart = shape.contour()->addDart(lower, upper, shape.at(10), pivot);
    // The braces give just the curve's inner points; its ends are the two points named before
    // them.
    LineObject* lowerLeg = piece->addLine(pivot, lower, {GeoPoint2D(2, 28.6)}, dart);
    piece->addLine(pivot, joint, {}, dart);
    LineObject* upperEnd = piece->addLine(joint, upper, {GeoPoint2D(1.5, 32), GeoPoint2D(0.5, 32.1)}, dart);

    ASSERT_TRUE(frames.at(2)->setMeasureLevel(ControlBase::LevelChange, 0.0, 21.0));
    // Point 3 went up by 1: the pivot and every inner curve point follow by as much.
    EXPECT_EQ(*pivot, GeoPoint2D(4, 31));
    // Curve points count from 1 with the leg's start first, so 2 is the first inner point: 28.6 +
    // 1 = 29.6.
    EXPECT_EQ(lowerLeg->getCurveLine()->getPoint(2), GeoPoint2D(2, 29.6));
    EXPECT_EQ(upperEnd->getCurveLine()->getPoint(2), GeoPoint2D(1.5, 33));
    EXPECT_EQ(upperEnd->getCurveLine()->getPoint(3), GeoPoint2D(0.5, 33.1));
    // Points on the dart's lines are left to the repair, which moves only curve points.
    EXPECT_EQ(*joint, GeoPoint2D(2, 31.5));
    EXPECT_EQ(*onCurve, GeoPoint2D(3, 29.3));
    // Other points there follow the quadrants.
    EXPECT_NE(*free, GeoPoint2D(2, 33));
    EXPECT_NE(*onPlainLine, GeoPoint2D(1, 26));
    EXPECT_TRUE(shape.isWhole());
}

TEST_F(GradedPiece, TheBusyFlagFallsWhenTheRecomputationThrows)
{
    // The callback throws in the recomputation that follows the change, which breaks off
    // changeMeasureLevel from inside.
    shape.piece()->setChangeCallback([] { throw NonFatalError(QStringLiteral("recomputation failed")); });
    ValuesAccordingSizes wanted = FramesTest::sizes({21.0, 23.0, 26.0}, 1);
    EXPECT_THROW(frames.at(1)->changeMeasureLevel(ControlBase::MeasureChange, &wanted, nullptr, doc.gradationData(),
                                                  ModifyAllSizes),
                 NonFatalError);
    // A count of 1 shows that the recomputation had been reached, so the exception did not come
    // from an earlier step.
    EXPECT_EQ(shape.piece()->againObjectsCount(), 1);
    // The flag has to fall on the way out through the exception too, or the piece would stay
    // marked as busy.
    EXPECT_EQ(shape.piece()->busy(), 0);
    EXPECT_TRUE(shape.isWhole());
}
