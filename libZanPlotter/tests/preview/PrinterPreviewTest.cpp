/*
 * Opens previews from job XML through the engine and follows the window, its preview object and
 * the jobs it submits. Closing the window or deleting its parent must free the preview, while
 * plotting submits a new job and leaves the window open. Deletions may be deferred, so the tests
 * run the pending ones before they look at their QPointers. Windows are found among those
 * currently shown, so one left over from an earlier step would upset the next.
 */
#include "Device/PlotDevicePrinterMgr.h"
#include "Device/PlotPrintPreview.h"
#include "PlotJobImpl.h"
#include "TestSupport.h"
#include "VantrelImpl.h"
#include "printer/PrinterJobFixture.h"
#include "support/PreviewSupport.h"
#include "support/PrinterSupport.h"

#include <QPointer>
#include <QPrintPreviewWidget>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Two canvases of 20 x 15 on a sheet of 29.7 x 21 with margins of 1. Both use pen1 and no fitting,
// and the name goes into the job header, where it may be empty.
QString printerJobXml(const QString& name)
{
    return QStringLiteral("<plotJob><jobHeader name=\"%1\" fitMode=\"none\"><paper sizeX=\"29.7\" sizeY=\"21\" "
                          "marginLeft=\"1\" marginTop=\"1\" marginRight=\"1\" marginBottom=\"1\"/><device><printer "
                          "name=\"ZanPdf\"/></device></jobHeader><jobBody><canvas sizeX=\"20\" sizeY=\"15\"><object "
                          "name=\"p\"><path tool=\"pen1\">M 1 1 L 10 10 L 1 10</path></object></canvas><canvas "
                          "sizeX=\"20\" sizeY=\"15\"><object name=\"q\"><path tool=\"pen1\">M 2 2 L 5 5</path>"
                          "</object></canvas></jobBody></plotJob>")
        .arg(name);
}

// Every preview window a test left open goes with it.
class PrinterPreviewTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Closing may only schedule the deletion, so the deferred deletes have to run after the
        // loop.
        for (PrintPreviewDialog* dialog : ZanTest::shownPreviewDialogs())
            dialog->close();
        ZanTest::runDeferredDeletes();
    }

    // Expects exactly one preview window to be shown, so earlier ones must be closed first. It
    // uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value;
    // callers must check for null.
    PrintPreviewDialog* openThroughTheEngine(const QString& name)
    {
        QString error;
        EXPECT_TRUE(VantrelImpl::instance()->previewPlotJob(printerJobXml(name), nullptr, 0, error))
            << error.toStdString();
        const QList<PrintPreviewDialog*> shown = ZanTest::shownPreviewDialogs();
        EXPECT_EQ(shown.size(), 1);
        return shown.isEmpty() ? nullptr : shown.first();
    }
};

} // namespace

TEST_F(PrinterPreviewTest, WindowIsTitledAfterTheJobAndShowsItsPages)
{
    const QString title = PlotPrintPreview::tr("Plot Preview");
    struct Case { QString job; QString title; };
    const Case cases[] = {
        {QStringLiteral("Shirt"), title + QStringLiteral(" - [Shirt]")},
        {QString(), title},
    };
    for (const Case& c : cases) {
        PrintPreviewDialog* dialog = openThroughTheEngine(c.job);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), c.title);
        EXPECT_FALSE(dialog->isModal());
        ASSERT_TRUE(dialog->preview());
        // Painted through the preview, which fits both canvases on one page.
        EXPECT_EQ(dialog->previewWidget()->pageCount(), 1);
        EXPECT_EQ(dialog->printer(), dialog->preview()->printer());
        // Closed and deleted within the loop, since the next round expects a single shown window.
        dialog->close();
        ZanTest::runDeferredDeletes();
    }
}

TEST_F(PrinterPreviewTest, ClosingWithoutPlottingSubmitsNothingAndFreesThePreview)
{
    QSignalSpy added(VantrelImpl::instance(), &Vantrel2::previewPlotJobAdded);
    QPointer<PrintPreviewDialog> dialog = openThroughTheEngine(QStringLiteral("Shirt"));
    ASSERT_TRUE(dialog);
    // Taken before closing, while the window still exists to be asked. Both pointers turn null
    // when their objects are deleted.
    QPointer<PlotPrintPreview> preview = dialog->preview();
    dialog->close();
    ZanTest::runDeferredDeletes();
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(preview.isNull());
    EXPECT_EQ(added.count(), 0);
}

TEST_F(PrinterPreviewTest, AWindowThatGoesWithItsParentTakesThePreviewAlong)
{
    auto* host = new QWidget;
    QString error;
    ASSERT_TRUE(VantrelImpl::instance()->previewPlotJob(printerJobXml(QStringLiteral("Shirt")), host, 0, error))
        << error.toStdString();
    const QList<PrintPreviewDialog*> shown = ZanTest::shownPreviewDialogs();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->parentWidget(), host);
    QPointer<PlotPrintPreview> preview = shown.first()->preview();
    // The window is never closed here; it dies as a child of the host, and the preview must not
    // depend on a close to be freed.
    delete host;
    ZanTest::runDeferredDeletes();
    EXPECT_TRUE(preview.isNull());
}

TEST_F(PrinterPreviewTest, PlottingTwiceSubmitsTwoJobsTurnedOnceAndTheWindowStays)
{
    ZAN_REQUIRE_CUPS();
    QSignalSpy added(VantrelImpl::instance(), &Vantrel2::previewPlotJobAdded);
    PrintPreviewDialog* dialog = openThroughTheEngine(QStringLiteral("Shirt"));
    ASSERT_TRUE(dialog);
    QList<PlotJobImplPtr> jobs;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ZanTest::clickPreviewButton(dialog, PrintPreviewDialog::tr("Plot")));
        ASSERT_EQ(added.count(), i + 1);
        // Fetched right after its click, so that the two jobs can be compared below. The cast
        // gives null for another job type, which the next line catches.
        jobs.append(boost::dynamic_pointer_cast<PlotJobImpl>(VantrelImpl::instance()->previewAddedPlotJob()));
        ASSERT_TRUE(jobs.last());
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_NE(jobs.at(0), jobs.at(1));
    for (const PlotJobImplPtr& job : jobs) {
        EXPECT_EQ(job->jobInfo().deviceType, PlotDevicePrinterType);
        EXPECT_TRUE(job->clientInfo().address.isEmpty());
        const CanvasInfo& canvas = job->jobInfo().canvases.first();
        EXPECT_TRUE(canvas.rotated);
        // 20 x 15 turned once is 15 x 20. A second turn on the second click would bring back 20 x
        // 15, so checking both jobs shows that the turn does not add up.
        EXPECT_EQ(canvas.size, GeoPoint2D(15, 20));
        EXPECT_TRUE(ZanTest::waitFor([job] { return job->isDone(); }, 15000));
        // A job can be done without having succeeded, so the status is checked separately from the
        // wait.
        EXPECT_EQ(job->status(), PlotJobFinished) << job->errorMessage().toStdString();
    }
}
