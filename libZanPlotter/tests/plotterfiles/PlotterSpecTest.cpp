/*
 * Checks how plotter specification XML becomes brands, models and papers, and how a wanted paper
 * size is found in a model. The parser cases go through parseSpec, which hands one text to a fresh
 * PlotterSpecParser and returns outcome, error and result together. The loadAll cases run on a
 * plug-ins folder that SpecFolder fills with fixture files and registers with ZanCoreApplication.
 * Because that setting is shared by the whole process, the fixture must reset it afterwards. Log
 * expectations depend on a LogCapture created before the call under test.
 */
#include "LogCapture.h"
#include "support/PlotterFilesSupport.h"

#include "PlotLogger.h"
#include "Device/PlotterSpec.h"
#include "Device/PlotterSpecParser.h"
#include "ZanCoreApplication.h"

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace PlotterFiles;

namespace {

struct SpecResult
{
    bool ok;
    QString error;
    PlotterSpec spec;
};

SpecResult parseSpec(const QString& xml)
{
    PlotterSpecParser parser;
    const bool ok = parser.readText(xml);
    return {ok, parser.errorString(), parser.result()};
}

PlotPaperInfo paper(double x, double y)
{
    PlotPaperInfo p;
    p.sizeX = x;
    p.sizeY = y;
    return p;
}

// A plug-ins folder of the test's own holding the fixture specifications.
class SpecFolder : public ::testing::Test
{
protected:
    // Leftovers go first: QFile::copy does not overwrite, so a file from an interrupted run would
    // keep its old content and change what loadAll returns.
    void SetUp() override
    {
        m_plugins = ZanTest::sandboxDir() + QStringLiteral("/plugins");
        QDir(m_plugins).removeRecursively();
        const QString specs = m_plugins + QStringLiteral("/plot/plotter/specs");
        QDir().mkpath(specs);
        const QDir source(fixture(QStringLiteral("specs")));
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), specs + QLatin1Char('/') + name);
        // A directory whose name ends like a specification. loadAll must pass over it silently, as
        // the expected specifications and errors leave no room for it.
        QDir().mkpath(specs + QStringLiteral("/sub.psp"));
        ZanCoreApplication::setPluginsDirectory(m_plugins);
    }
    // The setting is cleared before the folder is deleted, so that later tests in the same process
    // do not look for plug-ins in a folder that is gone.
    void TearDown() override
    {
        ZanCoreApplication::setPluginsDirectory(QString());
        QDir(m_plugins).removeRecursively();
    }
    QString m_plugins;
};

} // namespace

TEST(PlotterSpecReader, Refusals)
{
    struct Case
    {
        QString xml;
        QString error;
    };
    const QString model = QStringLiteral("<plotterSpec brand=\"b\">\n<plotterModel name=\"m\" %1>\n%2</plotterModel></plotterSpec>");
    const QString sheet = QStringLiteral("<paper sizeX=\"1\" sizeY=\"1\"/>");
    // An empty attribute is refused like a missing one, and a decimal comma is not a number.
    // 4294967296 is 2^32, which would wrap to 0 if cut to 32 bits, and the knife count lies below
    // even the 64-bit range; both must be errors, not wrapped counts. A paper length of 0 is
    // refused, although -1 is accepted for a roll.
    const QList<Case> cases = {
        {QStringLiteral("<plotterSpec/>"), QStringLiteral("missing brand attr in [plotterSpec] line:1")},
        {QStringLiteral("<plotterSpec brand=\"\"/>"), QStringLiteral("missing brand attr in [plotterSpec] line:1")},
        {QStringLiteral("<plotterSpec brand=\"b\">\n<plotterModel frameSize=\"1\"/></plotterSpec>"),
         QStringLiteral("missing name attr in [plotterModel] line:2")},
        {model.arg(QString(), sheet), QStringLiteral("invalid frameSize attr in [plotterModel] line:2")},
        {model.arg(QStringLiteral("frameSize=\"\""), sheet), QStringLiteral("invalid frameSize attr in [plotterModel] line:2")},
        {model.arg(QStringLiteral("frameSize=\"1,5\""), sheet), QStringLiteral("invalid frameSize attr in [plotterModel] line:2")},
        {model.arg(QStringLiteral("frameSize=\"1\" penCount=\"4294967296\""), sheet),
         QStringLiteral("invalid penCount attr in [plotterModel] line:2")},
        {model.arg(QStringLiteral("frameSize=\"1\" knifeCount=\"-99999999999999999999\""), sheet),
         QStringLiteral("invalid knifeCount attr in [plotterModel] line:2")},
        {model.arg(QStringLiteral("frameSize=\"1\""), QStringLiteral("<paper sizeX=\"0\" sizeY=\"1\"/>")),
         QStringLiteral("invalid sizeX attr in [paper] line:3")},
        {model.arg(QStringLiteral("frameSize=\"1\""), QStringLiteral("<paper sizeY=\"1\"/>")),
         QStringLiteral("invalid sizeX attr in [paper] line:3")},
        {model.arg(QStringLiteral("frameSize=\"1\""), QStringLiteral("<paper sizeX=\"1\" sizeY=\"0\"/>")),
         QStringLiteral("invalid sizeY attr in [paper] line:3")},
        // A character XML cannot carry would be dropped from the kept
        // configuration: the program would lose its escape.
        {model.arg(QStringLiteral("frameSize=\"1\""),
                   sheet + QStringLiteral("<driverConfig generator=\"HPGL2\">\n<init>&#27;E IN</init></driverConfig>")),
         QStringLiteral("character 27 in [init] cannot be kept in XML: write it as \\027 line:4")},
        {model.arg(QStringLiteral("frameSize=\"1\""),
                   sheet + QStringLiteral("<driverConfig generator=\"HPGL2\">\n<pen up=\"&#1;\"/></driverConfig>")),
         QStringLiteral("character 1 in [pen] cannot be kept in XML: write it as \\001 line:4")},
    };
    for (const Case& c : cases) {
        const SpecResult r = parseSpec(c.xml);
        EXPECT_FALSE(r.ok) << qPrintable(c.xml);
        EXPECT_EQ(r.error, c.error) << qPrintable(c.xml);
    }
}

TEST(PlotterSpecReader, ModelsPapersAndDriverConfig)
{
    PlotLogger::init();
    // The capture spans the whole read and must still be empty at the end: a good file logs
    // nothing.
    ZanTest::LogCapture capture;
    const SpecResult r = parseSpec(readAll(fixture(QStringLiteral("specs/a_acme.psp"))));
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(r.spec.brand, QStringLiteral("Acme"));
    ASSERT_EQ(r.spec.models.size(), 2);
    const PlotterModel& m = r.spec.models.at(0);
    EXPECT_EQ(m.name, QStringLiteral("C160"));
    EXPECT_EQ(m.brand, QStringLiteral("Acme"));
    // Generator and porter agree with the attributes of the driverConfig element checked below;
    // the second model has no such element and its generator is empty.
    EXPECT_EQ(m.generator, QStringLiteral("HPGL2"));
    EXPECT_EQ(m.porter, QStringLiteral("serial"));
    EXPECT_EQ(m.frameSize, 160.0);
    EXPECT_EQ(m.penCount, 2);
    EXPECT_EQ(m.knifeCount, 1);
    EXPECT_FALSE(m.manualFeedSheet);
    // Elements inside the driver configuration are kept, not interpreted.
    ASSERT_EQ(m.papers.size(), 2);
    EXPECT_EQ(m.papers.at(0).symbol, QStringLiteral("Roll Paper"));
    EXPECT_EQ(m.papers.at(0).sizeX, -1.0);
    EXPECT_EQ(m.papers.at(0).sizeY, 160.0);
    EXPECT_EQ(m.papers.at(0).marginTop, -0.5); // negative margins are kept
    EXPECT_EQ(m.papers.at(0).scale, GeoPoint2D(1, 1));
    EXPECT_EQ(m.papers.at(1).symbol, QStringLiteral("Sheet Paper"));
    EXPECT_EQ(m.papers.at(1).marginLeft, 0.0);
    EXPECT_TRUE(m.driverConfig.startsWith(QStringLiteral("<driverConfig generator=\"HPGL2\" porter=\"serial\">")));
    EXPECT_TRUE(m.driverConfig.endsWith(QStringLiteral("</driverConfig>")));
    // The pen element holds a paper and a plotterModel of its own. They come through in this text
    // but add nothing to the two papers and two models counted above, and the PU%1,%2;
    // placeholders survive unfilled.
    EXPECT_EQ(canonicalXml(m.driverConfig),
              QStringLiteral("<driverConfig generator=HPGL2 porter=serial><init text=IN;SP1;></>"
                             "<pen ><paper sizeX=1 sizeY=1></><plotterModel name=inside></>PU%1,%2;</></>"));

    const PlotterModel& drum = r.spec.models.at(1);
    EXPECT_EQ(drum.frameSize, -1.0);
    EXPECT_TRUE(drum.manualFeedSheet);
    EXPECT_EQ(drum.penCount, 0);
    EXPECT_TRUE(drum.driverConfig.isEmpty());
    EXPECT_TRUE(drum.generator.isEmpty());
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST_F(SpecFolder, OneBadModelOrFileDoesNotStopTheOthers)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    const QList<PlotterSpec> specs = PlotterSpec::loadAll();
    // Acme appears twice, at 0 and 2: specifications that share a brand are neither merged nor
    // replaced. The frame size 999 tells the second from the first.
    ASSERT_EQ(specs.size(), 4);
    EXPECT_EQ(specs.at(0).brand, QStringLiteral("Acme"));
    EXPECT_EQ(specs.at(1).brand, QStringLiteral("Bolt"));
    EXPECT_EQ(specs.at(2).brand, QStringLiteral("Acme"));
    EXPECT_EQ(specs.at(2).models.at(0).frameSize, 999.0);
    EXPECT_EQ(specs.at(3).brand, QStringLiteral("Upper"));

    // The model without papers is dropped; those around it stay. The paper
    // before the first model is lost.
    const PlotterSpec& bolt = specs.at(1);
    ASSERT_EQ(bolt.models.size(), 2);
    EXPECT_EQ(bolt.models.at(0).name, QStringLiteral("B1"));
    EXPECT_EQ(bolt.models.at(0).papers.size(), 1);
    // A frame size of 0 is a valid value, unlike a missing or empty one, and goes with manual
    // sheet feed here just as -1 does for the drum model.
    EXPECT_EQ(bolt.models.at(0).frameSize, 0.0);
    EXPECT_EQ(bolt.models.at(0).penCount, 0);
    EXPECT_TRUE(bolt.models.at(0).manualFeedSheet);
    EXPECT_EQ(bolt.models.at(1).name, QStringLiteral("B3"));
    EXPECT_EQ(bolt.models.at(1).frameSize, 100.0);
    EXPECT_FALSE(bolt.models.at(1).manualFeedSheet);

    const QStringList errors = capture.lines(LogError);
    ASSERT_EQ(errors.size(), 3) << qPrintable(errors.join(QLatin1Char('\n')));
    // A model without papers costs an error line but not its file; the two errors after it each
    // cost the whole file.
    EXPECT_EQ(errors.at(0), QStringLiteral("paper list is empty :No Papers"));
    EXPECT_EQ(errors.at(1), QStringLiteral("can not read c_broken.psp:invalid frameSize attr in [plotterModel] line:2"));
    // The text between the file name and the line number comes from the XML reader, so it is not
    // compared.
    EXPECT_TRUE(errors.at(2).startsWith(QStringLiteral("can not read f_not_xml.psp:"))) << qPrintable(errors.at(2));
    EXPECT_TRUE(errors.at(2).contains(QStringLiteral(" line:"))) << qPrintable(errors.at(2));
}

TEST_F(SpecFolder, NoFolderGivesNoSpecificationsAndNoLog)
{
    PlotLogger::init();
    ZanTest::LogCapture capture;
    // First the parent of the specs folder is missing, then the whole plot folder. Neither counts
    // as an error.
    QDir(m_plugins + QStringLiteral("/plot/plotter")).removeRecursively();
    EXPECT_TRUE(PlotterSpec::loadAll().isEmpty());
    QDir(m_plugins + QStringLiteral("/plot")).removeRecursively();
    EXPECT_TRUE(PlotterSpec::loadAll().isEmpty());
    EXPECT_TRUE(capture.lines().isEmpty());
}

TEST(PlotterModel, SearchPaper)
{
    PlotterModel m;
    EXPECT_EQ(m.searchPaper(paper(1, 1)), -1);
    // Entries 0 and 2 differ by 0.05 in length, close enough for one wanted size to match both;
    // the lower index must win.
    m.papers << paper(120, 90) << paper(-1, 160) << paper(120.05, 90) << paper(100, 100);
    m.papers[3].marginLeft = 7;
    struct Case
    {
        PlotPaperInfo wanted;
        int index;
    };
    // 120.1 x 89.9 is 0.1 away from entry 0 on both sides and matches; 120.2 is 0.2 from entry 0
    // and 0.15 from entry 2 and does not. A length of 0 is not taken for the roll's -1, and NaN
    // matches nothing.
    const QList<Case> cases = {
        {paper(120.05, 90), 0}, // first of two matches
        {paper(120.1, 89.9), 0},
        {paper(120.2, 90), -1},
        {paper(-1, 160.08), 1},
        {paper(0, 160), -1},
        {paper(100, 100), 3}, // margins are not compared
        {paper(qQNaN(), 90), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.searchPaper(c.wanted), c.index) << c.wanted.sizeX << " x " << c.wanted.sizeY;
}
