// HPGL2 (plot size with margins and rotation) and Mimaki APR (frames that
// announce their length and end with it).
#include "BrandRun.h"
#include "Device/Plotter/Generator/HPGL2/HPGL2ProgGenCore.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace BrandTest;

namespace {

// Checks how plot and frame lengths reach the programs of the HPGL2 and MimakiAPR generators. job
// and margins build the inputs, and mimaki builds a configuration whose init, frame and finish
// texts share one frame length. The size statement is first tested alone by calling the HPGL2 core
// with lengths in dots, then inside whole programs through expectPrograms. The Mimaki cases cover
// rounding, escapes, several frames in one program and the point at which pen 0 comes back for
// each plot order.
Job job(const QString& driverConfig, const PlotPaperInfo& paper, int order = -1, double frameSize = -1.0)
{
    Job j;
    j.driverConfig = driverConfig;
    j.paper = paper;
    j.frameSize = frameSize;
    // Plot order 0 is a real choice, so only a negative value leaves the preference of the job
    // untouched.
    if (order >= 0)
        j.preference = plotOrder(order);
    return j;
}

PlotPaperInfo margins(double left, double top, double right, double bottom)
{
    PlotPaperInfo p = sheet(100, 50);
    p.marginLeft = left;
    p.marginTop = top;
    p.marginRight = right;
    p.marginBottom = bottom;
    return p;
}

// The Mimaki dialect: the init text holds the first place marker.
QString mimaki(const QString& extra = QString(), bool withFinish = true)
{
    // The first marker receives the frame length in millimetres and the second the same length at
    // 40 units a millimetre, so 100 cm gives LN1000 and FS40000. The init text is written once, so
    // LN shows the first frame only; later frames announce themselves through FS.
    QString statements = QStringLiteral("<init>IN;LN%1</init><nextFrame>FS%2</nextFrame><end>SP0;</end>");
    if (withFinish)
        statements += QStringLiteral("<finish>FE</finish>");
    return hpgl(statements + extra, { QStringLiteral("<init>IN</init>") });
}

} // namespace

TEST(HPGL2, PlotSizeStatement)
{
    // Length and width are in dots before margins. The length grows by the right margin, the width
    // by top and bottom, each at least 0.5 cm or 200 dots: 1000 by 2000 becomes 1200 by 2400.
    // Rotation is decided after that, so 2200 by 2000 ends as 2400 by 2400 and is not rotated.
    struct Case
    {
        const char* name;
        const char* plotSize;
        PlotPaperInfo paper;
        int length;
        int width;
        const char* expected;
    } cases[] = {
        { "portrait: rotation into the second marker", "PS%1;%2", margins(0, 0, 0, 0), 1000, 2000,
          "PS1200,2400;RO90;" },
        { "landscape: the second marker removed", "PS%1;%2", margins(0, 0, 0, 0), 3000, 2000, "PS3200,2400;" },
        { "right margin of 1 cm adds 400 dots", "PS%1;%2", margins(0, 0, 1, 0), 3000, 2000, "PS3400,2400;" },
        { "a margin below 0.5 cm counts as 0.5 cm", "PS%1;%2", margins(0, 0, 0.2, 0), 3000, 2000, "PS3200,2400;" },
        { "top and bottom margins widen, the left plays no part", "PS%1;%2", margins(7, 1, 0, 0.2), 3000, 2000,
          "PS3200,2600;" },
        { "no place marker: the bare template", "PS;", margins(0, 0, 0, 0), 1000, 2000, "PS;" },
        { "one marker: no rotation", "PS%1;", margins(0, 0, 0, 0), 1000, 2000, "PS1200,2400;" },
        { "equal length and width count as landscape", "PS%1;%2", margins(0, 0, 0, 0), 2200, 2000,
          "PS2400,2400;" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QString::arg does not scan the text it inserts, so the markers inside the plot size
        // template survive this step and reach the generator.
        const PlotDefaultDriverConfig config =
            readConfig(hpgl(QStringLiteral("<setPlotSize>%1</setPlotSize>").arg(QLatin1String(c.plotSize))));
        HPGL2ProgGenCore core(c.paper, PlotDefaultProgGenPref(), PlotDevicePlotterPref(), config, PlotterModel());
        EXPECT_EQ(core.makeSizeStatement(c.length, c.width), QLatin1String(c.expected));
    }
}

TEST(HPGL2, WorkedPrograms)
{
    // The sheet gives 40005 + 200 by 20003 + 400 and stays landscape. The roll takes its length
    // from the 10 cm canvas, 4001 + 200 = 4201, which is less than 20403 and therefore brings in
    // RO90.
    const QString size = QStringLiteral("<setPlotSize>PS%1;%2</setPlotSize>");
    expectPrograms({
        { "sheet: landscape plot size", "HPGL2", job(hpgl(size), sheet(100, 50)),
          onePage({ stroke(QStringLiteral("pen0"), 1) }),
          { QStringLiteral("IN;PS40205,20403;SP1;PU400,400;PD800,400;PU800,400;") } },
        { "roll: a short canvas is rotated", "HPGL2", job(hpgl(size), roll(50)),
          onePage({ stroke(QStringLiteral("pen0"), 1) }, 10),
          { QStringLiteral("IN;PS4201,20403;RO90;SP1;PU400,400;PD800,400;") } },
    });
}

TEST(MimakiAPR, WorkedPrograms)
{
    const QString knife = QStringLiteral("<knife>2</knife>");
    // Half of 25.5 cm is 127.5 mm. LN and FE round it to 128, while FS is computed from the
    // unrounded length: 127.5 * 40 = 5100, where 128 would give 5120.
    PlotPaperInfo halfScale = sheet(100, 50);
    halfScale.scale = GeoPoint2D(0.5, 1.0);
    // The lengths differ so that each FS and FE can be traced to its own frame: 4000 and 100 for
    // the first, 8000 and 200 for the second.
    const PlotGraphInfo twoRollFrames = graph({
        canvas(10, 50, { object({ stroke(QStringLiteral("pen0"), 1), stroke(QStringLiteral("knife"), 2) }) }),
        canvas(20, 50, { object({ stroke(QStringLiteral("pen0"), 1), stroke(QStringLiteral("knife"), 2) }) }) });

    // In the unlimited case the second canvas continues along the roll, so its path starts at 4401
    // and not at 400. With plot order 0, SP1 comes after FE100 between the frames but before FE200
    // at the end. In the escape case %0B and %0A must come through unchanged, although they look
    // like place markers.
    expectPrograms({
        { "frame length in the frame statement and at its end", "MimakiAPR", job(mimaki(), sheet(100, 50)),
          onePage({ stroke(QStringLiteral("pen0"), 1) }),
          { QStringLiteral("IN;LN1000;FS40000;PU400,400;PD800,400;PU800,400;FE1000;SP0;") } },
        { "plot scale 0.5, lengths rounded away from zero", "MimakiAPR", job(mimaki(), halfScale),
          onePage({ stroke(QStringLiteral("pen0"), 1) }, 25.5),
          { QStringLiteral("IN;LN128;FS5100;PU400,400;PD800,400;PU800,400;FE128;SP0;") } },
        { "PCL escapes around the program are no place markers", "MimakiAPR",
          job(hpgl(QStringLiteral("<init>\\027E\\027%0BIN;LN%1</init><nextFrame>FS%2</nextFrame>"
                                  "<finish>FE</finish><end>SP0;\\027%0A</end>"),
                   { QStringLiteral("<init>IN</init>") }),
              sheet(100, 50)),
          onePage({ stroke(QStringLiteral("pen0"), 1) }),
          { QStringLiteral("\x1b" "E" "\x1b" "%0BIN;LN1000;FS40000;PU400,400;PD800,400;PU800,400;FE1000;SP0;"
                           "\x1b" "%0A") } },
        { "empty finish text still ends the frame with its length", "MimakiAPR",
          job(mimaki(QString(), false), sheet(100, 50)),
          onePage({ stroke(QStringLiteral("pen0"), 1) }),
          { QStringLiteral("IN;LN1000;FS40000;PU400,400;PD800,400;PU800,400;1000;SP0;") } },
        { "unlimited roll: only the first canvas gets a frame statement", "MimakiAPR", job(mimaki(), roll(50)),
          graph({ canvas(10, 50, { object({ stroke(QStringLiteral("pen0"), 1) }) }),
                  canvas(20, 50, { object({ stroke(QStringLiteral("pen0"), 1) }) }) }),
          { QStringLiteral("IN;LN100;FS4000;PU400,400;PD800,400;FE100;PU800,400;PU4401,400;PD4801,400;FE200;"
                           "PU4801,400;SP0;") } },
        { "plot order 0: pen 0 before the later frame and at the end of the last", "MimakiAPR",
          job(mimaki(knife), roll(50), 0, 50), twoRollFrames,
          { QStringLiteral("IN;LN100;FS4000;PU400,400;PD800,400;PU800,400;SP2;PU400,800;PU360,800;PU400,800;"
                           "PD400,800,800,800;PU800,800;FE100;SP1;FS8000;PU400,400;PD800,400;PU800,400;SP2;"
                           "PU400,800;PU360,800;PU400,800;PD400,800,800,800;PU800,800;SP1;FE200;SP0;") } },
        { "plot order 1: pen 0 before every knife path", "MimakiAPR", job(mimaki(knife), sheet(100, 50), 1),
          onePage({ stroke(QStringLiteral("knife"), 2), stroke(QStringLiteral("knife"), 3) }),
          { QStringLiteral("IN;LN1000;FS40000;SP2;PU400,800;PU360,800;PU400,800;PD400,800,800,800;PU800,800;"
                           "SP1;SP2;PU400,1200;PU360,1200;PU400,1200;PD400,1200,800,1200;PU800,1200;FE1000;SP0;") } },
    });
}
