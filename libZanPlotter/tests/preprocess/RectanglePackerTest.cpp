/*
 * Exercises rectangle packing on a skyline, a list of points that hold where a slice starts and
 * how high it is filled. Fixed sequences pin the position and the skyline after a placement,
 * including the odd results of the slice search. A seeded random run then checks RectPacker for
 * overlaps and for staying inside the area. The order of placements matters throughout, since a
 * packer carries its skyline from one call to the next.
 */
#include "Preprocess/PellowRectanglePacker.h"
#include "Preprocess/RectPacker.h"

#include <QRandomGenerator>
#include <QRectF>

#include <gtest/gtest.h>

using namespace Nuclex::Fonts::Content;
using ZanSystem::GeoPoint2D;
using ZanSystem::Plot::RectPacker;

namespace {

// Writes the skyline as "(start,height)" pairs. Six significant digits are kept, which hides
// rounding noise in sums such as 69.9 + 30.
std::string slices(const PellowRectanglePacker& p)
{
    std::string out;
    for (const QPointF& s : p.heightSlices())
        out += "(" + QString::number(s.x()).toStdString() + "," + QString::number(s.y()).toStdString() + ")";
    return out;
}

TEST(RectanglePacker, SkylineSequence)
{
    struct Step
    {
        double w, h;
        bool placed;
        QPointF at;
        std::string slices;
    };
    // In the third step x 0 and x 30 both rest at height 20, and from x 60 a width of 50 would end
    // at 110, outside the area. The leftmost of the equal places wins, and the slice at 30 gives
    // way to one at 50.
    const QList<Step> steps = {
        {30, 20, true, {0, 0}, "(0,20)(30,0)"},
        // Equal neighbours are not joined.
        {30, 20, true, {30, 0}, "(0,20)(30,20)(60,0)"},
        // The lowest place 50 wide lies above the first two.
        {50, 10, true, {0, 20}, "(0,30)(50,20)(60,0)"},
    };
    PellowRectanglePacker packer(100, 50);
    EXPECT_EQ(slices(packer), "(0,0)");
    for (const Step& s : steps) {
        QPointF at(-1, -1);
        EXPECT_EQ(packer.TryPack(s.w, s.h, at), s.placed);
        EXPECT_EQ(at, s.at);
        EXPECT_EQ(slices(packer), s.slices);
    }
}

TEST(RectanglePacker, EdgeCasesOfAnEmptyArea)
{
    struct Case
    {
        double w, h;
        bool placed;
        std::string slices;
    };
    // A rectangle exactly as tall as the area is not placed (strict margin).
    const QList<Case> cases = {{100, 10, true, "(0,10)"}, {10, 50, false, "(0,0)"}, {101, 1, false, "(0,0)"},
                               {1, 51, false, "(0,0)"}};
    for (const Case& k : cases) {
        PellowRectanglePacker packer(100, 50);
        // Starts at a value no placement gives, so the check below shows that the position is
        // written even when the rectangle is refused.
        QPointF at(-1, -1);
        EXPECT_EQ(packer.TryPack(k.w, k.h, at), k.placed) << k.w << " x " << k.h;
        EXPECT_EQ(at, QPointF(0, 0));
        EXPECT_EQ(slices(packer), k.slices);
    }
}

TEST(RectanglePacker, BinarySearchScansByX)
{
    // A miss returns the complement of an index: ~2 is -3 and means the entry would go before
    // index 2. 30 finds 30.00005, so starts match within a small tolerance.
    const QList<QPointF> list = {{0, 0}, {30.00005, 0}, {60, 0}};
    EXPECT_EQ(BinarySearch(list, QPointF(30, 0)), 1);
    EXPECT_EQ(BinarySearch(list, QPointF(45, 0)), ~2);
    EXPECT_EQ(BinarySearch(list, QPointF(70, 0)), ~3);
    EXPECT_EQ(BinarySearch(list, 3, 1, QPointF(0, 0)), ~3);
    EXPECT_EQ(BinarySearch(list, 0, 0, QPointF(0, 0)), ~3);
    // The scan stops after count entries but still answers past the list.
    EXPECT_EQ(BinarySearch(list, 0, 1, QPointF(45, 0)), ~3);
}

TEST(RectanglePacker, SliceStartsCountAsWholeNumbers)
{
    PellowRectanglePacker packer(100, 50);
    QPointF at;
    ASSERT_TRUE(packer.TryPack(10, 40, at));
    // The tiny height leaves the ground from x 69.9 on as the lowest place, which sends the next
    // rectangle there and creates a slice with a fractional start.
    ASSERT_TRUE(packer.TryPack(59.9, 0.0001, at));
    ASSERT_TRUE(packer.TryPack(30, 30, at));
    EXPECT_EQ(at, QPointF(69.9, 0));
    EXPECT_EQ(slices(packer), "(0,40)(10,0.0001)(69.9,30)(99.9,0)");
    // 59.5 from x 10 ends at 69.5, short of 69.9; the slice there counts as
    // starting at 69, so the rectangle goes on top of it.
    ASSERT_TRUE(packer.TryPack(59.5, 5, at));
    EXPECT_EQ(at, QPointF(10, 30));
}

// Rectangles that merely touch do not overlap: with edges at 30 and 30, the test 30 < 30 - 1e-9 is
// false.
bool overlap(const QRectF& a, const QRectF& b)
{
    const double eps = 1e-9;
    return a.left() < b.right() - eps && b.left() < a.right() - eps && a.top() < b.bottom() - eps
        && b.top() < a.bottom() - eps;
}

TEST(RectanglePacker, PackedRectanglesNeverOverlap)
{
    // The fixed seed repeats the same rectangles on every run, so a round and index in a failure
    // message can be found again.
    QRandomGenerator rng(4711);
    for (int round = 0; round < 30; ++round) {
        const double W = 20 + rng.bounded(200.0);
        const double H = 20 + rng.bounded(200.0);
        const RectPacker::PlaceDirection dir = round % 3 == 0 ? RectPacker::AlongHeight : RectPacker::AlongWidth;
        RectPacker packer(W, H, dir);
        QList<QRectF> placed;
        for (int i = 0; i < 200; ++i) {
            const double w = 0.5 + rng.bounded(W / 3);
            const double h = 0.5 + rng.bounded(H / 3);
            QPointF at;
            // A refusal is normal once the area fills up; later, smaller rectangles may still fit.
            if (!packer.tryPack(w, h, at))
                continue;
            const QRectF r(at, QSizeF(w, h));
            EXPECT_GE(r.left(), 0.0);
            EXPECT_GE(r.top(), 0.0);
            EXPECT_LE(r.right(), W + 1e-9) << round;
            EXPECT_LE(r.bottom(), H + 1e-9) << round;
            for (const QRectF& other : qAsConst(placed))
                ASSERT_FALSE(overlap(r, other)) << "round " << round << " rect " << i;
            placed.append(r);
        }
        // Keeps the test from passing just because hardly anything was placed.
        EXPECT_GT(placed.size(), 3) << round;
    }
}

TEST(RectanglePacker, RectPackerDirections)
{
    RectPacker along(100, 50, RectPacker::AlongWidth);
    QPointF at;
    // The first position is overwritten; only the second shows the direction.
    ASSERT_TRUE(along.tryPack(30, 20, at));
    ASSERT_TRUE(along.tryPack(30, 20, at));
    EXPECT_EQ(at, QPointF(30, 0));

    // Direction 1 packs on a 50 x 100 skyline: the second rectangle goes up.
    RectPacker across(100, 50, RectPacker::AlongHeight);
    ASSERT_TRUE(across.tryPack(30, 20, at));
    EXPECT_EQ(at, QPointF(0, 0));
    ASSERT_TRUE(across.tryPack(30, 20, at));
    EXPECT_EQ(at, QPointF(0, 20));
    GeoPoint2D g;
    ASSERT_TRUE(across.tryPack(30, 5, g));
    EXPECT_EQ(g.x(), 0);
    EXPECT_EQ(g.y(), 40);
    // The width is used up to 45 of 50: the next one starts a new column.
    ASSERT_TRUE(across.tryPack(30, 20, at));
    // 45 + 20 would pass 50, so the rectangle rests on the first column, whose rectangles are 30
    // wide.
    EXPECT_EQ(at, QPointF(30, 0));
}

} // namespace
