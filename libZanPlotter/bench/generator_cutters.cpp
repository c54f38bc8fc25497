// The cutters' own work: the Microdynamic line file (records, Shell sort,
// big-endian blocks) for 10,000 to 200,000 lines, and the pressure
// cutter's dashed knife lines for 1,000 to 100,000 cm of cut.
#include "Device/Plotter/Generator/PlotProgGen.h"
#include "Device/Plotter/Generator/PlotterCutter/PlotterCutterProgGenCore.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

const double kRollWidth = 180.0; // cm

const char* const kLineFileConfig =
    "<driverConfig generator=\"Microdynamic\" porter=\"\">"
    "<coordSystem origin=\"bottomLeft\" dpiX=\"1000\" dpiY=\"1000\" isAbsolute=\"true\"/>"
    "<plotCommands minCutAngle=\"0\" minCutAlgleLineLength=\"0\"/></driverConfig>";

// A zigzag across the roll in `lines` strokes, drawn in both directions so
// that the records need turning and sorting.
PlotGraphInfo zigzag(int lines)
{
    PathInfo path;
    path.tool = QStringLiteral("pen0");
    PathSegmentInfo start;
    start.type = PathSegmentInfo::Move;
    start.points << QPointF(1, 1);
    path.segments << start;
    PathSegmentInfo strokes;
    strokes.type = PathSegmentInfo::Line;
    for (int i = 1; i <= lines; ++i)
        strokes.points << QPointF(1 + 0.05 * i + ((i % 3) ? 5.0 : 0.0), (i % 2) ? kRollWidth - 1 : 1);
    path.segments << strokes;
    ObjectInfo object;
    object.paths << path;
    CanvasInfo canvas;
    canvas.size = GeoPoint2D(0.05 * lines + 10, kRollWidth);
    canvas.objects << object;
    PlotGraphInfo graph;
    graph.canvases << canvas;
    return graph;
}

void MicrodynamicLineFile(benchmark::State& state)
{
    const PlotGraphInfo graph = zigzag(int(state.range(0)));
    PlotProgGenSettings settings;
    settings.model.driverConfig = QString::fromLatin1(kLineFileConfig);
    settings.paper.sizeX = -1;
    settings.paper.sizeY = kRollWidth;
    PlotProgGen* generator = PlotProgGen::getGenerator(QStringLiteral("Microdynamic"));
    qint64 bytes = 0;
    for (auto _ : state) {
        QString error;
        const QStringList programs = generator->generatePrograms(graph, settings, error);
        bytes += programs.value(0).size();
        benchmark::DoNotOptimize(programs);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(MicrodynamicLineFile)->Arg(10000)->Arg(50000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A spiral-like knife line of `cm` centimetres in 1 cm steps.
void DashedKnifeLine(benchmark::State& state)
{
    PathSegmentInfo segment;
    segment.type = PathSegmentInfo::Line;
    QPointF p(90, 90);
    const int steps = int(state.range(0));
    for (int i = 0; i <= steps; ++i) {
        segment.points << p;
        const double a = 0.01 * i;
        p += QPointF(std::cos(a), std::sin(a));
    }
    qint64 entries = 0;
    for (auto _ : state) {
        const QList<DashSegmentInfo> dashes = generateDashLinePath(segment, 2.5, 0.08);
        entries += dashes.size();
        benchmark::DoNotOptimize(dashes);
    }
    state.SetItemsProcessed(entries);
}
BENCHMARK(DashedKnifeLine)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
