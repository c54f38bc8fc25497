/*
 * Exercises the inkjet generator as its callers see it: how the registry finds it, how it reads a
 * preference, when it can build a settings page and which saved configuration supplies the machine
 * parameters. The last test works on the one shared plotter manager, so the order in which it
 * saves configurations decides its results, and it removes them at the end. Line quality is
 * observed there through the raster height, 500 rows for draft and 1000 for the normal and best
 * settings.
 */
#include "InkjetTestSupport.h"

#include "LogCapture.h"
#include "Device/Plotter/Generator/AbstractPlotterPrefWidget.h"
#include "Device/Plotter/Generator/Inkjet/InkjetProgGen.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/Plotter/PlotDevicePlotterMgr.h"

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace InkjetTest;

namespace {

const QString kBrand = QStringLiteral("ZAN System");
const QString kImageModel = QStringLiteral("VORK-2-180/205 (Image)");

// A model that is not found fails the test without stopping it; the caller then goes on with
// whatever the lookup returned.
PlotterModel shippedModel(const QString& name)
{
    bool found = false;
    const PlotterModel m = PlotDevicePlotterMgr::instance()->getPlotterModel(kBrand, name, found);
    EXPECT_TRUE(found) << name.toStdString();
    return m;
}

bool saveConfig(const QString& name, int lineQuality)
{
    PlotterConfig config;
    config.name = name;
    // Brand and model tie the configuration to the image model, and the lookup under test goes by
    // them. The quality is the one machine parameter the preference sets.
    config.brand = kBrand;
    config.model = kImageModel;
    config.portType = PlotterConfig::PortFile;
    config.preference = QStringLiteral("<preference lineQuality=\"%1\"/>").arg(lineQuality);
    return PlotDevicePlotterMgr::instance()->savePlotterConfig(config);
}

// The raster height the generator gives a 1000 x 1000 image at 300 dpi.
int rasterHeight(const PlotterModel& m)
{
    ObjectInfo o = object({ polyline(QStringLiteral("pen1"), { QPointF(1, 1), QPointF(2, 2) }) });
    o.images << placed(bitmap(1000, 1000, 11811));
    InkjetProgGen generator;
    QString error;
    const QStringList programs = generator.generatePrograms(roll(180), PlotDefaultProgGenPref(),
                                                            PlotDevicePlotterPref(), driverConfig(), m,
                                                            graph({ canvas(10, 10, { o }) }), error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // An empty program list gives an empty string here, for which firstHeader reports a height of
    // -1, so a failed run cannot pass for a raster.
    return firstHeader(programs.value(0)).height;
}

} // namespace

TEST(InkjetGenerator, RegistryHandsOutTheOneInkjetGenerator)
{
    // The registry keeps the generator and hands out a plain pointer: asking twice gives the same
    // object, and the test must not delete it. Names are matched with their case, so the
    // lower-case spelling finds nothing.
    PlotProgGen* generator = PlotProgGen::getGenerator(QStringLiteral("Inkjet Printer"));
    ASSERT_TRUE(generator);
    EXPECT_TRUE(dynamic_cast<InkjetProgGen*>(generator));
    EXPECT_EQ(PlotProgGen::getGenerator(QStringLiteral("Inkjet Printer")), generator);
    EXPECT_EQ(PlotProgGen::getGenerator(QStringLiteral("inkjet printer")), nullptr);
}

TEST(InkjetGenerator, PreferenceReadsTheMachineParametersAndNamesWhatIsWrong)
{
    struct Case
    {
        const char* xml;
        const char* error; // after starting from "before"
        int lineQuality;
    };
    // An empty text counts as no preference: the error stays untouched and the quality is 1.
    // Broken XML or a wrong root tag replaces the error and also leaves 1, even though the wrong
    // tag carries a 2.
    const Case cases[] = {
        { "", "before", 1 },
        { "<preference lineQuality=\"2\"/>", "before", 2 },
        { "<preference", "invalid preference xml", 1 },
        { "<other lineQuality=\"2\"/>", "preference tag is missing", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        QString error = QStringLiteral("before");
        const InkjetProgGenPref pref = InkjetProgGen().parseProgGenPref(QString::fromLatin1(c.xml), error);
        EXPECT_EQ(error, QString::fromLatin1(c.error));
        EXPECT_EQ(pref.printSet.lineQuality, c.lineQuality);
        // The static reader gets the same text, so both ways of reading must agree, on broken
        // input too.
        EXPECT_EQ(pref.printSet.XActualValue,
                  InkjetProgGen::getMachineParamter(QString::fromLatin1(c.xml)).printSet.XActualValue);
    }
}

TEST(InkjetGenerator, PageNeedsAReadableDriverConfigAndAnUnreadableOneIsLogged)
{
    InkjetProgGen generator;
    // One capture covers both attempts, so the single error expected below also relies on the
    // first page having logged none.
    ZanTest::LogCapture log;
    PlotterModel m = model(QStringLiteral("Inkjet Printer"));
    m.driverConfig = GenTest::hpglDriverConfig();
    // The caller owns the page, hence the unique_ptr. The second attempt returns null and leaves
    // nothing to delete.
    std::unique_ptr<AbstractPlotterPrefWidget> page(generator.createPrefWidget(m, PlotterConfig()));
    EXPECT_NE(page, nullptr);
    log.flushEvents();
    EXPECT_TRUE(log.lines(LogError).isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();

    m.driverConfig = QStringLiteral("<driverConfig");
    EXPECT_EQ(generator.createPrefWidget(m, PlotterConfig()), nullptr);
    log.flushEvents();
    const QStringList errors = log.lines(LogError);
    ASSERT_EQ(errors.size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors.first().contains(QLatin1String("driver config passer errordriverConfig parse error:")))
        << errors.first().toStdString();
}

TEST(InkjetGenerator, MachineParametersComeFromTheModelsFirstConfigurationForTheExactPorterOnly)
{
    const PlotterModel image = shippedModel(kImageModel);
    ASSERT_EQ(image.porter, QStringLiteral("Inkjet Printer_i"));
    // None yet: the defaults (normal quality) print 300 dpi down.
    EXPECT_EQ(rasterHeight(image), 1000);

    // Draft is saved before best, which makes it the first match for this model.
    ASSERT_TRUE(saveConfig(QStringLiteral("Vork draft"), 0));
    ASSERT_TRUE(saveConfig(QStringLiteral("Vork best"), 2));
    PlotterModel otherCase = image;
    otherCase.name = image.name.toUpper();
    // The upper-case name still finds the configurations, so model names are matched without case.
    // Best quality or the defaults would have given 1000 rows.
    EXPECT_EQ(rasterHeight(otherCase), 500) << "the first configuration is the draft one";

    // The porter in another case sets the image flag but reads nothing.
    for (const char* porter : { "inkjet printer_i", "INKJET PRINTER_I", "Inkjet printer_I" }) {
        SCOPED_TRACE(porter);
        PlotterModel m = image;
        m.porter = QString::fromLatin1(porter);
        InkjetProgGenCore core(roll(180), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), driverConfig(), m);
        EXPECT_TRUE(core.imagePorter);
        EXPECT_EQ(core.machineParameters.printSet.lineQuality, 1);
        // The draft configuration is still first at this point, so reading it would have given
        // 500.
        EXPECT_EQ(rasterHeight(m), 1000);
    }

    // Saved again, the draft configuration goes to the end of the list.
    ASSERT_TRUE(saveConfig(QStringLiteral("Vork draft"), 0));
    // Best now comes first, and its quality 2 prints 1000 rows as well.
    EXPECT_EQ(rasterHeight(image), 1000);

    PlotterModel print = shippedModel(QStringLiteral("VORK-2-180/205"));
    InkjetProgGenCore core(roll(180), PlotDefaultProgGenPref(), PlotDevicePlotterPref(), driverConfig(), print);
    EXPECT_FALSE(core.imagePorter);

    // The manager outlives this test, so configurations left behind would turn up in later lookups
    // for the image model.
    PlotDevicePlotterMgr::instance()->removePlotterConfig(QStringLiteral("Vork draft"));
    PlotDevicePlotterMgr::instance()->removePlotterConfig(QStringLiteral("Vork best"));
}
