#include "RoadFixture.h"

#include "PtyLine.h"

#include <mutex>

#include <atomic>

using namespace ZanSystem;
using namespace ZanSystem::Plot;
using namespace RoadTest;

TEST(SerialRoad, ProgramsReachThePlotterOverTheLine)
{
    ASSERT_TRUE(engine());
    ZanTest::PtyLine line;
    ASSERT_TRUE(line.isValid());
    PlotterConfig config;
    config.name = QStringLiteral("Serial Plotter");
    config.brand = kGenericBrand;
    config.model = kRollModel; // sheets are not fed by hand: no message
    config.paper = rollPaper180();
    config.portType = PlotterConfig::PortSerial;
    config.serial.name = line.slavePath();
    ASSERT_TRUE(manager()->savePlotterConfig(config));

    Job job;
    job.name = QStringLiteral("over the line");
    job.device = plotterDevice(config.name);
    Canvas canvas;
    canvas.sizeX = 90;
    canvas.paths << zigzag(400, canvas.sizeX, canvas.sizeY);
    job.canvases << canvas;
    const QString xml = jobXml(job);
    const QByteArray expected = expectedPrograms(xml).value(0).toLatin1();
    ASSERT_GT(expected.size(), 2 * PlotDevicePlotter::kMaxBlockSize);

    // The plotter's end, read while the job runs.
    std::atomic<bool> stop{false};
    std::mutex mutex;
    QByteArray received;
    ZanTest::PlotterThread plotter([&] {
        while (!stop) {
            const QByteArray part = line.read(64 * 1024, 20);
            std::lock_guard<std::mutex> lock(mutex);
            received += part;
        }
    });
    // Declared after the reader: stops it before it is joined, also on an early return.
    struct StopOnExit
    {
        std::atomic<bool>& flag;
        ~StopOnExit() { flag = true; }
    } stopOnExit{stop};
    QString error;
    const AbstractPlotJobPtr submitted = Vantrel2::instance()->addPlotJob(xml, PlotClientInfo(), error);
    ASSERT_TRUE(submitted) << error.toStdString();
    EXPECT_TRUE(waitDone(submitted));
    EXPECT_EQ(submitted->status(), PlotJobFinished) << submitted->errorMessage().toStdString();
    EXPECT_TRUE(ZanTest::waitFor([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return received.size() >= expected.size();
    }));
    stop = true;
    plotter.join();
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(manager()->removePlotterConfig(config.name));
}
