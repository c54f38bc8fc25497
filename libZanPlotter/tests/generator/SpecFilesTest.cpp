/*
 * Checks the shipped plotter spec files against the code that uses them. The source directory is
 * compared with the installed one, then PlotterSpec::loadAll supplies brands and models. Driver
 * names are matched with the registry in both directions, and each model's driver configuration is
 * parsed and run through the default core on a small drawing. A new spec file is covered without a
 * change here, but it must be installed, load without a log line and work with that core.
 */
#include "support/GeneratorFixtures.h"
#include "LogCapture.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"
#include "Device/Plotter/Generator/PlotCoreProgGen.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "PlotUtils.h"
#include "Device/PlotterSpec.h"

#include <QDir>
#include <QSet>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;

namespace {

QStringList shippedFiles()
{
    // The sources of the files, beside the test data of this deliverable.
    QDir dir(QStringLiteral(ZAN_TEST_DATA_DIR "/../../data/specs"));
    // The entries are bare file names without a path, which is why the same strings can be looked
    // up in the installed directory.
    return dir.entryList(QStringList() << QStringLiteral("*.psp"), QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QList<PlotterSpec> loadQuietly()
{
    // Captured lines of any level fail the calling test, but the expectation does not abort, so
    // the specs are still returned.
    ZanTest::LogCapture log;
    const QList<PlotterSpec> specs = PlotterSpec::loadAll();
    EXPECT_EQ(log.lines(), QStringList());
    return specs;
}

} // namespace

TEST(SpecFiles, EveryShippedFileIsInstalledAndLoadsWithoutALogLine)
{
    const QStringList files = shippedFiles();
    // With an empty list, from a wrong path for example, the loop below would check nothing and
    // pass.
    ASSERT_FALSE(files.isEmpty());
    bool ok = false;
    const QDir installed(PlotUtils::moduleDir(&ok).filePath(QStringLiteral("plotter/specs")));
    ASSERT_TRUE(ok);
    for (const QString& f : files)
        EXPECT_TRUE(installed.exists(f)) << f.toStdString();

    const QList<PlotterSpec> specs = loadQuietly();
    EXPECT_EQ(specs.size(), files.size());
    for (const PlotterSpec& spec : specs) {
        EXPECT_FALSE(spec.brand.isEmpty());
        EXPECT_FALSE(spec.models.isEmpty()) << spec.brand.toStdString();
    }
}

TEST(SpecFiles, EveryDriverNameHasAModel)
{
    // Collects names from the models so that both directions can be compared: a driver no model
    // uses, and a model naming an unknown driver. The empty name takes part, so some model must
    // use the default generator.
    QSet<QString> generators;
    for (const PlotterSpec& spec : loadQuietly()) {
        for (const PlotterModel& model : spec.models)
            generators.insert(model.generator);
    }
    for (const QString& name : PlotProgGen::driverNames())
        EXPECT_TRUE(generators.contains(name)) << "no model for driver \"" << name.toStdString() << "\"";
    for (const QString& name : generators)
        EXPECT_TRUE(PlotProgGen::driverNames().contains(name)) << name.toStdString();
}

TEST(SpecFiles, EveryDriverConfigReadsAndDrivesTheDefaultCore)
{
    // One open pen line and one closed knife triangle, whose last point repeats the first, give
    // the core both kinds of tool to handle. The points lie within the 30 by 20 canvas.
    const PlotGraphInfo g = graph({ canvas(30, 20, { object({
        polyline(QStringLiteral("pen0"), { QPointF(1, 1), QPointF(10, 1), QPointF(10, 10) }),
        polyline(QStringLiteral("knife"), { QPointF(2, 2), QPointF(12, 2), QPointF(12, 12), QPointF(2, 2) }) }) }) });
    for (const PlotterSpec& spec : loadQuietly()) {
        for (const PlotterModel& model : spec.models) {
            const std::string what = (spec.brand + QLatin1Char('/') + model.name).toStdString();
            QString error;
            const PlotDefaultDriverConfig config = PlotDefaultProgGen::parseDriverConfig(model.driverConfig, error);
            EXPECT_TRUE(error.isEmpty()) << what << ": " << error.toStdString();
            EXPECT_GT(config.dpiX, 0.0) << what;
            // The two sources must agree: a configuration has knife commands exactly when the
            // model declares at least one knife.
            EXPECT_EQ(config.knife.isEmpty(), model.knifeCount == 0) << what;
            EXPECT_FALSE(model.papers.isEmpty()) << what;

            PlotProgGenSettings settings;
            settings.model = model;
            // value(0) gives a default-constructed paper for an empty list, so the failed
            // expectation above does not turn into an out-of-range access.
            settings.paper = model.papers.value(0);
            // The default core is used whichever generator the model names, so configurations of
            // models with their own driver have to be complete as well.
            const QStringList programs =
                PlotCoreProgGen<PlotDefaultProgGenCore>::generate(g, settings, error);
            EXPECT_TRUE(error.isEmpty()) << what << ": " << error.toStdString();
            // Stops the test here because first() below needs a non-empty list.
            ASSERT_EQ(programs.size(), 1) << what;
            // Programs go out as Latin-1, one byte per character.
            EXPECT_EQ(programs.first().toLatin1().size(), programs.first().size()) << what;
        }
    }
}
