/*
 * Pins down the command text PlotDefaultProgGenCore writes, mostly by comparing whole programs as
 * strings. Typically config() parses a small driver XML, the fixture functions build a graph of
 * canvases, objects and paths, and run() or runOne() hands both with a paper to a fresh core.
 * MappingCore skips generation to test coordinate mapping alone, and some tests call the core's
 * rounding and marker functions directly. Graph coordinates are centimetres and the expected
 * numbers are dots at 400.05 per cm, so 1 cm becomes 400 and 2 cm 800. Comparing full text means
 * that a changed separator, an extra tool-up or a swapped command fails a test.
 */
#include "support/GeneratorFixtures.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;

namespace {

// Builds a driver config by running the fixture XML through the real parser, so these tests depend
// on parseDriverConfig too. extra holds command elements such as pen, knife or nextFrame,
// coordExtra holds coordinate attributes such as isAbsolute, and commandsAttributes holds cutting
// attributes such as minCutAngle.
PlotDefaultDriverConfig config(const QString& extra = QString(), const QString& coordExtra = QString(),
                               const QString& commandsAttributes = QString())
{
    QString error;
    const PlotDefaultDriverConfig c =
        PlotDefaultProgGen::parseDriverConfig(hpglDriverConfig(extra, coordExtra, commandsAttributes), error);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function that returns one. A config that failed to parse is therefore still returned,
    // after the failure is recorded.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return c;
}

// The default of -1 stands for a model without a frame size; on a roll this decides between one
// continuous plot and separate frames.
PlotterModel model(double frameSize = -1.0)
{
    PlotterModel m;
    m.frameSize = frameSize;
    return m;
}

// Generates with a fresh core, so no selected tool or tool position carries over from one call to
// the next. plotOrder 0 draws everything before cutting, 1 finishes an object before starting the
// next. An error is reported as a test failure here, so tests that expect one call the core
// themselves.
QStringList run(const PlotDefaultDriverConfig& driverConfig, const PlotPaperInfo& paper, const PlotGraphInfo& g,
                int plotOrder = 0, double frameSize = -1.0)
{
    PlotDefaultProgGenPref pref;
    pref.plotOrder = plotOrder;
    PlotDefaultProgGenCore core(paper, pref, PlotDevicePlotterPref(), driverConfig, model(frameSize));
    QString error;
    const QStringList programs = core.generatePrograms(g, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return programs;
}

// For input that must give exactly one program: one canvas on a sheet, or any number of canvases
// on a roll.
QString runOne(const PlotDefaultDriverConfig& driverConfig, const PlotPaperInfo& paper, const PlotGraphInfo& g,
               int plotOrder = 0, double frameSize = -1.0)
{
    const QStringList programs = run(driverConfig, paper, g, plotOrder, frameSize);
    EXPECT_EQ(programs.size(), 1);
    // value(0) gives an empty string when the list is empty, where at(0) would assert or read out
    // of range, so a wrong count shows up as an ordinary failure.
    return programs.value(0);
}

// Wraps one path in one object on one canvas. The canvas defaults to 100 x 50 cm, the size of the
// sheet most tests use.
PlotGraphInfo onePath(const PathInfo& p, double length = 100.0, double width = 50.0)
{
    return graph({ canvas(length, width, { object({ p }) }) });
}

// A core that exposes the mapping with a chosen canvas.
class MappingCore : public PlotDefaultProgGenCore
{
public:
    using PlotDefaultProgGenCore::PlotDefaultProgGenCore;
    // Sets the graph, canvas and clamping state by hand so that mapPoint can be called without
    // generating a program. The core keeps a pointer to g, so g must outlive any later use of the
    // core; the tests declare it before the core. The canvas index is fixed at 0, so only the
    // first canvas counts.
    QPoint map(const QPointF& p, const PlotGraphInfo& g, bool clamp = true)
    {
        m_graph = &g;
        m_canvasIndex = 0;
        m_clampToMargins = clamp;
        return mapPoint(p);
    }
    int frameLengthDots() const { return m_frameLengthDots; }
    int paperWidthDots() const { return m_paperWidthDots; }
    double scaleX() const { return m_scaleX; }
};

} // namespace

// The smallest drawing: init, select the pen, move with the tool up, draw, then lift at the last
// point. The closing PU repeats 800,400 so that the tool is raised without travelling.
TEST(DefaultCore, WorkedExamplePen)
{
    const QString program = runOne(config(), sheet(100, 50),
                                   onePath(path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) })));
    EXPECT_EQ(program, QStringLiteral("IN;SP1;PU400,400;PD800,400;PU800,400;"));
}

TEST(DefaultCore, WorkedExampleKnife)
{
    const QString program = runOne(config(QStringLiteral("<knife>3</knife>")), sheet(100, 50),
                                   onePath(path(QStringLiteral("knife"), { move(1, 1), line(2, 1) })));
    EXPECT_EQ(program, QStringLiteral("IN;SP3;PU400,400;PU360,400;PU400,400;PD400,400,800,400;PU800,400;"));
}

TEST(DefaultCore, ProgramsAreLatin1OneCharacterPerByte)
{
    // The three digits after a backslash are decimal, so 027 becomes character 27, not octal 23.
    // The end command goes out as configured, with no semicolon added.
    const PlotDefaultDriverConfig c = config(QStringLiteral("<end>\\027%\\255</end>"));
    const QString program = runOne(c, sheet(100, 50), onePath(path(QStringLiteral("pen0"), { move(1, 1) })));
    ASSERT_TRUE(program.endsWith(QString(QChar(27)) + QLatin1Char('%') + QChar(255)));
    // toLatin1() would replace a character above 255 with a question mark, so the byte values are
    // checked as well as the length.
    const QByteArray bytes = program.toLatin1();
    EXPECT_EQ(bytes.size(), program.size());
    EXPECT_EQ(quint8(bytes.at(bytes.size() - 3)), 27);
    EXPECT_EQ(quint8(bytes.at(bytes.size() - 1)), 255);
}

// On a sheet a canvas starts over completely: init, frame, window and tool selection are written
// again, and coordinates begin at 0. Three equal canvases must therefore give three equal
// programs, with nothing left from the one before.
TEST(DefaultCore, SheetPaperGivesOneProgramPerCanvasEachAsFirstFrame)
{
    const PlotDefaultDriverConfig c = config(QStringLiteral("<nextFrame>NF</nextFrame><setWindow>IW</setWindow>"));
    const PathInfo p = path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) });
    const PlotGraphInfo g = graph({ canvas(10, 10, { object({ p }) }), canvas(10, 10, { object({ p }) }),
                                    canvas(10, 10, { object({ p }) }) });
    const QStringList programs = run(c, sheet(100, 50), g);
    ASSERT_EQ(programs.size(), 3);
    // Window after next frame by default; frame 100 cm = 40005 dots, paper 50 cm = 20002 dots.
    const QString expected = QStringLiteral("IN;NF40005;IW0,0,40005,20002;SP1;PU400,400;PD800,400;PU800,400;");
    for (const QString& program : programs)
        EXPECT_EQ(program, expected);
}

// The two papers treat an empty graph differently. A sheet gives one program per canvas, so no
// canvases means an empty list and no error. A roll gives one program for the whole graph, so the
// result is an error and a list holding one empty string; a caller has to look at the error, not
// at the list size.
TEST(DefaultCore, EmptyGraphOnSheetAndRoll)
{
    PlotDefaultProgGenCore sheetCore(sheet(100, 50), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), config(), model());
    QString error;
    EXPECT_TRUE(sheetCore.generatePrograms(PlotGraphInfo(), error).isEmpty());
    EXPECT_TRUE(error.isEmpty());

    PlotDefaultProgGenCore rollCore(roll(50), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), config(), model());
    const QStringList programs = rollCore.generatePrograms(PlotGraphInfo(), error);
    EXPECT_EQ(error, QStringLiteral("graph is empty"));
    EXPECT_EQ(programs, QStringList() << QString());
}

// Without a frame size the roll is one continuous plot, so nextFrame, setWindow and endFrame write
// nothing although they are configured. The plot size takes the summed canvas lengths and the
// widest canvas: 4001 + 8001 = 12002 dots by 12002. The second canvas is shifted by the first
// one's 4001 dots, so its x of 1 cm becomes 4001 + 400 = 4401.
TEST(DefaultCore, RollWithoutFrameSizeLaysCanvasesEndToEnd)
{
    const PlotDefaultDriverConfig c = config(QStringLiteral(
        "<setPlotSize>PS</setPlotSize><nextFrame>NF</nextFrame><setWindow>IW</setWindow>"
        "<endFrame>EF</endFrame><finish>FI</finish><end>END</end>"));
    const PathInfo p = path(QStringLiteral("pen0"), { move(0, 1), line(1, 1) });
    // 10 cm = nearest(4000.5) = 4001 dots, 20 cm = 8001 dots; widest canvas 30 cm = 12002 dots.
    const PlotGraphInfo g = graph({ canvas(10, 30, { object({ p }) }), canvas(20, 20, { object({ p }) }) });
    const QString program = runOne(c, roll(50), g);
    // Frames of a roll end without a tool-up: the next path lifts the
    // tool where the last one left it, never back at the roll's start.
    EXPECT_EQ(program, QStringLiteral("IN;PS12002,12002;SP1;PU0,400;PD400,400;"
                                      "PU400,400;PU4001,400;PD4401,400;FI4401;END"));
}

// With a frame size a canvas becomes a frame of its own, still inside one program, so init and the
// tool selection are written once. Relative coordinates restart at 0 in the second frame, which
// makes the text of both frames equal apart from the tool selection.
TEST(DefaultCore, RollWithFrameSizeUsesFramesAndWindows)
{
    const PlotDefaultDriverConfig relative = config(QStringLiteral(
        "<nextFrame>NF</nextFrame><setWindow isAfterNextFrame=\"false\">IW</setWindow><endFrame>EF</endFrame>"));
    const PathInfo p = path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) });
    const PlotGraphInfo g = graph({ canvas(10, 10, { object({ p }) }), canvas(10, 10, { object({ p }) }) });
    // Frame 50 cm = 20002 dots; paper 40 cm = 16002 dots.
    EXPECT_EQ(runOne(relative, roll(40), g, 0, 50.0),
              QStringLiteral("IN;IW0,0,20002,16002;NF20002;SP1;PU400,400;PD800,400;PU800,400;EF;"
                             "IW0,0,20002,16002;NF20002;PU400,400;PD800,400;PU800,400;EF;"));

    // Absolute coordinates run on through the roll, so the second frame adds 20002 to its window
    // and points: 20002 + 400 = 20402. Its window ends at 2 x 20002 = 40004, not at the 40005 dots
    // of 100 cm, because the frame length is cut to whole dots before it is multiplied.
    const PlotDefaultDriverConfig absolute = config(QStringLiteral(
        "<nextFrame isFrameLengthNeeded=\"false\">NF</nextFrame><setWindow isAfterNextFrame=\"false\">IW</setWindow>"),
        QStringLiteral("isAbsolute=\"true\""));
    EXPECT_EQ(runOne(absolute, roll(40), g, 0, 50.0),
              QStringLiteral("IN;IW0,0,20002,16002;NF;SP1;PU400,400;PD800,400;PU800,400;"
                             "IW20002,0,40004,16002;NF;PU20402,400;PD20802,400;PU20802,400;"));
}

// A sheet program holds just a first frame, so isFirstNeeded set to false removes the command from
// it altogether. The last case swaps the order: the window is set before the frame advance instead
// of after it.
TEST(DefaultCore, FirstFrameFlagsAndOrder)
{
    struct Case { const char* extra; const char* head; };
    const Case cases[] = {
        { "<nextFrame isFirstNeeded=\"false\">NF</nextFrame><setWindow>IW</setWindow>", "IN;IW0,0,40005,20002;" },
        { "<nextFrame>NF</nextFrame><setWindow isFirstNeeded=\"false\">IW</setWindow>", "IN;NF40005;" },
        { "<nextFrame>NF</nextFrame><setWindow isAfterNextFrame=\"false\">IW</setWindow>",
          "IN;IW0,0,40005,20002;NF40005;" },
    };
    for (const Case& c : cases) {
        const QString program = runOne(config(QString::fromLatin1(c.extra)), sheet(100, 50),
                                       onePath(path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) })));
        EXPECT_EQ(program, QString::fromLatin1(c.head) + QStringLiteral("SP1;PU400,400;PD800,400;PU800,400;"))
            << c.extra;
    }
}

// 20 cm is the distance that tells the two inch lengths apart: 20 x 400.05 = 8001 after rounding,
// while at 1 cm both would give 400. The second core shows that a margin is added to the mapped
// point: 400 + 400 = 800 on both axes.
TEST(DefaultCore, ScaleIsDpiOverTheDevicesInch)
{
    const PlotGraphInfo g = graph({ canvas(100, 50, {}) });
    MappingCore core(sheet(100, 50), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), config(), model());
    EXPECT_NEAR(core.scaleX(), 400.05, 1e-9);
    EXPECT_EQ(core.map(QPointF(1, 0), g).x(), 400);
    // With 2.54 cm to the inch this would be 8000.
    EXPECT_EQ(core.map(QPointF(20, 0), g).x(), 8001);
    EXPECT_EQ(core.frameLengthDots(), 40005);

    MappingCore withMargins(sheet(100, 50, 1.0), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), config(), model());
    EXPECT_EQ(withMargins.map(QPointF(1, 1), g), QPoint(800, 800));
}

// A canvas of 200 cm on a 100 cm sheet lets points fall outside. 120 cm is 48006 dots and is held
// at the right margin, 40005 - 400, or at the paper's edge when margin clamping is off; -3 cm is
// held at 0. In absolute mode x passes unchanged, since a point may belong to a later part of the
// paper.
TEST(DefaultCore, PointsAreClampedToTheFrameUnlessAbsolute)
{
    const PlotGraphInfo g = graph({ canvas(200, 50, {}) });
    PlotPaperInfo paper = sheet(100, 50);
    paper.marginRight = 1.0;
    MappingCore relative(paper, PlotDefaultProgGenPref(), PlotDevicePlotterPref(), config(), model());
    EXPECT_EQ(relative.map(QPointF(120, 1), g).x(), 40005 - 400);
    EXPECT_EQ(relative.map(QPointF(120, 1), g, false).x(), 40005);
    EXPECT_EQ(relative.map(QPointF(-3, 1), g).x(), 0);

    MappingCore absolute(paper, PlotDefaultProgGenPref(), PlotDevicePlotterPref(),
                         config(QString(), QStringLiteral("isAbsolute=\"true\"")), model());
    EXPECT_EQ(absolute.map(QPointF(120, 1), g).x(), 48006);
}

// The origin decides how y is turned into dots. topLeft measures from the far side: y 50 on the
// 100 cm canvas gives (100 - 50) x 400.05, rounded to 20003, plus the 400 dots of margin.
// centerLeft subtracts half the paper, 20002 as a whole number, so its results run from -20002 to
// 20002. Switching clamping off widens the limits from the margins to the paper's edges but does
// not remove them.
TEST(DefaultCore, OriginsMapAcrossTheWidth)
{
    const PlotGraphInfo g = graph({ canvas(50, 100, {}) });
    struct Case { const char* origin; double y; bool clamp; int expected; };
    // Paper 100 cm wide = 40005 dots, margins 1 cm = 400 dots.
    const Case cases[] = {
        { "topLeft", 0.0, true, 40005 - 400 },  // nearest(100 * 400.05) + 400, clamped
        { "topLeft", 0.0, false, 40005 },
        { "topLeft", 100.0, true, 400 },
        { "topLeft", 50.0, true, 20003 + 400 },
        { "bottomLeft", 0.0, true, 400 },
        { "bottomLeft", 200.0, true, 40005 - 400 },
        { "bottomLeft", -10.0, false, 0 },
        { "centerLeft", 0.0, true, 400 - 20002 },
        { "centerLeft", 50.0, true, 20003 + 400 - 20002 },
        { "centerLeft", 200.0, true, 20002 - 400 },
        { "centerLeft", 200.0, false, 20002 },
        { "centerLeft", -200.0, false, -20002 },
    };
    for (const Case& c : cases) {
        QString xml = hpglDriverConfig();
        // Swaps the origin inside the fixture's XML. The text searched for must match the fixture
        // exactly: otherwise nothing is replaced and the rows for other origins run with
        // bottomLeft.
        xml.replace(QStringLiteral("origin=\"bottomLeft\""), QStringLiteral("origin=\"%1\"").arg(QLatin1String(c.origin)));
        QString error;
        const PlotDefaultDriverConfig dc = PlotDefaultProgGen::parseDriverConfig(xml, error);
        ASSERT_TRUE(error.isEmpty());
        MappingCore core(sheet(100, 100, 1.0), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), dc, model());
        EXPECT_EQ(core.map(QPointF(1, c.y), g, c.clamp).y(), c.expected) << c.origin << " " << c.y;
    }
}

// The offset is given in cm and added to the dots already rounded and clamped, so it can push a
// point past the limits. The sum is cut, not rounded: 400 - 200.025 = 199.975 gives 199, where
// rounding would give 200.
TEST(DefaultCore, CoordinateOffsetIsAddedAfterClamping)
{
    const PlotGraphInfo g = graph({ canvas(50, 50, {}) });
    MappingCore core(sheet(100, 50), PlotDefaultProgGenPref(), PlotDevicePlotterPref(),
                     config(QString(), QStringLiteral("coordinateOffsetX=\"1\" coordinateOffsetY=\"-0.5\"")), model());
    // 400 + 400.05 truncated; 400 - 200.025 truncated toward zero.
    EXPECT_EQ(core.map(QPointF(1, 1), g), QPoint(800, 199));
}

// The fixture already has a pen with command 1, so adding 2 makes two pens. A number wraps around
// that count: pen3 is 3 mod 2 = 1, the second pen. A name without a usable number, or one that is
// not a pen at all, falls back to the first pen, and names are case-sensitive, so Pen1 does too.
// knife2 lands there because no knife is configured. These paths hold a single move, so the tool
// never goes down and no closing PU follows.
TEST(DefaultCore, PenNumbersWrapAndFallBack)
{
    const PlotDefaultDriverConfig c = config(QStringLiteral("<pen>2</pen><followpen>F</followpen>"));
    struct Case { const char* tool; const char* select; };
    const Case cases[] = {
        { "pen0", "SP1F;" }, { "pen1", "SP2F;" }, { "pen3", "SP2F;" }, { "pen", "SP1F;" },
        { "penx", "SP1F;" }, { "pen-1", "SP1F;" }, { "marker", "SP1F;" }, { "knife2", "SP1F;" },
        { "Pen1", "SP1F;" },
    };
    for (const Case& k : cases) {
        const QString program = runOne(c, sheet(100, 50), onePath(path(QString::fromLatin1(k.tool), { move(1, 1) })));
        EXPECT_EQ(program, QStringLiteral("IN;") + QString::fromLatin1(k.select) + QStringLiteral("PU400,400;"))
            << k.tool;
    }
}

// Knives wrap like pens: with two of them knife5 is 5 mod 2 = 1, and a negative number falls back
// to the first. The followpen text is configured here as well but must not appear, because it is
// added to pen selections only.
TEST(DefaultCore, KnifeNumbersWrap)
{
    const PlotDefaultDriverConfig c = config(QStringLiteral("<knife>K0</knife><knife>K1</knife><followpen>F</followpen>"));
    struct Case { const char* tool; const char* select; };
    const Case cases[] = { { "knife", "SPK0;" }, { "knife1", "SPK1;" }, { "knife5", "SPK1;" }, { "knife-2", "SPK0;" } };
    for (const Case& k : cases) {
        const QString program = runOne(c, sheet(100, 50), onePath(path(QString::fromLatin1(k.tool), { move(1, 1) })));
        EXPECT_EQ(program, QStringLiteral("IN;") + QString::fromLatin1(k.select) + QStringLiteral("PU400,400;"))
            << k.tool;
    }
}

// Selecting a tool needs both parts, the selectTool command and an entry for the tool. Taking out
// either one drops the whole SP statement, and the path is still plotted.
TEST(DefaultCore, ToolSelectionOffOrWithoutCommands)
{
    const PathInfo p = path(QStringLiteral("pen0"), { move(1, 1) });
    QString xml = hpglDriverConfig();
    xml.replace(QStringLiteral("<selectTool>SP</selectTool>"), QString());
    QString error;
    EXPECT_EQ(runOne(PlotDefaultProgGen::parseDriverConfig(xml, error), sheet(100, 50), onePath(p)),
              QStringLiteral("IN;PU400,400;"));
    xml = hpglDriverConfig();
    xml.replace(QStringLiteral("<pen>1</pen>"), QString());
    EXPECT_EQ(runOne(PlotDefaultProgGen::parseDriverConfig(xml, error), sheet(100, 50), onePath(p)),
              QStringLiteral("IN;PU400,400;"));
}

// SP1 appears once because the second drawn path uses the tool already selected. The path with
// tool none and the path without segments write nothing, not even a selection or a move.
TEST(DefaultCore, SameToolSelectedOnceToolLiftedBetweenPaths)
{
    const PathInfo a = path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) });
    const PathInfo b = path(QStringLiteral("pen0"), { move(3, 1), line(4, 1) });
    const PathInfo none = path(QStringLiteral("none"), { move(9, 9), line(9, 8) });
    const PathInfo empty = path(QStringLiteral("pen1"), {});
    const QString program = runOne(config(), sheet(100, 50), graph({ canvas(100, 50, { object({ a, none, empty, b }) }) }));
    EXPECT_EQ(program, QStringLiteral("IN;SP1;PU400,400;PD800,400;PU800,400;PU1200,400;PD1600,400;PU1600,400;"));
}

// Object a lists its knife path first, yet its pen path comes first in both orders, so the order
// within an object does not decide. Order 0 finishes the pen work of all objects and then cuts,
// with one change of tool. Order 1 finishes a before b and has to go back to SP1 in between.
// minCutAngle 0 keeps lead-in moves out of the expected text.
TEST(DefaultCore, PlotOrderSeparatesOrInterleavesCutting)
{
    const PlotDefaultDriverConfig c = config(QStringLiteral("<knife>9</knife>"), QString(),
                                             QStringLiteral("minCutAngle=\"0\""));
    const ObjectInfo a = object({ path(QStringLiteral("knife"), { move(1, 2), line(2, 2) }),
                                  path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) }) });
    const ObjectInfo b = object({ path(QStringLiteral("pen0"), { move(3, 1), line(4, 1) }),
                                  path(QStringLiteral("knife"), { move(3, 2), line(4, 2) }) });
    const PlotGraphInfo g = graph({ canvas(100, 50, { a, b }) });

    EXPECT_EQ(runOne(c, sheet(100, 50), g, 0),
              QStringLiteral("IN;SP1;PU400,400;PD800,400;PU800,400;PU1200,400;PD1600,400;"
                             "PU1600,400;SP9;PU400,800;PD400,800,800,800;PU800,800;PU1200,800;PD1200,800,1600,800;"
                             "PU1600,800;"));
    EXPECT_EQ(runOne(c, sheet(100, 50), g, 1),
              QStringLiteral("IN;SP1;PU400,400;PD800,400;PU800,400;SP9;PU400,800;PD400,800,800,800;"
                             "PU800,800;SP1;PU1200,400;PD1600,400;PU1600,400;SP9;PU1200,800;PD1200,800,1600,800;"
                             "PU1600,800;"));
    // Without knife commands the knife path is drawn with pen 0 right after its object.
    const PlotDefaultDriverConfig noKnives = config(QString(), QString(), QStringLiteral("minCutAngle=\"0\""));
    EXPECT_EQ(runOne(noKnives, sheet(100, 50), g, 0),
              QStringLiteral("IN;SP1;PU400,400;PD800,400;PU800,400;PU400,800;PD400,800,800,800;"
                             "PU800,800;PU1200,400;PD1600,400;PU1600,400;PU1200,800;PD1200,800,1600,800;PU1600,800;"));
}

// With a frame size the separate cutting pass runs once per frame, not once for the whole roll, so
// a frame is drawn and cut before the next one starts. The second frame has to select SP1 again
// because the first one ended on the knife.
TEST(DefaultCore, SeparateCutPassOnRollReturnsToPenAtFrameEnds)
{
    const PlotDefaultDriverConfig c = config(QStringLiteral("<knife>9</knife><endFrame>EF</endFrame>"), QString(),
                                             QStringLiteral("minCutAngle=\"0\""));
    const ObjectInfo o = object({ path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) }),
                                  path(QStringLiteral("knife"), { move(1, 2), line(2, 2) }),
                                  path(QStringLiteral("knife"), {}) });
    const PlotGraphInfo g = graph({ canvas(10, 10, { o }), canvas(10, 10, { o }) });
    // Frame 50 cm: limited length. The empty knife path still selects the
    // knife in the separate pass; the first frame ends without pen 0.
    EXPECT_EQ(runOne(c, roll(40), g, 0, 50.0),
              QStringLiteral("IN;SP1;PU400,400;PD800,400;PU800,400;SP9;PU400,800;PD400,800,800,800;PU800,800;EF;"
                             "SP1;PU400,400;PD800,400;PU800,400;SP9;PU400,800;PD400,800,800,800;PU800,800;SP1;EF;"));
}

// Only points reached with the tool down count. The path starts with a raised move to 5 cm, 2000
// dots, but the largest x drawn to is 3 cm, so finish gets 1200. The last point, at 800, shows
// that it is the maximum and not the final position.
TEST(DefaultCore, FinishCarriesTheLargestXSinceTheLastFrame)
{
    const PlotDefaultDriverConfig c = config(QStringLiteral("<finish>FI</finish><nextFrame>NF</nextFrame>"));
    const PathInfo p = path(QStringLiteral("pen0"), { move(5, 1), line(3, 1), line(2, 2) });
    EXPECT_TRUE(runOne(c, sheet(100, 50), onePath(p)).endsWith(QStringLiteral("PU800,800;FI1200;")));
}

// A knife line is split where the inner angle between two steps is too sharp, and a part begins
// with its own lead-in along its own direction. At (2, 1) the cut turns upward, so the second
// lead-in starts at (2, 0.9), which is 800,360.
TEST(DefaultCore, CornersBreakKnifeLinesWithLeadIns)
{
    const PlotDefaultDriverConfig c = config(QStringLiteral("<knife>3</knife>"));
    // A 90 degree turn at (2, 1): two parts, each led in 0.1 cm behind its start.
    const PathInfo corner = polyline(QStringLiteral("knife"), { QPointF(1, 1), QPointF(2, 1), QPointF(2, 2) });
    EXPECT_EQ(runOne(c, sheet(100, 50), onePath(corner)),
              QStringLiteral("IN;SP3;PU400,400;PU360,400;PU400,400;PD400,400,800,400;"
                             "PU800,360;PU800,400;PD800,400,800,800;PU800,800;"));

    // A gentle turn (inner angle above 120 degrees) keeps one part.
    const PathInfo gentle = polyline(QStringLiteral("knife"), { QPointF(1, 1), QPointF(2, 1), QPointF(3, 1.5) });
    EXPECT_EQ(runOne(c, sheet(100, 50), onePath(gentle)),
              QStringLiteral("IN;SP3;PU400,400;PU360,400;PU400,400;PD400,400,800,400,1200,600;PU1200,600;"));

    // minCutAngle 0 switches breaking and lead-ins off.
    const PlotDefaultDriverConfig off = config(QStringLiteral("<knife>3</knife>"), QString(),
                                               QStringLiteral("minCutAngle=\"0\""));
    EXPECT_EQ(runOne(off, sheet(100, 50), onePath(corner)),
              QStringLiteral("IN;SP3;PU400,400;PD400,400,800,400,800,800;PU800,800;"));
    // So does a negative lead-in length.
    const PlotDefaultDriverConfig negative = config(QStringLiteral("<knife>3</knife>"), QString(),
                                                    QStringLiteral("minCutAlgleLineLength=\"-1\""));
    EXPECT_EQ(runOne(negative, sheet(100, 50), onePath(corner)),
              QStringLiteral("IN;SP3;PU400,400;PD400,400,800,400,800,800;PU800,800;"));
}

// Covers where a lead-in gets its direction and where it may lie. Its start is mapped without
// margin clamping but is still held on the paper: 0.1 cm before x = 0 is -40 dots, which becomes
// 360 with a 400 dot margin and 0 without one. Where no direction is known the lead-in shrinks to
// repeated moves to the start point.
TEST(DefaultCore, LeadInCases)
{
    const PlotDefaultDriverConfig c = config(QStringLiteral("<knife>3</knife>"));
    struct Case { const char* name; PathInfo path; PlotPaperInfo paper; const char* expected; };
    const Case cases[] = {
        // Single-point line segments: each gets its own lead-in from the previous point.
        { "single points", path(QStringLiteral("knife"), { move(1, 1), line(2, 1), line(2, 2) }), sheet(100, 50),
          "IN;SP3;PU400,400;PU360,400;PU400,400;PD400,400,800,400;"
          "PU800,360;PU800,400;PD800,400,800,800;PU800,800;" },
        // The lead-in may lie in the margin, but not off the paper.
        { "into the margin", path(QStringLiteral("knife"), { move(0, 1), line(1, 1) }), sheet(100, 50, 1.0),
          "IN;SP3;PU400,800;PU360,800;PU400,800;PD400,800,800,800;PU800,800;" },
        { "off the paper", path(QStringLiteral("knife"), { move(0, 1), line(1, 1) }), sheet(100, 50),
          "IN;SP3;PU0,400;PU0,400;PU0,400;PD0,400,400,400;PU400,400;" },
        // A line first: no previous point, no direction, no lead-in.
        { "line first", path(QStringLiteral("knife"), { line(1, 1) }), sheet(100, 50),
          "IN;SP3;PU400,400;PU400,400;PD400,400;PU400,400;" },
        // A zero-length step does not break, and gives no lead-in direction.
        { "zero step", path(QStringLiteral("knife"), { move(1, 1), line(QList<QPointF>() << QPointF(1, 1) << QPointF(2, 1)) }),
          sheet(100, 50), "IN;SP3;PU400,400;PU400,400;PU400,400;PD400,400,400,400,800,400;PU800,400;" },
    };
    for (const Case& k : cases)
        EXPECT_EQ(runOne(c, k.paper, onePath(k.path)), QString::fromLatin1(k.expected)) << k.name;
}

// A break point ends one part and also starts the next, so the parts join without a gap. The
// zigzag turns by 90 degrees at (1, 0) and (1, 1), and passes (2, 1) straight on, which gives
// three parts, the last with three points.
TEST(DefaultCore, BreakMinCutAngleSharesBreakPoints)
{
    PlotDefaultProgGenCore core(sheet(100, 50), PlotDefaultProgGenPref(), PlotDevicePlotterPref(),
                                config(QStringLiteral("<knife>3</knife>")), model());
    const QList<QPointF> zigzag = { QPointF(0, 0), QPointF(1, 0), QPointF(1, 1), QPointF(2, 1), QPointF(3, 1) };
    const QList<QList<QPointF>> parts = core.breakMinCutAngle(zigzag);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts.at(0), (QList<QPointF>{ QPointF(0, 0), QPointF(1, 0) }));
    EXPECT_EQ(parts.at(1), (QList<QPointF>{ QPointF(1, 0), QPointF(1, 1) }));
    EXPECT_EQ(parts.at(2), (QList<QPointF>{ QPointF(1, 1), QPointF(2, 1), QPointF(3, 1) }));
    // A full reversal breaks; two points never do.
    EXPECT_EQ(core.breakMinCutAngle({ QPointF(0, 0), QPointF(1, 0), QPointF(0, 0) }).size(), 2);
    EXPECT_EQ(core.breakMinCutAngle({ QPointF(0, 0), QPointF(1, 0) }).size(), 1);
}

// As with QString::arg, the lowest marker number in the text is replaced wherever it occurs and
// higher ones stay. Up to two digits are read, so %10 is marker ten and loses to %9, and %01 is
// the same marker as %1. A percent sign without a number is ordinary text.
TEST(DefaultCore, PlaceMarkersFollowQStringArg)
{
    struct Case { const char* text; const char* filled; };
    const Case cases[] = {
        { "A%2B%1C%1", "A%2BxCx" },
        { "%3;%2", "%3;x" },
        { "no marker", "no marker" },
        { "100%", "100%" },
        { "%L1", "x" },
        { "%10%9", "%10x" },
        { "%%1", "%x" },
        { "%L", "%L" },
        { "%01;%1", "x;x" },
        // %0 is no marker: the PCL escapes around HP-GL/2 stay as written.
        { "\x1b%0BIN;LN%1;PG;\x1b%0A", "\x1b%0BIN;LNx;PG;\x1b%0A" },
        { "\x1b%0B%00", "\x1b%0B%00" },
    };
    for (const Case& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(PlotDefaultProgGenCore::fillPlaceMarker(text, QStringLiteral("x")), QString::fromLatin1(c.filled))
            << c.text;
        // Qt would treat %0 and %00 as markers, so texts holding them are not compared with
        // QString::arg. %01 matches neither half of the pattern and is still compared. Texts
        // without a marker are left out because arg() prints a warning for them.
        const bool holdsZero = text.contains(QRegularExpression(QStringLiteral("%L?0(?![0-9])|%L?00")));
        if (PlotDefaultProgGenCore::hasPlaceMarker(text) && !holdsZero) {
            EXPECT_EQ(text.arg(QStringLiteral("x")), QString::fromLatin1(c.filled)) << c.text;
        }
    }
}

// nearest() sends ties upward, so -2.5 gives -2 and not -3, while truncated() drops the fraction
// toward zero. Both stop at kMaxDots in either direction, because converting a double outside the
// range of int is undefined in C++; NaN becomes 0 for the same reason.
TEST(DefaultCore, RoundingFollowsQtAndStaysInRange)
{
    EXPECT_EQ(PlotDefaultProgGenCore::nearest(2.5), 3);
    EXPECT_EQ(PlotDefaultProgGenCore::nearest(-2.5), -2);
    EXPECT_EQ(PlotDefaultProgGenCore::nearest(-2.6), -3);
    EXPECT_EQ(PlotDefaultProgGenCore::nearest(1e300), PlotDefaultProgGenCore::kMaxDots);
    EXPECT_EQ(PlotDefaultProgGenCore::nearest(qQNaN()), 0);
    EXPECT_EQ(PlotDefaultProgGenCore::truncated(-2.9), -2);
    EXPECT_EQ(PlotDefaultProgGenCore::truncated(-1e300), -PlotDefaultProgGenCore::kMaxDots);
}

// A cancelled job stops generation between canvases and objects: the
// statements of what follows are never written, and no program goes out.
TEST(DefaultCore, CancelStopsBetweenObjectsAndCanvases)
{
    const PathInfo p = path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) });
    const PlotGraphInfo g = graph({ canvas(100, 50, { object({ p }), object({ p }), object({ p }) }),
                                    canvas(100, 50, { object({ p }) }) });
    // Asks: canvas 1, its three objects, canvas 2, its object; on a roll
    // the two canvases are frames of one program.
    for (const PlotPaperInfo& paper : { sheet(100, 50), roll(50) }) {
        // Stops before canvas 1, before its second object, before canvas 2 and before the last
        // object. At 5 the first canvas is complete, yet the result must still be empty.
        for (int stopAt : { 1, 3, 5, 6 }) {
            SCOPED_TRACE(testing::Message() << paper.sizeX << " " << stopAt);
            int asked = 0;
            PlotDevicePlotterPref plotterPref;
            // Counts the questions and answers yes from the stopAt-th on. asked is captured by
            // reference, so it must outlive the core; the check after the run shows that nothing
            // is asked again once the answer was yes.
            plotterPref.stopRequested = [&asked, stopAt] { return ++asked >= stopAt; };
            PlotDefaultProgGenCore core(paper, PlotDefaultProgGenPref(), plotterPref, config(), model());
            QString error;
            EXPECT_TRUE(core.generatePrograms(g, error).isEmpty());
            EXPECT_EQ(error, QStringLiteral("cancelled"));
            EXPECT_EQ(asked, stopAt);
        }
    }
    // Never asked to stop: every object is drawn.
    int asked = 0;
    PlotDevicePlotterPref plotterPref;
    plotterPref.stopRequested = [&asked] { ++asked; return false; };
    PlotDefaultProgGenCore core(sheet(100, 50), PlotDefaultProgGenPref(), plotterPref, config(), model());
    QString error;
    const QStringList programs = core.generatePrograms(g, error);
    EXPECT_TRUE(error.isEmpty());
    // One question per canvas and one per object: (1 + 3) + (1 + 1) = 6. Asking at other places
    // would shift the stopAt values above.
    EXPECT_EQ(asked, 6);
    ASSERT_EQ(programs.size(), 2);
    EXPECT_EQ(programs.at(0).count(QStringLiteral("PD800,400;")), 3);
}
