// Plot jobs through the whole road: job XML handed to the engine that the
// core loads, read, queued, prepared, generated and written as plot files.
// One plotter or eight plotters side by side; a cutting-room marker (200
// pieces, 100000 outline points) and small one-piece jobs.
#include "PlotPaperInfo.h"
#include "Device/PlotterConfig.h"
#include "Vantrel2.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// Also the largest argument the benchmarks pass, so each plotter name a round can use has a saved
// configuration.
constexpr int kPlotters = 8;
constexpr int kJobsPerRound = 8;
constexpr int kMarkerPieces = 200;
constexpr int kMarkerPoints = 100000;
constexpr int kPiecesAcross = 5;
// 200 pieces, 5 across, make 40 columns of 42 cm, a marker 1680 cm long; 5 rows of 35 cm take 175
// cm of the 178 cm canvas.
constexpr double kCellLength = 42.0; // cm along the roll per piece
constexpr double kCellWidth = 35.0;  // cm across the roll per piece
constexpr double kRollWidth = 180.0; // cm

const QString kBrand = QStringLiteral("Generic HP-GL");
const QString kModel = QStringLiteral("Pen Plotter 180");

QString plotterName(int i)
{
    return QStringLiteral("Bench %1").arg(i + 1);
}

// A private home for the configurations and plot files of the run.
struct Sandbox
{
    Sandbox()
    {
        // HOME is redirected before any configuration is saved and before the engine is asked for,
        // so that what resolves its paths from HOME lands in the temporary directory.
        qputenv("HOME", dir.path().toLocal8Bit());
        for (int i = 0; i < kPlotters; ++i) {
            PlotterConfig config;
            config.name = plotterName(i);
            config.brand = kBrand;
            config.model = kModel;
            config.paper.sizeX = -1.0;
            config.paper.sizeY = kRollWidth;
            config.paper.marginLeft = config.paper.marginRight = 0.0;
            // One cm off each edge of the 180 cm roll leaves the 178 cm that markerJob() writes as
            // its canvas height.
            config.paper.marginTop = config.paper.marginBottom = 1.0;
            config.portType = PlotterConfig::PortFile;
            config.isAutoSave = true;
            config.directory = outputDir(i);
            PlotterConfig::save(config);
        }
        // May stay null; run() checks it and skips the benchmark with an error.
        engine = Vantrel2::instance();
        if (engine)
            engine->setCapablities(0xFFFFFFFFu);
        else
            std::fprintf(stderr, "no engine: %s\n", qPrintable(Vantrel2::loadError()));
    }

    QString outputDir(int i) const { return dir.path() + QStringLiteral("/plots/%1").arg(i + 1); }

    void clearOutput()
    {
        for (int i = 0; i < kPlotters; ++i)
            QDir(outputDir(i)).removeRecursively();
    }

    // Deletes the directory and its contents when the static sandbox is destroyed at exit.
    QTemporaryDir dir;
    Vantrel2* engine = nullptr;
};

Sandbox& sandbox()
{
    // Built on the first call and shared by both benchmarks; run() makes that call before its
    // timed loop, so the set-up is not measured.
    static Sandbox s;
    return s;
}

QString header(const QString& plotter, const QString& name)
{
    // Leaves jobBody and plotJob open for the caller to close. The names go in without XML
    // escaping, so they must hold no markup characters.
    return QStringLiteral("<?xml version=\"1.0\"?>\n<plotJob>\n <jobHeader name=\"%1\" fitMode=\"none\">\n"
                          "  <paper sizeX=\"unlimited\" sizeY=\"180\" marginLeft=\"0\" marginTop=\"1\" "
                          "marginRight=\"0\" marginBottom=\"1\"/>\n"
                          "  <device><plotter name=\"%2\"/></device>\n </jobHeader>\n <jobBody>\n")
        .arg(name, plotter);
}

// Builds a closed outline around (cx, cy) whose radius swings by 5 percent in 12 waves. With rx 19
// and ry 16 it reaches at most 19.95 and 16.8 cm from the centre, inside the half cell of 21 by
// 17.5, so marker pieces do not overlap.
QString piecePath(double cx, double cy, double rx, double ry, int points)
{
    QString data;
    data.reserve(points * 16);
    for (int i = 0; i < points; ++i) {
        // The index stops short of a full turn, so the last point does not repeat the first; the
        // closing Z draws that edge.
        const double t = 2 * M_PI * i / points;
        const double r = 1.0 + 0.05 * std::sin(12 * t);
        // One L serves all the points after the first: "M x y L x y x y ... Z".
        data += QLatin1String(i == 0 ? "M " : i == 1 ? " L " : " ");
        data += QString::number(cx + rx * r * std::cos(t), 'f', 3) + QLatin1Char(' ')
            + QString::number(cy + ry * r * std::sin(t), 'f', 3);
    }
    return data + QStringLiteral(" Z");
}

QString markerJob(const QString& plotter)
{
    // 100000 / 200 gives 500 points for each piece.
    const int points = kMarkerPoints / kMarkerPieces;
    const double length = std::ceil(double(kMarkerPieces) / kPiecesAcross) * kCellLength;
    QString xml = header(plotter, QStringLiteral("marker"));
    xml += QStringLiteral("  <canvas sizeX=\"%1\" sizeY=\"178\">\n").arg(length);
    for (int i = 0; i < kMarkerPieces; ++i) {
        // Integer division gives the column, the remainder the row: piece 7 lies in column 1, row
        // 2, centred at 63, 87.5.
        const double cx = (i / kPiecesAcross) * kCellLength + kCellLength / 2;
        const double cy = (i % kPiecesAcross) * kCellWidth + kCellWidth / 2;
        // The first arg() fills both places of %1, the object name and the label. Chaining is
        // sound because the path text holds no percent sign that a later arg() could take for a
        // place.
        xml += QStringLiteral("   <object name=\"p%1\">\n    <path tool=\"knife\">%2</path>\n"
                              "    <text tool=\"pen0\" x=\"%3\" y=\"%4\" fontSize=\"20\">M %1</text>\n   </object>\n")
                   .arg(i)
                   .arg(piecePath(cx, cy, 19.0, 16.0, points))
                   .arg(cx)
                   .arg(cy);
    }
    return xml + QStringLiteral("  </canvas>\n </jobBody>\n</plotJob>\n");
}

// The outline reaches 15.75 by 10.5 cm from its centre at 20, 15, so it stays inside the 40 by 30
// canvas.
QString smallJob(const QString& plotter)
{
    return header(plotter, QStringLiteral("small")) + QStringLiteral("  <canvas sizeX=\"40\" sizeY=\"30\">\n")
        + QStringLiteral("   <object name=\"collar\">\n    <path tool=\"knife\">%1</path>\n   </object>\n")
              .arg(piecePath(20, 15, 15, 10, 60))
        + QStringLiteral("  </canvas>\n </jobBody>\n</plotJob>\n");
}

// Drops debug and warning messages, so that their printing does not weigh on the timings; the
// other kinds still reach stderr.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type != QtDebugMsg && type != QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

// Each round submits kJobsPerRound jobs spread over `plotters` plotters
// and waits until every one has its files.
void run(benchmark::State& state, bool marker)
{
    qInstallMessageHandler(quietDebug);
    Sandbox& box = sandbox();
    if (!box.engine) {
        state.SkipWithError("the plot plug-in did not load");
        return;
    }
    const int plotters = int(state.range(0));
    QStringList jobs;
    // The XML is built once per plotter ahead of the timed loop, so only its processing is
    // measured.
    for (int i = 0; i < plotters; ++i)
        jobs << (marker ? markerJob(plotterName(i)) : smallJob(plotterName(i)));
    qint64 bytes = 0;
    int failed = 0;
    for (auto _ : state) {
        QEventLoop loop;
        int open = kJobsPerRound;
        QList<AbstractPlotJobPtr> submitted;
        for (int j = 0; j < kJobsPerRound; ++j) {
            // With one plotter all eight jobs go to it; with eight, each gets one.
            const QString& xml = jobs.at(j % plotters);
            // size() counts UTF-16 units, which equal bytes here because the job text is plain
            // ASCII.
            bytes += xml.size();
            QString error;
            AbstractPlotJobPtr job = box.engine->addPlotJob(xml, PlotClientInfo(), error);
            if (!job) {
                if (!failed)
                    std::fprintf(stderr, "refused: %s\n", qPrintable(error));
                ++failed;
                // A refused job never reports that it is done; left in the count, it would keep
                // the loop waiting for ever.
                --open;
                continue;
            }
            // Several queued status changes may find the job done already.
            auto counted = std::make_shared<bool>(false);
            // The raw pointer stays valid because `submitted` holds the job until the round ends.
            auto countDone = [&open, &loop, counted, raw = job.get()] {
                if (raw->isDone() && !*counted) {
                    *counted = true;
                    if (--open == 0)
                        loop.quit();
                }
            };
            // With the loop as context, a status change from another thread is queued to this one,
            // so `open` needs no lock, and the connection ends with the loop before a late signal
            // could reach a dead variable.
            QObject::connect(job.get(), &AbstractPlotJob::statusChanged, &loop, countDone);
            // The job may have finished before the connection was made; without this direct look
            // its end could be missed.
            countDone();
            submitted << job;
        }
        // quit() does nothing on a loop that is not running yet, so if the direct calls have
        // already brought the count to zero, exec() would never return.
        if (open > 0)
            loop.exec();
        for (const AbstractPlotJobPtr& job : submitted) {
            // Done does not mean successful, so the final status is checked too. Only the first
            // failure is printed.
            if (job->status() != PlotJobFinished && !failed)
                std::fprintf(stderr, "failed: %s\n", qPrintable(job->errorMessage()));
            failed += job->status() == PlotJobFinished ? 0 : 1;
        }
        // Removing the plot files is kept out of the measured time.
        state.PauseTiming();
        box.clearOutput();
        state.ResumeTiming();
    }
    if (failed)
        state.SkipWithError("some jobs failed");
    state.SetItemsProcessed(state.iterations() * kJobsPerRound);
    // Counts the job XML handed in, not the plot files written.
    state.SetBytesProcessed(bytes);
    state.counters["jobs/s"] = benchmark::Counter(double(state.iterations() * kJobsPerRound), benchmark::Counter::kIsRate);
    qInstallMessageHandler(nullptr);
}

void BM_RoadMarker(benchmark::State& state)
{
    run(state, true);
}

void BM_RoadSmallJobs(benchmark::State& state)
{
    run(state, false);
}

} // namespace

// Wall time is used because this thread mostly waits in the event loop, and its own CPU time would
// not show work done on other threads.
BENCHMARK(BM_RoadMarker)->Arg(1)->Arg(kPlotters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RoadSmallJobs)->Arg(1)->Arg(kPlotters)->Unit(benchmark::kMillisecond)->UseRealTime();
