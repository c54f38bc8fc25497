// Preprocessing of a cutting-room marker: 200 pieces laid out on a 180 cm
// roll, once for the roll itself and once partitioned onto small sheets.
#include "Preprocess/PlotGraphPreprocessor.h"

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

constexpr int kPieces = 200;
constexpr int kAcross = 5;            // pieces across the roll
constexpr double kRollWidth = 180.0;  // cm
constexpr double kRollMargin = 1.0;   // cm on each side
constexpr double kCellLength = 42.0;  // cm along the roll per piece
constexpr double kCellWidth = 35.0;   // cm across
constexpr double kSheetLength = 100.0; // cm, usable
constexpr double kSheetWidth = 60.0;   // cm, usable

// One piece: a closed wavy outline of `points` line points and a label.
ObjectInfo piece(int index, int points)
{
    const double cx = (index / kAcross) * kCellLength + kCellLength / 2;
    const double cy = (index % kAcross) * kCellWidth + kCellWidth / 2 + kRollMargin;
    PathInfo outline;
    outline.id = QStringLiteral("piece%1").arg(index);
    outline.tool = QStringLiteral("knife");
    PathSegmentInfo move;
    move.type = PathSegmentInfo::Move;
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    for (int i = 0; i < points; ++i) {
        const double t = 2 * M_PI * i / points;
        const double r = 1.0 + 0.05 * std::sin(12 * t);
        const QPointF p(cx + 19.0 * r * std::cos(t), cy + 16.0 * r * std::sin(t));
        if (i == 0)
            move.points.append(p);
        else
            line.points.append(p);
    }
    PathSegmentInfo close;
    close.type = PathSegmentInfo::Close;
    outline.segments = {move, line, close};
    outline.computeBounds();

    TextInfo label;
    label.text = QStringLiteral("M %1").arg(index);
    label.x = cx;
    label.y = cy;
    label.fontSize = 20;
    label.tool = QStringLiteral("pen0");

    ObjectInfo obj;
    obj.name = outline.id;
    obj.paths = {outline};
    obj.texts = {label};
    return obj;
}

PlotGraphInfo marker(int totalSegments)
{
    const int points = std::max(3, totalSegments / kPieces);
    CanvasInfo canvas;
    canvas.size = GeoPoint2D(std::ceil(double(kPieces) / kAcross) * kCellLength, kRollWidth);
    canvas.marginTop = canvas.marginBottom = kRollMargin;
    for (int i = 0; i < kPieces; ++i)
        canvas.objects.append(piece(i, points));
    PlotGraphInfo g;
    g.canvases = {canvas};
    return g;
}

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

void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (type != QtDebugMsg)
        fprintf(stderr, "%s\n", qPrintable(msg));
}

void run(benchmark::State& state, const GeoPoint2D& paper)
{
    qInstallMessageHandler(quietDebug);
    const int segments = int(state.range(0));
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
    qInstallMessageHandler(nullptr);
}

void BM_PreprocessOntoRoll(benchmark::State& state)
{
    run(state, GeoPoint2D(-1.0, kRollWidth - 2 * kRollMargin));
}

void BM_PreprocessPartitionOntoSheets(benchmark::State& state)
{
    run(state, GeoPoint2D(kSheetLength, kSheetWidth));
}

} // namespace

BENCHMARK(BM_PreprocessOntoRoll)
    ->Arg(50000)->Arg(100000)->Arg(200000)->Arg(500000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreprocessPartitionOntoSheets)
    ->Arg(50000)->Arg(100000)->Arg(200000)->Arg(500000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
