// A workstation whose only device is a printer: the service offers it, and
// a job sent through the service is printed by CUPS.
#include "Server/PlotServer.h"

#include "TestSupport.h"
#include "Vantrel2.h"
#include "support/PrinterSupport.h"
#include "support/ServiceSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

constexpr int kPrintMs = 20000; // ms: the job's document spooled

const QString kPrinter = QStringLiteral("ZanPdf");
const QString kJobName = QStringLiteral("ServiceShirt");

// A job as a workstation's network device sends it: a 48 x 38 cm frame on
// a 50 x 40 cm canvas, for the printer offered.
QString printerJob(const QString& name = kJobName, const QString& printer = kPrinter)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<plotJob>\n <jobHeader name=\"%1\" fitMode=\"none\">\n"
                          "  <paper sizeX=\"60\" sizeY=\"50\" marginLeft=\"1\" marginTop=\"1\" "
                          "marginRight=\"1\" marginBottom=\"1\"/>\n"
                          "  <device><network><printer name=\"%2\" brand=\"\" model=\"\"/></network></device>\n"
                          " </jobHeader>\n <jobBody>\n"
                          "  <canvas sizeX=\"50\" sizeY=\"40\">\n   <object name=\"piece\">\n"
                          "    <path tool=\"pen1\">M 1 1 L 49 1 L 49 39 L 1 39 L 1 1</path>\n"
                          "   </object>\n  </canvas>\n </jobBody>\n</plotJob>\n")
        .arg(name, printer);
}

// The spooled documents among `documents` of the job of that name: its
// control file "c<id>" beside the document "d<id>-001" holds the name.
int documentsOfJob(const QStringList& documents, const QString& jobName)
{
    int count = 0;
    for (const QString& document : documents) {
        const QFileInfo info(document);
        QFile control(info.dir().filePath(QLatin1Char('c') + info.fileName().mid(1).section(QLatin1Char('-'), 0, 0)));
        if (control.open(QIODevice::ReadOnly) && control.readAll().contains(jobName.toUtf8()))
            ++count;
    }
    return count;
}

class ServicePrinter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZAN_REQUIRE_CUPS();
        ASSERT_TRUE(PlotServer::init()) << Vantrel2::loadError().toStdString();
        m_server = PlotServer::instance();
        QSettings().remove(QStringLiteral("device_status"));
        PlotServer::ConnSettings settings = m_server->connSettings();
        settings.listeningPort = 0;
        settings.clientPassword.clear();
        m_server->saveConnSettings(settings);
        ASSERT_TRUE(m_server->startListening());
    }

    void TearDown() override
    {
        if (!m_server)
            return;
        m_server->shutDown();
        m_server->newPlotJobs();
        // A test may end once the documents it looks at are spooled while the
        // queues still print the others; they must not outlive the program.
        EXPECT_TRUE(Vantrel2::instance()->waitForJobQueues(6 * kPrintMs));
    }

    PlotServer* m_server = nullptr;
};

} // namespace

TEST_F(ServicePrinter, AJobForTheOfferedPrinterIsPrinted)
{
    // The engine lists printers before plotters, and this machine has no plotter.
    const QList<PlotDeviceInfo> local = Vantrel2::instance()->localDeviceInfos();
    EXPECT_TRUE(!local.isEmpty() && local.first().type == PlotDevicePrinterType);

    const QStringList before = ZanTest::cupsSpoolDocuments();
    const ZanTest::ServiceSession session = ZanTest::runServiceSession(m_server->serverPort(), QString(), printerJob());
    ASSERT_EQ(session.connectError, QString());
    EXPECT_EQ(session.queryError, QString());
    EXPECT_EQ(session.addError, QString());
    bool offered = false;
    for (const PlotDeviceInfo& device : session.devices)
        offered = offered || (device.type == PlotDevicePrinterType && device.name == kPrinter);
    EXPECT_TRUE(offered);

    const QString document = ZanTest::waitForNewSpoolDocument(before, kJobName, kPrintMs);
    ASSERT_FALSE(document.isEmpty());
    // The frame as drawn: 48 by 38 cm.
    const ZanTest::PrintedDrawing drawing = ZanTest::printedDrawing(document);
    EXPECT_EQ(drawing.pages, 1);
    EXPECT_NEAR(drawing.longSide, 48.0, 0.5);
    EXPECT_NEAR(drawing.shortSide, 38.0, 0.5);
}

// Twelve workstations send five jobs each, spread over three printers: the
// printers' queues set up and print at the same time as the sessions read
// the device list. Each document of the two queues that keep them is
// spooled once; the third queue refuses what it is sent. Run under
// ThreadSanitizer, this is where threads meet in the print system.
TEST_F(ServicePrinter, ThreePrintersPrintAtOnce)
{
    constexpr int kClients = 12;
    constexpr int kJobsEach = 5;
    constexpr int kExchangeMs = 30000; // ms: one request and its answer
    const QStringList printers{kPrinter, QStringLiteral("ZanPdfMargins"), QStringLiteral("ZanSpent")};
    const auto jobName = [](int client, int job) {
        return QStringLiteral("AtOnce-%1-%2.").arg(client, 2, 10, QLatin1Char('0')).arg(job);
    };
    const QStringList before = ZanTest::cupsSpoolDocuments();

    std::vector<QStringList> errors(kClients);
    std::atomic<int> done{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            Plot::PlotNetworkClient client;
            Plot::PlotNetworkConnSettings settings;
            settings.userName = QStringLiteral("cutter%1").arg(c);
            settings.hostName = QStringLiteral("127.0.0.1");
            settings.port = m_server->serverPort();
            QString error = client.connect(settings, kExchangeMs);
            QList<PlotDeviceInfo> devices;
            if (error.isEmpty())
                error = client.queryDeviceList(devices, kExchangeMs);
            for (int j = 0; error.isEmpty() && j < kJobsEach; ++j)
                error = client.addPlotJob(printerJob(jobName(c, j), printers.at((c + j) % 3)), kExchangeMs);
            client.disconnect(kExchangeMs);
            if (!error.isEmpty())
                errors[c].append(error);
            ++done;
        });
    }
    const bool ended = ZanTest::waitFor([&] { return done.load() == kClients; }, 4 * kExchangeMs);
    for (std::thread& client : clients)
        client.join();
    ASSERT_TRUE(ended);
    for (int c = 0; c < kClients; ++c)
        EXPECT_EQ(errors[c], QStringList()) << "client " << c;

    // Two jobs in three go to the queues that keep their documents.
    QStringList kept;
    for (int c = 0; c < kClients; ++c)
        for (int j = 0; j < kJobsEach; ++j)
            if ((c + j) % 3 != 2)
                kept.append(jobName(c, j));
    QStringList documents;
    const auto allKept = [&] {
        documents.clear();
        for (const QString& document : ZanTest::cupsSpoolDocuments())
            if (!before.contains(document) && QFileInfo(document).size() > 0)
                documents.append(document);
        for (const QString& name : qAsConst(kept))
            if (documentsOfJob(documents, name) == 0)
                return false;
        return true;
    };
    EXPECT_TRUE(ZanTest::waitFor(allKept, 6 * kPrintMs));
    for (const QString& name : qAsConst(kept))
        EXPECT_EQ(documentsOfJob(documents, name), 1) << name.toStdString();
}
