// Graphtec and GraphtecG: Graphtec tool selection, and the G-series loop.
#include "BrandRun.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace BrandTest;

namespace {

// Checks the complete programs of the Graphtec and GraphtecG generators, mostly for one-stroke
// drawings where tool selection is the part that varies. For Graphtec the cases cover how a tool
// name becomes a pen or knife number and which statements go in front of the selection. For
// GraphtecG they cover the program start, which changes once a knife path has been met, and the
// return to pen 0 after cutting. Jobs differ in small pieces of driver configuration, and
// expectPrograms compares each resulting program with its literal text.
const QString kKnife = QStringLiteral("<knife>3</knife>");

// A path of one move draws nothing, so the expected program shows the tool selection and a single
// PU for each path.
PathInfo at(const QString& tool)
{
    return path(tool, { move(1, 1) });
}

} // namespace

TEST(Graphtec, WorkedPrograms)
{
    // With the selection text dropped, the LT, AS and VS statements must vanish together with SP.
    // The knife lead-in stays, since it consists of moves.
    Job noSelect = sheetJob(hpgl(kKnife, { QStringLiteral("<selectTool>SP</selectTool>") }));
    Job limitedRoll;
    limitedRoll.driverConfig = hpgl(kKnife + QStringLiteral("<nextFrame>FR</nextFrame>"));
    limitedRoll.paper = roll(50);
    // The FR number follows this length and not the canvases, which are only 10 cm long in the
    // case that uses the job.
    limitedRoll.frameSize = 50; // 20002 dots a frame

    // The pen number case has two pens, SP1 and SP2, so pen3 takes index 3 % 2 = 1 and gives SP2,
    // while the unusable names fall back to SP1. The pen3 paths in between are needed because a
    // tool that is already selected is not selected again. The three-sheet case shows that the
    // changed program start, once caused by a knife, stays for the following sheet although that
    // one holds only a pen path.
    expectPrograms({
        { "pen path", "Graphtec", sheetJob(hpgl()), onePage({ stroke(QStringLiteral("pen0"), 1) }),
          { QStringLiteral("IN;LT;SP1;PU400,400;PD800,400;PU800,400;") } },
        { "knife path keeps the default corner lead-in", "Graphtec", sheetJob(hpgl(kKnife)),
          onePage({ stroke(QStringLiteral("knife"), 1) }),
          { QStringLiteral("IN;AS1,8;VS35,8;SP3;PU400,400;PU360,400;PU400,400;PD400,400,800,400;PU800,400;") } },
        { "followpen is never sent", "Graphtec", sheetJob(hpgl(QStringLiteral("<followpen>FP</followpen>"))),
          onePage({ stroke(QStringLiteral("pen0"), 1) }),
          { QStringLiteral("IN;LT;SP1;PU400,400;PD800,400;PU800,400;") } },
        { "pen numbers: modulo, missing, not a number, negative", "Graphtec",
          sheetJob(hpgl(QStringLiteral("<pen>2</pen>"))),
          onePage({ at(QStringLiteral("pen3")), at(QStringLiteral("pen")), at(QStringLiteral("pen3")),
                    at(QStringLiteral("penx")), at(QStringLiteral("pen3")), at(QStringLiteral("pen-1")) }),
          { QStringLiteral("IN;LT;SP2;PU400,400;LT;SP1;PU400,400;LT;SP2;PU400,400;LT;SP1;PU400,400;"
                           "LT;SP2;PU400,400;LT;SP1;PU400,400;") } },
        { "knife without knife commands is pen 0", "Graphtec", sheetJob(hpgl()),
          onePage({ stroke(QStringLiteral("knife"), 1) }),
          { QStringLiteral("IN;LT;SP1;PU400,400;PU360,400;PU400,400;PD400,400,800,400;PU800,400;") } },
        { "same tool twice is selected once", "Graphtec", sheetJob(hpgl()),
          onePage({ stroke(QStringLiteral("pen0"), 1), stroke(QStringLiteral("pen0"), 2) }),
          { QStringLiteral("IN;LT;SP1;PU400,400;PD800,400;PU800,400;PU400,800;PD800,800;PU800,800;") } },
        { "no select text: no tool statements, prefixes included", "Graphtec", noSelect,
          onePage({ stroke(QStringLiteral("pen0"), 1), stroke(QStringLiteral("knife"), 2) }),
          { QStringLiteral("IN;PU400,400;PD800,400;PU800,400;PU400,800;PU360,800;PU400,800;PD400,800,800,800;"
                           "PU800,800;") } },

        { "G: objects without paths", "GraphtecG", sheetJob(hpgl(QStringLiteral("<end>SP0;</end>"))),
          onePage({}), { QStringLiteral(";IN;LT;SP1;SP0;") } },
        { "G: a path without segments still selects its tool", "GraphtecG",
          sheetJob(hpgl(QStringLiteral("<pen>2</pen>"))), onePage({ path(QStringLiteral("pen1"), {}) }),
          { QStringLiteral(";IN;LT;SP2;LT;SP1;") } },
        { "G: knife path, plain line, pen 0 at the end, knife prefix", "GraphtecG", sheetJob(hpgl(kKnife)),
          onePage({ stroke(QStringLiteral("knife"), 1) }),
          { QStringLiteral(";;LT;SP1IN;AS1,8;VS35,8;LT-5,0.6;SP3;PU400,400;PD800,400;PU800,400;LT;SP1;") } },
        { "G: knife only on the second of three sheets", "GraphtecG", sheetJob(hpgl(kKnife)),
          graph({ canvas(100, 50, { object({ stroke(QStringLiteral("pen0"), 1) }) }),
                  canvas(100, 50, { object({ stroke(QStringLiteral("knife"), 1) }) }),
                  canvas(100, 50, { object({ stroke(QStringLiteral("pen0"), 1) }) }) }),
          { QStringLiteral(";IN;LT;SP1;PU400,400;PD800,400;PU800,400;"),
            QStringLiteral(";;LT;SP1IN;AS1,8;VS35,8;LT-5,0.6;SP3;PU400,400;PD800,400;PU800,400;LT;SP1;"),
            QStringLiteral(";;LT;SP1IN;LT;SP1;PU400,400;PD800,400;PU800,400;") } },
        { "G: a tool holding knife later is drawn and cut, and is no knife", "GraphtecG", sheetJob(hpgl(kKnife)),
          onePage({ stroke(QStringLiteral("myknife"), 1) }),
          { QStringLiteral(";IN;LT;SP1;PU400,400;PD800,400;PU800,400;PU400,400;PD800,400;PU800,400;") } },
        { "G: pen 0 before a later frame also with a separate cutting pass", "GraphtecG", limitedRoll,
          graph({ canvas(10, 50, { object({ stroke(QStringLiteral("knife"), 1) }) }),
                  canvas(10, 50, { object({ stroke(QStringLiteral("pen0"), 1) }) }) }),
          { QStringLiteral(";;LT;SP1IN;FR20002;AS1,8;VS35,8;LT-5,0.6;SP3;PU400,400;PD800,400;PU800,400;"
                           "LT;SP1;FR20002;PU400,400;PD800,400;PU800,400;") } },
    });
}

TEST(Graphtec, GKnifeWithoutKnifeCommandsIsCutWithPenZeroAndMarksTheProgram)
{
    // The program start depends on the knife path alone and not on the knife commands: it has the
    // same changed form as with a configured knife, but the selection that follows is the one for
    // pen 0.
    expectPrograms({
        { "no knife commands", "GraphtecG", sheetJob(hpgl()), onePage({ stroke(QStringLiteral("knife"), 1) }),
          { QStringLiteral(";;LT;SP1IN;LT;SP1;PU400,400;PD800,400;PU800,400;") } },
    });
}
