// Preprocessing of the shared cutting-room marker, once for the roll itself
// and once partitioned onto small sheets.
#include "MarkerGraph.h"
#include "Preprocess/PlotGraphPreprocessor.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

constexpr double kSheetLength = 100.0; // cm, usable
constexpr double kSheetWidth = 60.0;   // cm, usable
using BenchMarker::kRollMargin;
using BenchMarker::kRollWidth;
using BenchMarker::marker;

// What the plotter device asks for a cutter job.
PlotGraphPreprocessor::Settings plotterSettings(int fitMode)
{
    PlotGraphPreprocessor::Settings s;
    s.fitMode = fitMode;
    s.completeBackToStart = true;
    s.clipPaths = true;
    s.convertTextsToPaths = true;
    s.convertImagesToPaths = true;
    s.horzPartMarks = true;
    s.vertPartMarks = true;
    return s;
}

// Only debug messages are dropped; warnings and worse still reach stderr, so a failing stage shows
// while debug chatter adds no console time to the loop.
void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

void run(benchmark::State& state, const GeoPoint2D& paper)
{
    qInstallMessageHandler(quietDebug);
    const int segments = int(state.range(0));
    // The graph is built once, outside the timed loop. Each pass constructs its own preprocessor,
    // so that cost is part of the measured time.
    const PlotGraphInfo graph = marker(segments);
    int sheets = 0;
    for (auto _ : state) {
        PlotGraphPreprocessor pre(plotterSettings(PlotJobInfo::FitPartition));
        const PlotGraphInfo out = pre.preprocess(graph, paper);
        sheets = out.canvases.size();
        benchmark::DoNotOptimize(sheets);
    }
    state.SetItemsProcessed(state.iterations() * segments);
    state.SetComplexityN(segments);
    state.counters["sheets"] = sheets;
    // A null handler brings back Qt's default one, not whatever was installed before the run.
    qInstallMessageHandler(nullptr);
}

void BM_PreprocessOntoRoll(benchmark::State& state)
{
    // A length of -1 stands for an unlimited roll, while the width loses the margin on both sides:
    // 160 cm with margins of 1 cm would leave 158.
    run(state, GeoPoint2D(-1.0, kRollWidth - 2 * kRollMargin));
}

void BM_PreprocessPartitionOntoSheets(benchmark::State& state)
{
    run(state, GeoPoint2D(kSheetLength, kSheetWidth));
}

} // namespace

// The sizes span a factor of ten, so linear cost means about ten times the time at the last size.
BENCHMARK(BM_PreprocessOntoRoll)
    ->Arg(50000)->Arg(100000)->Arg(200000)->Arg(500000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreprocessPartitionOntoSheets)
    ->Arg(50000)->Arg(100000)->Arg(200000)->Arg(500000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
