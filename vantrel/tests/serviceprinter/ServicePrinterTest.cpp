// A workstation whose only device is a printer: the service offers it, and
// a job sent through the service is printed by CUPS.
#include "Server/PlotServer.h"

#include "TestSupport.h"
#include "Vantrel2.h"
#include "support/PrinterSupport.h"
#include "support/ServiceSession.h"

#include <QSettings>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

constexpr int kPrintMs = 20000; // ms: the job's document spooled

const QString kPrinter = QStringLiteral("ZanPdf");
const QString kJobName = QStringLiteral("ServiceShirt");

// A job as a workstation's network device sends it: a 48 x 38 cm frame on
// a 50 x 40 cm canvas, for the printer offered.
QString printerJob()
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
        .arg(kJobName, kPrinter);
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
