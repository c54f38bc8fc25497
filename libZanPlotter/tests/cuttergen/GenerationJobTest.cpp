/*
 * Print jobs are sent through a real PlotJobQueue with knife paths that make the cutter generator
 * hit an assertion, to show that the failure ends up in the job and does not stop the worker. The
 * first test uses a small device that only generates programs, the second the full plotter device.
 * Each enqueues its jobs, waits until the last one is done, checks status and error text, and then
 * waits for the queue to stop running. Jobs are processed on the queue's worker, so the test
 * thread looks at results only after such a wait.
 */
#include "CutterGenSupport.h"
#include "Device/PlotDevice.h"
#include "Device/Plotter/PlotDevicePlotter.h"
#include "PlotJobImpl.h"
#include "PlotJobQueue.h"
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "TestSupport.h"

#include <atomic>

#include <gtest/gtest.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace GenTest;
using namespace CutterGen;

namespace {

// A plotter that stops at program generation: its process() runs the
// pressure cutter's generator on the job's canvases and keeps the programs.
class GeneratingDevice : public PlotDevice
{
public:
    // The base class is built before m_settings exists, so deviceInfo() is static and depends on
    // no member.
    GeneratingDevice(const boost::shared_ptr<PlotJobQueue>& queue, const PlotProgGenSettings& settings)
        : PlotDevice(deviceInfo(), queue), m_settings(settings)
    {
    }

    // Called on the worker. An error text from the generator becomes the job's message and an
    // error status, and m_programCount then keeps its old value. An assertion is not caught here.
    PlotJobStatus process(PlotJobImplPtr job) override
    {
        PlotGraphInfo graph;
        graph.canvases = job->jobInfo().canvases;
        QString error;
        const QStringList programs =
            PlotProgGen::getGenerator(QStringLiteral("PlotterCutter"))->generatePrograms(graph, m_settings, error);
        if (!error.isEmpty()) {
            job->setErrorMessage(error);
            return PlotJobError;
        }
        m_programCount = programs.size();
        return PlotJobFinished;
    }

    int programCount() const { return m_programCount; }

private:
    static PlotDeviceInfo deviceInfo()
    {
        PlotDeviceInfo info;
        info.name = QStringLiteral("cutter");
        info.location = QStringLiteral("test:cutter");
        info.type = PlotDevicePlotterType;
        return info;
    }

    // Constant from construction on, so the worker can read it without a lock.
    const PlotProgGenSettings m_settings;
    // The start value -1 tells "no generation succeeded" apart from a run that gave 0 programs.
    std::atomic<int> m_programCount{ -1 }; // written by the queue's worker
};

PlotJobImplPtr makeJob(const QString& name, const QList<CanvasInfo>& canvases,
                       const boost::shared_ptr<PlotDevice>& device)
{
    PlotJobInfo info;
    info.name = name;
    info.canvases = canvases;
    return PlotJobImplPtr(new PlotJobImpl(info, PlotClientInfo(), device));
}

} // namespace

TEST(CutterGenerationJob, AnAssertionInsideGenerationFailsItsJobWithItsTextAndTheQueueGoesOn)
{
    const QString config = driverConfig(QStringLiteral("<terminator>;</terminator><separatorXY>,</separatorXY>"
                                                       "<moveTo>PU</moveTo><lineTo>PD</lineTo><knife>2</knife>"));
    boost::shared_ptr<PlotJobQueue> queue(new PlotJobQueue);
    boost::shared_ptr<GeneratingDevice> device(new GeneratingDevice(queue, settings(config, sheet(20, 10))));

    // A knife path that begins with a line has no start to cut from.
    const PlotJobImplPtr broken = makeJob(
        QStringLiteral("broken"), { canvas(20, 10, { object({ path(QStringLiteral("knife"), { line(1, 1), line(2, 2) }) }) }) },
        device);
    const PlotJobImplPtr fine = makeJob(
        QStringLiteral("fine"),
        { canvas(20, 10, { object({ polyline(QStringLiteral("knife"), { QPointF(1, 1), QPointF(2, 2) }) }) }) }, device);
    // The broken job goes in first, so the good one can finish only if the worker outlives the
    // assertion.
    ASSERT_TRUE(device->enqueue(broken));
    ASSERT_TRUE(device->enqueue(fine));

    // Waiting for the second job covers both, because the first was queued ahead of it.
    ASSERT_TRUE(ZanTest::waitFor([&] { return fine->isDone(); }));
    EXPECT_EQ(broken->status(), PlotJobError);
    EXPECT_EQ(broken->errorMessage(), QStringLiteral("Invalid Operation"));
    EXPECT_EQ(fine->status(), PlotJobFinished);
    // Only the good job reaches the assignment of the count, and its single canvas gives one
    // program.
    EXPECT_EQ(device->programCount(), 1);
    // A job can be done while the worker is still winding up, so the test waits for the queue
    // before its locals go out of scope.
    ASSERT_TRUE(ZanTest::waitFor([&] { return !queue->isRunning(); }));
}

TEST(CutterGenerationJob, ThePlotterDeviceFailsTheJobWithTheAssertionText)
{
    PlotterModel model;
    model.generator = QStringLiteral("PlotterCutter");
    model.driverConfig = driverConfig(QStringLiteral("<terminator>;</terminator><separatorXY>,</separatorXY>"
                                                     "<moveTo>PU</moveTo><lineTo>PD</lineTo><knife>2</knife>"));
    model.frameSize = -1;
    PlotterConfig config;
    config.name = QStringLiteral("cutter");
    PlotDeviceInfo deviceInfo;
    // The device, its configuration and the job's plotterName all carry the same name.
    deviceInfo.name = config.name;
    deviceInfo.location = QStringLiteral("test:cutter");
    deviceInfo.type = PlotDevicePlotterType;
    boost::shared_ptr<PlotJobQueue> queue(new PlotJobQueue);
    boost::shared_ptr<PlotDevicePlotter> device(new PlotDevicePlotter(deviceInfo, queue, model, config));

    PlotJobInfo info;
    info.name = QStringLiteral("broken");
    info.plotterName = config.name;
    info.paper = sheet(20, 10);
    info.fitMode = PlotJobInfo::FitNone;
    info.mergeSmallCanvases = false;
    // M 1 2 L: a line segment without points after the move.
    PathInfo knife = path(QStringLiteral("knife"), { move(1, 2), line({}) });
    // The bounds must be computed before the next line, which puts a copy of the path into the
    // canvas; a later change to knife would not reach the job.
    knife.computeBounds();
    info.canvases = { canvas(20, 10, { object({ knife }) }) };
    const PlotJobImplPtr job(new PlotJobImpl(info, PlotClientInfo(), device));
    ASSERT_TRUE(device->enqueue(job));

    ASSERT_TRUE(ZanTest::waitFor([&] { return job->isDone(); }));
    EXPECT_EQ(job->status(), PlotJobError);
    // Only the end of the message is compared, which leaves the device free to put text of its own
    // in front.
    EXPECT_TRUE(job->errorMessage().endsWith(QStringLiteral("Invalid Operation"))) << job->errorMessage().toStdString();
    ASSERT_TRUE(ZanTest::waitFor([&] { return !queue->isRunning(); }));
}
