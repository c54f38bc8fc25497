// Reading and interpreting an HPGL plot file of long pen-down polylines; the
// whole import road (file to job text) of three markers, one of pieces with
// pen moves, line types and labels, one of short random-walk pen-down runs
// and one drawn mostly dashed with labels, circles and arcs, each side by
// side with hp2xx reading and writing the same file; and
// the program's own intake of the first (the road, the header's paper and
// device, the job handed to the fake plot engine).
#include "BenchMemory.h"
#include "Hpgl/HpglJobImport.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "Hpgl/PlotShapeList.h"
#include "PlotMainWindow.h"
#include "Server/PlotServer.h"
#include "support/FakeEngineLoader.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

extern char** environ;

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

constexpr int kPairsPerPolyline = 2000;
constexpr int kOutlinePoints = 240;     // points of one piece outline
constexpr int kPiecesPerRow = 12;       // across a 1.6 m marker
constexpr int kPieceStep = 5200;        // plot units between piece origins (13 cm)
constexpr int kLongRunMinPoints = 10;   // points of one pen-down run of the long-run marker, at least
constexpr int kLongRunMaxPoints = 30;   // and at most
constexpr int kLongRunStep = 9;         // plot units, largest step of the walk along either axis
constexpr int kLongRunWidth = 64000;    // plot units across the long-run marker (1.6 m)
constexpr int kLongRunLength = 400000;  // plot units along it (10 m)
constexpr int kDashedRunMinPoints = 8;  // points of one pen-down run of the dashed marker, at least
constexpr int kDashedRunMaxPoints = 40; // and at most
constexpr int kDashedMinStep = 40;      // plot units, shortest segment of a dashed run (1 mm)
constexpr int kDashedMaxStep = 360;     // and longest (9 mm)
constexpr int kDashedMaxTurn = 75;      // degrees a dashed run turns at most at a point
constexpr int kDashedCommandsPerChange = 100; // commands between line type changes, about

QTemporaryDir& benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A generated plot file of about `megabytes` MB, made once per run:
// `write` fills the open file up to the target size in bytes.
QString madeFile(const QString& stem, int megabytes, const std::function<void(QFile&, qint64)>& write)
{
    static std::map<QString, QString> made;
    const QString name = QStringLiteral("%1_%2mb.plt").arg(stem).arg(megabytes);
    auto it = made.find(name);
    if (it != made.end())
        return it->second;
    const QString path = benchDir().filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    write(f, qint64(megabytes) * 1024 * 1024);
    f.close();
    made[name] = path;
    return path;
}

// A plot file of about `megabytes` MB: polylines wandering over a 1 m wide
// marker, as a cutting-room CAD writes them.
QString plotFile(int megabytes)
{
    return madeFile(QStringLiteral("lines"), megabytes, [](QFile& f, qint64 target) {
        QByteArray chunk;
        f.write("IN;SP1;");
        unsigned x = 12345, y = 2345;
        qint64 written = 7;
        while (written < target) {
            chunk.clear();
            chunk += "PU" + QByteArray::number(x) + ',' + QByteArray::number(y) + ";PD";
            for (int i = 0; i < kPairsPerPolyline; ++i) {
                x = (x * 1103515245u + 12345u) % 40000u;
                y = (y * 69069u + 1u) % 160000u;
                chunk += QByteArray::number(x);
                chunk += ',';
                chunk += QByteArray::number(y);
                chunk += i + 1 < kPairsPerPolyline ? ',' : ';';
            }
            chunk += '\n';
            written += f.write(chunk);
        }
    });
}

// A marker of about `megabytes` MB as a cutting-room CAD writes one: for
// every piece a closed outline, a dashed grain line and a dotted seam line
// (line types), a notch and a label with its name and size.
QString markerFile(int megabytes)
{
    return madeFile(QStringLiteral("marker"), megabytes, [](QFile& f, qint64 target) {
        qint64 written = f.write("IN;SP1;SI0.25,0.35;DI1,0;\n");
        QByteArray chunk;
        for (int piece = 0; written < target; ++piece) {
            chunk.clear();
            const int x0 = (piece % kPiecesPerRow) * kPieceStep - 2000; // the first column reaches below 0
            const int y0 = (piece / kPiecesPerRow) * kPieceStep;
            const double wobble = 0.15 + 0.1 * ((piece * 7) % 5);
            auto at = [&](int i) {
                const double a = 2 * M_PI * i / kOutlinePoints;
                const double r = 2200 * (1 + wobble * std::sin(3 * a));
                return std::make_pair(x0 + 2500 + int(std::lround(r * std::cos(a))),
                                      y0 + 2500 + int(std::lround(r * 0.8 * std::sin(a))));
            };
            const auto start = at(0);
            chunk += "LT;PU" + QByteArray::number(start.first) + ',' + QByteArray::number(start.second) + ";PD";
            for (int i = 1; i <= kOutlinePoints; ++i) {
                const auto p = at(i % kOutlinePoints);
                chunk += QByteArray::number(p.first) + ',' + QByteArray::number(p.second);
                chunk += i < kOutlinePoints ? ',' : ';';
            }
            chunk += "LT2,4;PU" + QByteArray::number(x0 + 2500) + ',' + QByteArray::number(y0 + 900) + ";PD"
                + QByteArray::number(x0 + 2500) + ',' + QByteArray::number(y0 + 4100) + ';';
            chunk += "LT4,2;PU" + QByteArray::number(x0 + 1200) + ',' + QByteArray::number(y0 + 1800) + ";PD";
            for (int i = 0; i < 20; ++i)
                chunk += QByteArray::number(x0 + 1200 + i * 130) + ',' + QByteArray::number(y0 + 1800 + (i % 2) * 40)
                    + (i < 19 ? "," : ";");
            chunk += "LT;PU" + QByteArray::number(start.first) + ',' + QByteArray::number(start.second) + ";PR;PD-120,0;PA;";
            chunk += "PU" + QByteArray::number(x0 + 1500) + ',' + QByteArray::number(y0 + 2600) + ";LBPiece "
                + QByteArray::number(piece) + " size 38\x03\n";
            written += f.write(chunk);
        }
    });
}

// The same numbers on every run: 0 to range - 1.
class Random
{
public:
    explicit Random(unsigned seed) : m_seed(seed) {}
    int operator()(unsigned range)
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return int((m_seed >> 8) % range);
    }

private:
    unsigned m_seed;
};

// A marker of about `megabytes` MB of long pen-down runs and nothing else:
// one line type, no labels; each run a random walk of 10 to 30 points in
// relative steps of up to 1.5 mm, the pen lifted to a new place of a
// 1.6 m wide marker between runs. Points are dense in the file: each costs
// the road its interpretation, joining and writing, not its reading.
QString longRunFile(int megabytes)
{
    return madeFile(QStringLiteral("longruns"), megabytes, [](QFile& f, qint64 target) {
        qint64 written = f.write("IN;SP1;PR;\n");
        Random next(12345);
        int x = 0;
        int y = 0;
        QByteArray chunk;
        while (written < target) {
            chunk.clear();
            // Pen up to a fresh place, pen down along the walk.
            const int toX = next(kLongRunWidth);
            const int toY = next(kLongRunLength);
            chunk += "PU" + QByteArray::number(toX - x) + ',' + QByteArray::number(toY - y) + ";PD";
            x = toX;
            y = toY;
            const int points = kLongRunMinPoints + next(kLongRunMaxPoints - kLongRunMinPoints + 1);
            for (int i = 0; i < points; ++i) {
                const int dx = next(2 * kLongRunStep + 1) - kLongRunStep;
                const int dy = next(2 * kLongRunStep + 1) - kLongRunStep;
                x += dx;
                y += dy;
                chunk += QByteArray::number(dx) + ',' + QByteArray::number(dy);
                chunk += i + 1 < points ? ',' : ';';
            }
            chunk += '\n';
            written += f.write(chunk);
        }
    });
}

// A marker of about `megabytes` MB drawn mostly under line types: pen-down
// runs of 8 to 40 points that wander in segments of 1 to 9 mm, a line type
// command every hundred commands or so (LT1 to LT6 with pattern lengths 1
// to 10, now and then a solid LT;), and about as often a label, a circle
// and an arc.
QString dashedFile(int megabytes)
{
    return madeFile(QStringLiteral("dashed"), megabytes, [](QFile& f, qint64 target) {
        qint64 written = f.write("IN;SP1;SI0.2,0.3;DI1,0;LT2,4;\n");
        Random next(4711);
        const auto pair = [](int x, int y) { return QByteArray::number(x) + ',' + QByteArray::number(y); };
        QByteArray chunk;
        int commands = 0;
        int x = 0;
        int y = 0;
        while (written < target) {
            chunk.clear();
            x = next(kLongRunWidth);
            y = next(kLongRunLength);
            chunk += "PU" + pair(x, y) + ";PD";
            const int points = kDashedRunMinPoints + next(kDashedRunMaxPoints - kDashedRunMinPoints + 1);
            double heading = next(360) * M_PI / 180;
            for (int i = 1; i < points; ++i) {
                heading += (next(2 * kDashedMaxTurn + 1) - kDashedMaxTurn) * M_PI / 180;
                const int step = kDashedMinStep + next(kDashedMaxStep - kDashedMinStep + 1);
                x += int(std::lround(step * std::cos(heading)));
                y += int(std::lround(step * std::sin(heading)));
                chunk += pair(x, y) + (i + 1 < points ? "," : ";");
            }
            commands += 2;
            if (commands >= kDashedCommandsPerChange) {
                commands = 0;
                const int type = next(10);
                chunk += type == 0 ? QByteArray("LT;")
                                   : "LT" + QByteArray::number(1 + (type - 1) % 6) + ','
                                         + QByteArray::number(1 + next(10)) + ';';
                chunk += "PU" + pair(x + 200, y) + ";LBPiece " + QByteArray::number(next(1000)) + " size 38\x03";
                chunk += "CI" + QByteArray::number(100 + next(700)) + ';';
                chunk += "AA" + pair(x + 100 + next(400), y + next(400)) + ','
                    + QByteArray::number(next(540) - 270) + ';';
            }
            chunk += '\n';
            written += f.write(chunk);
        }
    });
}

// The markers compared with hp2xx, by the benchmarks' first argument.
enum MarkerKind { PieceMarker = 0, LongRunMarker = 1, DashedMarker = 2 };

QString benchMarker(int kind, int megabytes)
{
    switch (kind) {
    case LongRunMarker: return longRunFile(megabytes);
    case DashedMarker: return dashedFile(megabytes);
    default: return markerFile(megabytes);
    }
}

// A cutter as the service offers it, at the device scale of the road's runs.
PlotDeviceInfo benchCutter();

// The road as the program's intake takes it: the job text as the engine
// takes it (UTF-16), the paper and device of a cutter of scale 1 added to
// its header.
bool road(const QString& path, QString& job, QString& error)
{
    static const PlotDeviceInfo device = benchCutter();
    static const PolyLineRuns::HeaderCompletion complete = [](QDomDocument& doc, QDomElement& header) {
        PlotMainWindow::addPaperAndDevice(doc, header, device, device.scaleX, device.scaleY);
    };
    return HpglJobImport::importFile(path, device.scaleX, device.scaleY, complete, job, error);
}

// Seconds of one run, wall-clock and processor time (what a loaded machine
// does not blur).
struct RoadSeconds
{
    double wall = 0;
    double cpu = 0;
};

// Seconds of one run of the road alone, beside a run of something else.
RoadSeconds timedRoad(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = ZanBench::processCpuSeconds();
    QString job;
    QString error;
    road(path, job, error);
    RoadSeconds s;
    s.cpu = ZanBench::processCpuSeconds() - cpuStart;
    s.wall = timer.nsecsElapsed() / 1e9;
    return s;
}

// The road the program takes: plot file to the job text it submits, on
// a marker (first argument) of a size in MB (second). The memory figures
// are the peak resident size of one run above what the process held
// before, as a multiple of the file's size and of the job text's (its
// characters, one byte each in UTF-8); cpuTimeVs5MB is the processor time
// per run over the 5 MB one of the same marker (4 is linear).
void BM_ImportRoad(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const int megabytes = int(state.range(1));
    const QString path = benchMarker(kind, megabytes);
    const qint64 bytes = QFileInfo(path).size();
    double peakPerFile = 0;
    double peakPerJobText = 0;
    double outputMB = 0;
    {
        ZanBench::trimHeap();
        ZanBench::resetPeakRss();
        const double before = ZanBench::statusMB("VmRSS:");
        QString job;
        QString error;
        if (!road(path, job, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const double peak = (ZanBench::statusMB("VmHWM:") - before) * 1024 * 1024;
        peakPerFile = peak / double(bytes);
        peakPerJobText = peak / double(job.size());
        outputMB = job.size() / (1024.0 * 1024.0);
    }
    const double cpuStart = ZanBench::processCpuSeconds();
    for (auto _ : state) {
        QString job;
        QString error;
        if (!road(path, job, error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(job.constData());
    }
    const double cpu = (ZanBench::processCpuSeconds() - cpuStart) / double(state.iterations());
    static std::map<std::pair<int, int>, double> cpuBySize;
    cpuBySize[{kind, megabytes}] = cpu;
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["fileMB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["jobTextMB"] = outputMB;
    state.counters["peakPerFile"] = peakPerFile;
    state.counters["peakPerJobText"] = peakPerJobText;
    if (cpuBySize.count({kind, 5}) && megabytes != 5)
        state.counters["cpuTimeVs5MB"] = cpu / cpuBySize[{kind, 5}];
}

// hp2xx reading and writing the same marker, run as the command a user
// types; each of its runs is followed, untimed, by a run of the road on the
// same file, so that both see the same machine state. The ratios are
// hp2xx's processor time over the road's (1 or more: the road is as fast),
// and the same of wall-clock times; peakPerFile is hp2xx's peak memory over
// the file's size.
void BM_Hp2xxSameMarker(benchmark::State& state)
{
    const int kind = int(state.range(0));
    const int megabytes = int(state.range(1));
    const QString hp2xx = QStandardPaths::findExecutable(QStringLiteral("hp2xx"));
    if (hp2xx.isEmpty()) {
        state.SkipWithError("hp2xx is not installed (Debian package hp2xx; scripts/install-deps.sh adds it)");
        return;
    }
    const QString path = benchMarker(kind, megabytes);
    const QByteArray program = QFile::encodeName(hp2xx);
    const QByteArray file = QFile::encodeName(path);
    const qint64 bytes = QFileInfo(path).size();
    const char* argv[] = {program.constData(), "-q", "-m", "fig", "-f", "/dev/null", file.constData(), nullptr};
    long peakKb = 0;
    double cpu = 0;
    double wall = 0;
    RoadSeconds road;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
            state.SkipWithError("hp2xx cannot be started");
            return;
        }
        int status = 0;
        struct rusage usage = {};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("hp2xx failed on the marker");
            return;
        }
        wall += timer.nsecsElapsed() / 1e9;
        peakKb = std::max(peakKb, long(usage.ru_maxrss));
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
            + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        state.PauseTiming();
        const RoadSeconds alone = timedRoad(path);
        road.cpu += alone.cpu;
        road.wall += alone.wall;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["peakPerFile"] = double(peakKb) * 1024 / double(bytes);
    state.counters["hp2xxCpuMs"] = cpu * 1000 / double(state.iterations());
    state.counters["roadCpuMs"] = road.cpu * 1000 / double(state.iterations());
    state.counters["roadSpeedVsHp2xx"] = cpu / road.cpu;
    state.counters["roadSpeedVsHp2xxWall"] = wall / road.wall;
}

PlotDeviceInfo benchCutter()
{
    PlotDeviceInfo device;
    device.name = QStringLiteral("Cutter");
    device.type = PlotDevicePlotterType;
    device.brand = QStringLiteral("B");
    device.model = QStringLiteral("M");
    device.isDefault = true;
    device.deviceXml = QStringLiteral("<device><plotter name=\"Cutter\"/></device>");
    device.scaleX = 1.0;
    device.scaleY = 1.0;
    device.currentPaperIndex = 0;
    PlotPaperInfo paper;
    paper.sizeX = 180.0;
    paper.sizeY = 900.0;
    device.papers << paper;
    return device;
}

// The program's intake of the same marker: PlotMainWindow::addPltJob, as
// for a file of a watched folder, to the fake plot engine. Each call is
// timed alone (the engine's record of the job is dropped between calls),
// and followed, untimed, by a run of the road alone: the ratio is the
// intake's processor time over the road's of those runs (1.3 or less is
// the target), so that a loaded machine blurs both alike; the same of
// wall-clock times.
void BM_AddPltJobSameMarker(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    ZanTest::FakeEngineControl* engine = ZanTest::fakeEngine();
    if (!engine) {
        state.SkipWithError("the fake plot engine cannot be loaded");
        return;
    }
    // The window's per-file log lines would drown the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    static PlotMainWindow* const window = new PlotMainWindow;
    const PlotDeviceInfo device = benchCutter();
    const QString path = markerFile(megabytes);
    const qint64 bytes = QFileInfo(path).size();
    const auto dropJobs = [engine]() {
        engine->reset();
        PlotServer::instance()->newPlotJobs();
        QCoreApplication::processEvents();
    };
    dropJobs();
    double peakPerFile = 0;
    {
        ZanBench::trimHeap();
        ZanBench::resetPeakRss();
        const double before = ZanBench::statusMB("VmRSS:");
        if (!window->addPltJob(path, PlotDevicePlotterType, device) || engine->addCalls() != 1) {
            state.SkipWithError("the plot file made no job");
            return;
        }
        peakPerFile = (ZanBench::statusMB("VmHWM:") - before) * 1024 * 1024 / double(bytes);
        dropJobs();
    }
    double wall = 0;
    double cpu = 0;
    RoadSeconds road;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = ZanBench::processCpuSeconds();
        const bool added = window->addPltJob(path, PlotDevicePlotterType, device);
        cpu += ZanBench::processCpuSeconds() - cpuStart;
        wall += timer.nsecsElapsed() / 1e9;
        state.PauseTiming();
        dropJobs();
        const RoadSeconds alone = timedRoad(path);
        road.cpu += alone.cpu;
        road.wall += alone.wall;
        state.ResumeTiming();
        if (!added) {
            state.SkipWithError("the plot file made no job");
            return;
        }
    }
    wall /= double(state.iterations());
    cpu /= double(state.iterations());
    road.cpu /= double(state.iterations());
    road.wall /= double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["peakPerFile"] = peakPerFile;
    state.counters["addPltJobCpuMs"] = cpu * 1000;
    static std::map<int, double> cpuByMegabytes;
    cpuByMegabytes[megabytes] = cpu;
    if (cpuByMegabytes.count(2) && megabytes != 2)
        state.counters["cpuTimeVs2MB"] = cpu / cpuByMegabytes[2];
    state.counters["addPltJobVsRoad"] = cpu / road.cpu;
    state.counters["addPltJobVsRoadWall"] = wall / road.wall;
}

void BM_ReadAndInterpret(benchmark::State& state)
{
    const QString path = plotFile(int(state.range(0)));
    const qint64 bytes = QFileInfo(path).size();
    long long points = 0;
    for (auto _ : state) {
        HpglStreamExplainer e;
        if (!e.LoadHpglFile(path)) {
            state.SkipWithError("cannot read the plot file");
            return;
        }
        PlotShapeList list;
        if (!e.Transform(list)) {
            state.SkipWithError("drawing limit reached");
            return;
        }
        points = 0;
        for (PlotShape* s = list.Head(); s; s = list.Next(s))
            points += s->GetTolPtNum();
        list.DeleteAll();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.counters["points"] = double(points);
    state.counters["MB"] = double(bytes) / (1024.0 * 1024.0);
}

// Labels through to the job description: the time per character must not
// grow with the label's length.
void BM_ImportLongLabels(benchmark::State& state)
{
    const int chars = int(state.range(0));
    QString text = QStringLiteral("IN;SP1;PU0,0;");
    const QString label = QString(chars, QLatin1Char('A')) + QChar(3);
    for (int i = 0; i < 10; ++i)
        text += QStringLiteral("LB") + label;
    for (auto _ : state) {
        QDomDocument job;
        QString error;
        if (!HpglJobImport::importText(text, QStringLiteral("labels"), 1.0, 1.0, job, error)) {
            state.SkipWithError("import failed");
            return;
        }
        benchmark::DoNotOptimize(job);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10 * chars);
}

} // namespace

// Runs of at least kCompareSeconds, so that the 20 MB figures compared are
// means of several runs, not one.
constexpr double kCompareSeconds = 6.0;
// The three markers, pieces (0), long runs (1) and dashed (2), at 5 and 20 MB.
void onAllMarkers(benchmark::internal::Benchmark* b)
{
    b->ArgsProduct({{PieceMarker, LongRunMarker, DashedMarker}, {5, 20}})
        ->ArgNames({"marker", "MB"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(kCompareSeconds);
}
BENCHMARK(BM_ImportRoad)->Apply(onAllMarkers);
BENCHMARK(BM_Hp2xxSameMarker)->Apply(onAllMarkers);
BENCHMARK(BM_AddPltJobSameMarker)
    ->Arg(2)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(kCompareSeconds);
BENCHMARK(BM_ReadAndInterpret)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportLongLabels)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);
