// The plot-job service under load: 200 workstations at once, each opening a
// session, asking for the devices and handing in one job, against the fake
// engine. Reports jobs per second and the job answer's latency.
#include "Server/PlotServer.h"
#include "support/FakeEngineLoader.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

const QByteArray kTerminator = "3l-y76-63-q82a8rq3y-a20792";
constexpr int kClients = 200;

QByteArray jobOfSize(int bytes)
{
    QByteArray job = "<plotJob><jobHeader name=\"bench\"><device><network><plotter name=\"P1\" brand=\"B\" "
                     "model=\"M\"/></network></device></jobHeader><canvas><path d=\"";
    const QByteArray tail = "\"/></canvas></plotJob>";
    while (job.size() + tail.size() < bytes)
        job += "1.5 2.5 ";
    return job + tail;
}

QByteArray exchange(QTcpSocket& socket, const QByteArray& request)
{
    socket.write(request + kTerminator);
    socket.flush();
    QByteArray answer;
    while (!answer.endsWith(kTerminator)) {
        if (!socket.waitForReadyRead(30000))
            return QByteArray();
        answer += socket.readAll();
    }
    answer.chop(kTerminator.size());
    return answer;
}

// The server on a thread of its own with an event loop.
struct ServerThread
{
    QThread thread;
    QObject context;
    quint16 port = 0;

    ServerThread()
    {
        context.moveToThread(&thread);
        thread.start();
        QMetaObject::invokeMethod(
            &context,
            [this] {
                PlotServer* server = PlotServer::instance();
                PlotServer::ConnSettings settings = server->connSettings();
                settings.listeningPort = 0;
                settings.clientPassword.clear();
                server->saveConnSettings(settings);
                server->startListening();
                port = server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~ServerThread()
    {
        QMetaObject::invokeMethod(&context, [] { PlotServer::instance()->shutDown(5000); },
                                  Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

ServerThread* server()
{
    static ServerThread* const instance = [] {
        ZanTest::FakeEngineControl* engine = ZanTest::fakeEngine();
        if (!engine)
            return static_cast<ServerThread*>(nullptr);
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
        return new ServerThread; // lives until exit
    }();
    return instance;
}

void BM_PlotServerClients(benchmark::State& state)
{
    ServerThread* running = server();
    if (!running || running->port == 0) {
        state.SkipWithError("no fake engine or no service");
        return;
    }
    const QByteArray job = "ADD_PLOT_JOB:" + jobOfSize(int(state.range(0)));
    const QByteArray open = "INIT_SESSION:<initSession><username>bench</username><passwordHash/>"
                            "<appName>bench</appName><appVersion>1</appVersion></initSession>";
    std::vector<double> latencies;
    double seconds = 0;
    int jobs = 0;
    for (auto _ : state) {
        std::vector<double> round(kClients, -1.0);
        std::atomic<int> ok{0};
        QElapsedTimer wall;
        wall.start();
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i) {
            clients.emplace_back([&, i] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, running->port);
                if (!socket.waitForConnected(30000))
                    return;
                if (!exchange(socket, open).contains("<result>OK</result>"))
                    return;
                exchange(socket, "QUERY_DEVICE_LIST");
                QElapsedTimer timer;
                timer.start();
                const QByteArray answer = exchange(socket, job);
                round[i] = timer.nsecsElapsed() / 1e6;
                if (answer.contains("<result>OK</result>"))
                    ++ok;
            });
        }
        for (std::thread& client : clients)
            client.join();
        seconds += wall.nsecsElapsed() / 1e9;
        jobs += kClients;
        latencies.insert(latencies.end(), round.begin(), round.end());
        const int listed = PlotServer::instance()->newPlotJobs().size();
        if (ok != kClients || listed != kClients) {
            state.SkipWithError("a job was not answered OK or not listed");
            break;
        }
        ZanTest::fakeEngine()->finishHeldJobs();
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    }
    state.counters["jobs_per_s"] = seconds > 0 ? jobs / seconds : 0;
    state.SetBytesProcessed(int64_t(jobs) * job.size());
}

} // namespace

BENCHMARK(BM_PlotServerClients)->Arg(2 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime();
