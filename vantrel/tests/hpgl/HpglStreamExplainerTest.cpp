/*
 * Runs short HPGL texts through the stream interpreter and checks the shapes that come out: their
 * points, pens, line types and labels. Most tests call interpret(), which hands back copied
 * values, and compare the text made by paths() or path(). Tests that need the explainer or the
 * shape list itself call LoadHpglText, then Transform, and copy what they need before DeleteAll
 * empties the list. Pen lines join into one shape until the pen or line type changes, while
 * circles, arcs and labels add shapes of their own.
 */
#include "Hpgl/HpglConstants.h"
#include "HpglTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ZanSystem;
using namespace HpglTest;

namespace {

// In the expected text a bar closes a shape, so an empty string means no shape at all; a shape
// without polylines would still give a bar.
struct DrawCase
{
    const char* name;
    const char* text;
    const char* paths;  // as HpglTest::paths writes them
};

class Interpreter : public ::testing::TestWithParam<DrawCase> {};

TEST_P(Interpreter, DrawsTheExpectedPolylines)
{
    const DrawCase& c = GetParam();
    EXPECT_EQ(paths(interpret(QString::fromLatin1(c.text))), c.paths) << c.name;
}

// PR;PU5,5,5,5; adds both pairs and leaves the pen at (10,10), while the absolute PU50,50,60,60;
// goes to (60,60). Pages are laid side by side: widths of 100 and 50 put the origin of the third
// page at x = 150, so its PD10,0 ends at 160.
const DrawCase kDrawCases[] = {
    {"two polylines", "PU0,0;PD100,0,100,100;PU200,200;PD300,300;",
     "(0,0)-(100,0)-(100,100) | (200,200)-(300,300) | "},
    {"pen down at the pen adds nothing", "PD0,0;", ""},
    {"empty PU PD add nothing", "PU;PD;", ""},
    {"relative pen down", "PR;PD10,0,10,0;", "(0,0)-(10,0)-(20,0) | "},
    {"absolute pen up moves to the last pair", "PA;PU50,50,60,60;PD70,70;", "(60,60)-(70,70) | "},
    {"relative pen up adds every pair", "PR;PU5,5,5,5;PD1,1;", "(10,10)-(11,11) | "},
    {"relative and absolute mixed", "PU10,10;PR;PD5,0,0,5;PA;PD0,0;",
     "(10,10)-(15,10)-(15,15)-(0,0) | "},
    {"PA and PR follow the pen state", "PD;PA100,0;PR0,100;PU;PR10,0;PD0,10;",
     "(0,0)-(100,0)-(100,100) | (110,100)-(110,110) | "},
    {"same pen keeps the polyline", "SP2;PD0,0,100,0;SP2;PD200,0;", "(0,0)-(100,0)-(200,0) | "},
    {"new pen ends the polyline", "SP2;PD0,0,100,0;SP3;PD200,0;", "(0,0)-(100,0) | (100,0)-(200,0) | "},
    {"new line type ends the polyline", "PD100,0;LT2;PD200,0;LT;PD300,0;",
     "(0,0)-(100,0) | (100,0)-(200,0) | (200,0)-(300,0) | "},
    {"pen up does not end the polyline before a move", "PD100,0;PU;PD200,0;", "(0,0)-(100,0)-(200,0) | "},
    {"single D and U", "D 100 0;U 100 100;D 0 100;", "(0,0)-(100,0) | (100,100)-(0,100) | "},
    {"FR and PG start a new page", "PU0,0;PD1000,0;PG;PU0,0;PD500,0;", "(0,0)-(1000,0) | (1000,0)-(1500,0) | "},
    {"pages add up", "PD100,0;FR;PU0,0;PD50,0;PG;PU0,0;PD10,0;",
     "(0,0)-(100,0) | (100,0)-(150,0) | (150,0)-(160,0) | "},
    {"negative coordinates are kept", "PU-500,-20;PD-100,-20,-100,300;", "(-500,-20)-(-100,-20)-(-100,300) | "},
    {"no drawing command", "IN;SP1;LT;SI0.2,0.3;DI0,1;CP1,1;DF;", ""},
    {"zero radius circle draws nothing", "CI0;CI-5;", ""},
    {"truncated pen down keeps the last whole pair", "PD100,0,200", "(0,0)-(100,0) | "},
};

INSTANTIATE_TEST_SUITE_P(Cases, Interpreter, ::testing::ValuesIn(kDrawCases),
                         HpglTest::CaseName());

// The expected counts round the chords up per quarter. Radius 400 has a quarter arc of 628 units,
// 628 / 40 = 15.7 gives 16 chords, and 4 * 16 + 1 = 65 points. Radius 10 still gets one chord per
// quarter, hence 5.
struct CircleCase
{
    float radius;
    int points;
};

class CirclePoints : public ::testing::TestWithParam<CircleCase> {};

TEST_P(CirclePoints, ChordsOfAboutFortyUnitsClosedAtTheStart)
{
    const CircleCase c = GetParam();
    // The centre is off the origin and has unequal coordinates, so a circle drawn about (0,0) or
    // with swapped axes fails.
    const auto shapes = interpret(QStringLiteral("PU100,50;CI%1;").arg(double(c.radius)));
    ASSERT_EQ(shapes.size(), 1u);
    const Shape& s = shapes[0];
    EXPECT_EQ(s.lineType, 0);
    EXPECT_EQ(s.pen, 0);
    ASSERT_EQ(s.polylines.size(), 1u);
    const auto& pl = s.polylines[0];
    EXPECT_EQ(int(pl.size()), c.points);
    EXPECT_EQ(pl.front(), QPointF(100 + c.radius, 50));
    EXPECT_EQ(pl.back(), QPointF(100 + c.radius, 50));
    // Counter-clockwise: the first chord goes up.
    EXPECT_GT(pl[1].y(), 50);
    // The tolerance grows with the radius: 0.04 units at radius 400.
    for (const QPointF& p : pl)
        EXPECT_NEAR(std::hypot(p.x() - 100, p.y() - 50), c.radius, c.radius * 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Radii, CirclePoints,
                         ::testing::Values(CircleCase{400, 65}, CircleCase{40, 9}, CircleCase{10, 5},
                                           CircleCase{1000, 161}, CircleCase{0.5f, 5}),
                         [](const ::testing::TestParamInfo<CircleCase>& i) {
                             // Test names may hold only letters, digits and underscores, so 0.5
                             // becomes radius_0_5.
                             return "radius_" + QString::number(double(i.param.radius)).replace('.', '_').toStdString();
                         });

TEST(CirclePointsLimit, HugeRadiusIsCappedAndLeavesThePenAlone)
{
    // Forty nines are about 1e40, beyond the range of a float, so the chord count has to come from
    // the cap and not from the radius.
    const auto shapes = interpret(QStringLiteral("PU10,10;PD20,10;CI") + QString(40, QLatin1Char('9')) + ";PD30,10;");
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].points(), 4LL * Hpgl::kMaxChordsPerQuarter + 1);
    // The pen polyline goes on after the circle.
    EXPECT_EQ(path(shapes[1].polylines[0]), "(10,10)-(20,10)-(30,10)");
}

struct ArcCase
{
    const char* name;
    const char* start;
    const char* arc;
    int points;
    QPointF end;
};

class ArcPoints : public ::testing::TestWithParam<ArcCase> {};

TEST_P(ArcPoints, DrawnWithPenUpOrDownAndMoveThePen)
{
    const ArcCase& c = GetParam();
    // An arc is drawn whether the pen is up or down, so both states must give the same points. The
    // closing PD5000,5000 adds a second shape whose first point shows where the arc left the pen.
    for (const char* pen : {"PU;", "PD;"}) {
        const auto shapes = interpret(QString::fromLatin1(c.start) + pen + c.arc + "PD5000,5000;");
        ASSERT_EQ(shapes.size(), 2u) << c.name << pen;
        const auto& arc = shapes[0].polylines.at(0);
        EXPECT_EQ(int(arc.size()), c.points) << c.name;
        EXPECT_NEAR(arc.back().x(), c.end.x(), 0.05) << c.name;
        EXPECT_NEAR(arc.back().y(), c.end.y(), 0.05) << c.name;
        // The next pen-down line starts where the arc ended.
        const auto& next = shapes[1].polylines.at(0);
        EXPECT_EQ(next.front(), arc.back()) << c.name;
        EXPECT_EQ(shapes[0].lineType, 1);
        EXPECT_EQ(shapes[0].pen, 1);
    }
}

// Arcs round up once over the whole sweep, not per quarter: the full turn at radius 400 is 2513 /
// 40 = 62.8, so 63 chords and 64 points, one fewer than the CI circle of that size. With the
// centre at the pen the radius is zero and two equal points remain.
const ArcCase kArcCases[] = {
    {"quarter", "PU400,0;", "AA0,0,90;", 17, QPointF(0, 400)},
    {"quarter clockwise", "PU400,0;", "AA0,0,-90;", 17, QPointF(0, -400)},
    {"full turn", "PU400,0;", "AA0,0,360;", 64, QPointF(400, 0)},
    {"relative centre", "PU100,0;", "AR-100,0,180;", 9, QPointF(-100, 0)},
    {"start angle above pi", "PU0,-200;", "AA0,0,90;", 9, QPointF(200, 0)},
    {"centre at the pen", "PU30,30;", "AA30,30,90;", 2, QPointF(30, 30)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ArcPoints, ::testing::ValuesIn(kArcCases),
                         HpglTest::CaseName());

TEST(InterpreterLineTypes, CirclesAreNotPatternedPenLinesAre)
{
    // The circle carries line type 0 and pen 0 although LT2 is in force; the later pen line gets
    // both settings.
    const auto shapes = interpret(QStringLiteral("LT2;CI400;SP3;PD100,0;"));
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].lineType, 0);
    EXPECT_EQ(shapes[0].pen, 0);
    EXPECT_EQ(shapes[1].lineType, 2);
    EXPECT_EQ(shapes[1].pen, 3);
}

TEST(InterpreterLineTypes, OutOfRangePenAndLineTypeAreIgnored)
{
    // 70000 and -40000 do not fit in 16 bits and would wrap to 4464 and 25536, so keeping pen 4
    // and line type 3 shows they were dropped. SP0 is in range and starts a new shape.
    const auto shapes = interpret(QStringLiteral("SP4;LT3;SP70000;LT-40000;PD100,0;SP0;PD200,0;"));
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].pen, 4);
    EXPECT_EQ(shapes[0].lineType, 3);
    EXPECT_EQ(shapes[1].pen, 0);
}

TEST(InterpreterDashes, PatternedLinesBecomeDashesOfThreeMillimetres)
{
    HpglStreamExplainer e;
    e.LoadHpglText(QStringLiteral("SP2;LT2;PU0,0;PD1000,0;LT;PD1000,500;"));
    PlotShapeList list;
    ASSERT_TRUE(e.Transform(list));
    const structDash dash{Hpgl::kDashGap, Hpgl::kDashLength, Hpgl::kDashCornerAngle, Hpgl::kDashScale,
                          Hpgl::kDashScale};
    // Dashes of 120 units and gaps of 40 repeat every 160, so the seventh starts at 960 and is cut
    // short at 1000. The dashed shape is then marked as line type 1, which keeps it from being
    // patterned again by its old type 2.
    ASSERT_TRUE(list.DashLineTypes(dash));
    const auto shapes = snapshot(list);
    list.DeleteAll();
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].lineType, 1);
    EXPECT_EQ(shapes[0].pen, 2);
    std::string dashes;
    for (const auto& pl : shapes[0].polylines)
        dashes += path(pl) + " ";
    EXPECT_EQ(dashes, "(0,0)-(120,0) (160,0)-(280,0) (320,0)-(440,0) (480,0)-(600,0) (640,0)-(760,0) "
                      "(800,0)-(920,0) (960,0)-(1000,0) ");
    EXPECT_EQ(paths({shapes[1]}), "(1000,0)-(1000,500) | ");
}

TEST(InterpreterLabels, LabelsAddAShapeWithoutMovingThePen)
{
    HpglStreamExplainer e;
    // A hex escape takes in all hex digits that follow it. P is not one, so the ETX that ends the
    // label stays a single character.
    e.LoadHpglText(QStringLiteral("PD100,0;LBHello\x03PD200,0;"));
    PlotShapeList list;
    ASSERT_TRUE(e.Transform(list));
    const auto shapes = snapshot(list);
    list.DeleteAll();
    // The label's shape comes first; the pen line is not broken by it.
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].points(), 3);
    EXPECT_EQ(paths({shapes[1]}), "(0,0)-(100,0)-(200,0) | ");
}

TEST(InterpreterLabels, DtModeZeroDrawsTheTerminatorModeOneDoesNot)
{
    struct Case { const char* text; const char* sameAs; };
    // Each text is paired with a label ended by ETX that must draw the same characters: with mode
    // 0 the # is printed as well, so LBab# equals LBab# followed by ETX.
    const Case cases[] = {
        {"DT#,0;LBab#PD1000,0;", "LBab#\x03PD1000,0;"},
        {"DT#,1;LBab#PD1000,0;", "LBab\x03PD1000,0;"},
        {"DT#;LBab#PD1000,0;", "LBab\x03PD1000,0;"},
        // DT; goes back to ETX, not printed.
        {"DT#,0;DT;LBab\x03PD1000,0;", "LBab\x03PD1000,0;"},
    };
    for (const Case& c : cases) {
        const auto got = interpret(QString::fromLatin1(c.text));
        const auto want = interpret(QString::fromLatin1(c.sameAs));
        ASSERT_EQ(got.size(), 2u) << c.text;
        ASSERT_EQ(want.size(), 2u) << c.sameAs;
        // Comparing point counts avoids tying the test to glyph coordinates, and the check for
        // more than zero rules out two empty labels.
        EXPECT_EQ(got[0].points(), want[0].points()) << c.text;
        EXPECT_GT(got[0].points(), 0) << c.text;
        EXPECT_EQ(paths({got[1]}), "(0,0)-(1000,0) | ") << c.text;
    }
}

TEST(InterpreterLabels, SizeAndDirectionAndTheZeroDirection)
{
    HpglStreamExplainer e;
    e.LoadHpglText(QStringLiteral("SI0.4,0.6;DI0,1;DI0,0;"));
    PlotShapeList list;
    ASSERT_TRUE(e.Transform(list));
    // The float literals matter: 0.4f widened to double differs from 0.4 by more than the
    // comparison of QPointF tolerates.
    EXPECT_EQ(e.GetCharSize(), QPointF(0.4f, 0.6f));
    // DI0,0 keeps the direction set before it.
    EXPECT_EQ(e.GetLabelDirection(), QPointF(0, 1));

    // The same explainer is loaded again on purpose: size and direction must fall back to their
    // defaults and not carry over from the first text.
    e.LoadHpglText(QStringLiteral("DI0,0;"));
    ASSERT_TRUE(e.Transform(list));
    EXPECT_EQ(e.GetLabelDirection(), QPointF(1, 0));
    EXPECT_EQ(e.GetCharSize(), QPointF(0.8f, 1.0f));
    EXPECT_EQ(list.Count(), 0);
}

TEST(InterpreterArea, ListAreaCoversAllShapes)
{
    HpglStreamExplainer e;
    e.LoadHpglText(QStringLiteral("PU-500,-200;PD300,200;PU0,0;CI100;"));
    PlotShapeList list;
    ASSERT_TRUE(e.Transform(list));
    // The circle lies inside the extent of the pen line, so the line alone sets all four sides;
    // top is the smaller y.
    const CArea a = list.GetArea();
    list.DeleteAll();
    EXPECT_EQ(a.left, -500);
    EXPECT_EQ(a.top, -200);
    EXPECT_EQ(a.right, 300);
    EXPECT_EQ(a.bottom, 200);
}

} // namespace
