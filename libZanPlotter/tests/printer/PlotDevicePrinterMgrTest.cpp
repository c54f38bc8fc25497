/*
 * Runs jobs through the printer manager and through the engine in front of it, and judges them by
 * job status, error text and the documents that appear in the CUPS spool. A job that is accepted
 * carries a device and is printed in the background, so the tests poll it until it is done. The
 * manager is a singleton and the configurations live in QSettings, so state outlasts a test unless
 * it is cleared or put back. The queues named here, such as ZanPdf and ZanRefusing, have to exist
 * in CUPS beforehand.
 */
#include "Device/PlotDevicePrinterMgr.h"

#include "PlotJobQueue.h"
#include "PrinterJobFixture.h"
#include "TestSupport.h"
#include "Vantrel2.h"
#include "support/PrinterSupport.h"

#include <QDomDocument>
#include <QPrinter>
#include <QSettings>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Clears the stored configurations both before and after a test, so that neither leftovers of an
// aborted run nor a test's own set-up change the paper or margins another one sees.
class PrinterMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZAN_REQUIRE_CUPS();
        QSettings().remove(QStringLiteral("plot/printer_configs"));
    }
    void TearDown() override { QSettings().remove(QStringLiteral("plot/printer_configs")); }
    PlotDevicePrinterMgr* manager() { return PlotDevicePrinterMgr::instance(); }

    // Adds a job and shows the manager's error text if it is refused. The check here does not stop
    // the test, so a null pointer can be returned and callers assert on the result before using
    // it.
    PlotJobImplPtr submit(const PlotJobInfo& job)
    {
        QString error;
        PlotJobImplPtr added = manager()->addPlotJob(job, PlotClientInfo(), error);
        EXPECT_TRUE(added) << error.toStdString();
        return added;
    }
    // Polls until the manager has no working device of that name. A job being done and its device
    // being dropped are separate events, so waiting for the job alone is not enough.
    bool deviceDropped(const QString& name)
    {
        return ZanTest::waitFor([&] { return !manager()->getWorkingDevice(name); });
    }
};

} // namespace

TEST_F(PrinterMgrTest, ACustomPortraitConfigurationGivesAPaperLongAlongX)
{
    // Four different margins, so that a side landing in the wrong place shows up in the
    // expectations below.
    PrinterConfig config;
    config.name = QStringLiteral("ZanPdf");
    config.paperSymbol = QPagedPaintDevice::Custom;
    config.orientation = QPrinter::Portrait;
    config.paperSize = QSizeF(50.0, 70.0);
    config.marginLeft = 1.0;
    config.marginTop = 2.0;
    config.marginRight = 3.0;
    config.marginBottom = 4.0;
    ASSERT_TRUE(manager()->savePrinterConfig(config));

    bool found = false;
    const PlotDeviceInfo info = manager()->getDeviceInfo(QStringLiteral("ZanPdf"), found);
    ASSERT_TRUE(found);
    EXPECT_EQ(info.location, QStringLiteral("local"));
    EXPECT_TRUE(info.isDefault);
    EXPECT_EQ(info.type, PlotDevicePrinterType);
    EXPECT_EQ(info.currentPaperIndex, 0);
    ASSERT_EQ(info.papers.size(), 1);
    const PlotPaperInfo& paper = info.papers.first();
    // The portrait sheet of 50 by 70 is described lying on its side, and its margins turn with it:
    // left takes the old top (2), top the old right (3), right the old bottom (4) and bottom the
    // old left (1).
    EXPECT_DOUBLE_EQ(paper.sizeX, 70.0);
    EXPECT_DOUBLE_EQ(paper.sizeY, 50.0);
    EXPECT_DOUBLE_EQ(paper.marginLeft, 2.0);
    EXPECT_DOUBLE_EQ(paper.marginTop, 3.0);
    EXPECT_DOUBLE_EQ(paper.marginRight, 4.0);
    EXPECT_DOUBLE_EQ(paper.marginBottom, 1.0);
    // The length left between the turned side margins: 70 - 2 - 4 = 64.
    EXPECT_DOUBLE_EQ(info.frameSize, 64.0);
    EXPECT_TRUE(info.pltFileDirectory.isEmpty());

    QDomDocument fragment;
    // The device XML has to parse by itself, with one device element around the printer element,
    // the same nesting a job header uses to name its target.
    ASSERT_TRUE(fragment.setContent(info.deviceXml));
    EXPECT_EQ(fragment.documentElement().tagName(), QStringLiteral("device"));
    EXPECT_EQ(fragment.documentElement().firstChildElement(QStringLiteral("printer")).attribute(QStringLiteral("name")),
              QStringLiteral("ZanPdf"));

    manager()->getDeviceInfo(QStringLiteral("NoSuchPrinter"), found);
    EXPECT_FALSE(found);
}

TEST_F(PrinterMgrTest, JobsShareAPrintersDeviceUntilItsQueueRunsEmpty)
{
    PlotJobInfo job = ZanTest::printerJob(QStringLiteral("ZanPdfMargins"), 29.7, 21.0, 1.0);
    job.canvases = {ZanTest::lineCanvas(18, 25, QPointF(2, 2), QPointF(10, 10))};
    const PlotJobImplPtr first = submit(job);
    // Submitted while the first job may still be queued or printing, which is what lets both end
    // up on one device.
    const PlotJobImplPtr second = submit(job);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->device(), second->device());
    ASSERT_TRUE(ZanTest::waitFor([&] { return first->isDone() && second->isDone(); }, 20000));
    EXPECT_EQ(first->status(), PlotJobFinished) << first->errorMessage().toStdString();
    EXPECT_EQ(second->status(), PlotJobFinished);
    ASSERT_TRUE(deviceDropped(QStringLiteral("ZanPdfMargins")));

    const PlotJobImplPtr third = submit(job);
    ASSERT_TRUE(third);
    // The first job is still held here and still knows its old device, so a different pointer
    // shows that a new device was made after the queue ran empty.
    EXPECT_NE(third->device(), first->device());
    ASSERT_TRUE(ZanTest::waitFor([&] { return third->isDone(); }, 20000));

    QString error;
    // The manager refuses an unknown printer outright; it does not fall back to the default one.
    job.printerName = QStringLiteral("NoSuchPrinter");
    EXPECT_FALSE(manager()->addPlotJob(job, PlotClientInfo(), error));
    EXPECT_EQ(error, QStringLiteral("target printer:NoSuchPrinter not found"));
}

TEST_F(PrinterMgrTest, AQueueThatRefusesTheJobFailsItInCupssWords)
{
    struct Case
    {
        const char* queue;
        const char* words;
    };
    const Case cases[] = {
        // Left as cupsreject leaves a queue: seen before anything is painted.
        {"ZanRefusing", "server-error-not-accepting-jobs"},
        // Says it takes jobs, but its quota is spent: only the submission
        // itself, inside Qt's print engine, is refused.
        {"ZanSpent", "client-error-not-possible"},
    };
    PlotJobInfo job = ZanTest::printerJob(QString(), 29.7, 21.0, 1.0);
    job.name = QStringLiteral("RefusedShirt");
    job.canvases = {ZanTest::lineCanvas(18, 25, QPointF(2, 2), QPointF(10, 10))};
    // Taken before the first submission, since a new document is recognised by its absence from
    // this list.
    const QStringList before = ZanTest::cupsSpoolDocuments();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queue);
        job.printerName = QLatin1String(c.queue);
        const PlotJobImplPtr refused = submit(job);
        // Even a queue that refuses lets the job be added; the refusal arrives later, as the job's
        // own error status and message.
        ASSERT_TRUE(refused);
        ASSERT_TRUE(ZanTest::waitFor([&] { return refused->isDone(); }, 20000));
        EXPECT_EQ(refused->status(), PlotJobError);
        EXPECT_TRUE(refused->errorMessage().contains(QLatin1String(c.words))) << refused->errorMessage().toStdString();
        EXPECT_TRUE(refused->errorMessage().contains(job.printerName));
    }
    // One check covers both queues: an empty name means that no document for this job turned up
    // within the short wait.
    EXPECT_EQ(ZanTest::waitForNewSpoolDocument(before, job.name, 500), QString());

    // The same job to a queue that takes it: no word of a refusal.
    job.printerName = QStringLiteral("ZanPdf");
    // The old snapshot still serves, because the refused jobs have just been shown to leave
    // nothing in the spool.
    const PlotJobImplPtr printed = submit(job);
    ASSERT_TRUE(printed);
    ASSERT_TRUE(ZanTest::waitFor([&] { return printed->isDone(); }, 20000));
    EXPECT_EQ(printed->status(), PlotJobFinished) << printed->errorMessage().toStdString();
    EXPECT_FALSE(ZanTest::waitForNewSpoolDocument(before, job.name).isEmpty());
}

TEST_F(PrinterMgrTest, AJobWithOnlyEmptyCanvasesFinishes)
{
    PlotJobInfo job = ZanTest::printerJob(QStringLiteral("ZanPdf"), 29.7, 21.0, 1.0);
    // The last argument makes the canvas empty, so the job has nothing to paint. That counts as
    // finished without a message, not as an error.
    job.canvases = {ZanTest::lineCanvas(18, 25, QPointF(), QPointF(), true)};
    const PlotJobImplPtr added = submit(job);
    ASSERT_TRUE(added);
    ASSERT_TRUE(ZanTest::waitFor([&] { return added->isDone(); }, 20000));
    EXPECT_EQ(added->status(), PlotJobFinished);
    EXPECT_TRUE(added->errorMessage().isEmpty());
}

TEST_F(PrinterMgrTest, AJobThroughTheEnginePrintsAPagePerCanvasWithObjects)
{
    // Three canvases, the middle one without objects. The paper leaves 27.7 by 19 cm inside its
    // margins, so a canvas of 20 by 15 fits on one page.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plotJob>\n"
        " <jobHeader name=\"EndToEndShirt\" fitMode=\"0\" mergeSmallCanvases=\"false\">\n"
        "  <paper sizeX=\"29.7\" sizeY=\"21\" marginLeft=\"1\" marginTop=\"1\" marginRight=\"1\" marginBottom=\"1\"/>\n"
        "  <device><printer name=\"ZanPdf\"/></device>\n </jobHeader>\n <jobBody>\n"
        "  <canvas sizeX=\"20\" sizeY=\"15\"><object name=\"a\"><path tool=\"pen1\">M 1 1 L 10 10</path></object></canvas>\n"
        "  <canvas sizeX=\"20\" sizeY=\"15\"></canvas>\n"
        "  <canvas sizeX=\"20\" sizeY=\"15\"><object name=\"b\"><path tool=\"pen1\">M 2 2 L 12 3</path></object></canvas>\n"
        " </jobBody>\n</plotJob>\n");
    const QStringList before = ZanTest::cupsSpoolDocuments();
    QString error;
    const AbstractPlotJobPtr job = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
    ASSERT_TRUE(job) << error.toStdString();
    ASSERT_TRUE(ZanTest::waitFor([&] { return job->isDone(); }, 20000));
    EXPECT_EQ(job->status(), PlotJobFinished) << job->errorMessage().toStdString();
    const QString document = ZanTest::waitForNewSpoolDocument(before, QStringLiteral("EndToEndShirt"));
    ASSERT_FALSE(document.isEmpty());
    int pages = 0;
    QSizeF points;
    ASSERT_TRUE(ZanTest::pdfInfo(document, pages, points));
    // Two pages for three canvases: the one without objects starts no page, not even a blank one
    // between the others.
    EXPECT_EQ(pages, 2);
}

// A job handed to the engine once the host has stopped its queues is refused,
// not answered as queued and then dropped.
TEST_F(PrinterMgrTest, AJobHandedInAfterTheStopIsRefused)
{
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plotJob>\n"
        " <jobHeader name=\"AfterTheStop\" fitMode=\"0\">\n"
        "  <paper sizeX=\"29.7\" sizeY=\"21\" marginLeft=\"1\" marginTop=\"1\" marginRight=\"1\" marginBottom=\"1\"/>\n"
        "  <device><printer name=\"ZanPdf\"/></device>\n </jobHeader>\n <jobBody>\n"
        "  <canvas sizeX=\"20\" sizeY=\"15\"><object name=\"a\"><path tool=\"pen1\">M 1 1 L 10 10</path></object></canvas>\n"
        " </jobBody>\n</plotJob>\n");
    Vantrel2::instance()->stopJobQueues();
    QString error;
    const AbstractPlotJobPtr job = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
    // The stop applies to the whole process, so it is lifted before the checks; otherwise the
    // tests that run later could not queue a job.
    PlotJobQueue::setAllStopped(false);
    EXPECT_FALSE(job);
    EXPECT_EQ(error, QStringLiteral("cancelled"));
}
