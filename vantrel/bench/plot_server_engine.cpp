// The plot-job service under load against the real plot engine: every job is
// read by the engine, matched to a file-port plotter by brand and model and
// plotted into a temporary folder. Each job must be answered OK and leave
// its plot file; the engine plots after answering, so a round waits for the
// files outside the timing. Reports jobs per second and the job answer's
// latency.
#include "PlotServerBench.h"

#include "Device/PlotterConfig.h"
#include "Vantrel2.h"

#include <QDir>
#include <QTemporaryDir>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;
using namespace PlotServerBench;

namespace {

constexpr unsigned int kFilePorts = 4; // the engine's capability to plot to files
constexpr int kPlotWaitMs = 600000;    // ms: a round's plot files written

const QString kPlotter = QStringLiteral("Bench Roll");
const QString kBrand = QStringLiteral("Generic HP-GL");
const QString kModel = QStringLiteral("Pen Plotter 180");

QTemporaryDir& outputDir()
{
    static QTemporaryDir dir;
    return dir;
}

QStringList plotFiles()
{
    return QDir(outputDir().path()).entryList(QDir::Files);
}

// A job as a workstation's network device sends it, its one path a zigzag
// long enough for the size.
QByteArray jobOfSize(int bytes)
{
    QByteArray job = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plotJob><jobHeader name=\"bench\" fitMode=\"none\">"
                     "<paper sizeX=\"unlimited\" sizeY=\"180\" marginLeft=\"0\" marginTop=\"1\" marginRight=\"0\" "
                     "marginBottom=\"1\"/><device><network><plotter name=\""
                     + (kBrand + QLatin1Char(' ') + kModel).toUtf8() + "\" brand=\"" + kBrand.toUtf8() + "\" model=\""
                     + kModel.toUtf8()
                     + "\"/></network></device></jobHeader><jobBody><canvas sizeX=\"50\" sizeY=\"40\">"
                       "<object name=\"piece\"><path tool=\"pen1\">M 1 1";
    const QByteArray tail = "</path></object></canvas></jobBody></plotJob>\n";
    for (int i = 0; job.size() + tail.size() < bytes; ++i)
        job += (i % 2) ? " L 48.5 39" : " L 1.5 1";
    return job + tail;
}

ServerThread* server()
{
    static ServerThread* const instance = []() -> ServerThread* {
        if (!outputDir().isValid())
            return nullptr;
        Plot::PlotterConfig config;
        config.name = kPlotter;
        config.brand = kBrand;
        config.model = kModel;
        config.paper.symbol = QStringLiteral("Roll");
        config.paper.sizeX = -1.0;
        config.paper.sizeY = 180.0;
        config.paper.marginLeft = config.paper.marginRight = 0.0;
        config.paper.marginTop = config.paper.marginBottom = 1.0;
        config.portType = Plot::PlotterConfig::PortFile;
        config.directory = outputDir().path();
        config.isAutoSave = true;
        // Before the engine reads its configurations; gone again at exit.
        if (!Plot::PlotterConfig::save(config))
            return nullptr;
        qAddPostRoutine([] { Plot::PlotterConfig::remove(kPlotter); });
        // The engine's first call belongs to the main thread.
        if (!Vantrel2::instance())
            return nullptr;
        return startServer([] {
            if (PlotServer::init())
                Vantrel2::instance()->setCapablities(Vantrel2::instance()->capablities() | kFilePorts);
        });
    }();
    return instance;
}

bool waitForPlotFiles(int count)
{
    QElapsedTimer timer;
    timer.start();
    while (plotFiles().size() < count) {
        if (timer.elapsed() > kPlotWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    return true;
}

void BM_PlotServerEngineClients(benchmark::State& state)
{
    run(state, server(), jobOfSize(int(state.range(0))), [](const Round&) {
        const bool plotted = waitForPlotFiles(kClients);
        PlotServer::instance()->newPlotJobs();
        QDir dir(outputDir().path());
        for (const QString& file : plotFiles())
            dir.remove(file);
        return plotted ? std::string() : std::string("a job was not plotted");
    });
}

} // namespace

BENCHMARK(BM_PlotServerEngineClients)
    ->Arg(2 * 1024)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
