// The plot-job service under load against the fake engine, which holds every
// job: each one must be answered OK and wait in the new-job list. Reports
// jobs per second and the job answer's latency.
#include "PlotServerBench.h"

#include "support/FakeEngineLoader.h"

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;
using namespace PlotServerBench;

namespace {

constexpr int kListWaitMs = 5000; // ms: the last sessions' jobs registered

QByteArray jobOfSize(int bytes)
{
    QByteArray job = "<plotJob><jobHeader name=\"bench\"><device><network><plotter name=\"P1\" brand=\"B\" "
                     "model=\"M\"/></network></device></jobHeader><canvas><path d=\"";
    const QByteArray tail = "\"/></canvas></plotJob>";
    while (job.size() + tail.size() < bytes)
        job += "1.5 2.5 ";
    return job + tail;
}

ServerThread* server()
{
    static ServerThread* const instance = []() -> ServerThread* {
        ZanTest::FakeEngineControl* engine = ZanTest::fakeEngine();
        if (!engine)
            return nullptr;
        PlotDeviceInfo device;
        device.name = QStringLiteral("P1");
        device.type = PlotDevicePlotterType;
        device.brand = QStringLiteral("B");
        device.model = QStringLiteral("M");
        device.currentPaperIndex = 0;
        PlotPaperInfo paper;
        paper.symbol = QStringLiteral("Roll");
        paper.sizeX = -1;
        paper.sizeY = 160;
        device.papers << paper;
        engine->setDevices({device});
        engine->setHoldJobs(true);
        return startServer(nullptr);
    }();
    return instance;
}

void BM_PlotServerClients(benchmark::State& state)
{
    run(state, server(), jobOfSize(int(state.range(0))), [](const Round&) {
        // A session registers its job just after answering: the last ones
        // may still be on their way.
        int listed = 0;
        QElapsedTimer timer;
        timer.start();
        while (listed < kClients && timer.elapsed() < kListWaitMs) {
            listed += PlotServer::instance()->newPlotJobs().size();
            if (listed < kClients)
                QThread::msleep(1);
        }
        ZanTest::fakeEngine()->finishHeldJobs();
        return listed == kClients ? std::string() : std::string("a job was not listed");
    });
}

} // namespace

BENCHMARK(BM_PlotServerClients)->Arg(2 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();
