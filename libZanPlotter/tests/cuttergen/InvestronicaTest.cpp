/*
 * Small drawings are turned into plotter programs by the Investronica generator and compared with
 * the exact statements expected. Most tests build a driverConfig from the command templates in
 * kCommands, wrap a few paths in canvases and go through onlyProgram(), which also checks that
 * generation reported no error. What is pinned down is where this generator differs from the
 * default one: how it writes lines and moves, what its finish statement holds, and that it ignores
 * the stored plot order.
 */
#include "CutterGenSupport.h"
#include "Device/Plotter/Generator/Investronica/InvestronicaProgGen.h"
#include "Device/Plotter/Generator/Investronica/InvestronicaProgGenCore.h"
#include "LogCapture.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/PlotProgGen.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace CutterGen;

namespace {

// 254 dpi: 100.0125 dots per cm, so whole centimetres map to whole hundreds.
const QString kCommands = QStringLiteral("<terminator>;</terminator><separatorXY>,</separatorXY>"
                                         "<separatorCoord>,</separatorCoord><moveTo>MV</moveTo><lineTo>LN</lineTo>");

// Looks the generator up by name, as production code would, so each test also depends on its
// registration. The tests do not delete the returned pointer.
PlotProgGen* investronica()
{
    return PlotProgGen::getGenerator(QStringLiteral("Investronica"));
}

// For drawings that must give exactly one program. The checks are non-fatal because the function
// returns a value, and value(0) yields an empty string for an empty list where first() would be
// invalid.
QString onlyProgram(const PlotGraphInfo& g, const PlotProgGenSettings& s)
{
    QString error;
    const QStringList programs = investronica()->generatePrograms(g, s, error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(programs.size(), 1);
    return programs.value(0);
}

} // namespace

TEST(Investronica, IsRegisteredAsADefaultGenerator)
{
    ASSERT_NE(investronica(), nullptr);
    EXPECT_NE(dynamic_cast<InvestronicaProgGen*>(investronica()), nullptr);
    EXPECT_NE(dynamic_cast<PlotDefaultProgGen*>(investronica()), nullptr);
}

TEST(Investronica, EveryPointOfALineIsAStatementAndAMoveGoesToItsLastPoint)
{
    struct Case
    {
        const char* what;
        PathInfo path;
        QString program;
    };
    const Case cases[] = {
        { "line through three points",
          path(QStringLiteral("pen0"), { move(1, 1), line({ QPointF(2, 1), QPointF(3, 1), QPointF(3, 2) }) }),
          QStringLiteral("MV100,100;LN,200,100;LN,300,100;LN,300,200;") },
        { "move through two points",
          path(QStringLiteral("pen0"), { line({}), PathSegmentInfo{ PathSegmentInfo::Move, { QPointF(1, 1), QPointF(2, 2) } } }),
          QStringLiteral("MV200,200;") },
        { "a line without points and a move without points write nothing",
          path(QStringLiteral("pen0"), { PathSegmentInfo{ PathSegmentInfo::Move, {} }, line({}), line(1, 1) }),
          QStringLiteral("LN,100,100;") },
    };
    // In the first case 1 cm becomes 100 dots, so the move to (1,1) is MV100,100 and the three
    // line points give three LN statements. The name LN is followed by a comma, MV is not. In the
    // second case the point (1,1) of the move is dropped and only (2,2) is written.
    for (const Case& c : cases) {
        const PlotGraphInfo g = graph({ canvas(50, 50, { object({ c.path }) }) });
        EXPECT_EQ(onlyProgram(g, settings(driverConfig(kCommands), roll(50))), c.program) << c.what;
    }
}

TEST(Investronica, LinesDoNotRaiseTheLargestXOfTheFinishStatement)
{
    const PlotGraphInfo g = graph({ canvas(50, 50, { object({ polyline(QStringLiteral("pen0"),
                                                                       { QPointF(1, 1), QPointF(30, 1) }) }) }) });
    const QString program =
        onlyProgram(g, settings(driverConfig(kCommands + QStringLiteral("<finish>FN</finish>")), roll(50)));
    // The line reaches 30 cm, written as 3000, yet the finish statement ends in 0: neither that
    // line nor the move before it counted towards the largest x.
    EXPECT_TRUE(program.endsWith(QStringLiteral("LN,3000,100;FN0;"))) << program.toStdString();
}

TEST(Investronica, TheStoredPlotOrderIsNeverRead)
{
    const QString config = driverConfig(kCommands + QStringLiteral("<selectTool>T</selectTool><pen>1</pen><knife>2</knife>"));
    const PlotGraphInfo g = graph({ canvas(50, 50, {
        object({ polyline(QStringLiteral("pen0"), { QPointF(1, 1), QPointF(2, 1) }),
                 polyline(QStringLiteral("knife"), { QPointF(1, 2), QPointF(2, 2) }) }),
        object({ polyline(QStringLiteral("pen0"), { QPointF(3, 1), QPointF(4, 1) }),
                 polyline(QStringLiteral("knife"), { QPointF(3, 2), QPointF(4, 2) }) }) }) });

    // One readable preference, one that is not XML and one with a foreign tag must all behave
    // alike. A generator that parsed the text would warn about the broken one or follow the first.
    for (const QString& preference : { QStringLiteral("<preference plotOrder=\"drawOneCutOne\"/>"),
                                       QStringLiteral("<notXml"), QStringLiteral("<other/>") }) {
        // A new capture in each round ties a warning to the preference that caused it.
        ZanTest::LogCapture log;
        const QString program = onlyProgram(g, settings(config, roll(50), preference));
        EXPECT_TRUE(log.lines(LogWarning).isEmpty()) << preference.toStdString();
        // Both drawings come before the first cut.
        const int secondDrawing = program.indexOf(QStringLiteral("MV300,100;"));
        // Tool 2 is the knife in this configuration, so the first T2 marks the start of cutting.
        const int firstCut = program.indexOf(QStringLiteral("T2;"));
        // indexOf() gives -1 for a missing statement, which would pass the comparison below, so
        // both positions are checked first.
        ASSERT_GE(secondDrawing, 0) << program.toStdString();
        ASSERT_GE(firstCut, 0) << program.toStdString();
        EXPECT_LT(secondDrawing, firstCut) << program.toStdString();
    }

    // The default generator does read it: drawing and cutting alternate.
    QString error;
    // A null name selects the default generator. The drawing, configuration and first preference
    // are the same as above, so the different order comes from the generator alone.
    const QStringList byDefault = PlotProgGen::getGenerator(QString())->generatePrograms(
        g, settings(config, roll(50), QStringLiteral("<preference plotOrder=\"drawOneCutOne\"/>")), error);
    ASSERT_EQ(byDefault.size(), 1);
    EXPECT_GT(byDefault.first().indexOf(QStringLiteral("MV300,100;")), byDefault.first().indexOf(QStringLiteral("T2;")));
}

TEST(Investronica, AnUnreadableDriverConfigGivesNoProgram)
{
    QString error;
    // The 0 passed as resolution makes the driverConfig invalid. The reason comes back in error,
    // together with an empty list.
    const QStringList programs = investronica()->generatePrograms(
        graph({ canvas(5, 5, {}) }), settings(driverConfig(kCommands, QString(), 0), roll(5)), error);
    EXPECT_TRUE(programs.isEmpty());
    EXPECT_EQ(error, QStringLiteral("driverConfig parse error:invalid dpiX attr in [coordSystem]"));
}
