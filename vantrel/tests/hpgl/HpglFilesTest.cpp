/*
 * Loads plot files from the fixtures, interprets them with HpglStreamExplainer and compares the
 * drawing with points written out by hand. interpretFile does the work for all tests: load,
 * Transform into a PlotShapeList, dash the lines if asked, then copy the shapes out. The tests
 * look at the copies, so the list is gone by the time they compare.
 */
#include "Hpgl/HpglConstants.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "HpglTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZanSystem;
using namespace HpglTest;

namespace {

struct Loaded
{
    bool loaded = false;
    bool complete = false;
    std::vector<Shape> shapes;
    CArea area;
};

// A file that does not load gives `loaded` false and no shapes. Dashing changes the list in place
// and therefore comes before the snapshot, and the snapshot before DeleteAll, which empties the
// list.
Loaded interpretFile(const char* name, bool dash = false)
{
    Loaded r;
    HpglStreamExplainer e;
    r.loaded = e.LoadHpglFile(hpglFixture(name));
    if (!r.loaded)
        return r;
    PlotShapeList list;
    r.complete = e.Transform(list);
    if (dash) {
        const structDash d{Hpgl::kDashGap, Hpgl::kDashLength, Hpgl::kDashCornerAngle, Hpgl::kDashScale,
                           Hpgl::kDashScale};
        EXPECT_TRUE(list.DashLineTypes(d));
    }
    r.area = list.GetArea();
    r.shapes = snapshot(list);
    list.DeleteAll();
    return r;
}

struct FileCase
{
    const char* name;
    const char* file;
    const char* paths;
};

class PlotFiles : public ::testing::TestWithParam<FileCase> {};

TEST_P(PlotFiles, InterpretToTheirDrawing)
{
    const FileCase& c = GetParam();
    const Loaded r = interpretFile(c.file);
    ASSERT_TRUE(r.loaded) << c.file;
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(paths(r.shapes), c.paths) << c.file;
}

const FileCase kFiles[] = {
    {"pattern piece with CRLF and a relative notch", "pattern_piece.plt",
     "(0,0)-(4000,0)-(4000,2000)-(2000,3000)-(0,2000)-(0,0) | (2000,1000)-(2000,1200)-(2000,800) | "},
    {"two pages side by side", "two_pages.plt",
     "(0,0)-(2000,0)-(2000,1000)-(0,1000)-(0,0) | (2000,0)-(3000,500) | "},
    {"negative coordinates kept whole", "negative_coordinates.plt",
     "(-2000,-1000)-(2000,-1000)-(2000,1000)-(-2000,1000)-(-2000,-1000) | "},
    {"file cut off inside a pen down", "truncated.plt", "(0,0)-(100,0)-(100,100) | "},
    {"binary garbage and text after a NUL", "binary_garbage.plt", "(10,10)-(20,10) | "},
    {"single letter pen commands", "single_letter_commands.plt", "(100,100)-(200,100)-(200,200)-(300,300) | "},
};

INSTANTIATE_TEST_SUITE_P(Files, PlotFiles, ::testing::ValuesIn(kFiles), HpglTest::CaseName());

TEST(PlotFilesCurves, CirclesAndArcs)
{
    const Loaded r = interpretFile("circles_and_arcs.plt");
    ASSERT_TRUE(r.loaded);
    ASSERT_EQ(r.shapes.size(), 3u);
    EXPECT_EQ(r.shapes[0].points(), 65);
    EXPECT_EQ(r.shapes[1].points(), 9);
    EXPECT_EQ(path({r.shapes[1].polylines[0].front()}), "(3040,1000)");
    // 180 degrees of radius 1000 from the bottom, counter-clockwise.
    const auto& arc = r.shapes[2].polylines.at(0);
    EXPECT_EQ(arc.size(), 80u);
    EXPECT_EQ(path({arc.front(), arc.back()}), "(2000,0)-(2000,2000)");
    for (const QPointF& p : arc) {
        EXPECT_NEAR(std::hypot(p.x() - 2000, p.y() - 1000), 1000, 0.1);
        // The left half circle has the same ends and the same radius, but its x goes down to 1000.
        // This check tells the two directions apart.
        EXPECT_GE(p.x(), 1999.9);
    }
    EXPECT_EQ(r.area.top, 0);
    EXPECT_EQ(r.area.right, 3040);
}

TEST(PlotFilesDashes, PatternedLinesAreDashedSolidOnesKept)
{
    const Loaded r = interpretFile("dashed_lines.plt", true);
    ASSERT_EQ(r.shapes.size(), 3u);
    // 97.5 mm in 3 mm dashes with 1 mm gaps: 24 whole dashes and a 1.5 mm one.
    EXPECT_EQ(r.shapes[0].polylines.size(), 25u);
    // At 40 units to the millimetre a dash is 120 and a gap 40, so 24 rounds of 160 end at 3840.
    // The 60 units left make the short last dash to 3900.
    EXPECT_EQ(path(r.shapes[0].polylines.back()), "(3840,0)-(3900,0)");
    EXPECT_EQ(r.shapes[0].lineType, 1);
    EXPECT_EQ(paths({r.shapes[1]}), "(3900,0)-(3900,400) | ");
    EXPECT_EQ(r.shapes[2].polylines.size(), 25u);
    // The pattern starts anew with this line: its first dash is a full 120 units, running left
    // from 3900 to 3780.
    EXPECT_EQ(path(r.shapes[2].polylines.front()), "(3900,400)-(3780,400)");
}

TEST(PlotFilesLabels, LabelsDoNotDisturbThePenLines)
{
    const Loaded r = interpretFile("labels.plt");
    ASSERT_TRUE(r.complete);
    ASSERT_EQ(r.shapes.size(), 3u);
    EXPECT_EQ(paths({r.shapes[2]}), "(100,100)-(500,100)-(500,500) | ");
}

} // namespace
