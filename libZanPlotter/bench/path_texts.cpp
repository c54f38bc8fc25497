// Preprocessing of a many-line text laid along one long path, as a plotter
// job brings it: the cost must grow with the lines, not with lines times
// path points.
#include "Preprocess/PlotGraphPreprocessor.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <cmath>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

constexpr int kPathPoints = 40000;
constexpr double kPathStep = 0.05;   // cm between path points along x
constexpr double kPathSwing = 20.0;  // cm, amplitude of the path's wave
constexpr double kWavePeriod = 2000; // path points per wave

PlotGraphInfo pathTextGraph(int lines)
{
    PathSegmentInfo move;
    move.type = PathSegmentInfo::Move;
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    line.points.reserve(kPathPoints);
    for (int i = 0; i < kPathPoints; ++i) {
        const QPointF p(i * kPathStep, 50.0 + kPathSwing * std::sin(2.0 * M_PI * i / kWavePeriod));
        if (i == 0)
            move.points << p;
        else
            line.points << p;
    }
    PathInfo path;
    path.id = QStringLiteral("seam");
    path.tool = QStringLiteral("pen0");
    path.segments << move << line;
    path.computeBounds();

    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Line %1").arg(i);
    TextInfo t;
    t.path = path.id;
    t.text = text.join(QLatin1Char('\n'));
    t.fontSize = 12.0;
    t.horzAlign = TextInfo::AlignCenter;

    ObjectInfo object;
    object.paths << path;
    object.texts << t;
    CanvasInfo canvas;
    canvas.size = GeoPoint2D(kPathPoints * kPathStep + 10.0, 200.0);
    canvas.objects << object;
    PlotGraphInfo graph;
    graph.canvases << canvas;
    return graph;
}

// What the plotter device asks for a pen job on an unlimited roll.
PlotGraphPreprocessor::Settings plotterSettings()
{
    PlotGraphPreprocessor::Settings s;
    s.fitMode = PlotJobInfo::FitNone;
    s.completeBackToStart = true;
    s.clipPaths = true;
    s.convertTextsToPaths = true;
    return s;
}

void BM_PreprocessPathTextLines(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const PlotGraphInfo graph = pathTextGraph(lines);
    for (auto _ : state) {
        PlotGraphPreprocessor pre(plotterSettings());
        const PlotGraphInfo out = pre.preprocess(graph, GeoPoint2D(-1.0, 400.0));
        benchmark::DoNotOptimize(out.canvases.size());
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetComplexityN(lines);
}

} // namespace

// 10x the lines must stay within 12x the time.
BENCHMARK(BM_PreprocessPathTextLines)->Arg(200)->Arg(2000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
