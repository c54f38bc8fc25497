// GraphtecGGT (window extent filled at the end of each frame) and
// GraphtecGGT300 (knife-only selection, a line statement a point).
#include "BrandRun.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace BrandTest;

namespace {

// Compares whole plotter programs, character by character, for two Graphtec generators, using
// small drawings laid out in dots. Each row given to expectPrograms holds a case name, a generator
// name, a job, a drawing and the expected programs, one string a program. The GraphtecGGT cases
// follow the X range of a frame into the window text, or into a marker of the init text when no
// window is configured. The GraphtecGGT300 cases follow the size statement, the tool-up and
// tool-down state and the splitting of a line into one statement a point.
const QString kWindow = QStringLiteral("<setWindow isAfterNextFrame=\"false\">IW0,0,%1,%2;</setWindow>");

// A sheet 100 cm long whose width is 12000 dots.
Job windowJob(const QString& driverConfig, double scaleX = 1.0)
{
    Job job;
    job.driverConfig = driverConfig;
    // The width is given in dots so that the second window marker comes out as exactly 12000. The
    // length of 100 cm does not show in the window, whose first number comes from the drawing.
    job.paper = sheet(100, cmForDots(12000));
    // Only X is scaled. The scale acts on the window extent and not on the coordinates: at 0.5 the
    // extent 5100 becomes 2550, while the path still ends at 5000.
    job.paper.scale = GeoPoint2D(scaleX, 1.0);
    return job;
}

// A pen path spanning X from 100 to 5000 dots at Y 400.
PlotGraphInfo span(bool movesOnly = false)
{
    const QPointF a = dotsPoint(100, 400);
    const QPointF b = dotsPoint(5000, 400);
    // With movesOnly the tool never goes down, so the expected program has no closing PU at 5000.
    const PathSegmentInfo second = movesOnly ? move(b.x(), b.y()) : line(b.x(), b.y());
    return graph({ canvas(100, 50, { object({ path(QStringLiteral("pen0"), { move(a.x(), a.y()), second }) }) }) });
}

} // namespace

// The extent is the largest X plus the smallest, which repeats the left gap on the right: 5000 +
// 100 = 5100.
TEST(GraphtecGGT, WorkedPrograms)
{
    Job twoFrames;
    twoFrames.driverConfig = hpgl(QStringLiteral("<setWindow isAfterNextFrame=\"false\">IW%1,%2;</setWindow>"));
    twoFrames.paper = roll(cmForDots(12000));
    // A frame length on a roll puts both canvases into one program as two frames.
    twoFrames.frameSize = 50;
    // The second frame has its own range, 3000 + 200 = 3200. A smallest or largest X kept from the
    // first frame would change that number.
    const QPointF a = dotsPoint(200, 800);
    const QPointF b = dotsPoint(3000, 800);
    const PlotGraphInfo frames = graph(
        { span().canvases.first(),
          canvas(100, 50, { object({ path(QStringLiteral("pen0"), { move(a.x(), a.y()), line(b.x(), b.y()) }) }) }) });

    // GraphtecGGT writes no terminator after the init text, so the next statement follows IN
    // directly. The large scale gives 5100 * 1234567 / 5100 = 1234567, which six significant
    // digits turn into 1.23457e+06.
    expectPrograms({
        { "window receives the extent and the paper width", "GraphtecGGT", windowJob(hpgl(kWindow)), span(),
          { QStringLiteral("INIW0,0,5100,12000;SP1;PU100,400;PD5000,400;PU5000,400;") } },
        { "extent scaled by the plot scale", "GraphtecGGT", windowJob(hpgl(kWindow), 0.5), span(),
          { QStringLiteral("INIW0,0,2550,12000;SP1;PU100,400;PD5000,400;PU5000,400;") } },
        { "large extent in exponent form", "GraphtecGGT", windowJob(hpgl(kWindow), 1234567.0 / 5100.0), span(),
          { QStringLiteral("INIW0,0,1.23457e+06,12000;SP1;PU100,400;PD5000,400;PU5000,400;") } },
        { "one marker: the paper width is dropped", "GraphtecGGT",
          windowJob(hpgl(QStringLiteral("<setWindow isAfterNextFrame=\"false\">IW0,0,%1;</setWindow>"))), span(),
          { QStringLiteral("INIW0,0,5100;SP1;PU100,400;PD5000,400;PU5000,400;") } },
        { "moves alone widen the extent", "GraphtecGGT", windowJob(hpgl(kWindow)), span(true),
          { QStringLiteral("INIW0,0,5100,12000;SP1;PU100,400;PU5000,400;") } },
        { "each frame's window gets its own extent", "GraphtecGGT", twoFrames, frames,
          { QStringLiteral("INIW5100,12000;SP1;PU100,400;PD5000,400;PU5000,400;"
                           "IW3200,12000;PU200,800;PD3000,800;PU3000,800;") } },
        { "init followed directly by the plot size", "GraphtecGGT",
          sheetJob(hpgl(QStringLiteral("<setPlotSize>PS</setPlotSize>"))),
          onePage({ stroke(QStringLiteral("pen0"), 1) }),
          { QStringLiteral("INPS40005,20003;SP1;PU400,400;PD800,400;PU800,400;") } },
        { "empty init adds nothing", "GraphtecGGT", sheetJob(hpgl(QString(), { QStringLiteral("<init>IN</init>") })),
          onePage({ stroke(QStringLiteral("pen0"), 1) }), { QStringLiteral("SP1;PU400,400;PD800,400;PU800,400;") } },
        { "knife cut with a plain line, default selection, pen 0 at the end", "GraphtecGGT",
          sheetJob(hpgl(QStringLiteral("<knife>3</knife>"))),
          onePage({ path(QStringLiteral("knife"), { move(1, 1), line({ QPointF(2, 1), QPointF(3, 1) }) }) }),
          { QStringLiteral("INSP3;PU400,400;PD800,400,1200,400;PU1200,400;SP1;") } },
    });
}

// The smallest X is not read before it is set: a frame check with no
// window statement before it measures from the origin.
TEST(GraphtecGGT, ExtentWithoutWindowMeasuresFromTheOrigin)
{
    const Job initMarker = windowJob(
        hpgl(QStringLiteral("<init>IN%1;</init>"), { QStringLiteral("<init>IN</init>") }));
    // Two sheets give two programs. With no window statement the smallest X counts as 0, so both
    // must show 5000 + 0; a smallest X of 100 carried over from the first sheet would make the
    // second 5100.
    PlotGraphInfo twoSheets = span();
    twoSheets.canvases.append(span().canvases.first());
    expectPrograms({
        { "init marker, no window", "GraphtecGGT", initMarker, twoSheets,
          { QStringLiteral("IN5000;SP1;PU100,400;PD5000,400;PU5000,400;"),
            QStringLiteral("IN5000;SP1;PU100,400;PD5000,400;PU5000,400;") } },
    });
}

TEST(GraphtecGGT300, WorkedPrograms)
{
    const QString size = QStringLiteral("<setPlotSize>PS</setPlotSize>");
    Job unlimited;
    unlimited.driverConfig = hpgl(size);
    unlimited.paper = roll(50);
    // The copy differs only in its frame length: without one the size statement carries -1, with
    // 50 cm it carries 20002.
    Job limitedRoll = unlimited;
    limitedRoll.frameSize = 50;

    // The second size number is 80000 in every row, whatever the paper width. A line without
    // points writes no PD but still marks the tool as down, which is why a second PU400,400
    // follows the first.
    expectPrograms({
        { "pen path: no tool statement, a line statement a point", "GraphtecGGT300", sheetJob(hpgl(size)),
          onePage({ path(QStringLiteral("pen0"), { move(1, 1), line({ QPointF(2, 1), QPointF(3, 1) }) }) }),
          { QStringLiteral("IN;PS40005,80000;;PU400,400;PD800,400;PD1200,400;PU1200,400;") } },
        { "knife path: default selection, per-point lines after the lead-in", "GraphtecGGT300",
          sheetJob(hpgl(size + QStringLiteral("<knife>3</knife>"))), onePage({ stroke(QStringLiteral("knife"), 1) }),
          { QStringLiteral("IN;PS40005,80000;;SP3;PU400,400;PU360,400;PU400,400;PD400,400;PD800,400;PU800,400;") } },
        { "unlimited length: the size carries -1", "GraphtecGGT300", unlimited,
          onePage({ stroke(QStringLiteral("pen0"), 1) }), { QStringLiteral("IN;PS-1,80000;;PU400,400;PD800,400;") } },
        { "size sent without a plot size text", "GraphtecGGT300", sheetJob(hpgl()),
          onePage({ stroke(QStringLiteral("pen0"), 1) }),
          { QStringLiteral("IN;40005,80000;;PU400,400;PD800,400;PU800,400;") } },
        { "a line without points leaves the tool down", "GraphtecGGT300", sheetJob(hpgl(size)),
          onePage({ path(QStringLiteral("pen0"), { move(1, 1), line(QList<QPointF>()) }) }),
          { QStringLiteral("IN;PS40005,80000;;PU400,400;PU400,400;") } },
        { "pen 0 between frames sends nothing", "GraphtecGGT300", limitedRoll,
          graph({ canvas(10, 50, { object({ stroke(QStringLiteral("pen0"), 1) }) }),
                  canvas(10, 50, { object({ stroke(QStringLiteral("pen1"), 1) }) }) }),
          { QStringLiteral("IN;PS20002,80000;;PU400,400;PD800,400;PU800,400;PU400,400;PD800,400;PU800,400;") } },
    });
}
