/*
 * Checks what the job reader makes of the device element and of the plotter it names. FakeLookup
 * answers from two maps, one leading from a plotter's name to brand and model, the other from
 * these to the porter, and the fixture installs it as the global PlotterLookup before each of its
 * tests. read() wraps a device snippet in a minimal job and parses it; the tests then compare
 * device type, names and the flags convertImagesToPaths and isInkjetModel, which depend on the
 * porter.
 */
#include "PlotJobInfoParser.h"
#include "Device/PlotterLookup.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Stands in for the manager of local plotters.
class FakeLookup : public PlotterLookup
{
public:
    QMap<QString, PlotterConfig> configs;
    QMap<QString, PlotterModel> models; // by "brand/model"

    // An unknown name sets found to false and returns a default-constructed configuration, so a
    // caller has to look at found first.
    PlotterConfig getPlotterConfig(const QString& name, bool& found) override
    {
        found = configs.contains(name);
        return configs.value(name);
    }
    PlotterModel getPlotterModel(const QString& brand, const QString& model, bool& found) override
    {
        const QString key = brand + QLatin1Char('/') + model;
        found = models.contains(key);
        return models.value(key);
    }

    // Fills both maps under matching keys. Adding the same brand and model again replaces the
    // earlier porter.
    void add(const QString& name, const QString& brand, const QString& model, const QString& porter)
    {
        PlotterConfig c;
        c.name = name;
        c.brand = brand;
        c.model = model;
        configs.insert(name, c);
        PlotterModel m;
        m.brand = brand;
        m.name = model;
        m.porter = porter;
        models.insert(brand + QLatin1Char('/') + model, m);
    }
};

class JobXmlDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_lookup.add(QStringLiteral("Inkjet Cut"), QStringLiteral("Acme"), QStringLiteral("I1"),
                     QStringLiteral("Inkjet Printer_i"));
        m_lookup.add(QStringLiteral("Inkjet Serial"), QStringLiteral("Acme"), QStringLiteral("I2"),
                     QStringLiteral("Inkjet Serial"));
        m_lookup.add(QStringLiteral("Pen"), QStringLiteral("Acme"), QStringLiteral("P1"), QStringLiteral("serial"));
        m_lookup.add(QStringLiteral("Lower"), QStringLiteral("Acme"), QStringLiteral("L1"),
                     QStringLiteral("inkjet printer_i"));
        // Goes into configs alone: the name is found, but its brand and model lead to nothing.
        PlotterConfig orphan;
        orphan.name = QStringLiteral("Orphan");
        orphan.brand = QStringLiteral("Nobody");
        orphan.model = QStringLiteral("X");
        m_lookup.configs.insert(orphan.name, orphan);
        PlotterLookup::setInstance(&m_lookup);
    }
    // The instance is global and points at a member of this fixture, which is gone after the test;
    // without the reset a later parse would use a dead object.
    void TearDown() override { PlotterLookup::setInstance(nullptr); }

    QSharedPointer<PlotJobInfo> read(const QString& device)
    {
        const QString xml = QStringLiteral("<plotJob><jobHeader><paper sizeX=\"1\" sizeY=\"1\"/><device>%1</device>"
                                           "</jobHeader></plotJob>")
                                .arg(device);
        auto info = QSharedPointer<PlotJobInfo>::create();
        QString error;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(PlotJobInfoParser::parse(xml, info, error)) << qPrintable(error);
        return info;
    }

    FakeLookup m_lookup;
};

} // namespace

TEST_F(JobXmlDevice, LocalPlotterTakesItsModelsPorter)
{
    struct Case
    {
        QString plotter;
        bool convertImages;
        bool inkjet;
    };
    // The porter is compared with its case: Inkjet Printer_i gives an inkjet that keeps its
    // images, while inkjet printer_i counts as no inkjet and has them converted. Inkjet Serial is
    // an inkjet whose images are converted.
    const QList<Case> cases = {
        {QStringLiteral("Inkjet Cut"), false, true},
        {QStringLiteral("Inkjet Serial"), true, true},
        {QStringLiteral("Pen"), true, false},
        {QStringLiteral("Lower"), true, false},
        // No configuration, or a configuration without a model, is no error.
        {QStringLiteral("Unknown"), false, false},
        {QStringLiteral("Orphan"), false, false},
    };
    for (const Case& c : cases) {
        const auto info = read(QStringLiteral("<plotter name=\"%1\"/>").arg(c.plotter));
        EXPECT_EQ(info->deviceType, 1) << qPrintable(c.plotter);
        EXPECT_EQ(info->plotterName, c.plotter);
        EXPECT_EQ(info->convertImagesToPaths, c.convertImages) << qPrintable(c.plotter);
        EXPECT_EQ(info->isInkjetModel, c.inkjet) << qPrintable(c.plotter);
    }
}

TEST_F(JobXmlDevice, NetworkDevicesAreLookedUpByBrandAndModel)
{
    // The porter is found straight from brand and model; no configuration named Remote exists. The
    // element under network sets networkDeviceType, 0 for a printer and 1 for a plotter.
    auto info = read(QStringLiteral("<network><printer name=\"Remote\" brand=\"Acme\" model=\"I2\"/></network>"));
    EXPECT_EQ(info->deviceType, 2);
    EXPECT_EQ(info->networkDeviceType, 0);
    EXPECT_EQ(info->networkDeviceName, QStringLiteral("Remote"));
    EXPECT_TRUE(info->convertImagesToPaths);
    EXPECT_TRUE(info->isInkjetModel);
    EXPECT_TRUE(info->plotterName.isEmpty());

    // Names may be empty under network.
    info = read(QStringLiteral("<network><plotter name=\"\" brand=\"Acme\" model=\"I1\"/></network>"));
    EXPECT_EQ(info->networkDeviceType, 1);
    EXPECT_FALSE(info->convertImagesToPaths);
    EXPECT_TRUE(info->isInkjetModel);
}

TEST_F(JobXmlDevice, LocalPrinterNeverConvertsImages)
{
    // Pen alone turns conversion on, as the table above shows; with the printer after it the
    // device type is 0 and the flag ends up false.
    const auto info = read(QStringLiteral("<plotter name=\"Pen\"/><printer name=\"Office\"/>"));
    EXPECT_EQ(info->deviceType, 0);
    EXPECT_EQ(info->printerName, QStringLiteral("Office"));
    EXPECT_FALSE(info->convertImagesToPaths);
}

// Has a suite of its own because it must run without the fixture's lookup, and googletest refuses
// TEST and TEST_F under one suite name. The job is still read; just the two flags stay false.
TEST(JobXmlLookup, WithoutALookupNothingIsFound)
{
    PlotterLookup::setInstance(nullptr);
    const QString xml = QStringLiteral("<plotJob><jobHeader><paper sizeX=\"1\" sizeY=\"1\"/><device>"
                                       "<plotter name=\"Pen\"/></device></jobHeader></plotJob>");
    auto info = QSharedPointer<PlotJobInfo>::create();
    QString error;
    ASSERT_TRUE(PlotJobInfoParser::parse(xml, info, error));
    EXPECT_FALSE(info->convertImagesToPaths);
    EXPECT_FALSE(info->isInkjetModel);
}
