/*
 * Decodes binary shape bytes with ShxExplainer and compares the resulting polylines point by
 * point. The path is Attach, then Explain into a PlotChar, then polylines() into plain vectors for
 * expectLines(). The font passed to the explainer is where command 7 looks up its subshapes; the
 * tests without subshapes pass an empty one. Each drawn shape ends in a one-point polyline that
 * holds the final position.
 */
#include "FontTestUtil.h"

#include "Font/HybFont.h"
#include "Font/PlotChar.h"
#include "Font/ShxExplainer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZanSystem;

namespace {

struct Pt { float x; float y; };
typedef std::vector<std::vector<Pt>> Lines;

Lines polylines(const PlotChar& g)
{
    Lines out;
    for (qint64 i = 0; i < g.GetPlNum(); ++i) {
        long n = 0;
        const float* p = g.GetPl(i, n);
        std::vector<Pt> line;
        for (long k = 0; k < n; ++k)
            line.push_back({p[2 * k], p[2 * k + 1]});
        out.push_back(line);
    }
    return out;
}

// A shape with nothing to draw, or one that is refused, comes back without polylines.
PlotChar explain(CHybFont& font, const QByteArray& bytes, ushort code = 65)
{
    ShxExplainer ex(font);
    ex.Attach(bytes.constData(), bytes.size(), code);
    PlotChar g;
    ex.Explain(g);
    return g;
}

// ASSERT only leaves this helper and the caller goes on; the size checks keep the indexing below
// in range.
void expectLines(const Lines& actual, const Lines& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i].size(), expected[i].size()) << "polyline " << i;
        for (size_t k = 0; k < expected[i].size(); ++k) {
            EXPECT_NEAR(actual[i][k].x, expected[i][k].x, 1e-4) << i << "/" << k;
            EXPECT_NEAR(actual[i][k].y, expected[i][k].y, 1e-4) << i << "/" << k;
        }
    }
}

} // namespace

TEST(ShxExplainer, DisplacementsAndPen)
{
    CHybFont font;
    struct Case { const char* name; QByteArray bytes; Lines expected; };
    // The bytes up to the first 0 are the name, the rest commands. Take "pen up between": 8 draws
    // to (10, 0), 2 lifts the pen, 8 moves to (10, 5), 1 lowers it and 8 draws to (15, 5). A byte
    // that ends the shape keeps what came before, while a cut-off displacement or an open list
    // gives nothing here.
    const Case cases[] = {
        {"one displacement", shape({65, 0, 8, 10, 0, 0}), {{{0, 0}, {10, 0}}, {{10, 0}}}},
        {"pen up between", shape({0, 8, 10, 0, 2, 8, 0, 5, 1, 8, 5, 0, 0}),
         {{{0, 0}, {10, 0}}, {{10, 5}, {15, 5}}, {{15, 5}}}},
        {"displacement list", shape({0, 9, 2, 3, -1, 4, 0, 0}), {{{0, 0}, {2, 3}, {1, 7}}, {{1, 7}}}},
        {"scale up", shape({0, 4, 2, 8, 1, 0}), {{{0, 0}, {2, 0}}, {{2, 0}}}},
        {"zero divisor ignored", shape({0, 3, 0, 8, 1, 0}), {{{0, 0}, {1, 0}}, {{1, 0}}}},
        {"vertical flag skips next", shape({0, 14, 8, 5, 5, 8, 1, 0}), {{{0, 0}, {1, 0}}, {{1, 0}}}},
        {"push and pop", shape({0, 5, 8, 3, 0, 6, 8, 0, 2}), {{{0, 0}, {3, 0}}, {{0, 0}, {0, 2}}, {{0, 2}}}},
        {"pop on empty stack", shape({0, 6, 8, 1, 1}), {{{0, 0}, {1, 1}}, {{1, 1}}}},
        {"vector byte ends shape", shape({0, 8, 1, 0, 0x14, 8, 1, 0}), {{{0, 0}, {1, 0}}, {{1, 0}}}},
        {"bulge ends shape", shape({0, 8, 1, 0, 12, 8, 1, 0}), {{{0, 0}, {1, 0}}, {{1, 0}}}},
        {"no command", shape({65, 66, 0, 0, 0}), {}},
        {"truncated displacement", shape({0, 8, 4}), {}},
        {"displacement list without end", shape({0, 9, 1, 1, 2, 2}), {}},
    };
    for (const Case& c : cases) {
        // expectLines reports its own line, so the trace names the case.
        SCOPED_TRACE(c.name);
        expectLines(polylines(explain(font, c.bytes)), c.expected);
    }
}

TEST(ShxExplainer, OctantArcs)
{
    CHybFont font;
    // radius 4, start octant 0, two octants counter-clockwise
    const PlotChar arc = explain(font, shape({0, 10, 4, 0x02}));
    const Lines lines = polylines(arc);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].size(), 7u); // start + six steps of 15 degrees
    // The pen starts at angle 0 of the circle, which puts the centre at (-4, 0) and the end, at 90
    // degrees, at (-4, 4).
    EXPECT_NEAR(lines[0].back().x, -4.0, 1e-4);
    EXPECT_NEAR(lines[0].back().y, 4.0, 1e-4);
    EXPECT_NEAR(lines[1][0].x, -4.0, 1e-4);

    // An octant count of 0 means the full circle: 360 / 15 = 24 steps.
    const Lines circle = polylines(explain(font, shape({0, 10, 4, 0x00})));
    ASSERT_FALSE(circle.empty());
    EXPECT_EQ(circle[0].size(), 25u); // 24 steps
    EXPECT_NEAR(circle[0].back().x, 0.0, 1e-4);
    EXPECT_NEAR(circle[0].back().y, 0.0, 1e-4);

    // clockwise: bit 7, start octant 2 (90 degrees), one octant
    const Lines cw = polylines(explain(font, shape({0, 10, 2, 0xA1})));
    ASSERT_FALSE(cw.empty());
    ASSERT_EQ(cw[0].size(), 4u);
    const double a = M_PI / 4;
    // The centre is (0, -2), as the pen starts at 90 degrees; the arc ends at 45.
    EXPECT_NEAR(cw[0].back().x, 2 * std::cos(a), 1e-4);
    EXPECT_NEAR(cw[0].back().y, 2 * std::sin(a) - 2, 1e-4);
}

TEST(ShxExplainer, FractionalArc)
{
    CHybFont font;
    // start offset 0, end offset 0, radius 10, start octant 0, two octants ccw:
    // from 0 to 45 degrees in 4 steps of 11.25 degrees
    const Lines arc = polylines(explain(font, shape({0, 11, 0, 0, 0, 10, 0x02, 0})));
    ASSERT_FALSE(arc.empty());
    ASSERT_EQ(arc[0].size(), 5u);
    EXPECT_NEAR(arc[0].back().x, 10 * std::cos(M_PI / 4) - 10, 1e-4);
    EXPECT_NEAR(arc[0].back().y, 10 * std::sin(M_PI / 4), 1e-4);
}

TEST(ShxExplainer, SubshapesSharePositionAndStopOnCycles)
{
    const QByteArray file = makeFont({
        {1, shape({0, 8, 2, 0, 0})},       // draws 2 to the right
        {2, shape({0, 7, 1, 7, 1, 0})},    // calls 1 twice
        {3, shape({0, 7, 3, 8, 1, 0, 0})}, // calls itself
        {4, shape({0, 7, 99, 8, 1, 0, 0})} // calls an absent shape
    });
    CHybFont font;
    font.setContent(file);

    int len = 0;
    const char* two = font.indexOf(2, len);
    ASSERT_TRUE(two);
    // Both calls go on from the shared pen position and in the same polyline: 0, 2, 4.
    expectLines(polylines(explain(font, QByteArray(two, len), 2)), {{{0, 0}, {2, 0}, {4, 0}}, {{4, 0}}});

    const char* self = font.indexOf(3, len);
    ASSERT_TRUE(self);
    const Lines cyc = polylines(explain(font, QByteArray(self, len), 3));
    ASSERT_FALSE(cyc.empty());
    // The start point, one point from the outer shape and one from each nested level: every level
    // still draws its own step after the call inside it.
    EXPECT_EQ(cyc[0].size(), size_t(ShxExplainer::kMaxSubshapeDepth + 2));

    const char* absent = font.indexOf(4, len);
    ASSERT_TRUE(absent);
    expectLines(polylines(explain(font, QByteArray(absent, len), 4)), {{{0, 0}, {1, 0}}, {{1, 0}}});
}

// A shape that calls itself several times per level would multiply without
// end within the depth limit; the work budget stops it, and the next glyph
// of the same build is still drawn.
TEST(ShxExplainer, SubshapeFanOutIsBounded)
{
    const QByteArray file = makeFont({
        {5, shape({0, 8, 1, 0, 7, 5, 7, 5, 7, 5, 7, 5, 0})}, // 4 calls per level
        {6, shape({0, 8, 3, 0, 0})},
    });
    CHybFont font;
    font.setContent(file);
    // One explainer serves both glyphs here, so work left over from the first would show in the
    // second.
    ShxExplainer ex(font);

    int len = 0;
    const char* bomb = font.indexOf(5, len);
    ASSERT_TRUE(bomb);
    ex.Attach(bomb, len, 5);
    PlotChar g;
    ex.Explain(g);
    // Running out of budget keeps the points drawn so far.
    EXPECT_GT(g.GetTolPtNum(), 1000);
    EXPECT_LE(g.GetTolPtNum(), ShxExplainer::kMaxGlyphWork + 1);

    const char* plain = font.indexOf(6, len);
    ASSERT_TRUE(plain);
    ex.Attach(plain, len, 6);
    PlotChar h;
    ex.Explain(h);
    expectLines(polylines(h), {{{0, 0}, {3, 0}}, {{3, 0}}});
}
