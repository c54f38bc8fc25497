/*
 * Checks how a skeleton keeps its centre, frames and segments: registering, copying, picking,
 * selecting, deleting and moving them to another frame set. The fixture fills one pattern piece
 * with a centre and three frames, and the tests add segments as they need them. Controls enter the
 * skeleton when constructed and leave it when deleted, so many tests ignore the pointer from new.
 * Deleting through the skeleton leaves the fixture's own pointers stale, and a test must not
 * follow them afterwards.
 */
#include "support/FramesWorld.h"
#include "support/PatternPiece.h"

#include "Frames/ControlCenter.h"
#include "Frames/ControlFrame.h"
#include "Frames/ControlSegment.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameSegment.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "GabaritObject.h"
#include "ZanErrors.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using FramesTest::PatternPiece;
using FramesTest::TestDocument;

namespace {

// The piece is 20 wide and 40 high, with its contour points running down the right side and up the
// left. The centre joins (10,40) and (10,0), and the frames lie across it at y = 10, 20 and 30, in
// that order in the list.
struct SkeletonTest : ::testing::Test
{
    SkeletonTest() : shape(doc)
    {
        center = doc.set()->newCenter(QStringLiteral("C"));
        center->setCharacteristic(FrameCenter::CharacteristicTwo);
        // The element comes first, then its control, and the frames last, because they are made
        // for that centre.
        centerControl = shape.addCenter(center);
        frames = shape.addThreeFrames(center);
        seam = doc.set()->newSegment(QStringLiteral("Seam"));
    }

    // Every segment made here shares the one seam element; tests that need to tell elements apart
    // make their own.
    ControlSegment* segment(int from, int to)
    {
        return new ControlSegment(shape.at(from), shape.at(to), shape.skeleton(), seam);
    }

    // shape is built from doc, so doc must stay the first member.
    TestDocument doc;
    PatternPiece shape;
    FrameCenter* center = nullptr;
    FrameSegment* seam = nullptr;
    ControlCenter* centerControl = nullptr;
    QList<ControlFrame*> frames;
};

} // namespace

TEST_F(SkeletonTest, ControlsRegisterThemselvesAndLeaveWhenDeleted)
{
    EXPECT_EQ(shape.skeleton()->controlCenter(), centerControl);
    EXPECT_EQ(shape.skeleton()->frames(), frames);
    EXPECT_EQ(shape.contour()->controlSkeleton(), shape.skeleton());
    // The fixture's list still holds the deleted pointer at index 1, so only index 2 is used from
    // here on.
    delete frames.at(1);
    EXPECT_EQ(shape.skeleton()->frames().size(), 2);
    EXPECT_EQ(shape.skeleton()->framePointingToTheFrameFrame(frames.at(2)->frameFrame()), frames.at(2));
    ControlSegment* s = segment(3, 2);
    EXPECT_EQ(shape.skeleton()->segmentPointingToTheFrameSegment(seam), s);
    EXPECT_EQ(seam->controlSegmentCorrespondent(), s);
    EXPECT_EQ(shape.skeleton()->getFrameSet(), doc.set());
    // A contour carries one skeleton at a time.
    EXPECT_THROW(ControlSkeleton(shape.piece(), shape.contour()), AssertionError);
    // Asking for a copy of the skeleton doesn't get round the rule: the contour still carries its
    // own.
    EXPECT_THROW(ControlSkeleton(shape.piece(), shape.contour(), shape.skeleton()), AssertionError);
    EXPECT_FALSE(ControlSkeleton::areSkeletonsLinkes(shape.skeleton(), shape.skeleton()));
}

TEST_F(SkeletonTest, ACopyKeepsTheOrderOfItsControls)
{
    ControlSegment* first = segment(3, 2);
    ControlSegment* second = segment(8, 7);
    CDbGroupObject* piece = doc.plan()->addGroup();
    GabaritObject* contour = piece->addPlaneGabarit();
    // The second contour gets the same 12 places in the same order, because the copy finds its
    // points by contour index. The points themselves are other objects.
    for (int i = 0; i < 12; ++i)
        contour->addContourPoint(*shape.at(i));
    {
        // The inner block ends the life of the copy, so that the check after it can see the
        // contour let go of its skeleton.
        ControlSkeleton copy(piece, contour, shape.skeleton());
        ASSERT_EQ(copy.frames().size(), 3);
        ASSERT_EQ(copy.segments().size(), 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(copy.frames().at(i)->frameFrame(), frames.at(i)->frameFrame());
            EXPECT_EQ(copy.frames().at(i)->getVectorContour1(),
                      contour->gabaritGetContourVector(shape.contour()->gabaritGetContourIndex(
                          frames.at(i)->getVectorContour1())));
        }
        // Indexes 3 and 8 are the starts of the first and the second segment, which shows that
        // their order was kept.
        EXPECT_EQ(copy.segments().at(0)->getVectorContour1(), contour->gabaritGetContourVector(3));
        EXPECT_EQ(copy.segments().at(1)->getVectorContour1(), contour->gabaritGetContourVector(8));
        EXPECT_EQ(copy.controlCenter()->getVectorContour2(), contour->gabaritGetContourVector(6));
        EXPECT_NE(copy.controlCenter(), centerControl);
        // Copying must take nothing away from the source.
        EXPECT_EQ(shape.skeleton()->segments(), (QList<ControlSegment*>{first, second}));
    }
    EXPECT_EQ(contour->controlSkeleton(), nullptr);
}

TEST_F(SkeletonTest, HitTestingPrefersSegmentsOverFramesOverTheCentre)
{
    // Both segments end in (20,20), so the point hits them equally; the one made later is
    // reported.
    ControlSegment* above = segment(2, 3);
    ControlSegment* below = segment(3, 4);
    short kind = 0;
    ControlCenter* c = nullptr;
    ControlFrame* f = nullptr;
    ControlSegment* s = nullptr;
    const GeoPoint2D onAll(20, 20);
    // With a reach of 10.5 the point also finds the centre at x = 10 and the lowest frame at y =
    // 10, each 10 away. All three outputs are filled, and kind names the one that wins.
    shape.skeleton()->clickWhereAndWhat(&onAll, 10.5, 0.1, &kind, &c, &f, &s);
    EXPECT_EQ(kind, ControlSkeleton::SelectedSegment);
    EXPECT_EQ(s, below);
    EXPECT_EQ(c, centerControl);
    EXPECT_EQ(f, frames.at(0)); // the first frame within reach
    Q_UNUSED(above);

    // Nothing under the point: the outputs stay as the caller set them.
    kind = 7;
    c = nullptr;
    f = nullptr;
    s = nullptr;
    const GeoPoint2D far(100, 100);
    shape.skeleton()->clickWhereAndWhat(&far, 0.1, 0.1, &kind, &c, &f, &s);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(f, nullptr);
    EXPECT_THROW(shape.skeleton()->clickWhereAndWhat(nullptr, 1, 1, &kind, &c, &f, &s), AssertionError);
}

TEST_F(SkeletonTest, BackspaceRules)
{
    // The centre goes only when no frame is left.
    centerControl->setSelected(true);
    EXPECT_FALSE(shape.skeleton()->backSpaceCenter());
    // All but one selected: the level-zero frame stays even when selected.
    for (ControlFrame* f : frames)
        f->setSelected(true);
    // Frames 0 and 1 are selected, but only frame 1 goes, since frame 0 is the level-zero one and
    // frame 2 remains.
    frames.at(2)->setSelected(false);
    EXPECT_TRUE(shape.skeleton()->backSpaceFrames());
    EXPECT_EQ(shape.skeleton()->frames(), (QList<ControlFrame*>{frames.at(0), frames.at(2)}));
    // All selected: the level-zero frame goes too.
    shape.skeleton()->selectAllControlFrames();
    EXPECT_TRUE(shape.skeleton()->backSpaceFrames());
    EXPECT_TRUE(shape.skeleton()->frames().isEmpty());
    // Selecting succeeds even with no frames, while deleting reports false because there is
    // nothing to take.
    EXPECT_TRUE(shape.skeleton()->selectAllFrames());
    EXPECT_FALSE(shape.skeleton()->backSpaceFrames());

    ControlSegment* a = segment(2, 3);
    ControlSegment* b = segment(3, 4);
    ControlSegment* kept = segment(4, 5);
    // New controls come selected: the other two were never selected here and still go. The one to
    // be kept has to be deselected.
    kept->setSelected(false);
    Q_UNUSED(a);
    Q_UNUSED(b);
    EXPECT_TRUE(shape.skeleton()->backSpaceSegments());
    EXPECT_EQ(shape.skeleton()->segments(), QList<ControlSegment*>{kept});

    // The centre is still selected from the start of the test, and with the frames gone it may go
    // now.
    EXPECT_TRUE(shape.skeleton()->backSpaceCenter());
    EXPECT_EQ(shape.skeleton()->controlCenter(), nullptr);
    // One segment is enough to make the skeleton count as filled.
    EXPECT_FALSE(shape.skeleton()->isEmptySkeleton());
    delete kept;
    EXPECT_TRUE(shape.skeleton()->isEmptySkeleton());
}

TEST_F(SkeletonTest, OnlyFrameControlsStillCountAsEmpty)
{
    centerControl->setSelected(true);
    // The frames must go first, or backSpaceCenter would refuse to remove the centre.
    for (ControlFrame* f : QList<ControlFrame*>(frames))
        delete f;
    EXPECT_TRUE(shape.skeleton()->backSpaceCenter());
    new ControlFrame(shape.at(9), shape.at(3), shape.skeleton(), nullptr);
    EXPECT_TRUE(shape.skeleton()->isEmptySkeleton());
}

TEST_F(SkeletonTest, RemovingAContourPoint)
{
    ControlSegment* s = segment(2, 3);
    segment(10, 11);
    // A point of the level-zero frame takes every frame, and the segments on it.
    shape.skeleton()->fitAfterRemovalVectorContour(shape.at(4));
    EXPECT_TRUE(shape.skeleton()->frames().isEmpty());
    EXPECT_EQ(shape.skeleton()->controlCenter(), centerControl);
    EXPECT_EQ(shape.skeleton()->segments().size(), 2);
    shape.skeleton()->fitAfterRemovalVectorContour(shape.at(3));
    EXPECT_FALSE(shape.skeleton()->segments().contains(s));
    // A centre point takes the centre.
    shape.skeleton()->fitAfterRemovalVectorContour(shape.at(0));
    EXPECT_EQ(shape.skeleton()->controlCenter(), nullptr);
}

TEST_F(SkeletonTest, APointIsTheControlsByPointerOrByIdentifierAndPlace)
{
    // copyTheVector keeps the identifier of the point, copyVector takes over the place alone. That
    // is why the stranger isn't recognised although it lies on the same spot.
    CDbPointZAN* copy = CDbPointZAN::copyTheVector(shape.at(9));
    CDbPointZAN* stranger = CDbPointZAN::copyVector(*shape.at(9));
    EXPECT_TRUE(frames.at(1)->isVectorContour(shape.at(9)));
    EXPECT_TRUE(frames.at(1)->isVectorContour(copy));
    EXPECT_FALSE(frames.at(1)->isVectorContour(stranger));
    // The same identifier doesn't suffice once the place differs, even by 0.001.
    copy->setPlace(GeoPoint2D(0, 20.001));
    EXPECT_FALSE(frames.at(1)->isVectorContour(copy));
    CDbPointZAN::destroyVectorObject(copy);
    CDbPointZAN::destroyVectorObject(stranger);
    EXPECT_THROW(frames.at(1)->isVectorContour(nullptr), AssertionError);
    // Both points the same: nothing lies on the stretch, not even the point itself.
    ControlFrame single(shape.at(2), shape.at(2), shape.skeleton(), nullptr);
    EXPECT_FALSE(single.isVectorContourOfControl(shape.at(2)));
    // The centre's stretch from (10,40) to (10,0) leads down the right side, so (20,20) is on it
    // and (0,20) is not.
    EXPECT_TRUE(centerControl->isVectorContourOfControl(shape.at(3)));
    EXPECT_FALSE(centerControl->isVectorContourOfControl(shape.at(9)));
}

TEST_F(SkeletonTest, NeighboursAndRoomForNewFrames)
{
    CDbPointZAN* met = nullptr;
    CDbPointZAN* stop = nullptr;
    // Going forward from (0,20), the walk meets the top frame at (0,30) and ends at (10,40), a
    // point of the centre.
    EXPECT_EQ(shape.skeleton()->getControlFrameNeighbor(shape.at(9), true, &met, &stop), frames.at(2));
    EXPECT_EQ(met, shape.at(10));
    EXPECT_EQ(stop, shape.at(0));
    // The starting point itself doesn't count: (0,30) belongs to the top frame, yet no neighbour
    // is found before the centre stops the walk.
    EXPECT_EQ(shape.skeleton()->getControlFrameNeighbor(shape.at(10), true, &met, &stop), nullptr);
    EXPECT_EQ(met, nullptr);
    EXPECT_EQ(stop, shape.at(0));
    // An inner point of the piece stops at once.
    CDbPointZAN* inner = shape.piece()->addPoint(GeoPoint2D(5, 5));
    EXPECT_EQ(shape.skeleton()->getControlFrameNeighbor(inner, true, &met, &stop), nullptr);
    EXPECT_EQ(stop, inner);

    // A frame from (0,30) to (20,10) would cross the frame at y = 20.
    EXPECT_FALSE(shape.skeleton()->isValidForNewFrame(shape.at(10), shape.at(4)));
    // The line from (0,40) to (20,40) runs above all three frames and crosses none. With a null
    // second point the first one is judged alone.
    EXPECT_TRUE(shape.skeleton()->isValidForNewFrame(shape.at(11), shape.at(1)));
    EXPECT_TRUE(shape.skeleton()->isValidForNewFrame(shape.at(11), nullptr));
    // The refused pair is that of the middle frame, with its ends on opposite sides of the centre;
    // the accepted one stays on the left side.
    EXPECT_FALSE(shape.skeleton()->isValidForNewSegment(shape.at(9), shape.at(3)));
    EXPECT_TRUE(shape.skeleton()->isValidForNewSegment(shape.at(9), shape.at(10)));
}

TEST_F(SkeletonTest, SelectionReportsTheFirstSelectedKind)
{
    // The controls come selected from the fixture, so the selection is cleared before anything can
    // be reported.
    shape.skeleton()->adjustSelection(false);
    short kind = 0;
    ControlFrame* f = nullptr;
    ControlSegment* s = nullptr;
    shape.skeleton()->infoSelectionObject(&kind, nullptr, &f, &s);
    // With nothing selected, kind keeps the 0 it was given. The centre's output may be null.
    EXPECT_EQ(kind, 0);
    frames.at(1)->setSelected(true);
    shape.skeleton()->infoSelectionObject(&kind, nullptr, &f, &s);
    EXPECT_EQ(kind, ControlSkeleton::SelectedFrame);
    EXPECT_EQ(f, frames.at(1));
    shape.skeleton()->adjustSelection(false);
    // The box takes in (0,30), an end of the top frame, while both ends of the centre, (10,40) and
    // (10,0), lie outside it.
    const GeoRectangle box(-1.0, 1.0, 29.0, 31.0);
    shape.skeleton()->selectInRectangle(&box);
    EXPECT_TRUE(frames.at(2)->isSelected());
    EXPECT_TRUE(centerControl->isSelected() == false);
    frames.at(2)->setSelectionMark(3);
    // Deselecting also resets the mark, so a 3 set earlier doesn't survive.
    frames.at(2)->setSelected(false);
    EXPECT_EQ(frames.at(2)->selectionMark(), 0);
}

TEST_F(SkeletonTest, AFrameInfluencesWhatLiesBetweenItsNeighbours)
{
    FrameFrame* middle = frames.at(1)->frameFrame();
    FrameSegment* near = doc.set()->newSegment(QStringLiteral("Near"));
    FrameSegment* far = doc.set()->newSegment(QStringLiteral("Far"));
    // (0,20) lies between the neighbours' points (0,10) and (0,30); (20,40) and (10,40) do not.
    new ControlSegment(shape.at(9), shape.at(11), shape.skeleton(), near);
    new ControlSegment(shape.at(1), shape.at(0), shape.skeleton(), far);
    // Without a formula the frame moves nothing of its own accord.
    EXPECT_FALSE(middle->influenceGeometrically(near));
    middle->setFormulaMeasurement(FramesTest::formula(QStringLiteral("25"), doc.set()));
    EXPECT_TRUE(middle->influenceGeometrically(near));
    EXPECT_FALSE(middle->influenceGeometrically(far));
    // An element doesn't count as influencing itself, even with a formula set.
    EXPECT_FALSE(middle->influenceGeometrically(middle));
    // On characteristic 2 the right side counts too: (20,20) is a point of "Right".
    FrameSegment* right = doc.set()->newSegment(QStringLiteral("Right"));
    new ControlSegment(shape.at(3), shape.at(1), shape.skeleton(), right);
    EXPECT_TRUE(middle->influenceGeometrically(right));
    // The control and the formula stay the same; the characteristic alone decides whether points
    // on the right side count.
    center->setCharacteristic(FrameCenter::CharacteristicOne);
    EXPECT_FALSE(middle->influenceGeometrically(right));
}

TEST_F(SkeletonTest, ControlsMoveOverToTheSameNamesInAnotherSet)
{
    ControlSegment* s = segment(3, 2);
    // Another document's manager with a set of the same name and elements.
    TestDocument other;
    FrameSet* copy = other.set();
    FrameCenter* otherCenter = copy->newCenter(QStringLiteral("C"));
    QList<FrameFrame*> otherFrames;
    // The names have to match those of the fixture's frames, F10, F20 and F30, because the
    // elements are found by name.
    for (int level : {10, 20, 30})
        otherFrames.append(copy->newFrame(QStringLiteral("F%1").arg(level), otherCenter));
    FrameSegment* otherSeam = copy->newSegment(QStringLiteral("Seam"));
    // Given a manager, the skeleton looks for the set by name itself; adjustsANewFrameSet below is
    // handed the set directly.
    shape.skeleton()->adjustsANewFrameSets(other.manager());
    EXPECT_EQ(centerControl->frameCenter(), otherCenter);
    EXPECT_EQ(frames.at(2)->frameFrame(), otherFrames.at(2));
    EXPECT_EQ(s->frameSegment(), otherSeam);
    EXPECT_EQ(shape.skeleton()->getFrameSet(), copy);
    // A set without a name in it leaves that control without its element.
    FrameSet* empty = new FrameSet(QStringLiteral("Empty"), other.manager());
    other.manager()->addFrameSet(empty, -1);
    // The exception doesn't restore the old state: the centre has already lost its element when it
    // is thrown.
    EXPECT_THROW(shape.skeleton()->adjustsANewFrameSet(empty), AssertionError);
    EXPECT_EQ(centerControl->frameCenter(), nullptr);
}
