/*
 * Checks how a job becomes a configured QPrinter and then pages, mostly by writing PDF files and
 * measuring them. createPrinter picks the printer, sets its page and may turn the job's canvases
 * in place; print then paints that same job and returns an empty string on success or the error
 * text. Page counts, page sizes and the bounds of the ink are read back from the finished file.
 * Tests that look up a real printer ask for CUPS themselves, while the PrinterPrint ones paint
 * straight to files and need no queue.
 */
#include "Device/PlotDevicePrinter.h"
#include "Device/PlotDevicePrinterMgr.h"
#include "Device/PlotJobPrinter.h"
#include "Device/PlotPrintPreview.h"
#include "PlotJobQueue.h"
#include "PrinterJobFixture.h"
#include "TestSupport.h"
#include "support/PrinterSupport.h"

#include <QFileInfo>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// A printer whose page feed always fails.
class NoFeedPrinter : public QPrinter
{
public:
    using QPrinter::QPrinter;
    bool newPage() override { return false; }
};

// Swaps the printer that process() paints on for one that cannot feed, through the jobPrinter()
// override. The job and error arguments are ignored and the queue pointer is null, so process()
// has to be called directly.
class NoFeedDevice : public PlotDevicePrinter
{
public:
    NoFeedDevice(const QString& pdf) : PlotDevicePrinter(PlotDeviceInfo(), boost::shared_ptr<PlotJobQueue>()), m_pdf(pdf)
    {
    }

protected:
    boost::shared_ptr<QPrinter> jobPrinter(PlotJobInfo&, QString&) override
    {
        boost::shared_ptr<QPrinter> printer(new NoFeedPrinter(QPrinter::ScreenResolution));
        // Qt chooses PDF output from the .pdf suffix, so nothing reaches a real printer.
        printer->setOutputFileName(m_pdf);
        return printer;
    }

private:
    const QString m_pdf;
};

// Makes an A4 printer with 10 mm margins that writes to a file, independent of the installed
// queues and stored configurations. The name needs the .pdf suffix for Qt to choose PDF output.
boost::shared_ptr<QPrinter> pdfPrinter(const QString& pdf)
{
    boost::shared_ptr<QPrinter> printer(new QPrinter(QPrinter::ScreenResolution));
    printer->setOutputFileName(pdf);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    return printer;
}

// Clears stored configurations around each test and owns a temporary folder that goes away with
// the fixture. CUPS is not asked for here, so a test that needs it says so in its first line.
class PrinterTest : public ::testing::Test
{
protected:
    void SetUp() override { QSettings().remove(QStringLiteral("plot/printer_configs")); }
    void TearDown() override { QSettings().remove(QStringLiteral("plot/printer_configs")); }
    QString pdf(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// Sets the name, paper and orientation only; margins and paper size keep the defaults of
// PrinterConfig.
PrinterConfig a4(const QString& name, int orientation)
{
    PrinterConfig config;
    config.name = name;
    config.paperSymbol = QPagedPaintDevice::A4;
    config.orientation = orientation;
    return config;
}

} // namespace

TEST_F(PrinterTest, AnUnlistedNameLandsOnTheDefaultPrinter)
{
    ZAN_REQUIRE_CUPS();
    PlotJobInfo job = ZanTest::printerJob(QStringLiteral("NoSuchPrinter"), 29.7, 21.0, 1.0);
    QString error;
    // Unlike the manager, which refuses an unknown name when a job is added, createPrinter settles
    // for the default printer, here ZanPdf.
    const boost::shared_ptr<QPrinter> printer = PlotDevicePrinter::createPrinter(job, error);
    ASSERT_TRUE(printer) << error.toStdString();
    EXPECT_EQ(printer->printerName(), QStringLiteral("ZanPdf"));
    EXPECT_EQ(printer->docName(), QStringLiteral("Shirt"));
    EXPECT_EQ(printer->colorMode(), QPrinter::Color);
}

TEST_F(PrinterTest, StandardPagesTakeTheBestSizeTurnedOnceMoreForAStoredStandardSetUp)
{
    ZAN_REQUIRE_CUPS();
    // Has to be stored before createPrinter runs, which takes it into account when it orients the
    // page.
    ASSERT_TRUE(PlotDevicePrinterMgr::instance()->savePrinterConfig(a4(QStringLiteral("ZanPdf"), QPrinter::Portrait)));
    PlotJobInfo job = ZanTest::printerJob(QStringLiteral("ZanPdf"), 29.7, 21.0, 1.0);
    QString error;
    const boost::shared_ptr<QPrinter> printer = PlotDevicePrinter::createPrinter(job, error);
    ASSERT_TRUE(printer);
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
    // Jobs measure in centimetres and the layout is read in millimetres, so a margin of 1.0
    // becomes 10.
    EXPECT_NEAR(printer->pageLayout().margins(QPageLayout::Millimeter).left(), 10.0, 0.01);
}

TEST_F(PrinterTest, APreviewedRollPlotterJobGetsALandscapePageSizedFromItsCanvases)
{
    ZAN_REQUIRE_CUPS();
    // A paper length of -1 is left open, as on a roll, and only the width of 90 cm is fixed.
    PlotJobInfo job = ZanTest::printerJob(QStringLiteral("ZanPdf"), -1.0, 90.0, 1.0);
    job.deviceType = PlotDevicePlotterType;
    job.canvases = {ZanTest::lineCanvas(80, 60, QPointF(1, 1), QPointF(5, 5)),
                    ZanTest::lineCanvas(120, 88, QPointF(1, 1), QPointF(5, 5))};
    QString error;
    const boost::shared_ptr<QPrinter> printer = PlotDevicePrinter::createPrinter(job, error);
    ASSERT_TRUE(printer);
    const QPageLayout layout = printer->pageLayout();
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    // The length follows the longest canvas, not the sum of both: 120 cm and 4 cm more make 1240
    // mm. The height is the roll's own 90 cm.
    EXPECT_NEAR(full.width(), 1240.0, 0.5);
    EXPECT_NEAR(full.height(), 900.0, 0.5);
    EXPECT_FALSE(job.canvases.first().rotated); // plotter jobs keep their canvases
}

TEST_F(PrinterTest, APrinterJobsCanvasRunsDownThePage)
{
    ZAN_REQUIRE_CUPS();
    // 25 long, 18 wide; a line along its length near its top edge.
    PlotJobInfo job = ZanTest::printerJob(QStringLiteral("ZanPdf"), -1.0, -1.0, 0.0);
    job.canvases = {ZanTest::lineCanvas(25, 18, QPointF(1, 1), QPointF(24, 1))};
    QString error;
    boost::shared_ptr<QPrinter> printer = PlotDevicePrinter::createPrinter(job, error);
    ASSERT_TRUE(printer);
    // createPrinter has turned the canvas inside the job itself, from 25 by 18 to 18 by 25, so
    // print has to be given this same job object.
    EXPECT_EQ(job.canvases.first().size, GeoPoint2D(18, 25));
    // Redirects the output from the queue to a file, and has to come before print starts painting.
    printer->setOutputFileName(pdf(QStringLiteral("down.pdf")));
    ASSERT_EQ(PlotDevicePrinter::print(printer.get(), job, false), QString());

    int pages = 0;
    QSizeF points;
    ASSERT_TRUE(ZanTest::pdfInfo(pdf(QStringLiteral("down.pdf")), pages, points));
    EXPECT_EQ(pages, 1);
    EXPECT_LE(points.width(), points.height());
    const QImage page = ZanTest::pdfPage(pdf(QStringLiteral("down.pdf")), 1, 20);
    // The line is the only thing on the page, so the bounds of the ink are the bounds of the line:
    // tall and thin if the canvas was turned, wide and flat if not.
    const QRect ink = ZanTest::inkBounds(page);
    ASSERT_FALSE(ink.isNull());
    // 23 cm down the page at 20 dpi: about 181 pixels high, 1 wide.
    EXPECT_NEAR(ink.height(), 23.0 / 2.54 * 20, 6);
    EXPECT_LE(ink.width(), 3);
}

// A page range picks canvases by position, counting the empty ones. With canvas 2 of 4 empty, the
// range 2 to 3 leaves canvas 3 alone and gives one page; counting printed pages instead would give
// canvases 3 and 4. An empty canvas at the end must not leave a blank last page.
TEST(PrinterPrint, PageRangesCountEveryCanvasAndEmptyOnesStartNoPage)
{
    QTemporaryDir dir;
    struct Case
    {
        const char* name;
        QList<bool> empty;
        // Zero means that no range is set on the printer and the whole job prints.
        int from;
        int to;
        int pages;
    };
    const QList<Case> cases = {
        {"all", {false, false, false, false}, 0, 0, 4},
        {"pages 2 to 3", {false, false, false, false}, 2, 3, 2},
        {"range over an empty one", {false, true, false, false}, 2, 3, 1},
        {"empty at the end", {false, false, true}, 0, 0, 2},
    };
    for (const Case& c : cases) {
        PlotJobInfo job = ZanTest::printerJob(QString(), 29.7, 21.0, 1.0);
        for (bool empty : c.empty)
            job.canvases.append(ZanTest::lineCanvas(18, 25, QPointF(2, 2), QPointF(10, 10), empty));
        const QString file = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        // A new printer for each case, so that a range set for one does not carry over to the
        // next.
        const boost::shared_ptr<QPrinter> printer = pdfPrinter(file);
        if (c.from > 0) {
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(c.from, c.to);
        }
        EXPECT_EQ(PlotDevicePrinter::print(printer.get(), job, false), QString()) << c.name;
        int pages = 0;
        QSizeF points;
        ASSERT_TRUE(ZanTest::pdfInfo(file, pages, points)) << c.name;
        EXPECT_EQ(pages, c.pages) << c.name;
        EXPECT_NEAR(points.width(), 210 * kPointsPerMm, 1.0) << c.name;
    }
}

TEST(PrinterPrint, AFailedPageFeedFailsTheJob)
{
    QTemporaryDir dir;
    PlotJobInfo job = ZanTest::printerJob(QString(), 29.7, 21.0, 1.0);
    job.canvases = {ZanTest::lineCanvas(18, 25, QPointF(2, 2), QPointF(10, 10)),
                    ZanTest::lineCanvas(18, 25, QPointF(2, 2), QPointF(10, 10))};
    // The device is handed to both jobs below, and process() is called on it without a queue or a
    // thread in between.
    boost::shared_ptr<NoFeedDevice> device(new NoFeedDevice(dir.filePath(QStringLiteral("feed.pdf"))));
    PlotJobImplPtr printJob(new PlotJobPrinter(job, PlotClientInfo(), device));
    // The first canvas uses the page the painter starts with; the feed is asked for before the
    // second one, and its failure has to end the job.
    EXPECT_EQ(device->process(printJob), PlotJobError);
    EXPECT_EQ(printJob->errorMessage(), QStringLiteral("Cannot move to next page."));

    // One canvas needs no feed.
    job.canvases.removeLast();
    PlotJobImplPtr single(new PlotJobPrinter(job, PlotClientInfo(), device));
    EXPECT_EQ(device->process(single), PlotJobFinished);
}

TEST(PrinterPrint, APainterThatCannotBeginFailsTheJob)
{
    PlotJobInfo job = ZanTest::printerJob(QString(), 29.7, 21.0, 1.0);
    job.canvases = {ZanTest::lineCanvas(18, 25, QPointF(2, 2), QPointF(10, 10))};
    QPrinter printer(QPrinter::ScreenResolution);
    // The folder does not exist, so the file cannot be opened and painting cannot begin. The test
    // asks for some error text without fixing its wording.
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/job.pdf"));
    EXPECT_FALSE(PlotDevicePrinter::print(&printer, job, false).isEmpty());
}

TEST(PrinterPrint, ACancelWhilePagesArePreparedPrintsNothing)
{
    QTemporaryDir dir;
    // Without a usable folder the file would be missing in any case, and its absence below would
    // prove nothing.
    ASSERT_TRUE(dir.isValid());
    PlotJobInfo job = ZanTest::printerJob(QString(), 29.7, 21.0, 1.0);
    job.canvases = {ZanTest::lineCanvas(18, 25, QPointF(2, 2), QPointF(10, 10)),
                    ZanTest::lineCanvas(18, 25, QPointF(2, 2), QPointF(10, 10))};
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("job.pdf"));
    printer.setOutputFileName(file);
    int asked = 0;
    // Answers true from its second question on: after the first object.
    EXPECT_EQ(PlotDevicePrinter::print(&printer, job, false, [&asked] { return ++asked >= 2; }),
              QStringLiteral("cancelled"));
    // No file means that painting had not begun: the pages are prepared first and the printer is
    // touched afterwards.
    EXPECT_FALSE(QFileInfo::exists(file));
    // The same printer and job go through once the callback stays false, so the cancelled attempt
    // left nothing behind that blocks a new one.
    EXPECT_EQ(PlotDevicePrinter::print(&printer, job, false, [] { return false; }), QString());
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST(PrinterPrint, APartitionPastTheBoundPrintsNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PlotJobInfo job = ZanTest::printerJob(QString(), 29.7, 21.0, 1.0);
    job.fitMode = PlotJobInfo::FitPartition;
    job.addPartMarks = true;
    // 5,000 pieces across a canvas of about 1,000 pages: over five million copies.
    CanvasInfo canvas = ZanTest::lineCanvas(1900, 270, QPointF(0, 0), QPointF(1900, 270));
    // With the original that makes 5,001 objects; times some 1,000 pages it is just over the limit
    // of 5,000,000.
    for (int i = 0; i < 5000; ++i)
        canvas.objects.append(canvas.objects.first());
    job.canvases = {canvas};
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("job.pdf"));
    printer.setOutputFileName(file);
    EXPECT_EQ(PlotDevicePrinter::print(&printer, job, false),
              QStringLiteral("The job is too large to partition: preparing the job would make more than "
                             "5000000 points, texts and objects, part marks included."));
    // The limit has to stop the job during preparation, so no partly written file may remain.
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A job passes through createPrinter again after being previewed, and its canvases must not be
// turned a second time. The rotated flag travels with the job from the first preview to the second
// and on to the submission; a second turn would bring the size back from 18 by 25 to 25 by 18.
TEST_F(PrinterTest, AJobPreviewedTwiceIsTurnedOnce)
{
    ZAN_REQUIRE_CUPS();
    PlotJobInfo job = ZanTest::printerJob(QStringLiteral("ZanPdf"), -1.0, -1.0, 0.0);
    job.canvases = {ZanTest::lineCanvas(25, 18, QPointF(1, 1), QPointF(24, 1))};
    PlotPrintPreview first(job, nullptr);
    ASSERT_TRUE(first.printer()) << first.error().toStdString();
    // Starts from the first preview's job, which is already turned, and not from the original.
    PlotPrintPreview second(first.jobInfo(), nullptr);
    PlotJobInfo submitted = second.jobInfo();
    QString error;
    boost::shared_ptr<QPrinter> printer = PlotDevicePrinter::createPrinter(submitted, error);
    ASSERT_TRUE(printer);
    const CanvasInfo& canvas = submitted.canvases.first();
    EXPECT_TRUE(canvas.rotated);
    EXPECT_EQ(canvas.size, GeoPoint2D(18, 25));
    EXPECT_EQ(canvas.objects.first().paths.first().segments.last().points.first(), QPointF(1, 24));

    // The preview paints the same page on the printer it is given.
    const boost::shared_ptr<QPrinter> shown = pdfPrinter(pdf(QStringLiteral("preview.pdf")));
    // Called by name through Qt's meta-object system, which returns false if there is no such
    // slot. Both sides are in the same thread, so the painting is over when the call returns.
    ASSERT_TRUE(QMetaObject::invokeMethod(&second, "onPrintRequested", Q_ARG(QPrinter*, shown.get())));
    const QRect ink = ZanTest::inkBounds(ZanTest::pdfPage(pdf(QStringLiteral("preview.pdf")), 1, 20));
    // The line still runs down the page: its ink is more than ten times as high as it is wide.
    EXPECT_GT(ink.height(), 10 * ink.width());
}
