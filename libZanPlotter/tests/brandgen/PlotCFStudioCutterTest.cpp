// PlotCF (fixed move and line codes per tool) and StudioCutter (pen and
// knife switched by one bare command).
#include "BrandRun.h"
#include "Device/Plotter/Generator/PlotCF/PlotCFProgGenCore.h"
#include "Device/Plotter/Generator/StudioCutter/StudioCutterProgGenCore.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace BrandTest;

namespace {

// Checks the programs of the PlotCF and StudioCutter generators, which treat pen and knife in
// different ways. PlotCF writes each point as its own statement and picks the move and line codes
// by the selected tool. StudioCutter knows just two states and sends a bare SP when it changes
// between them. Most cases compare whole programs through expectPrograms; others construct a
// generator core and call its statement methods directly, which also reaches text that the whole
// programs leave out. Selection is state kept in the generator, so the order of paths and calls
// decides the output.
PathInfo knifeToThree(const QString& tool, double y)
{
    return path(tool, { move(1, y), line({ QPointF(2, y), QPointF(3, y) }) });
}

} // namespace

TEST(PlotCF, WorkedPrograms)
{
    // The knife codes M14 and M15 appear only when the configured entry is exactly this word. The
    // match minds case and length, as the cases with knife1 and KNIFE show.
    const QString knife = QStringLiteral("<knife>knife</knife>");
    // The first two points of this move must leave no trace: the program goes straight to the
    // last, 3 cm or 1200 dots.
    PathSegmentInfo threePointMove = move(1, 1);
    threePointMove.points << QPointF(2, 1) << QPointF(3, 1);

    // In the first case the job stores plot order 1, yet the pen paths of both objects come before
    // the knife path of the first. In the case that begins with a line, the tool is lifted with
    // the configured PU800,400 because no move has been made yet; after the first move the lift is
    // written with D2 like any other move.
    expectPrograms({
        { "pen and knife codes; the stored drawOneCutOne is not used", "PlotCF",
          sheetJob(hpgl(knife), 1),
          onePageOf({ object({ stroke(QStringLiteral("pen0"), 1), knifeToThree(QStringLiteral("knife"), 2) }),
                    object({ stroke(QStringLiteral("pen0"), 3) }) }),
          { QStringLiteral("IN;SP1;D2*X400,400;D1*X800,400;D2*X800,400;D2*X400,1200;D1*X800,1200;D2*X800,1200;"
                           "SPknife;M15*X400,800;M15*X360,800;M15*X400,800;M14*X400,800;M14*X800,800;"
                           "M14*X1200,800;M15*X1200,800;") } },
        { "a knife entry other than the word knife uses the pen codes", "PlotCF",
          sheetJob(hpgl(QStringLiteral("<knife>knife1</knife>"))),
          onePageOf({ object({ knifeToThree(QStringLiteral("knife"), 2) }) }),
          { QStringLiteral("IN;SPknife1;D2*X400,800;D2*X360,800;D2*X400,800;D1*X400,800;D1*X800,800;D1*X1200,800;"
                           "D2*X1200,800;") } },
        { "the knife word in capitals uses the pen codes", "PlotCF",
          sheetJob(hpgl(QStringLiteral("<knife>KNIFE</knife>"))),
          onePageOf({ object({ stroke(QStringLiteral("knife"), 2) }) }),
          { QStringLiteral("IN;SPKNIFE;D2*X400,800;D2*X360,800;D2*X400,800;D1*X400,800;D1*X800,800;"
                           "D2*X800,800;") } },
        { "a move through three points writes the last", "PlotCF", sheetJob(hpgl()),
          onePageOf({ object({ path(QStringLiteral("pen0"), { threePointMove }) }) }),
          { QStringLiteral("IN;SP1;D2*X1200,400;") } },
        { "no move text: no moves, tool-up moves included", "PlotCF",
          sheetJob(hpgl(QString(), { QStringLiteral("<moveTo>PU</moveTo>") })),
          onePageOf({ object({ stroke(QStringLiteral("pen0"), 1), stroke(QStringLiteral("pen0"), 2) }) }),
          { QStringLiteral("IN;SP1;D1*X800,400;D1*X800,800;") } },
        { "the configured move text only before the first move", "PlotCF", sheetJob(hpgl()),
          onePageOf({ object({ path(QStringLiteral("pen0"), { line(2, 1) }), stroke(QStringLiteral("pen0"), 2) }) }),
          { QStringLiteral("IN;SP1;D1*X800,400;PU800,400;D2*X400,800;D1*X800,800;D2*X800,800;") } },
        { "lines do not raise the largest X", "PlotCF", sheetJob(hpgl(QStringLiteral("<finish>FN</finish>"))),
          onePageOf({ object({ stroke(QStringLiteral("pen0"), 1) }) }),
          { QStringLiteral("IN;SP1;D2*X400,400;D1*X800,400;D2*X800,400;FN0;") } },
    });
}

TEST(PlotCF, StatementsAtMappedPoints)
{
    const PlotDefaultDriverConfig config = readConfig(hpgl(QStringLiteral("<knife>knife</knife>")));
    // One core serves all the checks below, so they depend on their order.
    PlotCFProgGenCore core(sheet(100, 50), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), config, PlotterModel());
    EXPECT_EQ(core.moveToStmt({ dotsPoint(100, 200) }), QStringLiteral("D2*X100,200;"));
    EXPECT_EQ(core.lineToStmt({ dotsPoint(100, 200), dotsPoint(300, 200) }), QStringLiteral("D1*X100,200;D1*X300,200;"));
    // Selecting the knife changes what later calls write. The same two points give D1 before this
    // line and M14 after it, and a move changes from D2 to M15.
    EXPECT_EQ(core.selectToolStmt(QStringLiteral("knife")), QStringLiteral("SPknife;"));
    EXPECT_EQ(core.lineToStmt({ dotsPoint(100, 200), dotsPoint(300, 200) }), QStringLiteral("M14*X100,200;M14*X300,200;"));
    EXPECT_EQ(core.moveToStmt({ dotsPoint(300, 200) }), QStringLiteral("M15*X300,200;"));
    // An empty point list gives an empty string, without a code or a terminator.
    EXPECT_EQ(core.lineToStmt({}), QString());
    EXPECT_EQ(core.moveToStmt({}), QString());
}

TEST(StudioCutter, WorkedPrograms)
{
    const QString knife = QStringLiteral("<knife>2</knife>");
    // A frame of 50 cm gives FR20002 for each canvas. The first canvas ends with the knife and the
    // second holds a pen path, which needs no SP because the selection starts again at the pen
    // with each frame.
    Job limitedRoll;
    limitedRoll.driverConfig = hpgl(knife + QStringLiteral("<nextFrame>FR</nextFrame>"));
    limitedRoll.paper = roll(50);
    limitedRoll.frameSize = 50;
    limitedRoll.preference = plotOrder(1);
    // The job configures window, plot size and end of frame together to show that only the window
    // text is sent. The paper is given in dots, so the window carries 4000 and 3000 unchanged.
    Job window;
    window.driverConfig = hpgl(QStringLiteral("<setWindow>IW</setWindow><setPlotSize>PS</setPlotSize>"
                                              "<endFrame>EF</endFrame>"));
    window.paper = sheet(cmForDots(4000), cmForDots(3000));

    // SP carries no number and acts as a switch, so one too many or too few would exchange pen and
    // knife for the rest of the program. With plot order 1 it appears three times for pen, knife,
    // pen, knife. With plot order 0 it appears before the cutting and once more after it, followed
    // by a blank. The tool is lifted before a switch, but the last stroke of a program is not
    // followed by a PU.
    expectPrograms({
        { "pen numbers are not told apart", "StudioCutter",
          sheetJob(hpgl(QStringLiteral("<pen>2</pen><pen>3</pen>"))),
          onePageOf({ object({ path(QStringLiteral("pen0"), { move(1, 1) }), path(QStringLiteral("pen1"), { move(1, 2) }),
                             path(QStringLiteral("pen2"), { move(1, 3) }) }) }),
          { QStringLiteral("IN;PU400,400;PU400,800;PU400,1200;") } },
        { "plot order 1: a bare select on every change of kind", "StudioCutter", sheetJob(hpgl(knife), 1),
          onePageOf({ object({ stroke(QStringLiteral("pen0"), 1), stroke(QStringLiteral("knife"), 2) }),
                    object({ stroke(QStringLiteral("pen0"), 3), stroke(QStringLiteral("knife"), 4) }) }),
          { QStringLiteral("IN;PU400,400;PD800,400;PU800,400;SP;PU400,800;PD800,800;PU800,800;SP;PU400,1200;"
                           "PD800,1200;PU800,1200;SP;PU400,1600;PD800,1600;") } },
        { "plot order 0: back to the pen, and a blank, after the cutting", "StudioCutter",
          sheetJob(hpgl(knife), 0),
          onePageOf({ object({ stroke(QStringLiteral("pen0"), 1), stroke(QStringLiteral("knife"), 2) }) }),
          { QStringLiteral("IN;PU400,400;PD800,400;PU800,400;SP;PU400,800;PD800,800;SP; ") } },
        { "plot order 0 without knife paths: nothing after the frame", "StudioCutter", sheetJob(hpgl(knife), 0),
          onePageOf({ object({ stroke(QStringLiteral("pen0"), 1) }) }), { QStringLiteral("IN;PU400,400;PD800,400;") } },
        { "a tool holding knife later is cut, as the pen", "StudioCutter", sheetJob(hpgl(knife), 0),
          onePageOf({ object({ stroke(QStringLiteral("myknife"), 1) }) }),
          { QStringLiteral("IN;PU400,400;PD800,400;PU800,400;PU400,400;PD800,400;") } },
        { "other tools and knives without knife commands are the pen", "StudioCutter", sheetJob(hpgl()),
          onePageOf({ object({ stroke(QStringLiteral("marker"), 1), stroke(QStringLiteral("knife"), 2) }) }),
          { QStringLiteral("IN;PU400,400;PD800,400;PU800,400;PU400,800;PD800,800;") } },
        { "a knife corner is cut with one plain line", "StudioCutter", sheetJob(hpgl(knife), 1),
          onePageOf({ object({ path(QStringLiteral("knife"), { move(1, 1), line({ QPointF(2, 1), QPointF(2, 2) }) }) }) }),
          { QStringLiteral("IN;SP;PU400,400;PD800,400,800,800;") } },
        { "window numbers twice; no plot size, no end of frame", "StudioCutter", window,
          onePageOf({ object({ stroke(QStringLiteral("pen0"), 1) }) }),
          { QStringLiteral("IN;IW0,0,4000,3000,0,0,4000,3000;PU400,400;PD800,400;") } },
        { "every frame starts with the pen", "StudioCutter", limitedRoll,
          graph({ canvas(10, 50, { object({ stroke(QStringLiteral("knife"), 1) }) }),
                  canvas(10, 50, { object({ stroke(QStringLiteral("pen0"), 1) }) }) }),
          { QStringLiteral("IN;FR20002;SP;PU400,400;PD800,400;FR20002;PU800,400;PU400,400;PD800,400;") } },
    });
}

// Built but not sent: the loop writes no plot size.
TEST(StudioCutter, PlotSizeStatementWritesItsNumbersTwice)
{
    const PlotDefaultDriverConfig config = readConfig(hpgl(QStringLiteral("<setPlotSize>PS</setPlotSize>")));
    StudioCutterProgGenCore core(sheet(cmForDots(4000), cmForDots(3000)), PlotDefaultProgGenPref(),
                                 PlotDevicePlotterPref(), config, PlotterModel());
    // The length is the paper length times the number of canvases, 2 * 4000 = 8000. The canvas
    // length of 10 cm plays no part, and the width stays at 3000.
    EXPECT_EQ(core.setPlotSizeStmt(graph({ canvas(10, 10, {}), canvas(10, 10, {}) })),
              QStringLiteral("PS0,0,8000,3000,0,0,8000,3000;"));

    // Without a configured plot size text the result is empty, so the numbers are not sent on
    // their own.
    const PlotDefaultDriverConfig none = readConfig(hpgl());
    StudioCutterProgGenCore quiet(sheet(100, 50), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), none,
                                  PlotterModel());
    EXPECT_EQ(quiet.setPlotSizeStmt(graph({ canvas(10, 10, {}) })), QString());
}
