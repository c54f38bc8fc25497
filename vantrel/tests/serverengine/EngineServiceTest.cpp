// The service in front of the real plot engine, spoken to by the engine's own
// network client from a worker thread, as a workstation would.
#include "Server/PlotJobPreInterpreter.h"
#include "Server/PlotServer.h"

#include "Device/PlotterConfig.h"
#include "TestSupport.h"
#include "Vantrel2.h"
#include "support/ServiceSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <ostream>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

// Google Test looks for this function in the namespace of the printed type, and QString is in the
// global one, so it stays outside the unnamed namespace. With it a failed comparison shows
// readable text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kPlotMs = 20000;         // ms: a job's plot file written
constexpr unsigned int kFilePorts = 4; // the engine's capability to plot to files

const QString kBrand = QStringLiteral("Generic HP-GL");
const QString kModel = QStringLiteral("Pen Plotter 180");
// Built from the two constants above and therefore placed after them: constants in one source file
// are initialised from top to bottom.
const QString kOffer = kBrand + QLatin1Char(' ') + kModel;

// Three plotters of one brand and model, in the engine's order (it lists
// configurations by file name, the MD5 of the plotter's name).
const QString kNarrow = QStringLiteral("Narrow");     // enabled, roll 130: decides availability
const QString kOffDuty = QStringLiteral("Off Duty");  // disabled, roll 180
const QString kOnDuty = QStringLiteral("On Duty");    // enabled, roll 180

// Looks the text up under the network client's translation context, so the expected errors match
// the client's in the language in use. The text must equal the client's source text letter for
// letter.
QString tr(const char* text)
{
    return QCoreApplication::translate("ZanSystem::Plot::PlotNetworkClient", text);
}

// "Off Duty" becomes plots/off-duty in the sandbox, so each plotter has a directory of its own and
// a file's place tells who plotted it.
QString outputDir(const QString& plotter)
{
    return ZanTest::sandboxDir() + QStringLiteral("/plots/") + plotter.toLower().replace(QLatin1Char(' '), '-');
}

// Finished plot files: the port writes under a hidden name first.
QStringList plotFiles(const QString& plotter)
{
    return QDir(outputDir(plotter)).entryList(QDir::Files);
}

void clearPlotFiles()
{
    for (const QString& plotter : {kNarrow, kOffDuty, kOnDuty}) {
        QDir dir(outputDir(plotter));
        // Hidden files are listed too, so a plot left half written under its hidden name is
        // removed as well.
        for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(file);
    }
}

// The width goes into sizeY, and the margins of 1 above and below equal those in networkJob().
PlotPaperInfo rollPaper(double width)
{
    PlotPaperInfo paper;
    paper.symbol = QStringLiteral("Roll");
    paper.sizeX = -1.0;
    paper.sizeY = width;
    paper.marginTop = paper.marginBottom = 1.0;
    return paper;
}

// Brand and model are the same for each plotter; the name, the roll width and the directory tell
// them apart.
Plot::PlotterConfig filePlotter(const QString& name, double rollWidth)
{
    Plot::PlotterConfig config;
    config.name = name;
    config.brand = kBrand;
    config.model = kModel;
    config.paper = rollPaper(rollWidth);
    config.portType = Plot::PlotterConfig::PortFile;
    config.directory = outputDir(name);
    config.isAutoSave = true;
    return config;
}

// The plotters are written before the engine reads its configurations;
// the service then gives the engine its capabilities, and the test adds
// file ports, the only port a test machine has.
Vantrel2* engine()
{
    // The static is set up once, on the first call. A failure is kept as well: later calls return
    // the same null pointer without trying again, and SetUp reports it.
    static Vantrel2* const loaded = []() -> Vantrel2* {
        for (const Plot::PlotterConfig& config :
             {filePlotter(kNarrow, 130.0), filePlotter(kOffDuty, 180.0), filePlotter(kOnDuty, 180.0)}) {
            QDir().mkpath(config.directory);
            if (!Plot::PlotterConfig::save(config))
                return nullptr;
        }
        if (!PlotServer::init())
            return nullptr;
        Vantrel2* core = Vantrel2::instance();
        // The bit is added to the capabilities the service has set, so those stay in force.
        core->setCapablities(core->capablities() | kFilePorts);
        return core;
    }();
    return loaded;
}

// A job as a workstation's network device sends it: the job description
// with the remote target in its header, passed on unchanged.
QString networkJob(const QString& target, double rollWidth = 180.0)
{
    // The target goes in as markup, so it must be a well-formed element. The canvas is 40 wide
    // across the roll and fits even the 130 roll, so a refusal does not come from the drawing's
    // size.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<plotJob>\n <jobHeader name=\"shirt\" fitMode=\"none\">\n"
                          "  <paper sizeX=\"unlimited\" sizeY=\"%1\" marginLeft=\"0\" marginTop=\"1\" "
                          "marginRight=\"0\" marginBottom=\"1\"/>\n"
                          "  <device><network>%2</network></device>\n </jobHeader>\n <jobBody>\n"
                          "  <canvas sizeX=\"50\" sizeY=\"40\">\n   <object name=\"piece\">\n"
                          "    <path tool=\"pen1\">M 1 1 L 49 1 L 49 39 L 1 39 L 1 1</path>\n"
                          "   </object>\n  </canvas>\n </jobBody>\n</plotJob>\n")
        .arg(rollWidth)
        .arg(target);
}

// With the default arguments brand and model become empty attributes, which asks for a plotter by
// name alone. Nothing is escaped, so the values must not contain quotes or markup.
QString plotterTarget(const QString& name, const QString& brand = QString(), const QString& model = QString())
{
    return QStringLiteral("<plotter name=\"%1\" brand=\"%2\" model=\"%3\"/>").arg(name, brand, model);
}

using Session = ZanTest::ServiceSession;

// Each test gets a listening server without a password, empty output directories, and every
// plotter enabled except Off Duty.
class EngineService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(engine()) << Vantrel2::loadError().toStdString();
        m_server = PlotServer::instance();
        QSettings().remove(QStringLiteral("device_status"));
        PlotDeviceStatusList statuses = m_server->deviceStatusList();
        for (PlotDeviceStatus& status : statuses)
            status.isEnabled = status.deviceInfo.name != kOffDuty;
        m_server->saveDeviceStatusList(statuses);
        clearPlotFiles();
        setPassword(QString());
        // Read again after setPassword(), so that saving the port does not bring back the old
        // password. Port 0 lets the system choose a free one.
        PlotServer::ConnSettings settings = m_server->connSettings();
        settings.listeningPort = 0;
        m_server->saveConnSettings(settings);
        ASSERT_TRUE(m_server->startListening());
    }

    void TearDown() override
    {
        m_server->shutDown();
        EXPECT_EQ(m_server->clientCount(), 0);
        m_server->newPlotJobs();
    }

    void setPassword(const QString& password)
    {
        PlotServer::ConnSettings settings = m_server->connSettings();
        settings.clientPassword = password;
        m_server->saveConnSettings(settings);
    }

    // Asks for the port at each call because the system chose it in SetUp. Tests that look just at
    // the connection or the offer pass an empty job.
    Session run(const QString& password, const QString& job)
    {
        return ZanTest::runServiceSession(m_server->serverPort(), password, job);
    }

    PlotServer* m_server = nullptr;
};

} // namespace

TEST_F(EngineService, JobsGoToEnabledPlottersOnly)
{
    const QList<PlotDeviceInfo> local = engine()->localDeviceInfos();
    QStringList names;
    for (const PlotDeviceInfo& device : local)
        names << device.name;
    // The first case depends on this order: Off Duty comes before On Duty and has the same roll,
    // so a choice that ignored the enabled flag would take Off Duty.
    ASSERT_EQ(names, QStringList({kNarrow, kOffDuty, kOnDuty})) << "the fixture relies on the engine's order";

    struct Case
    {
        const char* what;
        QString target;
        QString error;     // the client's text
        QString plottedOn; // empty: nothing plotted anywhere
        double rollWidth = 180.0;
    };
    // For brand and model with width 180, Narrow is ruled out by its 130 roll and Off Duty by its
    // flag, which leaves On Duty. Width 150 is refused although an enabled 180 roll is wider: a
    // wider roll does not stand in for the paper asked for.
    const Case cases[] = {
        // Without the enabled filter the engine's best match would be the
        // first fitting plotter, the disabled one.
        {"brand and model", plotterTarget(kOffer, kBrand, kModel), QString(), kOnDuty},
        {"enabled by name", plotterTarget(kOnDuty), QString(), kOnDuty},
        {"disabled by name", plotterTarget(kOffDuty), tr("The required device is not available."), QString()},
        {"unknown by name", plotterTarget(QStringLiteral("Nobody")), tr("The required device is not available."),
         QString()},
        {"paper of no plotter", plotterTarget(kOffer, kBrand, kModel), tr("The required paper is not available."),
         QString(), 150.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Session session = run(QString(), networkJob(c.target, c.rollWidth));
        ASSERT_EQ(session.connectError, QString());
        EXPECT_EQ(session.queryError, QString());
        EXPECT_EQ(session.addError, c.error);
        if (!c.plottedOn.isEmpty()) {
            // The session can end before the engine has written the file, so its appearance is
            // waited for.
            EXPECT_TRUE(ZanTest::waitFor([&] { return !plotFiles(c.plottedOn).isEmpty(); }, kPlotMs));
            for (const QString& file : plotFiles(c.plottedOn)) {
                QFile plot(outputDir(c.plottedOn) + QLatin1Char('/') + file);
                ASSERT_TRUE(plot.open(QIODevice::ReadOnly));
                EXPECT_FALSE(plot.readAll().isEmpty()) << file.toStdString();
            }
        }
        // When nothing is to be plotted, plottedOn is empty and equals no plotter's name, so all
        // three directories are checked.
        for (const QString& plotter : {kNarrow, kOffDuty, kOnDuty}) {
            if (plotter != c.plottedOn) {
                EXPECT_EQ(plotFiles(plotter), QStringList()) << plotter.toStdString();
            }
        }
        // The first two cases both plot on On Duty; a file left from the first would satisfy the
        // second one's wait at once.
        clearPlotFiles();
        m_server->newPlotJobs();
    }
}

// Three plotters share the model but one entry is offered, named by brand and model instead of by
// any plotter's own name. Its papers are the 130 roll of Narrow and the 180 roll of On Duty.
TEST_F(EngineService, TheOfferMergesTheEnabledPlottersOfOneModel)
{
    const Session session = run(QString(), QString());
    ASSERT_EQ(session.connectError, QString());
    ASSERT_EQ(session.queryError, QString());
    ASSERT_EQ(session.devices.size(), 1);
    const PlotDeviceInfo& offer = session.devices.at(0);
    EXPECT_EQ(offer.name, kOffer);
    EXPECT_EQ(offer.brand, kBrand);
    EXPECT_EQ(offer.model, kModel);
    EXPECT_TRUE(offer.isRemote);
    QList<double> widths;
    for (const PlotPaperInfo& paper : offer.papers)
        widths << paper.sizeY;
    EXPECT_EQ(widths, QList<double>({130.0, 180.0}));
}

// The first wrong password differs from the right one in its last letter, the second is empty. The
// right one is tried last, which also shows that the refusals did not keep the server from taking
// a client and its job.
TEST_F(EngineService, AWrongPasswordOpensNoSession)
{
    setPassword(QStringLiteral("abc"));
    EXPECT_EQ(run(QStringLiteral("abd"), QString()).connectError, tr("Invalid Password"));
    EXPECT_EQ(run(QString(), QString()).connectError, tr("Invalid Password"));
    const Session right = run(QStringLiteral("abc"), networkJob(plotterTarget(kOnDuty)));
    EXPECT_EQ(right.connectError, QString());
    EXPECT_EQ(right.addError, QString());
    EXPECT_TRUE(ZanTest::waitFor([] { return !plotFiles(kOnDuty).isEmpty(); }, kPlotMs));
}

TEST_F(EngineService, WithoutFilePortsTheEngineRefusesTheDevice)
{
    const unsigned int capabilities = engine()->capablities();
    engine()->setCapablities(capabilities & ~kFilePorts);
    const Session session = run(QString(), networkJob(plotterTarget(kOnDuty)));
    // The engine is shared by all tests here, so its capabilities are put back before the first
    // check, once the session is over.
    engine()->setCapablities(capabilities);
    EXPECT_EQ(session.connectError, QString());
    EXPECT_EQ(session.addError, tr("The required device is not available."));
    EXPECT_EQ(plotFiles(kOnDuty), QStringList());
}

// Needs neither the engine nor the server, since the reader is given the job's text directly; an
// empty result means it reported no error.
TEST(EngineServiceJob, TheNetworkDeviceTargetPassesThePreReader)
{
    struct Case
    {
        QString target;
        int type;
    };
    const Case cases[] = {
        {plotterTarget(kOffer, kBrand, kModel), PlotDevicePlotterType},
        {QStringLiteral("<printer name=\"Hall\" brand=\"\" model=\"\"/>"), PlotDevicePrinterType},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        // A new reader for each case, so nothing read from the plotter job can carry over to the
        // printer job.
        PlotJobPreInterpreter reader;
        EXPECT_EQ(reader.preInterprete(networkJob(c.target)), QString());
        EXPECT_TRUE(reader.isRemoteJob());
        EXPECT_TRUE(reader.hasSingleNetworkTarget());
        EXPECT_EQ(reader.actualDeviceType(), c.type);
    }
    PlotJobPreInterpreter reader;
    reader.preInterprete(networkJob(plotterTarget(kOffer, kBrand, kModel)));
    EXPECT_EQ(reader.deviceName(), kOffer);
    EXPECT_EQ(reader.deviceBrand(), kBrand);
    EXPECT_EQ(reader.deviceModel(), kModel);
}
