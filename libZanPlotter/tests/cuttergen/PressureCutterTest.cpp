/*
 * Pins how the PlotterCutter generator breaks knife lines into solid dashes and gaps and which
 * statements it writes for them. The tests go from the parts to the whole: first the preference
 * text, then the walk of generateDashLinePath, then complete programs made through generate. At
 * 100.0125 dots per cm, x = 3.5 cm becomes dot 350, so expected programs can be checked by hand. A
 * malformed path throws, an unusable driver config gives no preference page, and a bad preference
 * is only logged as a warning.
 */
#include "CutterGenSupport.h"
#include "LogCapture.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/Plotter/Generator/PlotterCutter/PlotterCutterPrefWidgetImpl.h"
#include "Device/Plotter/Generator/PlotterCutter/PlotterCutterProgGen.h"
#include "Device/Plotter/Generator/PlotterCutter/PlotterCutterProgGenCore.h"
#include "ZanErrors.h"

#include <boost/exception/get_error_info.hpp>

#include <memory>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace CutterGen;

namespace {

// 254 dpi (100.0125 dots per cm), frames of 12 cm (1200 dots).
const double kFrame = 12.0; // cm
// The generator fills %1 to %3. For a sheet of 12 by 4 cm IN gets 400.05 (4 cm) and 1200.15 (12
// cm) with their fractions, while FR gets the frame in whole dots, 1200.
const QString kCommands = QStringLiteral(
    "<init>IN%1,%2</init><terminator>;</terminator><separatorXY>,</separatorXY><separatorCoord>,</separatorCoord>"
    "<selectTool>SP</selectTool><pen>1</pen><knife>2</knife><moveTo>PU</moveTo><lineTo>PD</lineTo>"
    "<nextFrame>FR%1</nextFrame><end>EN%1,%2,%3</end>");

PlotterCutterProgGen* cutter()
{
    return dynamic_cast<PlotterCutterProgGen*>(PlotProgGen::getGenerator(QStringLiteral("PlotterCutter")));
}

// Lengths and pressures equal the built-in defaults, so two programs made with this text differ
// only through knifePressure.
QString preference(bool knifePressure)
{
    return QStringLiteral("<preference plotOrder=\"drawAllCutAll\" solidLength=\"2.5\" solidPressure=\"80\" "
                          "gapLength=\"0.08\" gapPressure=\"15\" knifePressure=\"%1\"/>")
        .arg(knifePressure ? QStringLiteral("true") : QStringLiteral("false"));
}

// A text in error fails the test without stopping it, so callers still ASSERT the list size before
// they take first().
QStringList generate(const PlotGraphInfo& g, const PlotProgGenSettings& s)
{
    QString error;
    const QStringList programs = cutter()->generatePrograms(g, s, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return programs;
}

// A knife line from (1, 1) along X, `length` cm long.
PlotGraphInfo straightKnifeLine(double length)
{
    return graph({ canvas(kFrame, 4, { object({ polyline(QStringLiteral("knife"),
                                                          { QPointF(1, 1), QPointF(1 + length, 1) }) }) }) });
}

// Entries as short texts: M/L, the points, s(olid) or g(ap), a dash's length.
QStringList describe(const QList<DashSegmentInfo>& entries)
{
    // Four decimals hide floating-point noise but still show a step of 0.0001 cm. A length is
    // printed unless it is exactly 0, so the bare entries expected below also assert that moves
    // and gaps carry no length.
    QStringList out;
    for (const DashSegmentInfo& e : entries) {
        QString s = e.type == PathSegmentInfo::Move ? QStringLiteral("M") : QStringLiteral("L");
        for (const QPointF& p : e.points)
            s += QStringLiteral("(%1,%2)").arg(p.x(), 0, 'f', 4).arg(p.y(), 0, 'f', 4);
        s += e.isSolid ? QStringLiteral("s") : QStringLiteral("g");
        if (e.length != 0.0)
            s += QString::number(e.length, 'f', 4);
        out << s;
    }
    return out;
}

PathSegmentInfo knifeLine(const QList<QPointF>& points)
{
    return line(points);
}

} // namespace

// A missing tag and a missing attribute differ. Without a readable tag the whole preference keeps
// its defaults, pressures 80 and 15 included; inside a tag an absent pressure reads as 0 and
// raises no warning.
TEST(PressureCutterPreference, ReadingTheText)
{
    struct Case
    {
        const char* what;
        QString xml;
        QString error;
        int plotOrder;
        double solidLength, gapLength;
        bool knifePressure;
        double solidPressure, gapPressure;
    };
    const QString full = QStringLiteral("<preference plotOrder=\"drawOneCutOne\" solidLength=\"3.25\" "
                                        "solidPressure=\"120\" gapLength=\"0.1\" gapPressure=\"20\" "
                                        "knifePressure=\"true\"/>");
    // A refused length leaves the other values alone: without solidLength, the given gap 0.2 and
    // pressure 5 are kept. The limit itself is refused: 0.0001 gives the default, 0.00011 is
    // accepted.
    const Case cases[] = {
        { "empty", QString(), QString(), 0, 2.5, 0.08, false, 80, 15 },
        { "not XML", QStringLiteral("<preference"), QStringLiteral("invalid preference xml"), 0, 2.5, 0.08, false, 80, 15 },
        { "other root", QStringLiteral("<preferenceSpeed/>"), QStringLiteral("preference tag is missing"), 0, 2.5, 0.08,
          false, 80, 15 },
        { "every attribute", full, QString(), 1, 3.25, 0.1, true, 120, 20 },
        { "words compare exactly",
          QStringLiteral("<preference plotOrder=\"DrawOneCutOne\" solidLength=\"1\" gapLength=\"0\" knifePressure=\"True\"/>"),
          QString(), 0, 1, 0, false, 0, 0 },
        // Lengths the dashed line cannot walk: the defaults, with a warning.
        { "no solid length", QStringLiteral("<preference gapLength=\"0.2\" solidPressure=\"5\"/>"),
          QStringLiteral("invalid solidLength in preference, the default is used"), 0, 2.5, 0.2, false, 5, 0 },
        { "solid length at the tiny limit", QStringLiteral("<preference solidLength=\"0.0001\" gapLength=\"0.2\"/>"),
          QStringLiteral("invalid solidLength in preference, the default is used"), 0, 2.5, 0.2, false, 0, 0 },
        { "negative gap", QStringLiteral("<preference solidLength=\"0.00011\" gapLength=\"-0.1\"/>"),
          QStringLiteral("invalid gapLength in preference, the default is used"), 0, 0.00011, 0.08, false, 0, 0 },
        { "both", QStringLiteral("<preference solidLength=\"nan\" gapLength=\"-inf\"/>"),
          QStringLiteral("invalid solidLength in preference, the default is used "
                         "invalid gapLength in preference, the default is used"),
          0, 2.5, 0.08, false, 0, 0 },
    };
    for (const Case& c : cases) {
        QString error;
        const PlotterCutterProgGenPref p = cutter()->parseProgGenPref(c.xml, error);
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_EQ(p.plotOrder, c.plotOrder) << c.what;
        EXPECT_DOUBLE_EQ(p.solidLength, c.solidLength) << c.what;
        EXPECT_DOUBLE_EQ(p.gapLength, c.gapLength) << c.what;
        EXPECT_EQ(p.knifePressure, c.knifePressure) << c.what;
        EXPECT_DOUBLE_EQ(p.solidPressure, c.solidPressure) << c.what;
        EXPECT_DOUBLE_EQ(p.gapPressure, c.gapPressure) << c.what;
    }
}

TEST(PressureCutterDashes, WalksOfTheWorkedLines)
{
    struct Case
    {
        const char* what;
        QList<QPointF> points;
        QStringList entries;
    };
    // Each stretch is a move and a line. On 5.3 cm the dashes end at 2.5 and 5.08, the gaps at
    // 2.58 and 5.16, and 0.14 is left as a last dash. On 2.55 cm a full dash would leave 0.05,
    // less than a gap, so it stops at 2.55 - 0.08 = 2.47. In the L shape 1 cm is used before the
    // corner, so the dash runs 1.5 cm beyond it. A skipped tiny step still moves the start, hence
    // the dash of 0.9999 from x = 0.0001.
    const Case cases[] = {
        { "straight 5.3 cm", { QPointF(0, 0), QPointF(5.3, 0) },
          { "M(0.0000,0.0000)s", "L(2.5000,0.0000)s2.5000", "M(2.5000,0.0000)g", "L(2.5800,0.0000)g",
            "M(2.5800,0.0000)s", "L(5.0800,0.0000)s2.5000", "M(5.0800,0.0000)g", "L(5.1600,0.0000)g",
            "M(5.1600,0.0000)s", "L(5.3000,0.0000)s0.1400" } },
        { "straight 2.55 cm leaves a whole gap before its end", { QPointF(0, 0), QPointF(2.55, 0) },
          { "M(0.0000,0.0000)s", "L(2.4700,0.0000)s2.4700" } },
        { "L shape: the dash runs on through the corner", { QPointF(0, 0), QPointF(1, 0), QPointF(1, 3) },
          { "M(0.0000,0.0000)s", "L(1.0000,0.0000)(1.0000,1.5000)s2.5000", "M(1.0000,1.5000)g",
            "L(1.0000,1.5800)g", "M(1.0000,1.5800)s", "L(1.0000,3.0000)s1.4200" } },
        { "short segments join one dash", { QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(2, 1) },
          { "M(0.0000,0.0000)s", "L(1.0000,0.0000)(2.0000,0.0000)(2.0000,0.5000)s2.5000", "M(2.0000,0.5000)g",
            "L(2.0000,0.5800)g", "M(2.0000,0.5800)s", "L(2.0000,1.0000)s0.4200" } },
        { "steps of 0.0001 cm or less add nothing",
          { QPointF(0, 0), QPointF(0.0001, 0), QPointF(0.0001, 0), QPointF(1, 0), QPointF(1, 0.00005) },
          { "M(0.0001,0.0000)s", "L(1.0000,0.0000)s0.9999" } },
        { "a line of no length", { QPointF(3, 3), QPointF(3, 3) }, {} },
        // A dash ended short of a corner: the stretch to the corner is a
        // gap, and the next leg starts a dash of its own.
        { "corner after a shortened dash", { QPointF(0, 0), QPointF(2.55, 0), QPointF(2.55, 3) },
          { "M(0.0000,0.0000)s", "L(2.4700,0.0000)s2.4700", "M(2.4700,0.0000)g", "L(2.5500,0.0000)g",
            "M(2.5500,0.0000)s", "L(2.5500,2.5000)s2.5000", "M(2.5500,2.5000)g", "L(2.5500,2.5800)g",
            "M(2.5500,2.5800)s", "L(2.5500,3.0000)s0.4200" } },
    };
    for (const Case& c : cases) {
        QStringList expected;
        for (const QString& e : c.entries)
            expected << e;
        EXPECT_EQ(describe(generateDashLinePath(knifeLine(c.points), 2.5, 0.08)), expected) << c.what;
    }
    EXPECT_TRUE(generateDashLinePath(move(1, 1), 2.5, 0.08).isEmpty());
}

// A dash of 0 would bring the walk no nearer the end and a negative gap would take it backwards.
// Such lengths, and NaN or an infinite dash, must give the same entries as 2.5 and 0.08.
TEST(PressureCutterDashes, LengthsThatCannotAdvanceTheWalkUseTheDefaults)
{
    const PathSegmentInfo segment = knifeLine({ QPointF(0, 0), QPointF(5.3, 0) });
    const QStringList byDefault = describe(generateDashLinePath(segment, 2.5, 0.08));
    struct Lengths
    {
        double solid, gap;
    };
    for (const Lengths l : { Lengths{ 0.0, 0.08 }, Lengths{ 0.0001, 0.08 }, Lengths{ -1.0, 0.08 }, Lengths{ 2.5, -0.5 },
                             Lengths{ qQNaN(), qQNaN() }, Lengths{ qInf(), 0.08 } })
        EXPECT_EQ(describe(generateDashLinePath(segment, l.solid, l.gap)), byDefault) << l.solid << " " << l.gap;
    // A gap of 0 is allowed: dashes follow each other over gaps of no length.
    const QStringList noGaps = describe(generateDashLinePath(segment, 2.5, 0.0));
    // Dashes of 2.5, 2.5 and 0.3 cm with two gaps between them, each a move and a line: (3 + 2) *
    // 2 = 10. Gaps keep their entries though they cover no distance.
    EXPECT_EQ(noGaps.size(), 10);
    EXPECT_EQ(noGaps.value(9), QStringLiteral("L(5.3000,0.0000)s0.3000"));
}

TEST(PressureCutterDashes, AKnifeLineNeedsTwoPoints)
{
    for (const QList<QPointF>& points : { QList<QPointF>(), QList<QPointF>{ QPointF(1, 2) } }) {
        try {
            generateDashLinePath(knifeLine(points), 2.5, 0.08);
            // Reached only when nothing was thrown; without it a missing exception would let the
            // test pass.
            ADD_FAILURE() << "no AssertionError for " << points.size() << " points";
        } catch (const AssertionError& e) {
            EXPECT_EQ(errorText(e), QStringLiteral("Invalid Operation"));
        }
    }
}

// From x = 1 cm the stretches of the 5.3 cm line end at 3.5, 3.58, 6.08, 6.16 and 6.3 cm, which
// are dots 350, 358, 608, 616 and 630. Without pressure variation PU lifts the knife over a gap;
// with it the gap is a PD at the lower pressure.
TEST(PressureCutter, ProgramsWithAndWithoutPressureVariation)
{
    // SP2 selects the knife and PU100,100 brings it to the start of the path. The body without
    // pressure repeats that PU, because there each dash also writes its own move.
    const QString head = QStringLiteral("IN400.05,1200.15;FR1200;SP2;PU100,100;");
    // The knife is lifted at the last point and the pen taken back. EN gets the last x, 630, then
    // 630 + 1200.15 = 1830.15, then the 4 cm side.
    const QString tail = QStringLiteral("PU630,100;SP1;EN630,1830.15,400.05");
    struct Case
    {
        bool knifePressure;
        QString body;
    };
    const Case cases[] = {
        { false, QStringLiteral("PU100,100;PD350,100;PU358,100;PD608,100;PU616,100;PD630,100;") },
        // The knife stays down: every dash and gap gets its pressure first.
        { true, QStringLiteral("ZF80,2;PD350,100;ZF15,2;PD358,100;ZF80,2;PD608,100;ZF15,2;PD616,100;"
                               "ZF80,2;PD630,100;") },
    };
    for (const Case& c : cases) {
        const QStringList programs = generate(straightKnifeLine(5.3),
                                              settings(driverConfig(kCommands), sheet(kFrame, 4),
                                                       preference(c.knifePressure), kFrame));
        ASSERT_EQ(programs.size(), 1);
        EXPECT_EQ(programs.first(), head + c.body + tail) << c.knifePressure;
    }
}

TEST(PressureCutter, LaterFramesBeginWithThePenAndPathsWithoutSegmentsStillSelectTheirTool)
{
    // In the second frame the empty pen path adds nothing after the SP1 that precedes FR1200, and
    // the empty knife path shows as the lone SP2 before the closing SP1. Nothing is drawn there,
    // so EN counts from 0.
    const PlotGraphInfo g = graph({
        canvas(kFrame, 4, { object({ polyline(QStringLiteral("knife"), { QPointF(1, 1), QPointF(2, 1) }) }) }),
        canvas(kFrame, 4, { object({ path(QStringLiteral("pen0"), {}), path(QStringLiteral("knife1"), {}) }) }),
    });
    // A roll with frames of 12 cm: one program, two frames.
    const QStringList programs = generate(g, settings(driverConfig(kCommands), roll(4), QString(), kFrame));
    ASSERT_EQ(programs.size(), 1);
    EXPECT_EQ(programs.first(), QStringLiteral("IN400.05,1200.15;FR1200;SP2;PU100,100;PU100,100;PD200,100;PU200,100;"
                                               "SP1;FR1200;SP2;SP1;EN0,1200.15,400.05"));
}

// Both paths must end in the same Invalid Operation that generateDashLinePath raises for a segment
// with fewer than two points, instead of a program with part of the cut.
TEST(PressureCutter, KnifeLinesWithoutAStartFailWithAnAssertion)
{
    struct Case
    {
        const char* what;
        PathInfo path;
    };
    const Case cases[] = {
        { "first segment is a line", path(QStringLiteral("knife"), { line(1, 1), line(2, 2) }) },
        { "M 1 2 L (no points)", path(QStringLiteral("knife"), { move(1, 2), line({}) }) },
    };
    for (const Case& c : cases) {
        const PlotGraphInfo g = graph({ canvas(kFrame, 4, { object({ c.path }) }) });
        QString error;
        try {
            cutter()->generatePrograms(g, settings(driverConfig(kCommands), sheet(kFrame, 4)), error);
            ADD_FAILURE() << "no AssertionError: " << c.what;
        } catch (const AssertionError& e) {
            EXPECT_EQ(errorText(e), QStringLiteral("Invalid Operation")) << c.what;
            // Boost returns a pointer to the stored const char*, or null when the exception
            // carries none, hence the ASSERT before *file is read.
            const char* const* file = boost::get_error_info<boost::throw_file>(e);
            ASSERT_NE(file, nullptr);
            EXPECT_STREQ(*file, "src/Device/Plotter/Generator/PlotterCutter/PlotterCutterProgGenCore") << c.what;
            EXPECT_NE(boost::get_error_info<boost::throw_function>(e), nullptr);
        }
    }
}

// With knives 7 and 8 only 7 is named. Without a knife the field is empty but its separator stays,
// giving ZF80,; and not a shorter statement. The pressures come from the default-built preference.
TEST(PressureCutter, PressureStatementNamesTheFirstKnifeOrNone)
{
    struct Case
    {
        QString knives;
        QString solid, gap;
    };
    const Case cases[] = {
        { QStringLiteral("<knife>7</knife><knife>8</knife>"), QStringLiteral("ZF80,7;"), QStringLiteral("ZF15,7;") },
        { QString(), QStringLiteral("ZF80,;"), QStringLiteral("ZF15,;") },
    };
    for (const Case& c : cases) {
        QString error;
        const PlotDefaultDriverConfig config = cutter()->parseDriverConfig(
            driverConfig(QStringLiteral("<terminator>;</terminator><separatorCoord>,</separatorCoord>") + c.knives), error);
        ASSERT_TRUE(error.isEmpty());
        PlotterCutterProgGenCore core(sheet(10, 10), PlotterCutterProgGenPref(), PlotDevicePlotterPref(), config,
                                      PlotterModel());
        EXPECT_EQ(core.setPressureStmt(true), c.solid);
        EXPECT_EQ(core.setPressureStmt(false), c.gap);
    }
}

TEST(PressureCutter, ThePreferencePageNeedsAKnife)
{
    PlotterModel model;
    model.driverConfig = driverConfig(kCommands);
    // The page is created without a parent, so no Qt parent deletes it and the unique_ptr has to.
    std::unique_ptr<AbstractPlotterPrefWidget> page(cutter()->createPrefWidget(model, PlotterConfig()));
    EXPECT_NE(dynamic_cast<PlotterCutterPrefWidgetImpl*>(page.get()), nullptr);
    EXPECT_EQ(page->parent(), nullptr);

    model.driverConfig = driverConfig(QStringLiteral("<pen>1</pen>"));
    EXPECT_EQ(cutter()->createPrefWidget(model, PlotterConfig()), nullptr);

    // Capturing starts only here, so the log holds just what the unreadable config causes, not the
    // config that merely lacks a knife.
    ZanTest::LogCapture log;
    model.driverConfig = QStringLiteral("<driverConfig><coordSystem dpiX=\"1\" dpiY=\"1\"/></driverConfig>");
    EXPECT_EQ(cutter()->createPrefWidget(model, PlotterConfig()), nullptr);
    EXPECT_EQ(log.lines(LogError), QStringList() << QStringLiteral(
                  "driver config passer errordriverConfig parse error:missing origin attr in [coordSystem]"));
}

// The warning goes to the log alone, since generate expects error to stay empty. The default dash
// shows in the program: from 1 to 3.5 cm is PD350, and the 0.08 gap ends at 358. That is a PU
// because an absent knifePressure reads as false.
TEST(PressureCutter, ABadPreferenceIsAWarningAndTheJobGoesOnWithTheDefaults)
{
    ZanTest::LogCapture log;
    const QStringList programs = generate(straightKnifeLine(5.3), settings(driverConfig(kCommands), sheet(kFrame, 4),
                                                                           QStringLiteral("<preference solidLength=\"0\" gapLength=\"0.08\"/>"),
                                                                           kFrame));
    ASSERT_EQ(programs.size(), 1);
    EXPECT_TRUE(programs.first().contains(QStringLiteral("PD350,100;PU358,100;"))) << programs.first().toStdString();
    EXPECT_EQ(log.lines(LogWarning),
              QStringList() << QStringLiteral("invalid solidLength in preference, the default is used"));
}
