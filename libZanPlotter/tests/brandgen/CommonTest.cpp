// What every make of this folder shares: registration, empty graphs, roll
// against sheet, several sheets, the preference page and the shipped
// specification files.
#include "Device/Plotter/Generator/AbstractPlotterPrefWidget.h"
#include "BrandRun.h"
#include "Device/Plotter/Generator/Graphtec/GraphtecGGT300ProgGen.h"
#include "Device/Plotter/Generator/Graphtec/GraphtecGGTProgGen.h"
#include "Device/Plotter/Generator/Graphtec/GraphtecGProgGen.h"
#include "Device/Plotter/Generator/Graphtec/GraphtecProgGen.h"
#include "Device/Plotter/Generator/HPGL2/HPGL2ProgGen.h"
#include "LogCapture.h"
#include "Device/Plotter/Generator/MimakiAPR/MimakiAPRProgGen.h"
#include "Device/Plotter/Generator/PlotCF/PlotCFProgGen.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/PlotterSpec.h"
#include "Device/PlotterSpecParser.h"
#include "Device/Plotter/Generator/StudioCutter/StudioCutterProgGen.h"

#include <QRegularExpression>
#include <QScopedPointer>
#include <QSet>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace BrandTest;

namespace {

// The tests below loop over these names, and the last one also demands a shipped model for each of
// them.
const char* const kDrivers[] = { "Graphtec",     "GraphtecG", "GraphtecGGT", "GraphtecGGT300",
                                 "HPGL2",        "MimakiAPR", "PlotCF",      "StudioCutter" };

template <class T>
bool registeredAs(const char* name)
{
    // An unknown name gives null, which dynamic_cast passes through, so it counts as not
    // registered. A subclass of T counts as registered too.
    return dynamic_cast<T*>(PlotProgGen::getGenerator(QLatin1String(name))) != nullptr;
}

// A dialect every make can speak, with frame statements and a knife.
Job everyStatementJob(const PlotPaperInfo& paper)
{
    Job job;
    // The frame statements are short, distinct tokens so that a test can search for FR or IW in
    // the finished program.
    job.driverConfig = hpgl(QStringLiteral("<knife>3</knife><nextFrame>FR</nextFrame><setWindow>IW</setWindow>"
                                           "<setPlotSize>PS</setPlotSize><end>SP0;</end>"));
    job.paper = paper;
    return job;
}

PlotGraphInfo threeCanvases()
{
    QList<CanvasInfo> canvases;
    for (int i = 0; i < 3; ++i) {
        // The canvases are 10, 11 and 12 cm long, and their strokes sit 1 cm higher each time: pen
        // at y 1, 2, 3 and knife at y 2, 3, 4. All run from x 1 to 2, so a program shows by its
        // numbers which canvas it came from.
        canvases << canvas(10 + i, 20, { object({ stroke(QStringLiteral("pen0"), 1 + i),
                                                  stroke(QStringLiteral("knife"), 2 + i) }) });
    }
    return graph(canvases);
}

} // namespace

TEST(BrandGenerators, RegisteredUnderTheirDriverNames)
{
    EXPECT_TRUE(registeredAs<GraphtecProgGen>("Graphtec"));
    EXPECT_TRUE(registeredAs<GraphtecGProgGen>("GraphtecG"));
    EXPECT_TRUE(registeredAs<GraphtecGGTProgGen>("GraphtecGGT"));
    EXPECT_TRUE(registeredAs<GraphtecGGT300ProgGen>("GraphtecGGT300"));
    EXPECT_TRUE(registeredAs<HPGL2ProgGen>("HPGL2"));
    EXPECT_TRUE(registeredAs<MimakiAPRProgGen>("MimakiAPR"));
    EXPECT_TRUE(registeredAs<PlotCFProgGen>("PlotCF"));
    EXPECT_TRUE(registeredAs<StudioCutterProgGen>("StudioCutter"));
    // The default generator's subclasses keep its job-level slots.
    EXPECT_TRUE(registeredAs<PlotDefaultProgGen>("HPGL2"));
    EXPECT_TRUE(registeredAs<PlotDefaultProgGen>("MimakiAPR"));
    EXPECT_TRUE(registeredAs<PlotDefaultProgGen>("GraphtecGGT300"));
    // Registered as checked above, but not derived from the default generator.
    EXPECT_FALSE(registeredAs<PlotDefaultProgGen>("Graphtec"));

    // Names must match exactly: neither another case nor a trailing blank is forgiven.
    EXPECT_EQ(PlotProgGen::getGenerator(QStringLiteral("graphtec")), nullptr);
    EXPECT_EQ(PlotProgGen::getGenerator(QStringLiteral("HPGL2 ")), nullptr);
    // Two lookups give the same object, so a generator is shared and a caller must not delete it.
    for (const char* name : kDrivers)
        EXPECT_EQ(PlotProgGen::getGenerator(QLatin1String(name)), PlotProgGen::getGenerator(QLatin1String(name)));
}

TEST(BrandGenerators, EmptyGraph)
{
    for (const char* name : kDrivers) {
        SCOPED_TRACE(name);
        QString error;
        // Sheets get one program per canvas, so no canvases means no programs and no error.
        EXPECT_EQ(generate(QLatin1String(name), everyStatementJob(sheet(100, 50)), PlotGraphInfo(), error),
                  QStringList());
        EXPECT_EQ(error, QString());

        const QStringList programs = generate(QLatin1String(name), everyStatementJob(roll(50)), PlotGraphInfo(), error);
        // The roll makes one program out of the whole graph, and having nothing to put in it is an
        // error. This needs the generate overload that returns the text, as the other one fails on
        // any.
        EXPECT_EQ(error, QStringLiteral("graph is empty"));
        // Joined, so that an empty list and a list holding one empty string both pass.
        EXPECT_EQ(programs.join(QString()), QString()); // no prefix, no statement
    }
}

TEST(BrandGenerators, RollAgainstSheetAndSeveralSheets)
{
    const PlotGraphInfo g = threeCanvases();
    for (const char* name : kDrivers) {
        SCOPED_TRACE(name);
        const QStringList sheets = generate(QLatin1String(name), everyStatementJob(sheet(100, 50)), g);
        // ASSERT rather than EXPECT, because at(i) below must not run past a shorter list.
        ASSERT_EQ(sheets.size(), 3);
        const QStringList rollPrograms = generate(QLatin1String(name), everyStatementJob(roll(50)), g);
        ASSERT_EQ(rollPrograms.size(), 1);

        // Every sheet is a program of its own, each as the first frame.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // Generates canvas i by itself and expects the same text as in the full run, so
            // neither the offset nor the frame count of earlier canvases may leak into a later
            // sheet.
            PlotGraphInfo alone;
            alone.canvases << g.canvases.at(i);
            // value(0) gives an empty string for an empty list, so a failed run shows up as a
            // mismatch instead of a crash.
            EXPECT_EQ(generate(QLatin1String(name), everyStatementJob(sheet(100, 50)), alone).value(0),
                      sheets.at(i));
            EXPECT_TRUE(sheets.at(i).contains(QLatin1String("IN")));
        }
        // The roll goes on along X by the canvases' lengths (10 and 11 cm
        // before the third, whose pen line ends 2 cm in), without window
        // or later frame statements (no frame limit). Mimaki announces the
        // first frame's length even then.
        const QString& onRoll = rollPrograms.first();
        // The third canvas starts at 10 + 11 = 21 cm and its pen line ends at 23 cm. At 1016 dpi,
        // or 400 dots per cm, that is 9200 dots; the X looked for lies 2 dots beyond it.
        EXPECT_TRUE(onRoll.contains(QLatin1String("9202,"))) << onRoll.toStdString();
        EXPECT_EQ(onRoll.count(QLatin1String("FR")), QString::fromLatin1(name) == QLatin1String("MimakiAPR") ? 1 : 0)
            << onRoll.toStdString();
        EXPECT_FALSE(onRoll.contains(QLatin1String("IW")));
        for (const QString& program : sheets + rollPrograms)
            EXPECT_EQ(program.toLatin1().size(), program.size());
    }
}

TEST(BrandGenerators, PreferencePageOnlyWithKnives)
{
    // The two models differ only in the knife element, so it alone decides whether there is a
    // page.
    PlotterModel withKnife;
    withKnife.driverConfig = hpgl(QStringLiteral("<knife>3</knife>"));
    PlotterModel penOnly;
    penOnly.driverConfig = hpgl();
    for (const char* name : kDrivers) {
        SCOPED_TRACE(name);
        PlotProgGen* generator = PlotProgGen::getGenerator(QLatin1String(name));
        ASSERT_NE(generator, nullptr);
        // The caller owns the page it gets, hence the scoped pointer.
        QScopedPointer<AbstractPlotterPrefWidget> page(generator->createPrefWidget(withKnife, PlotterConfig()));
        EXPECT_FALSE(page.isNull());
        EXPECT_EQ(generator->createPrefWidget(penOnly, PlotterConfig()), nullptr);
    }
}

TEST(BrandGenerators, BadDriverConfigAndPreference)
{
    Job bad = everyStatementJob(sheet(100, 50));
    // Depends on the fixture spelling the attribute exactly so. If it did not, nothing would be
    // replaced and the error expected below would not appear.
    bad.driverConfig.replace(QStringLiteral("dpiX=\"1016\""), QStringLiteral("dpiX=\"0\""));
    Job badPreference = everyStatementJob(sheet(100, 50));
    // Well-formed XML with a root element other than `preference`.
    badPreference.preference = QStringLiteral("<other/>");
    for (const char* name : kDrivers) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_EQ(generate(QLatin1String(name), bad, threeCanvases(), error), QStringList());
        // A bad configuration stops the job with the same text for every driver, while a bad
        // preference below costs no more than a warning.
        EXPECT_EQ(error, QStringLiteral("driverConfig parse error:invalid dpiX attr in [coordSystem]"));

        // A new capture for each driver, opened after the bad configuration has run, so that
        // `warned` speaks for the preference alone.
        ZanTest::LogCapture log;
        // Still holds the text of the run before, which would spoil the check for an empty one.
        error.clear();
        EXPECT_EQ(generate(QLatin1String(name), badPreference, threeCanvases(), error).size(), 3);
        EXPECT_EQ(error, QString());
        // PlotCF never reads the preference.
        const bool warned = !log.lines(ZanSystem::LogWarning).isEmpty();
        EXPECT_EQ(warned, QString::fromLatin1(name) != QLatin1String("PlotCF"));
    }
}

TEST(BrandGenerators, ShippedSpecificationsLoadQuietlyAndDriveTheirGenerators)
{
    const QStringList files = { QStringLiteral("graphtec.psp"), QStringLiteral("hpgl2.psp"),
                                QStringLiteral("mimaki.psp"), QStringLiteral("plotcf.psp"),
                                QStringLiteral("studiocutter.psp") };
    QSet<QString> drivers;
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        // Spans both the reading of the file and the generating for all its models, so a log line
        // from either fails the test.
        ZanTest::LogCapture log;
        PlotterSpecParser parser;
        // A failed ASSERT leaves the whole test, not just this file: later files and the installed
        // set are not looked at then.
        ASSERT_TRUE(parser.readFile(QStringLiteral(ZAN_TEST_DATA_DIR "/../../data/specs/") + file))
            << parser.errorString().toStdString();
        for (const PlotterModel& model : parser.result().models) {
            SCOPED_TRACE(model.name.toStdString());
            drivers.insert(model.generator);
            PlotProgGenSettings settings;
            settings.model = model;
            ASSERT_FALSE(model.papers.isEmpty());
            // Only the first paper of a model is tried.
            settings.paper = model.papers.first();
            PlotProgGen* generator = PlotProgGen::getGenerator(model.generator);
            // Together with the check after the loop this works both ways: each model names a
            // registered generator, and each generator has a model.
            ASSERT_NE(generator, nullptr);
            QString error;
            const QStringList programs = generator->generatePrograms(threeCanvases(), settings, error);
            EXPECT_EQ(error, QString());
            // Three canvases come out as one program on a roll but as three on sheets, so this
            // also requires a model's first paper to behave as a roll.
            ASSERT_EQ(programs.size(), 1);
            EXPECT_FALSE(programs.first().isEmpty());
            // Every place marker filled.
            EXPECT_FALSE(programs.first().contains(QRegularExpression(QStringLiteral("%[1-9]"))))
                << programs.first().toStdString();
        }
        // Flushed before reading, so that a line still waiting in the event queue is not taken for
        // silence.
        log.flushEvents();
        EXPECT_EQ(log.lines(), QStringList());
    }
    for (const char* name : kDrivers)
        EXPECT_TRUE(drivers.contains(QLatin1String(name))) << name;

    ZanTest::LogCapture log;
    QSet<QString> installed;
    // Looks at what loadAll() finds by itself instead of the file names listed above. A
    // specification it misses shows up below as a driver without a model.
    for (const PlotterSpec& spec : PlotterSpec::loadAll()) {
        for (const PlotterModel& model : spec.models)
            installed.insert(model.generator);
    }
    log.flushEvents();
    EXPECT_EQ(log.lines(), QStringList());
    for (const char* name : kDrivers)
        EXPECT_TRUE(installed.contains(QLatin1String(name))) << name;
}
