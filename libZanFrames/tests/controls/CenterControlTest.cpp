#include "support/FramesWorld.h"
#include "support/PatternPiece.h"

#include "Frames/ControlCenter.h"
#include "Frames/ControlFrame.h"
#include "Frames/RightRegion.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "GabaritObject.h"
#include "Mirror.h"
#include "ZanErrors.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZanSystem;
using FramesTest::PatternPiece;
using FramesTest::TestDocument;

TEST(CenterControl, TheMirrorGivesTheDirection)
{
    TestDocument doc;
    PatternPiece shape(doc);
    // The axis runs up the middle: the point after the top middle, (20,40), lies right of it (tag 2).
    shape.piece()->setMirror(std::unique_ptr<Mirror>(new Mirror(GeoPoint2D(10, 0), GeoPoint2D(10, 40))));
    ControlCenter* center = new ControlCenter(shape.at(0), shape.at(6), shape.skeleton(), nullptr, false);
    EXPECT_TRUE(center->direction());
    EXPECT_FALSE(center->isSelected());
    shape.piece()->mirror()->setTag(shape.at(1), 1);
    center->calculateContourDirection1To2();
    EXPECT_FALSE(center->direction());
    // A point on the axis with no tag of its own is refused, and the skeleton keeps its centre.
    shape.piece()->mirror()->setTag(shape.at(1), 0);
    EXPECT_THROW(ControlCenter(shape.at(11), shape.at(6), shape.skeleton(), nullptr), AssertionError);
    EXPECT_EQ(shape.skeleton()->controlCenter(), center);
    EXPECT_EQ(center->rightRegion()->region(), RightRegion::NotSet);
}

TEST(CenterControl, EndsStretchOverTheWholeContour)
{
    TestDocument doc;
    PatternPiece shape(doc);
    // A centre line across the piece between (0,20) and (20,20).
    ControlCenter* center = new ControlCenter(shape.at(9), shape.at(3), shape.skeleton(), nullptr);
    std::pair<GeoPoint2D, GeoPoint2D> ends = center->calculatePositionEnd();
    EXPECT_EQ(ends.first, GeoPoint2D(0, 20));
    EXPECT_EQ(ends.second, GeoPoint2D(20, 20));
    // Down the middle: the points project between, so the centre points are the ends.
    ControlCenter* middle = new ControlCenter(shape.at(0), shape.at(6), shape.skeleton(), nullptr);
    ends = middle->calculatePositionEnd();
    EXPECT_EQ(ends.first, GeoPoint2D(10, 40));
    EXPECT_EQ(ends.second, GeoPoint2D(10, 0));
    // A shorter centre is stretched to the contour's projections.
    ControlCenter* inside = new ControlCenter(shape.at(10), shape.at(9), shape.skeleton(), nullptr);
    ends = inside->calculatePositionEnd();
    EXPECT_EQ(ends.first, GeoPoint2D(0, 40));
    EXPECT_EQ(ends.second, GeoPoint2D(0, 0));
    const GeoPoint2D onLine(0, 2);
    EXPECT_TRUE(inside->isOnCenter(&onLine, 0.01));
    delete center;
    delete middle;
}

TEST(CenterControl, PointsAndSelectionMarks)
{
    TestDocument doc;
    PatternPiece shape(doc);
    ControlCenter* center = shape.addCenter(nullptr);
    EXPECT_EQ(center->getVectorContour(1), shape.at(0));
    EXPECT_EQ(center->getVectorContour(0), shape.at(6));
    EXPECT_EQ(center->getVectorContour(3), shape.at(6));
    center->setSelectionMark(5);
    center->setSelected(true);
    EXPECT_EQ(center->selectionMark(), 5);
    center->setSelected(false);
    EXPECT_EQ(center->selectionMark(), 0);
    EXPECT_THROW(center->getFrameLevelZero(), AssertionError);
    EXPECT_THROW(ControlCenter(nullptr), AssertionError);
}

TEST(RightRegion, AnswersBySide)
{
    TestDocument doc;
    PatternPiece shape(doc);
    struct Case { int region; int point; short answer; };
    // Points 1..5 lie between the centre's points in the contour's order.
    const Case cases[] = {{2, 3, 1}, {2, 9, 1}, {0, 3, 1}, {0, 9, 2}, {1, 3, 2}, {1, 9, 1}};
    for (const Case& c : cases) {
        RightRegion region;
        region.setRegion(c.region);
        EXPECT_EQ(region.getIdentifierByRegion(shape.contour(), shape.at(0), shape.at(6), shape.at(c.point)),
                  c.answer)
            << c.region << " " << c.point;
    }
    RightRegion set;
    set.setRegion(RightRegion::OutsidePoints);
    EXPECT_EQ(RightRegion(set).region(), RightRegion::OutsidePoints);
    EXPECT_THROW(set.getIdentifierByRegion(shape.contour(), nullptr, shape.at(6), shape.at(3)), AssertionError);
}
