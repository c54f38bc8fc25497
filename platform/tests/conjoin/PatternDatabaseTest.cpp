/*
 * Exercises the pattern database from plain geometry up to darts. The Square fixture gives contour
 * tests eight points at known places, so lengths and moves can be checked by hand; the other tests
 * build their own piece. Tests that change points run their steps in order, each expectation
 * resting on the moves before it.
 */
#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "CurveLine.h"
#include "DartContour.h"
#include "GabaritObject.h"
#include "GeoSegment2D.h"
#include "GradationData.h"
#include "LineObject.h"
#include "Mirror.h"
#include "TrianglePoint.h"
#include "ZanErrors.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZanSystem;

namespace {

// A 10 × 10 square, counter-clockwise from the origin, with a point halfway along each side.
struct Square : ::testing::Test
{
    Square()
    {
        // Indices run around the square: 0, 2, 4 and 6 are the corners, odd ones the side middles.
        // Neighbours are 5 apart and the whole way round is 40, the basis of the lengths expected
        // below.
        contour = piece.addPlaneGabarit();
        const double places[][2] = {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {5, 10}, {0, 10}, {0, 5}};
        for (const auto& p : places)
            points.append(contour->addContourPoint(GeoPoint2D(p[0], p[1])));
    }

    CDbGroupObject piece;
    GabaritObject* contour = nullptr;
    // Plain pointers to points added to the contour; the fixture itself does not delete them.
    QList<CDbPointZAN*> points;
};

} // namespace

TEST(PlaneGeometry, ProjectionsIntersectionsAndTriangles)
{
    EXPECT_EQ(GeoPoint2D::projected(GeoPoint2D(3, 4), GeoPoint2D(0, 0), GeoPoint2D(10, 0)), GeoPoint2D(3, 0));
    EXPECT_EQ(GeoPoint2D(1, 2).translated(0.5, -1), GeoPoint2D(1.5, 1));
    GeoPoint2D x;
    EXPECT_TRUE(CDbPointZAN::interLine(GeoPoint2D(0, 0), GeoPoint2D(2, 2), GeoPoint2D(0, 2), GeoPoint2D(2, 0), x));
    EXPECT_EQ(x, GeoPoint2D(1, 1));
    // The infinite lines meet at (2,0), but the first segment ends at x = 1.
    EXPECT_FALSE(CDbPointZAN::interSegments(GeoPoint2D(0, 0), GeoPoint2D(1, 0), GeoPoint2D(2, 1), GeoPoint2D(2, -1), x));
    EXPECT_TRUE(CDbPointZAN::isParallelLine(GeoPoint2D(0, 0), GeoPoint2D(1, 1), GeoPoint2D(5, 0), GeoPoint2D(7, 2)));
    // The projection falls at y = 8 on a stretch of 20, so the share is 8/20; the sideways offset
    // of 7 plays no part.
    EXPECT_DOUBLE_EQ(CDbPointZAN::scaleProjeced(GeoPoint2D(0, 0), GeoPoint2D(0, 20), GeoPoint2D(7, 8)), 0.4);
    // The direction runs from the last point given to the one before it: (3,4) has length 5, so
    // going 5 along it from (1,1) adds exactly (3,4).
    CDbPointZAN::vectorManagementUnitDist(GeoPoint2D(1, 1), 5, GeoPoint2D(3, 4), GeoPoint2D(0, 0), x);
    EXPECT_EQ(x, GeoPoint2D(4, 5));
    // Being off the line by the full delta of 0.1 still counts as between; lying 1 beyond the end
    // with a delta of 0.5 does not.
    EXPECT_TRUE(CDbPointZAN::betweenDelta(GeoPoint2D(0, 0), GeoPoint2D(5, 0.1), GeoPoint2D(10, 0), 0.1));
    EXPECT_FALSE(CDbPointZAN::betweenDelta(GeoPoint2D(0, 0), GeoPoint2D(11, 0), GeoPoint2D(10, 0), 0.5));

    // Segments meeting at an end point, crossing, and apart.
    const GeoSegment2D s(GeoPoint2D(0, 0), GeoPoint2D(10, 0));
    // The shared end gives two zero signs, and the remaining ends lie off the other line, so the
    // crossing test already accepts it.
    EXPECT_TRUE(s.intersectEndpoint(GeoSegment2D(GeoPoint2D(10, 0), GeoPoint2D(10, 5))));
    EXPECT_TRUE(s.intersectEndpoint(GeoSegment2D(GeoPoint2D(5, -1), GeoPoint2D(5, 1))));
    // Both ends of the upper segment lie on the same side and no sign is zero, so neither test
    // applies.
    EXPECT_FALSE(s.intersectEndpoint(GeoSegment2D(GeoPoint2D(0, 1), GeoPoint2D(10, 1))));

    const TrianglePoint from(GeoPoint2D(0, 0), GeoPoint2D(4, 0), GeoPoint2D(0, 4));
    double w[3];
    // The weights here are 0.5, 0.25 and 0.25.
    ASSERT_TRUE(from.contains(GeoPoint2D(1, 1), w));
    EXPECT_NEAR(w[0] + w[1] + w[2], 1.0, 1e-12);
    // The first weight is -8/16, far below the tolerance.
    EXPECT_FALSE(from.contains(GeoPoint2D(3, 3), w));
    // The same weights in a triangle twice the size.
    const TrianglePoint to(GeoPoint2D(0, 0), GeoPoint2D(8, 0), GeoPoint2D(0, 8));
    ASSERT_TRUE(from.contains(GeoPoint2D(1, 1), w));
    // The two quarter weights on the corners at 8 give 2 for each coordinate.
    EXPECT_EQ(to.Calc_Point2D(w), GeoPoint2D(2, 2));
}

TEST_F(Square, WalksMeasuresAndTestsPoints)
{
    // The contour is closed, so forward from the last point leads to the first and backward from
    // the first to the last.
    EXPECT_EQ(points.at(7)->gabaritNeighborContourVector(true), points.at(0));
    EXPECT_EQ(points.at(0)->gabaritNeighborContourVector(false), points.at(7));
    EXPECT_EQ(points.at(7)->next(), points.at(0)); // a closed chain
    // Forward from (5,0) to (10,10) passes three edges of 5; backward is the rest of the outline,
    // 40 - 15.
    EXPECT_DOUBLE_EQ(contour->getContourLength(points.at(1), points.at(4), nullptr, true), 15.0);
    EXPECT_DOUBLE_EQ(contour->getContourLength(points.at(1), points.at(4), nullptr, false), 25.0);
    // A free end is met on the edge it lies on.
    const GeoPoint2D onEdge(10, 8);
    // Two full edges to (10,5), then 3 more up to (10,8).
    EXPECT_DOUBLE_EQ(contour->getContourLength(points.at(1), nullptr, &onEdge, true), 13.0);
    EXPECT_DOUBLE_EQ(contour->contourLengthWithoutDeadZones(points.at(6), points.at(1)), 15.0);
    EXPECT_TRUE(contour->gabaritVectorBetween2Vectors(points.at(7), points.at(6), points.at(1), true));
    // The start point itself does not count as lying between the two ends.
    EXPECT_FALSE(contour->gabaritVectorBetween2Vectors(points.at(6), points.at(6), points.at(1), true));
    bool edge = false;
    EXPECT_TRUE(contour->isInPolygon(GeoPoint2D(2, 3), &edge));
    EXPECT_FALSE(contour->isInPolygon(GeoPoint2D(12, 3), &edge));
    // On the outline only the edge flag is checked; the inside answer is left open.
    contour->isInPolygon(GeoPoint2D(10, 3), &edge);
    EXPECT_TRUE(edge);
    bool forward = false;
    double distance = 0.0;
    // Backward from point 1 to point 7 is two edges, 10, against 30 forward.
    contour->controlDirectionSmallestDistanceContour(points.at(1), points.at(7), &forward, &distance);
    EXPECT_FALSE(forward);
    EXPECT_DOUBLE_EQ(distance, 10.0);
    // The straight distance between opposite corners, not the 20 along the outline.
    EXPECT_DOUBLE_EQ(contour->getDistanceLessDeadZones(&piece, points.at(0), points.at(4), true), std::sqrt(200.0));
}

TEST_F(Square, MovesSpreadAlongTheStretch)
{
    // Point 4 moves 4 cm right; the points from 2 to 6 follow by their share of the way.
    contour->moveVectorContourBetween(points.at(2), points.at(4), points.at(4), 4, 0, true);
    // A zero move on the far side of point 4 must not undo the move just made.
    contour->moveVectorContourBetween(points.at(4), points.at(6), points.at(4), 0, 0, true);
    EXPECT_EQ(*points.at(4), GeoPoint2D(14, 10));
    // Point 3 is halfway from point 2 to point 4, so it takes half of the 4 cm; point 2, the far
    // end, stays put.
    EXPECT_EQ(*points.at(3), GeoPoint2D(12, 5));
    EXPECT_EQ(*points.at(2), GeoPoint2D(10, 0));
    // Without spreading the whole stretch moves as one.
    contour->moveVectorContourBetween(points.at(5), points.at(7), points.at(6), 0, 1, false);
    // Starting from y = 10, this also shows that the earlier moves left point 5 alone.
    EXPECT_EQ(*points.at(5), GeoPoint2D(5, 11));
    EXPECT_EQ(*points.at(7), GeoPoint2D(0, 6));
    // Lengthening the stretch from point 1 to 3 at its start.
    EXPECT_TRUE(contour->changesTheLengthOfContourControl(points.at(1), points.at(3), points.at(3), nullptr, nullptr, 2));
    // The start slides 2 away from point 2 along the bottom edge, from x = 5 to x = 3.
    EXPECT_EQ(*points.at(1), GeoPoint2D(3, 0));
    // The first edge now measures only 7, and taking off 9 is refused.
    EXPECT_FALSE(contour->changesTheLengthOfContourControl(points.at(1), points.at(3), points.at(3), nullptr, nullptr, -9));
}

// A contour from addGabarit, unlike one from addPlaneGabarit, answers these editing calls without
// doing anything: zero, false, or points left in place.
TEST(PatternDatabase, TheBaseContourGivesThePlainAnswers)
{
    CDbGroupObject piece;
    GabaritObject* contour = piece.addGabarit();
    CDbPointZAN* a = contour->addContourPoint(GeoPoint2D(0, 0));
    CDbPointZAN* b = contour->addContourPoint(GeoPoint2D(4, 0));
    contour->addContourPoint(GeoPoint2D(0, 3));
    // Zero although the two points are 4 apart.
    EXPECT_EQ(contour->getDistanceLessDeadZones(&piece, a, b, true), 0.0);
    EXPECT_FALSE(contour->changesTheLengthOfContourControl(a, b, b, nullptr, nullptr, 1.0));
    contour->moveVectorContourBetween(a, b, b, 1, 1, true);
    EXPECT_EQ(*b, GeoPoint2D(4, 0));
    bool forward = true;
    // A null distance pointer is accepted when the caller wants the direction alone.
    contour->controlDirectionSmallestDistanceContour(a, b, &forward, nullptr);
    EXPECT_TRUE(forward);
    // The plain contour length is real on every contour.
    EXPECT_DOUBLE_EQ(contour->getContourLength(a, b, nullptr, true), 4.0);
}

TEST(PatternDatabase, SizesNumberedFromOneSwapAndComeBack)
{
    CDbGroupObject piece;
    GabaritObject* contour = piece.addPlaneGabarit();
    CDbPointZAN* p = contour->addContourPoint(GeoPoint2D(10, 0));
    // One offset per size, counted from the medium place; the medium's own entry, the second, is
    // zero. Size 3 is therefore at 10 + 2.
    p->setEvolution({GeoPoint2D(-1, 0), GeoPoint2D(), GeoPoint2D(2, 0)});
    const GradationData sizes(1, 1);
    EXPECT_EQ(p->placeInSize(3), GeoPoint2D(12, 0));
    // One smaller and one larger size put the medium at number 2. The irregular data has to exist
    // before the swaps below.
    CDbPointZAN::setVectorInIrregular(p, &sizes);
    ASSERT_NE(p->irregular(), nullptr);
    EXPECT_EQ(p->irregular()->mediumSize, 2);
    // The point now stands where size 1 is, 10 - 1, so that ordinary editing calls change that
    // size.
    CDbPointZAN::swapEvolutionMedium(p, 1);
    EXPECT_EQ(*p, GeoPoint2D(9, 0));
    p->setPlace(GeoPoint2D(8, 0)); // a move made in size 1
    // Stores the edited place as size 1's new offset, 8 - 10 = -2, and puts the point back at the
    // medium.
    CDbPointZAN::recalculateEvolution(p, 1);
    EXPECT_EQ(*p, GeoPoint2D(10, 0));
    // A move of the medium that leaves the other sizes where they are.
    CDbPointZAN::swapEvolutionMedium(p, 2);
    p->setPlace(GeoPoint2D(11, 0));
    CDbPointZAN::recalculateEvolution(p, 2);
    // Keeps the other sizes at their absolute places after the medium moved by 1. Carried along,
    // they would end at 9 and 13 instead of 8 and 12.
    CDbPointZAN::createEvolutionInOnlyMedium(p, 2);
    // The places checked below must survive the removal of the irregular data.
    p->destroyVectorInRegular();
    EXPECT_EQ(p->irregular(), nullptr);
    EXPECT_EQ(p->placeInSize(1), GeoPoint2D(8, 0));
    EXPECT_EQ(p->placeInSize(2), GeoPoint2D(11, 0));
    EXPECT_EQ(p->placeInSize(3), GeoPoint2D(12, 0));
}

TEST(PatternDatabase, PiecesScratchPointsAndMirrors)
{
    CDbGroupObject piece;
    GabaritObject* contour = piece.addPlaneGabarit();
    CDbPointZAN* onContour = contour->addContourPoint(GeoPoint2D(0, 0));
    CDbPointZAN* inner = piece.addPoint(GeoPoint2D(1, 1));
    // Contour points are numbered before the piece's inner points, the same order allPoints gives.
    EXPECT_EQ(piece.groupGetVectorIndex(inner), 1);
    EXPECT_EQ(piece.groupGetVectorIndex(onContour), 0);
    EXPECT_EQ(piece.groupGetVectorByIndex(1), inner);
    EXPECT_TRUE(piece.isGroupVector(inner));
    EXPECT_TRUE(piece.isVectorContour(onContour));
    EXPECT_FALSE(piece.isVectorContour(inner));
    EXPECT_EQ(piece.allPoints(), (QList<CDbPointZAN*>{onContour, inner}));
    GabaritObject* holder = nullptr;
    EXPECT_TRUE(GabaritObject::groupIsVectorInWhichGabarit(&piece, onContour, &holder));
    EXPECT_EQ(holder, contour);

    // The count is static and may not start at zero, so the test compares with the value before
    // the copy.
    const int before = CDbPointZAN::scratchCount();
    CDbPointZAN* copy = CDbPointZAN::copyTheVector(inner);
    EXPECT_EQ(CDbPointZAN::scratchCount(), before + 1);
    EXPECT_EQ(*copy, GeoPoint2D(1, 1));
    // A copy belongs to the caller until it is handed back here, which brings the count down
    // again.
    CDbPointZAN::destroyVectorObject(copy);
    EXPECT_EQ(CDbPointZAN::scratchCount(), before);

    Mirror mirror(GeoPoint2D(0, 0), GeoPoint2D(0, 10));
    EXPECT_EQ(mirror.getGeometricTag(inner), 2);
    // Set tags are kept apart from geometric ones: this point is on side 2 of the axis but answers
    // 1 by its set tag.
    mirror.setTag(inner, 1);
    EXPECT_EQ(mirror.getTagByID(inner), 1);
    // Zero here means that no tag was set; in the geometric answer below it means a point on the
    // axis.
    EXPECT_EQ(mirror.getTagByID(onContour), 0);
    EXPECT_EQ(mirror.getGeometricTag(onContour), 0);
}

// A dart on the square's bottom side, its pivot (5,4) inside: one leg a
// curve to (4,0), the other a straight line to a joint and a curve on to (6,0).
TEST_F(Square, DartLinesChainFromThePivotAndCurvesCheckTheirPointNumbers)
{
    CDbPointZAN* left = new CDbPointZAN(GeoPoint2D(4, 0));
    CDbPointZAN* right = new CDbPointZAN(GeoPoint2D(6, 0));
    // Both points go in next to the named neighbour, so the bottom side keeps its order: x = 0, 4,
    // 5, 6, 10.
    contour->gabaritAddContourVector(left, points.at(0));
    contour->gabaritAddContourVector(right, points.at(1));
    CDbPointZAN* pivot = piece.addPoint(GeoPoint2D(5, 4));
    CDbPointZAN* joint = piece.addPoint(GeoPoint2D(6, 2));
    DartContour* dart = contour->addDart(left, right, points.at(1), pivot);
    LineObject* curved = piece.addLine(pivot, left, {GeoPoint2D(4, 2)}, dart);
    LineObject* straight = piece.addLine(pivot, joint, {}, dart);
    LineObject* end = piece.addLine(joint, right, {GeoPoint2D(6.5, 1)}, dart);
    // This line gets no dart, as the counterexample for the dart queries below.
    LineObject* plain = piece.addLine(piece.addPoint(GeoPoint2D(1, 8)), piece.addPoint(GeoPoint2D(9, 8)));
    // A line needs two different ends; otherwise none is made and the result is null.
    EXPECT_EQ(piece.addLine(pivot, pivot), nullptr);

    LineObject* first = nullptr;
    LineObject* second = nullptr;
    // The pivot's two lines come back in the order they were added.
    EXPECT_TRUE(dart->pICAvoirLes2LiensDuPivot(&piece, &first, &second));
    EXPECT_EQ(first, curved);
    EXPECT_EQ(second, straight);
    EXPECT_EQ(straight->otherVectorLine(pivot), joint);
    // A point that is not an end of the line gives null.
    EXPECT_EQ(straight->otherVectorLine(right), nullptr);
    // The chain continues through the joint, which two dart lines share, and stops at the contour,
    // where no further line follows.
    EXPECT_EQ(piece.pICGetLineNext(straight, joint), end);
    EXPECT_EQ(piece.pICGetLineNext(end, right), nullptr);
    EXPECT_EQ(piece.pICGetLineNext(plain, plain->first()), nullptr);
    DartContour* of = nullptr;
    EXPECT_TRUE(piece.pICIsLine(end, &of));
    EXPECT_EQ(of, dart);
    EXPECT_FALSE(piece.pICIsLine(plain, &of));
    // Was the dart a moment ago, so null proves that a failed query clears the output.
    EXPECT_EQ(of, nullptr);

    // Points are found on a line's curve, not on its chord.
    struct Case
    {
        GeoPoint2D place;
        LineObject* line;
    } cases[] = {{GeoPoint2D(4.5, 3), curved}, {GeoPoint2D(4.5, 2), nullptr}, {GeoPoint2D(6.25, 1.5), end},
                 {GeoPoint2D(5, 8), plain}};
    for (const Case& c : cases) {
        // The probe is not part of the piece, so it can be found by its place alone.
        CDbPointZAN probe(c.place);
        GabaritObject* holder = nullptr;
        LineObject* line = nullptr;
        CurveLine* curve = nullptr;
        EXPECT_EQ(piece.isVectorInGroupCurve(&probe, true, true, true, false, &holder, &line, &curve),
                  c.line != nullptr);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(curve, c.line ? c.line->getCurveLine() : nullptr);
        // The contour is reported only for lines of a dart; the plain line is found but has no
        // holder.
        EXPECT_EQ(holder, c.line && c.line->dart() ? contour : nullptr);
    }
    LineObject* line = nullptr;
    // The pivot is an end of two lines, and the one added first is reported. Null is accepted for
    // outputs the caller does not need.
    EXPECT_TRUE(piece.isVectorInGroupCurve(pivot, true, true, true, false, nullptr, &line, nullptr));
    EXPECT_EQ(line, curved);

    // Curve points run from the line's first end (1) to its second; the
    // ends are the piece's own points.
    CurveLine* curve = end->getCurveLine();
    EXPECT_TRUE(end->linkIsCurve());
    EXPECT_FALSE(straight->linkIsCurve());
    // A straight line has a curve object too, holding just its two ends.
    EXPECT_EQ(straight->getCurveLine()->pointNumber(), 2);
    ASSERT_EQ(curve->pointNumber(), 3);
    EXPECT_EQ(curve->getPoint(1), GeoPoint2D(6, 2));
    EXPECT_EQ(curve->getPoint(2), GeoPoint2D(6.5, 1));
    EXPECT_EQ(curve->getPoint(3), GeoPoint2D(6, 0));
    curve->setPoint(2, GeoPoint2D(7, 1));
    EXPECT_EQ(curve->getPoint(2), GeoPoint2D(7, 1));
    // Numbers run from 1 to 3 here, so 0 and 4 are the nearest wrong ones; reading and writing
    // must both throw.
    for (int i : {0, 4, -1}) {
        EXPECT_THROW(curve->getPoint(i), AssertionError);
        EXPECT_THROW(curve->setPoint(i, GeoPoint2D()), AssertionError);
    }
}
