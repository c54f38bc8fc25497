// The plot-job service under load against the real plot engine: every job is
// read by the engine, matched to a file-port plotter by brand and model and
// plotted into a temporary folder. Each job must be answered OK and leave
// its plot file; the engine plots after answering, so a round waits for the
// files outside the timing. Reports jobs per second and the job answer's
// latency. A second benchmark measures what one large request takes in
// memory while the service reads it and the engine interprets it, for each
// form of path text.
#include "PlotServerBench.h"

#include "BenchMemory.h"

#include "Device/PlotterConfig.h"
#include "Server/ServerLimits.h"
#include "Vantrel2.h"

#include <QDir>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;
using namespace PlotServerBench;
using namespace ZanBench;

namespace {

constexpr unsigned int kFilePorts = 4; // the engine's capability to plot to files
constexpr int kPlotWaitMs = 600000;    // ms: a round's plot files written

const QString kPlotter = QStringLiteral("Bench Roll");
const QString kBrand = QStringLiteral("Generic HP-GL");
const QString kModel = QStringLiteral("Pen Plotter 180");
constexpr int kPaperHeight = 180; // cm, the plotter's roll
// A paper no plotter has: the engine reads and interprets the whole job and
// then refuses it, so that no queue's work on the job (which starts while
// the answer is on its way) adds to a request's memory.
constexpr int kMissingPaperHeight = 10 * kPaperHeight; // cm

QTemporaryDir& outputDir()
{
    static QTemporaryDir dir;
    return dir;
}

QStringList plotFiles()
{
    return QDir(outputDir().path()).entryList(QDir::Files);
}

// Path text that a job repeats up to its size, two segments at a time.
struct PathForm
{
    const char* name;
    const char* even;
    const char* odd;
};

const PathForm kPathForms[] = {
    // One point per segment, as the HPGL import and the pattern programs write them.
    {"zigzag", " L 1.5 1", " L 48.5 39"},
    // The most compact forms the reader takes: a command ends a number, and
    // a segment may have no point at all.
    {"compact", "L3 4", "L3 4"},
    {"bare", "L", "L"},
};
enum PathFormIndex { ZigzagForm = 0, CompactForm = 1, BareForm = 2 };

// A job as a workstation's network device sends it, its one path long
// enough for the size.
QByteArray jobOfSize(qint64 bytes, int paperHeight = kPaperHeight, const PathForm& form = kPathForms[ZigzagForm])
{
    QByteArray job = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plotJob><jobHeader name=\"bench\" fitMode=\"none\">"
                     "<paper sizeX=\"unlimited\" sizeY=\"" + QByteArray::number(paperHeight)
                     + "\" marginLeft=\"0\" marginTop=\"1\" marginRight=\"0\" "
                     "marginBottom=\"1\"/><device><network><plotter name=\""
                     + (kBrand + QLatin1Char(' ') + kModel).toUtf8() + "\" brand=\"" + kBrand.toUtf8() + "\" model=\""
                     + kModel.toUtf8()
                     + "\"/></network></device></jobHeader><jobBody><canvas sizeX=\"50\" sizeY=\"40\">"
                       "<object name=\"piece\"><path tool=\"pen1\">M 1 1";
    const QByteArray tail = "</path></object></canvas></jobBody></plotJob>\n";
    job.reserve(int(bytes));
    for (int i = 0; job.size() + tail.size() < bytes; ++i)
        job += (i % 2) ? form.odd : form.even;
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
        config.paper.sizeY = kPaperHeight;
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

// Blocking writes and reads on a plain socket: the client keeps no copy of
// the request beyond the one it sends from.
bool sendAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t sent = ::send(fd, data, size_t(std::min<qint64>(size, 1 << 20)), MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        data += sent;
        size -= sent;
    }
    return true;
}

QByteArray exchangeRaw(int fd, const QByteArray& request)
{
    if (!sendAll(fd, request.constData(), request.size()) || !sendAll(fd, kTerminator.constData(), kTerminator.size()))
        return QByteArray();
    QByteArray answer;
    char buffer[4096];
    while (!answer.endsWith(kTerminator)) {
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got <= 0)
            return QByteArray();
        answer.append(buffer, int(got));
    }
    return answer;
}

// One session hands in one job of the given path form and size, on a paper
// no plotter has; the peak resident size above what the process held
// before, over the request's bytes, is what the service's budget counts per
// byte (ServerLimits::kRequestMemoryFactor), which must hold for every form.
void BM_PlotServerEngineRequestMemory(benchmark::State& state)
{
    ServerThread* running = server();
    if (!running || running->port() == 0) {
        state.SkipWithError("no plot engine or no service");
        return;
    }
    const PathForm& form = kPathForms[state.range(0)];
    const QByteArray request = "ADD_PLOT_JOB:" + jobOfSize(state.range(1), kMissingPaperHeight, form);
    const QByteArray open = "INIT_SESSION:<initSession><username>bench</username><passwordHash/>"
                            "<appName>bench</appName><appVersion>1</appVersion></initSession>";
    double worst = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(running->port());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
            || !exchangeRaw(fd, open).contains("<result>OK</result>")) {
            if (fd >= 0)
                ::close(fd);
            state.SkipWithError("no session");
            break;
        }
        trimHeap();
        resetPeakRss();
        const double before = statusMB("VmRSS:");
        state.ResumeTiming();
        const QByteArray answer = exchangeRaw(fd, request);
        state.PauseTiming();
        const double peak = statusMB("VmHWM:") - before;
        ::close(fd);
        PlotServer::instance()->newPlotJobs();
        state.ResumeTiming();
        if (!answer.contains("<result>PAPER_NOT_AVALIABLE</result>")) {
            state.SkipWithError(answer.left(200).constData());
            break;
        }
        worst = std::max(worst, peak * 1024 * 1024 / request.size());
    }
    state.counters["requestMB"] = request.size() / (1024.0 * 1024.0);
    state.counters["peakPerRequestByte"] = worst;
    state.SetLabel(std::string(form.name)
                   + (worst > ServerLimits::kRequestMemoryFactor ? ": above the budget's factor" : ""));
}

} // namespace

BENCHMARK(BM_PlotServerEngineRequestMemory)
    ->Args({ZigzagForm, qint64(64) * 1024 * 1024})
    ->Args({ZigzagForm, qint64(256) * 1024 * 1024})
    // Smaller: these take more than twice as much per byte.
    ->Args({CompactForm, qint64(16) * 1024 * 1024})
    ->Args({CompactForm, qint64(64) * 1024 * 1024})
    ->Args({BareForm, qint64(16) * 1024 * 1024})
    ->Args({BareForm, qint64(64) * 1024 * 1024})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_PlotServerEngineClients)
    ->Arg(2 * 1024)
    ->Arg(1024 * 1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
