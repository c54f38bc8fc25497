/*
 * Checks that jobs which cannot be accepted are turned away with the exact error text the caller
 * expects. Most cases send job XML through the engine's public calls under a chosen set of
 * capability bits; one test hands an already read job to the dispatcher, and another looks at the
 * log. The engine is shared by the tests, so those that change its capabilities set all bits again
 * at the end.
 */
#include "RoadFixture.h"

#include "LogCapture.h"

#include <QCoreApplication>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;

namespace {

constexpr unsigned int kAll = 0xFFFFFFFFu;
// All bits except 2, which allows remote devices. Without it a network job is matched against this
// machine's own plotters.
constexpr unsigned int kNoRemote = 0xFFFFFFFDu;
// Bits 2 and 4 are both cleared.
constexpr unsigned int kVantrel = 0xFFFFFFF9u; // what the program sets: no remote, no file ports

// Builds a job that is complete apart from what the caller varies, so a refusal can be traced to
// the device, the paper or the capabilities.
Job jobFor(const QString& device, const PlotPaperInfo& paper = rollPaper180())
{
    Job job;
    job.device = device;
    job.paper = paper;
    Canvas canvas;
    canvas.paths << zigzag(4, canvas.sizeX, canvas.sizeY);
    job.canvases << canvas;
    return job;
}

} // namespace

TEST(Refusals, EngineAndManagerAnswerWithTheirWords)
{
    ASSERT_TRUE(engine());
    struct Case
    {
        const char* what;
        QString xml;
        unsigned int capabilities;
        bool remote;
        QString error;
    };
    // The paper is valid, so it is the absent device element that makes the reader fail.
    const QString missingDevice = QStringLiteral(
        "<plotJob><jobHeader><paper sizeX=\"10\" sizeY=\"10\"/></jobHeader><jobBody/></plotJob>");
    // Each row is meant to fail for one reason. "Ghost Plotter" is saved by the fixture with a
    // model that does not exist. Roll writes through a file port, so clearing bit 4 makes it
    // unavailable both directly and by redirection. The redirection by name asks for a roll 160
    // wide, while Roll is set up with 180.
    const Case cases[] = {
        {"not XML", QStringLiteral("<plotJob"), kAll, false, QStringLiteral("INVALID_FORMAT")},
        {"no device element", missingDevice, kAll, false, QStringLiteral("INVALID_FORMAT")},
        {"printer", jobXml(jobFor(QStringLiteral("<printer name=\"Office\"/>"))), kAll, false,
         QStringLiteral("target printer:Office not found")},
        {"plotter not configured", jobXml(jobFor(plotterDevice(QStringLiteral("Nobody")))), kAll, false,
         QStringLiteral("plotter not found")},
        {"model unknown: configuration dropped", jobXml(jobFor(plotterDevice(QStringLiteral("Ghost Plotter")))),
         kAll, false, QStringLiteral("plotter not found")},
        {"file port without capability 4", jobXml(jobFor(plotterDevice(Plotters::Roll))), kVantrel, false,
         QStringLiteral("DEVICE_NOT_AVALIABLE")},
        {"redirected: no such brand and model",
         jobXml(jobFor(networkPlotter(QStringLiteral("far"), kGenericBrand, QStringLiteral("Other")))), kNoRemote,
         false, QStringLiteral("DEVICE_NOT_AVALIABLE")},
        {"redirected: paper fits no plotter of the model",
         jobXml(jobFor(networkPlotter(QStringLiteral("far"), kGenericBrand, kRollModel), sheetPaperA0())), kNoRemote,
         false, QStringLiteral("PAPER_NOT_AVALIABLE")},
        {"redirected by name: none of that name",
         jobXml(jobFor(networkPlotter(QStringLiteral("Nobody"), QString(), QString()))), kNoRemote, false,
         QStringLiteral("DEVICE_NOT_AVALIABLE")},
        {"redirected by name: paper does not fit",
         jobXml(jobFor(networkPlotter(Plotters::Roll, QString(), QString()), paper(-1.0, 160.0, 0, 1, 0, 1))),
         kNoRemote, false, QStringLiteral("PAPER_NOT_AVALIABLE")},
        {"redirected to a printer",
         jobXml(jobFor(QStringLiteral("<network><printer name=\"Hall\"/></network>"))), kNoRemote, false,
         QStringLiteral("target printer:Hall not found")},
        {"redirected, file port without capability 4",
         jobXml(jobFor(networkPlotter(Plotters::Roll, QString(), QString()))), kVantrel, false,
         QStringLiteral("DEVICE_NOT_AVALIABLE")},
        {"shared online plotters without a share connector", jobXml(jobFor(plotterDevice(Plotters::Roll))), kAll,
         true, QCoreApplication::translate("ZanSystem::ZanApplication", "Invalid Operation")},
        {"remote: not XML", QStringLiteral("<"), kAll, true, QStringLiteral("INVALID_FORMAT")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each row, since the engine keeps the bits of the row before.
        engine()->setCapablities(c.capabilities);
        QString error;
        const AbstractPlotJobPtr job = c.remote ? Vantrel2::instance()->addPlotJobRemote(c.xml, PlotClientInfo(), error)
                                                : Vantrel2::instance()->addPlotJob(c.xml, PlotClientInfo(), error);
        // A refusal has two parts: no job comes back, and the error holds exactly these words.
        EXPECT_FALSE(job);
        EXPECT_EQ(error, c.error);
    }
    engine()->setCapablities(kAll);
}

// The caller gets only the short code, while the reader's own explanation goes to the log as one
// error line.
TEST(Refusals, UnreadableJobIsLoggedWithTheReadersText)
{
    ASSERT_TRUE(engine());
    QCoreApplication::processEvents(); // lines of earlier tests
    ZanTest::LogCapture log;
    QString error;
    const QString xml = QStringLiteral(
        "<plotJob><jobHeader><paper sizeX=\"10\" sizeY=\"10\"/></jobHeader><jobBody/></plotJob>");
    EXPECT_FALSE(Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error));
    EXPECT_EQ(error, QStringLiteral("INVALID_FORMAT"));
    const QStringList errors = log.lines(LogError);
    // Stops the test if the count is wrong, because first() must not be called on an empty list.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().startsWith(QStringLiteral("missing device element in jobHeader")))
        << errors.first().toStdString();
}

// Starts after the XML reader, so device numbers can be tried that are passed straight to the
// dispatcher.
TEST(Refusals, DispatchOfAJobAlreadyRead)
{
    ASSERT_TRUE(engine());
    engine()->setCapablities(kNoRemote);
    struct Case { int deviceType; int networkType; QString error; };
    // The last row has a known device type, so it gets as far as the network type, and 5 is
    // refused there.
    const Case cases[] = {
        {7, 1, QStringLiteral("unknown device type")},
        {-1, 1, QStringLiteral("unknown device type")},
        {PlotDeviceNetworkType, 5, QStringLiteral("INVALID_FORMAT")},
    };
    for (const Case& c : cases) {
        PlotJobInfo info;
        info.deviceType = c.deviceType;
        info.networkDeviceType = c.networkType;
        QString error;
        EXPECT_FALSE(engine()->dispatchPlotJob(info, QString(), PlotClientInfo(), false, error));
        EXPECT_EQ(error, c.error) << c.deviceType << "/" << c.networkType;
    }
    engine()->setCapablities(kAll);
}

TEST(Refusals, PreviewOfAJobThatDoesNotReadOpensNothing)
{
    ASSERT_TRUE(engine());
    QString error;
    EXPECT_FALSE(Vantrel2::instance()->previewPlotJob(QStringLiteral("<plotJob><jobHeader><paper sizeX=\"1\"/>"
                                                                     "</jobHeader></plotJob>"),
                                                      nullptr, 0, error));
    // Unlike addPlotJob, which answers INVALID_FORMAT, the preview passes on the reader's own
    // text. Only its start is compared.
    EXPECT_TRUE(error.startsWith(QStringLiteral("invalid sizeY attr in [paper]"))) << error.toStdString();
}
