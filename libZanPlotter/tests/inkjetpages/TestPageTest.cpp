/*
 * Follows an inkjet test page from its template to a file on disk. The template is a job in XML
 * kept as a resource; the preference page fills in its own settings and the calibration from its
 * record, and printTestPage() hands the job to the engine for the configuration being edited. The
 * first tests need no engine and look only at the XML, while the later ones call engine() first
 * and then use its plotter manager or its generators. Refusals show up as log entries, so
 * LogCapture stands in for a return value.
 */
#include "InkjetPagesSupport.h"

#include "Device/Plotter/Generator/Inkjet/InkjetConfigPrefWidgetImpel.h"
#include "Device/Plotter/Generator/Inkjet/InkjetCutConfigPrefWidgetImpel.h"
#include "Device/Plotter/Generator/Inkjet/InkjetProgGen.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/Plotter/PlotDevicePlotterMgr.h"
#include "LogCapture.h"
#include "PlotJobInfo.h"
#include "PlotJobInfoParser.h"
#include "TestSupport.h"
#include "Vantrel2.h"
#include "VantrelImpl.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSharedPointer>

#include <memory>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace InkjetPagesTest;

namespace {

const QString kZanBrand = QStringLiteral("ZAN System");
const QString kVork = QStringLiteral("VORK-2-180/205");

// The real engine, every capability set (plot files among them).
VantrelImpl* engine()
{
    // The lambda runs once, on the first call, and later calls get the same pointer, so the
    // capabilities stay set for the rest of the run. The result is null if the instance is not a
    // VantrelImpl, which is why callers assert on it before going on.
    static VantrelImpl* const loaded = []() -> VantrelImpl* {
        auto* impl = dynamic_cast<VantrelImpl*>(Vantrel2::instance());
        if (impl)
            impl->setCapablities(0xFFFFFFFFu);
        return impl;
    }();
    return loaded;
}

// Looks the model up in the engine's own list, so it comes with its papers and driver
// configuration. An unknown name is recorded as a failure but does not stop the test.
PlotterModel engineModel(const QString& name)
{
    bool found = false;
    const PlotterModel m = PlotDevicePlotterMgr::instance()->getPlotterModel(kZanBrand, name, found);
    EXPECT_TRUE(found) << name.toStdString();
    return m;
}

PlotterConfig fileConfig(const QString& name)
{
    PlotterConfig c;
    c.name = name;
    c.brand = kZanBrand;
    c.model = kVork;
    c.portType = PlotterConfig::PortFile;
    // The directory comes from a hash of the name, so names with characters such as '<' or '&' are
    // usable in a path, and configurations with different names normally get separate directories.
    c.directory = ZanTest::sandboxDir() + QStringLiteral("/test-page-") + QString::number(qHash(name));
    c.isAutoSave = true;
    return c;
}

struct TestPage
{
    QDomDocument doc;
    QStringList first;  // lines of the first text
    QString second;
    QString calibrationX, calibrationY;
    QDomElement plotter;
};

// Picks out the parts the tests look at. These are expectations and not assertions because a gtest
// ASSERT cannot be used in a function that returns a value. If an element is not there, Qt yields
// a null node and empty attributes, so the caller's comparisons fail without a crash.
TestPage read(const QString& xml)
{
    TestPage t;
    EXPECT_TRUE(t.doc.setContent(xml)) << xml.left(400).toStdString();
    const QDomNodeList texts = t.doc.elementsByTagName(QStringLiteral("text"));
    EXPECT_EQ(texts.size(), 2);
    if (texts.size() == 2) {
        t.first = texts.at(0).toElement().text().split(QLatin1Char('\n'));
        t.second = texts.at(1).toElement().text();
    }
    const QDomElement calibration = t.doc.elementsByTagName(QStringLiteral("calibration")).at(0).toElement();
    t.calibrationX = calibration.attribute(QStringLiteral("calibration_x"));
    t.calibrationY = calibration.attribute(QStringLiteral("calibration_y"));
    t.plotter = t.doc.elementsByTagName(QStringLiteral("plotter")).at(0).toElement();
    return t;
}

// The resource has a .png name, but its content is the XML text of the job template, so it is
// decoded as UTF-8.
QString resourceText(const QString& porter)
{
    QFile file(QStringLiteral(":/images/%1.png").arg(porter));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << porter.toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(InkjetTestPage, TemplatesAreJobsTheEngineReads)
{
    struct Case
    {
        const char* porter;
        double paperWidth;
        bool image;
    };
    const Case cases[] = {{"Inkjet Printer", 157.48, false}, {"Inkjet Printer_i", 182.88, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.porter);
        const QString xml = resourceText(QLatin1String(c.porter));
        auto info = QSharedPointer<PlotJobInfo>::create();
        QString error;
        // Asserted, since the checks below read what the parser put into info.
        ASSERT_TRUE(PlotJobInfoParser::parse(xml, info, error)) << error.toStdString();
        EXPECT_EQ(info->name, QStringLiteral("printTestPage"));
        EXPECT_EQ(info->fitMode, PlotJobInfo::FitPartition);
        EXPECT_EQ(info->paper.sizeY, c.paperWidth);
        ASSERT_EQ(info->canvases.size(), 1);
        const TestPage t = read(xml);
        EXPECT_EQ(t.first, QStringList{QStringLiteral("ZAN Plotter Testing Page")});
        // The raw template says "1.0", while a page filled in by the widget says "1" for the same
        // factor.
        EXPECT_EQ(t.calibrationX, QStringLiteral("1.0"));
        EXPECT_EQ(t.doc.elementsByTagName(QStringLiteral("path")).size(), 8);
        const QDomNodeList images = t.doc.elementsByTagName(QStringLiteral("image"));
        EXPECT_EQ(images.size(), c.image ? 1 : 0);
        if (c.image) {
            // The picture is embedded as base64 PNG data in an attribute, so decoding it shows
            // that the text came through the resource whole.
            QImage picture;
            ASSERT_TRUE(picture.loadFromData(
                QByteArray::fromBase64(images.at(0).toElement().attribute(QStringLiteral("image_data")).toLatin1()),
                "PNG"));
            EXPECT_EQ(picture.size(), QSize(1149, 1278));
        }
        // The circle: 72 chords about the square's middle.
        const QString circle = t.doc.elementsByTagName(QStringLiteral("path")).at(5).toElement().text();
        EXPECT_TRUE(circle.startsWith(QStringLiteral("M 69.7993 100.501 L 65.2718 100.321 ")));
        // 72 chords need 73 points, because the last one closes the circle. With two numbers each,
        // plus the letters M and L, that makes 148 pieces.
        EXPECT_EQ(circle.split(QLatin1Char(' '), Qt::SkipEmptyParts).size(), 2 + 73 * 2);
    }
}

TEST(InkjetTestPage, SettingsBecomeThirteenLinesAndTheRecordGivesTheCalibration)
{
    InkjetConfigPrefWidgetImpel page(model(kVork), fileConfig(QStringLiteral("Cutting room <2> & more")));
    const TestPage t = read(page.testPageXml());
    ASSERT_EQ(t.first.size(), 13);
    EXPECT_EQ(t.first[0], QStringLiteral("ZAN Plotter Testing Page"));
    EXPECT_EQ(t.first[1], QStringLiteral("Congratulation!"));
    EXPECT_TRUE(t.first[4].startsWith(QStringLiteral("Submitted Time: ")));
    EXPECT_GT(t.first[4].size(), QStringLiteral("Submitted Time: ").size());
    // The text carries the model name. The configuration's own name goes into the plotter element,
    // checked below.
    EXPECT_EQ(t.first[5], QStringLiteral("Plotter Name:") + kVork);
    EXPECT_EQ(t.first[6], QStringLiteral("Carriage Speed:Medium"));
    EXPECT_EQ(t.first[10], QStringLiteral("Line Quality:Normal"));
    // The line repeats the edit's displayed text, so unit and separators appear as the user sees
    // them.
    EXPECT_EQ(t.first[11], QStringLiteral("Paper Width:") + child<QLineEdit>(&page, "paper_width_edit")->text());
    // Only the last three digits are looked for, since a locale may put a separator after the
    // thousands.
    EXPECT_TRUE(t.first[11].contains(QStringLiteral("830")));
    EXPECT_EQ(t.first[12], QStringLiteral("Line and Image Testing:"));
    EXPECT_EQ(t.second, QStringLiteral("This is ending of testing page."));
    EXPECT_EQ(t.calibrationX, QStringLiteral("1"));
    EXPECT_EQ(t.calibrationY, QStringLiteral("1"));
    // The page goes to the configuration being edited, its name escaped.
    EXPECT_EQ(t.plotter.attribute(QStringLiteral("name")), QStringLiteral("Cutting room <2> & more"));
    EXPECT_EQ(t.plotter.attribute(QStringLiteral("model")), kVork);
    EXPECT_EQ(t.plotter.attribute(QStringLiteral("brand")), kZanBrand);

    struct Case
    {
        const char* calibration;
        const char* x;
        const char* y;
        bool warns;
    };
    // The factor is the intended value divided by the actual one: 1000 / 500 gives 2, 900 / 1000
    // gives 0.9, and 1000 / 3000 is written with six digits. An actual value that is zero or not
    // stored cannot be divided by, so that axis falls back to 1 and a warning is logged.
    const Case cases[] = {
        {"XIntendValue='1000' XActualValue='500' YIntendValue='900' YActualValue='1000'", "2", "0.9", false},
        {"XIntendValue='1000' XActualValue='0' YIntendValue='1000' YActualValue='1000'", "1", "1", true},
        {"XIntendValue='1000' YIntendValue='1000' YActualValue='3000'", "1", "0.333333", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calibration);
        InkjetConfigPrefWidgetImpel calibrated(model(kVork), fileConfig(QStringLiteral("Calibrated")));
        // In the first row the typed 10 would turn the Y factor into 900 / 10 = 90, so the
        // expected 0.9 shows that the stored 1000 was used.
        calibrated.setPlotterpreferences(QStringLiteral("<preference %1/>").arg(QLatin1String(c.calibration)));
        // What is typed but not stored does not count.
        child<QLineEdit>(&calibrated, "actual_value_y")->setText(QStringLiteral("10"));
        // Capture starts after the page is set up, so the warnings counted are those from building
        // the test page.
        ZanTest::LogCapture log;
        const TestPage ct = read(calibrated.testPageXml());
        EXPECT_EQ(ct.calibrationX, QLatin1String(c.x));
        EXPECT_EQ(ct.calibrationY, QLatin1String(c.y));
        log.flushEvents();
        EXPECT_EQ(!log.lines(LogWarning).isEmpty(), c.warns) << log.lines().join(QLatin1Char('\n')).toStdString();
    }

    // A model name that needs escaping still makes a readable job.
    InkjetConfigPrefWidgetImpel odd(model(QStringLiteral("Jet <A&B>")), fileConfig(QStringLiteral("Odd")));
    // value() returns an empty string when the list is too short, so a job that cannot be parsed
    // fails here without an access beyond the end.
    EXPECT_EQ(read(odd.testPageXml()).first.value(5), QStringLiteral("Plotter Name:Jet <A&B>"));
}

TEST(InkjetTestPage, JobReachesTheEditedConfigurationsFilePort)
{
    ASSERT_TRUE(engine()) << Vantrel2::loadError().toStdString();
    for (const QString& porterModel : {kVork, QStringLiteral("VORK-2-180/205 (Image)")}) {
        SCOPED_TRACE(porterModel.toStdString());
        PlotterConfig config = fileConfig(QStringLiteral("Test page on ") + porterModel + QStringLiteral(" & co"));
        config.model = porterModel;
        const PlotterModel m = engineModel(porterModel);
        config.paper = m.papers.value(0);
        // The job names its configuration, and the engine has to know it before the page is
        // printed; the next test shows that one never saved ends in an error.
        ASSERT_TRUE(PlotDevicePlotterMgr::instance()->savePlotterConfig(config));
        // Files left by an earlier run would satisfy the wait below at once.
        QDir(config.directory).removeRecursively();

        InkjetConfigPrefWidgetImpel page(m, config);
        ZanTest::LogCapture log;
        page.printTestPage();
        // The output may appear after printTestPage() has returned, so the directory is polled for
        // up to 20 seconds. On a timeout the captured log is printed to show how far the job got.
        EXPECT_TRUE(ZanTest::waitFor([&] { return !QDir(config.directory).entryList(QDir::Files).isEmpty(); }, 20000))
            << log.lines().join(QLatin1Char('\n')).toStdString();
        log.flushEvents();
        EXPECT_TRUE(log.lines(LogError).isEmpty()) << log.lines(LogError).join(QLatin1Char('\n')).toStdString();
    }
}

TEST(InkjetTestPage, RefusedJobIsShown)
{
    ASSERT_TRUE(engine()) << Vantrel2::loadError().toStdString();
    struct Case
    {
        const char* porter;
        const char* plotter;
    };
    // No template, and a configuration the engine does not know.
    const Case cases[] = {{"No Such Porter", "Test page refused"}, {"Inkjet Printer", "Never saved"}};
    // The two cases fail at different points: the first has no template to fill, while the second
    // has one but names a configuration that was not saved.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.porter);
        PlotterConfig config = fileConfig(QLatin1String(c.plotter));
        InkjetConfigPrefWidgetImpel page(model(kVork, QLatin1String(c.porter)), config);
        ZanTest::LogCapture log;
        page.printTestPage();
        log.flushEvents();
        // printTestPage() gives nothing back to check, so the refusal has to appear at error
        // level.
        EXPECT_FALSE(log.lines(LogError).isEmpty()) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(InkjetTestPage, GeneratorChoosesThePageByTheModelName)
{
    ASSERT_TRUE(engine()) << Vantrel2::loadError().toStdString();
    PlotProgGen* generator = PlotProgGen::getGenerator(QStringLiteral("Inkjet Printer"));
    ASSERT_NE(generator, nullptr);
    const PlotterModel vork = engineModel(kVork);
    struct Case
    {
        const char* name;
        bool cut;
    };
    // A model gets the cut page if its name contains "cut" anywhere and in any case, so "Cutter"
    // counts as well.
    const Case cases[] = {{"VORK-2-180/205", false}, {"VORK-2-180/205 (Image)", false}, {"VORK-2-180/205 Cut", true},
                          {"Print and CUT", true},   {"print and cUt 160", true},       {"Cutter", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copying a real model keeps its driver configuration valid, so the name is the only thing
        // that varies.
        PlotterModel m = vork;
        m.name = QLatin1String(c.name);
        std::unique_ptr<AbstractPlotterPrefWidget> page(generator->createPrefWidget(m, PlotterConfig()));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(dynamic_cast<InkjetCutConfigPrefWidgetImpel*>(page.get()) != nullptr, c.cut);
        // Checking both casts also makes sure that neither page type passes for the other.
        EXPECT_EQ(dynamic_cast<InkjetConfigPrefWidgetImpel*>(page.get()) != nullptr, !c.cut);
        // The page has no Qt parent, so the caller owns it and the unique_ptr is the only one to
        // delete it.
        EXPECT_EQ(page->parent(), nullptr);
    }
    PlotterModel broken = vork;
    // An unfinished tag cannot be parsed as XML. The generator then returns null, so callers have
    // to check the result before using it.
    broken.driverConfig = QStringLiteral("<driverConfig");
    EXPECT_EQ(generator->createPrefWidget(broken, PlotterConfig()), nullptr);
}
