/*
 * Covers the tolerant comparison, vector arithmetic and rotation of points, and how rectangles
 * grow from nothing and intersect.
 */
#include "GeoPoint2D.h"
#include "GeoRectangle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZanSystem;

TEST(GeoPoint2D, ComparesWithinTolerance)
{
    // Coordinates 0.00005 apart count as equal, while 0.0001 apart already differ.
    EXPECT_EQ(GeoPoint2D(1.0, 2.0), GeoPoint2D(1.00005, 1.99995));
    EXPECT_NE(GeoPoint2D(1.0, 2.0), GeoPoint2D(1.0001, 2.0));
    EXPECT_EQ(GeoPoint2D().id(), -1);
}

TEST(GeoPoint2D, VectorOperations)
{
    GeoPoint2D v(3.0, 4.0);
    EXPECT_DOUBLE_EQ(v.module(), 5.0);
    EXPECT_DOUBLE_EQ(v.dotProduct(GeoPoint2D(2.0, 1.0)), 10.0);
    v.normalize();
    EXPECT_DOUBLE_EQ(v.x(), 0.6);
    EXPECT_DOUBLE_EQ(v.y(), 0.8);
    GeoPoint2D zero(0.0, 0.0);
    // A zero vector has no length to divide by; it stays zero instead of turning into NaN.
    zero.normalize();
    EXPECT_FALSE(std::isnan(zero.x()));
    EXPECT_EQ(zero, Point2D_Nul);
    EXPECT_EQ(GeoPoint2D(2, 4) / 2, GeoPoint2D(1, 2));
}

TEST(GeoPoint2D, RotatesCounterClockwiseAboutCentre)
{
    const GeoPoint2D c(1.0, 1.0);
    // The offset from the centre is (2, 1); a quarter turn makes it (-1, 2), which gives (0, 3).
    const GeoPoint2D p(3.0, 2.0);
    // (c.x - (y - c.y), c.y + (x - c.x))
    EXPECT_EQ(p.rotated(90, c), GeoPoint2D(0.0, 3.0));
    EXPECT_EQ(p.rotated(360, c), p);
}

TEST(GeoRectangle, GrowsFromEmpty)
{
    GeoRectangle r;
    EXPECT_TRUE(r.isNULL());
    EXPECT_FALSE(r.isValid());
    r.include(GeoPoint2D(2, 3));
    EXPECT_FALSE(r.isNULL());
    EXPECT_EQ(r.bottomLeft(), GeoPoint2D(2, 3));
    // The corners mix coordinates of both points: the smallest x is -1 from this one, the smallest
    // y is 3 from the first.
    r.include(GeoPoint2D(-1, 5));
    EXPECT_TRUE(r.isValid());
    EXPECT_EQ(r.bottomLeft(), GeoPoint2D(-1, 3));
    r.clear();
    EXPECT_TRUE(r.isNULL());
}

TEST(GeoRectangle, Intersection)
{
    // Four numbers are taken as both x limits and then both y limits, so this spans x 0 to 10 and
    // y 0 to 5.
    const GeoRectangle a(0, 10, 0, 5);
    const GeoRectangle b(GeoPoint2D(8, 4), GeoPoint2D(12, 9));
    ASSERT_TRUE(a.intersect(b, false));
    const GeoRectangle i = a.intersected(b);
    EXPECT_DOUBLE_EQ(i.minX(), 8);
    EXPECT_DOUBLE_EQ(i.maxX(), 10);
    EXPECT_DOUBLE_EQ(i.minY(), 4);
    EXPECT_DOUBLE_EQ(i.maxY(), 5);
    EXPECT_FALSE(a.intersect(GeoRectangle(11, 12, 0, 1), false));
    // An empty rectangle intersects nothing, although it has no limits to compare.
    EXPECT_FALSE(a.intersect(GeoRectangle(), false));
}
