/*
 * Follows a plotter job from the preview window to its output file. The job is built as XML and
 * previewed through the engine; clicking Plot in the window adds a plotter job, which the test
 * waits for before checking its status and the plotter's folder.
 */
#include "RoadFixture.h"

#include "Device/PlotPrintPreview.h"
#include "TestSupport.h"
#include "VantrelImpl.h"
#include "support/PreviewSupport.h"

#include <QSignalSpy>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;

// A plotter job previewed from the plotters' manager goes to its plotter
// from the window, which stays open for another plot.
TEST(PlotterPreview, PlotFromThePreviewSubmitsThePlotterJob)
{
    ASSERT_TRUE(engine());
    // The folder is emptied first, so the single file counted below must come from this plot.
    clearOutput(Plotters::Roll);
    Job job;
    job.name = QStringLiteral("Sleeve");
    job.device = plotterDevice(Plotters::Roll);
    Canvas canvas;
    canvas.paths << zigzag(4, canvas.sizeX, canvas.sizeY);
    job.canvases << canvas;
    // The spy is connected before the preview opens, so it counts every job added from then on.
    QSignalSpy added(engine(), &Vantrel2::previewPlotJobAdded);

    QString error;
    ASSERT_TRUE(engine()->previewPlotJob(jobXml(job), nullptr, 0, error)) << error.toStdString();
    const QList<PrintPreviewDialog*> shown = ZanTest::shownPreviewDialogs();
    ASSERT_EQ(shown.size(), 1);
    PrintPreviewDialog* dialog = shown.first();
    EXPECT_EQ(dialog->windowTitle(), PlotPrintPreview::tr("Plot Preview") + QStringLiteral(" - [Sleeve]"));

    ASSERT_TRUE(ZanTest::clickPreviewButton(dialog, PrintPreviewDialog::tr("Plot")));
    ASSERT_EQ(added.count(), 1);
    const PlotJobImplPtr plotted = boost::dynamic_pointer_cast<PlotJobImpl>(engine()->previewAddedPlotJob());
    ASSERT_TRUE(plotted);
    EXPECT_EQ(plotted->jobInfo().deviceType, PlotDevicePlotterType);
    EXPECT_EQ(plotted->jobInfo().plotterName, Plotters::Roll);
    EXPECT_TRUE(waitDone(plotted));
    EXPECT_EQ(plotted->status(), PlotJobFinished) << plotted->errorMessage().toStdString();
    EXPECT_EQ(fileNames(outputDir(Plotters::Roll)).size(), 1);
    EXPECT_TRUE(dialog->isVisible());

    dialog->close();
    // Deferred deletes wait for the event loop, so they are run here before the windows are
    // counted.
    ZanTest::runDeferredDeletes();
    EXPECT_TRUE(ZanTest::shownPreviewDialogs().isEmpty());
}
