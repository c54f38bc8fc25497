/*
 * Runs the default generator from its settings, as a job would: driver config and preference
 * arrive as XML text, and what comes back is a list of programs or an error. program() is the
 * common path; it feeds a fixed graph with a given preference through generatePrograms and
 * captures the warnings logged on the way. The tests separate two kinds of bad input: an
 * unreadable preference only warns and falls back to plot order 0, while a bad driver config fails
 * the job. The last test covers when a preference widget is created and who owns it.
 */
#include "support/GeneratorFixtures.h"
#include "LogCapture.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/Default/PlotterDefaultPrefWidgetImpl.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;

namespace {

// Fills only the three inputs these tests vary; everything else in the settings keeps its default.
PlotProgGenSettings settings(const QString& driverConfig, const QString& preference, const PlotPaperInfo& paper)
{
    PlotProgGenSettings s;
    s.model.driverConfig = driverConfig;
    s.config.preference = preference;
    s.paper = paper;
    return s;
}

// Two objects, each drawn and cut: the plot order shows in the program.
PlotGraphInfo drawAndCutGraph()
{
    const ObjectInfo a = object({ path(QStringLiteral("pen0"), { move(1, 1), line(2, 1) }),
                                  path(QStringLiteral("knife"), { move(1, 2), line(2, 2) }) });
    const ObjectInfo b = object({ path(QStringLiteral("pen0"), { move(3, 1), line(4, 1) }),
                                  path(QStringLiteral("knife"), { move(3, 2), line(4, 2) }) });
    return graph({ canvas(100, 50, { a, b }) });
}

// Adds a knife so that drawing and cutting use different tools, SP1 and SP3. minCutAngle 0 leaves
// out the lead-in moves, so the programs differ by plot order alone.
QString knifeConfig()
{
    return hpglDriverConfig(QStringLiteral("<knife>3</knife>"), QString(), QStringLiteral("minCutAngle=\"0\""));
}

// Fails the test if the generator reports an error, so a caller can rely on a bad preference
// having been no more than a warning. warnings is replaced, not appended to, which lets a test
// pass the same list again.
QString program(const QString& preference, QStringList* warnings = nullptr)
{
    // Has to exist before the generator runs, since the warnings read below are the ones logged
    // during the call.
    ZanTest::LogCapture log;
    PlotDefaultProgGen generator;
    QString error;
    const QStringList programs =
        generator.generatePrograms(drawAndCutGraph(), settings(knifeConfig(), preference, sheet(100, 50)), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    if (warnings)
        *warnings = log.lines(LogWarning);
    return programs.value(0);
}

} // namespace

// An empty text means no preference and is not an error. An attribute value that is unknown or
// written in another case gives order 0, also without an error. The tag name must match in full:
// preferenceSpeed only begins like the right tag and is refused, and its plotOrder is ignored.
TEST(DefaultGenerator, PreferenceTextsTable)
{
    struct Case { const char* xml; int plotOrder; const char* error; };
    const Case cases[] = {
        { "", 0, "" },
        { "<preference plotOrder=\"drawOneCutOne\"/>", 1, "" },
        { "<preference plotOrder=\"drawAllCutAll\"/>", 0, "" },
        { "<preference plotOrder=\"DrawOneCutOne\"/>", 0, "" },
        { "<preference/>", 0, "" },
        { "<preferenceSpeed plotOrder=\"drawOneCutOne\"/>", 0, "preference tag is missing" },
        { "<preference plotOrder=", 0, "invalid preference xml" },
        { "plain words", 0, "invalid preference xml" },
    };
    for (const Case& c : cases) {
        QString error;
        const PlotDefaultProgGenPref pref = PlotDefaultProgGen::parseProgGenPref(QString::fromLatin1(c.xml), error);
        EXPECT_EQ(pref.plotOrder, c.plotOrder) << c.xml;
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.xml;
    }
}

// No preference and drawAllCutAll must give the same text, with a single change to SP3 after all
// the drawing. drawOneCutOne changes tools three times after the first selection: SP3, SP1, SP3.
TEST(DefaultGenerator, PlotOrderComesFromThePreference)
{
    QStringList warnings;
    const QString allThenCut = program(QString(), &warnings);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(program(QStringLiteral("<preference plotOrder=\"drawAllCutAll\"/>")), allThenCut);
    EXPECT_EQ(allThenCut, QStringLiteral("IN;SP1;PU400,400;PD800,400;PU800,400;PU1200,400;PD1600,400;PU1600,400;"
                                         "SP3;PU400,800;PD400,800,800,800;PU800,800;PU1200,800;PD1200,800,1600,800;"
                                         "PU1600,800;"));
    const QString oneByOne = program(QStringLiteral("<preference plotOrder=\"drawOneCutOne\"/>"), &warnings);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_EQ(oneByOne, QStringLiteral("IN;SP1;PU400,400;PD800,400;PU800,400;SP3;PU400,800;PD400,800,800,800;"
                                       "PU800,800;SP1;PU1200,400;PD1600,400;PU1600,400;SP3;PU1200,800;"
                                       "PD1200,800,1600,800;PU1600,800;"));
}

// Both texts fail in different ways, one well formed with the wrong tag and one broken XML. The
// first asks for drawOneCutOne, so a plot in order 0 proves that nothing is taken from a refused
// preference.
TEST(DefaultGenerator, UnreadablePreferenceWarnsAndPlotsInOrderZero)
{
    const QString expected = program(QString());
    QStringList warnings;
    EXPECT_EQ(program(QStringLiteral("<other plotOrder=\"drawOneCutOne\"/>"), &warnings), expected);
    EXPECT_EQ(warnings, QStringList() << QStringLiteral("preference tag is missing"));
    EXPECT_EQ(program(QStringLiteral("<preference"), &warnings), expected);
    EXPECT_EQ(warnings, QStringList() << QStringLiteral("invalid preference xml"));
}

// The job must stop with no programs at all, and the parser's message must reach the caller behind
// a fixed prefix. The graph, paper and empty preference are ones that work elsewhere, so the
// driver config is the sole cause.
TEST(DefaultGenerator, DriverConfigErrorsFailTheJob)
{
    struct Case { QString driverConfig; QString error; };
    const Case cases[] = {
        { QStringLiteral("<driverConfig><coordSystem origin=\"topLeft\" dpiX=\"0\" dpiY=\"1016\"/></driverConfig>"),
          QStringLiteral("driverConfig parse error:invalid dpiX attr in [coordSystem]") },
        { QStringLiteral("<driverConfig><coordSystem dpiX=\"1016\" dpiY=\"1016\"/></driverConfig>"),
          QStringLiteral("driverConfig parse error:missing origin attr in [coordSystem]") },
        // No coordSystem leaves no resolution: every point would map to 0.
        { QStringLiteral("<driverConfig><plotCommands><init>IN</init></plotCommands></driverConfig>"),
          QStringLiteral("driverConfig parse error:invalid dpiX attr in [coordSystem]") },
    };
    PlotDefaultProgGen generator;
    for (const Case& c : cases) {
        QString error;
        const QStringList programs = generator.generatePrograms(drawAndCutGraph(),
                                                                settings(c.driverConfig, QString(), sheet(100, 50)), error);
        EXPECT_TRUE(programs.isEmpty());
        EXPECT_EQ(error, c.error);
    }
    QString error;
    EXPECT_TRUE(generator.generatePrograms(drawAndCutGraph(), settings(QStringLiteral("<driverConfig>"), QString(),
                                                                       sheet(100, 50)), error).isEmpty());
    // For XML that is cut off only the prefix is compared; the wording that follows is not part of
    // what this test fixes.
    EXPECT_TRUE(error.startsWith(QStringLiteral("driverConfig parse error:")));
}

// The generator passes on what the core decides: on a sheet an empty graph is no error and gives
// no programs, on a roll it is an error. Running the sheet first matters, because both calls share
// one error string.
TEST(DefaultGenerator, EmptyGraphOnSheetAndRoll)
{
    PlotDefaultProgGen generator;
    QString error;
    EXPECT_TRUE(generator.generatePrograms(PlotGraphInfo(), settings(knifeConfig(), QString(), sheet(100, 50)), error)
                    .isEmpty());
    EXPECT_TRUE(error.isEmpty());
    generator.generatePrograms(PlotGraphInfo(), settings(knifeConfig(), QString(), roll(50)), error);
    EXPECT_EQ(error, QStringLiteral("graph is empty"));
}

// The widget is built from the parsed driver config: no knives or a config that does not parse
// gives a null pointer, so a caller has to check the result.
TEST(DefaultGenerator, PreferenceWidgetOnlyForModelsWithKnives)
{
    PlotDefaultProgGen generator;
    PlotterModel model;
    model.driverConfig = hpglDriverConfig();
    EXPECT_EQ(generator.createPrefWidget(model, PlotterConfig()), nullptr);

    model.driverConfig = knifeConfig();
    // The caller takes ownership. The check for a null parent below matters for that: a Qt parent
    // would delete the widget too, and it would be destroyed twice.
    std::unique_ptr<AbstractPlotterPrefWidget> widget(generator.createPrefWidget(model, PlotterConfig()));
    ASSERT_NE(widget, nullptr);
    EXPECT_NE(dynamic_cast<PlotterDefaultPrefWidgetImpl*>(widget.get()), nullptr);
    EXPECT_EQ(widget->parent(), nullptr);

    // Created only now, so that it holds just the messages of the last call. The origin x is not
    // an accepted value, so parsing fails and the reason is logged as an error, since this
    // function has no error argument to return it through.
    ZanTest::LogCapture log;
    model.driverConfig = QStringLiteral("<driverConfig><coordSystem origin=\"x\" dpiX=\"1\" dpiY=\"1\"/></driverConfig>");
    EXPECT_EQ(generator.createPrefWidget(model, PlotterConfig()), nullptr);
    EXPECT_EQ(log.lines(LogError), QStringList() << QStringLiteral(
                  "driver config passer errordriverConfig parse error:invalid origin attr in [coordSystem]"));
}
