#include "RoadFixture.h"

#include "PtyLine.h"

#include <QElapsedTimer>

#include <atomic>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;

namespace {

// A roll plotter on the line (sheets are not fed by hand: no message)
// with one zigzag canvas to plot on it.
Job serialJob(const ZanTest::PtyLine& line, const QString& plotterName, const QString& jobName, int points)
{
    PlotterConfig config;
    config.name = plotterName;
    config.brand = kGenericBrand;
    config.model = kRollModel;
    config.paper = rollPaper180();
    config.portType = PlotterConfig::PortSerial;
    config.serial.name = line.slavePath();
    EXPECT_TRUE(manager()->savePlotterConfig(config));

    Job job;
    job.name = jobName;
    job.device = plotterDevice(config.name);
    Canvas canvas;
    canvas.sizeX = 90;
    canvas.paths << zigzag(points, canvas.sizeX, canvas.sizeY);
    job.canvases << canvas;
    return job;
}

} // namespace

TEST(SerialRoad, ProgramsReachThePlotterOverTheLine)
{
    ASSERT_TRUE(engine());
    ZanTest::PtyLine line;
    ASSERT_TRUE(line.ready());
    const QString plotterName = QStringLiteral("Serial Plotter");
    const Job job = serialJob(line, plotterName, QStringLiteral("over the line"), 400);
    const QString xml = jobXml(job);
    const QByteArray expected = expectedPrograms(xml).value(0).toLatin1();
    ASSERT_GT(expected.size(), 2 * PlotDevicePlotter::kMaxBlockSize);

    // The plotter's end, read while the job runs.
    ZanTest::PtyRecorder plotter(line);
    QString error;
    const AbstractPlotJobPtr submitted = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
    ASSERT_TRUE(submitted) << error.toStdString();
    EXPECT_TRUE(waitDone(submitted));
    EXPECT_EQ(submitted->status(), PlotJobFinished) << submitted->errorMessage().toStdString();
    EXPECT_TRUE(ZanTest::waitFor([&] { return plotter.received().size() >= expected.size(); }));
    plotter.stop();
    EXPECT_EQ(plotter.received(), expected);
    EXPECT_TRUE(manager()->removePlotterConfig(plotterName));
}

TEST(SerialRoad, CancellingWhileTheLineIsStuckCancelsTheJob)
{
    ASSERT_TRUE(engine());
    ZanTest::PtyLine line;
    ASSERT_TRUE(line.ready());
    // Far more than the line and the terminal can hold once the plotter stops reading.
    const QString plotterName = QStringLiteral("Stuck Serial Plotter");
    const Job job = serialJob(line, plotterName, QStringLiteral("stuck"), 40000);

    // The plotter takes the first bytes, then holds the line.
    std::atomic<bool> started{false};
    ZanTest::PlotterThread plotter([&] {
        if (!line.read(1, 20000).isEmpty())
            started = true;
    });
    QString error;
    const AbstractPlotJobPtr submitted = Vantrel2::instance()->addPlotJob(jobXml(job), PlotClientInfo(), error);
    ASSERT_TRUE(submitted) << error.toStdString();
    ASSERT_TRUE(ZanTest::waitFor([&] { return started.load(); }, 20000));
    plotter.join();
    // Cancelled while the port waits for the line to take more.
    double seen = -1.0;
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(ZanTest::waitFor([&] {
        if (submitted->progress() != seen) {
            seen = submitted->progress();
            still.restart();
        }
        return still.elapsed() > 300;
    }, 20000));
    ASSERT_LT(submitted->progress(), 1.0);
    submitted->cancel();
    EXPECT_TRUE(waitDone(submitted));
    EXPECT_EQ(submitted->status(), PlotJobCancelled) << submitted->errorMessage().toStdString();
    EXPECT_TRUE(manager()->removePlotterConfig(plotterName));
}
