/*
 * Writes a skeleton with a centre, three frames and a segment to JSON and reads it back into a
 * fresh skeleton on the same piece. The new controls must sit on the same contour points and refer
 * to the same elements, which fromJson reaches through the document's manager. The JSON has to be
 * taken before renewSkeleton, since the old controls go at that step.
 */
#include "support/FramesWorld.h"
#include "support/PatternPiece.h"

#include "Frames/ControlCenter.h"
#include "Frames/ControlFrame.h"
#include "Frames/ControlSegment.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameSegment.h"
#include "Frames/RightRegion.h"
#include "Json/xjsonobject.h"

#include "CDbGroupObject.h"
#include "GabaritObject.h"
#include "ZanErrors.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using FramesTest::PatternPiece;
using FramesTest::TestDocument;

TEST(SkeletonJson, TheControlsComeBackOnTheirPointsAndElements)
{
    TestDocument doc;
    PatternPiece shape(doc);
    FrameCenter* center = doc.set()->newCenter(QStringLiteral("C"));
    center->setCharacteristic(FrameCenter::CharacteristicTwo);
    ControlCenter* centerControl = shape.addCenter(center);
    centerControl->rightRegion()->setRegion(RightRegion::OutsidePoints);
    QList<ControlFrame*> frames = shape.addThreeFrames(center);
    // Only the middle frame gets false, so the checks below notice a flag that is lost or lands on
    // another frame.
    frames.at(1)->setAgreesLink(false);
    FrameSegment* seam = doc.set()->newSegment(QStringLiteral("Seam"));
    new ControlSegment(shape.at(4), shape.at(2), shape.skeleton(), seam);
    const XJsonObject json = shape.skeleton()->toJson();
    // The controls go with the skeleton they were made in.
    FrameFrame* upper = frames.at(2)->frameFrame();
    // The element pointer was fetched first because the control that led to it won't outlive the
    // renewal. Clearing the list keeps its stale pointers from being used.
    frames.clear();

    // Points are found by their identifiers, so the same piece reads it back.
    ControlSkeleton* read = shape.renewSkeleton();
    // Being empty here shows that whatever is found later came from the JSON.
    EXPECT_TRUE(read->isEmptySkeleton());
    read->fromJson(json, doc.manager());
    ASSERT_NE(read->controlCenter(), nullptr);
    EXPECT_EQ(read->controlCenter()->frameCenter(), center);
    EXPECT_EQ(read->controlCenter()->getVectorContour1(), shape.at(0));
    EXPECT_EQ(read->controlCenter()->getVectorContour2(), shape.at(6));
    EXPECT_EQ(read->controlCenter()->rightRegion()->region(), RightRegion::OutsidePoints);
    ASSERT_EQ(read->frames().size(), 3);
    EXPECT_EQ(read->frames().at(2)->frameFrame(), upper);
    EXPECT_EQ(read->frames().at(1)->getVectorContour1(), shape.at(9));
    EXPECT_EQ(read->frames().at(1)->getVectorContour2(), shape.at(3));
    EXPECT_FALSE(read->frames().at(1)->isAgreesLink());
    EXPECT_TRUE(read->frames().at(0)->isAgreesLink());
    ASSERT_EQ(read->segments().size(), 1);
    EXPECT_EQ(read->segments().at(0)->frameSegment(), seam);
    // The segment runs from (20,10) up to (20,30), against the order of the contour, and must
    // still do so after reading.
    EXPECT_FALSE(read->segments().at(0)->direction());
    // And it measures as it did.
    EXPECT_DOUBLE_EQ(read->frames().at(1)->getMeasures(short(-1)), 20.0);
}
