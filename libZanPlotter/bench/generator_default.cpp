// Program generation of a preprocessed marker with the default generator:
// output bytes per second for 50,000 to 500,000 segments on a roll.
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGenCore.h"

#include <benchmark/benchmark.h>

#include <QtMath>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

const int kPieces = 200;
const double kRollWidth = 180.0;   // cm
const double kPieceRadius = 8.0;   // cm

const char* const kDriverConfig =
    "<driverConfig generator=\"\" porter=\"\">"
    "<coordSystem origin=\"bottomLeft\" dpiX=\"1016\" dpiY=\"1016\"/>"
    "<plotCommands minCutAngle=\"120\" minCutAlgleLineLength=\"0.1\">"
    "<init>IN</init><terminator>;</terminator><separatorXY>,</separatorXY><separatorCoord>,</separatorCoord>"
    "<selectTool>SP</selectTool><pen>1</pen><knife>6</knife><moveTo>PU</moveTo><lineTo>PD</lineTo>"
    "<setPlotSize>PS</setPlotSize><end>SP0;</end>"
    "</plotCommands></driverConfig>";

// One closed outline of `segments` single-point line segments around a centre.
PathInfo outline(const QString& tool, const QPointF& centre, double radius, int segments)
{
    PathInfo path;
    path.tool = tool;
    PathSegmentInfo start;
    // The outline starts at angle zero, where the last line segment also ends.
    start.type = PathSegmentInfo::Move;
    start.points << centre + QPointF(radius, 0);
    path.segments.append(start);
    // Each line gets its own segment object, so the generator meets as many segments as the
    // benchmark's argument promises. A count divisible by 7 would put the last point on a bulge
    // and leave the outline open; the sizes used here avoid that.
    for (int i = 1; i <= segments; ++i) {
        // A wavy edge, so that some corners are sharp enough to break.
        const double a = 2.0 * M_PI * i / segments;
        // Every seventh point lies 8 percent further out, so a knife radius of 8 cm becomes 8.64
        // cm there.
        const double r = radius * (1.0 + ((i % 7) == 0 ? 0.08 : 0.0));
        PathSegmentInfo s;
        s.type = PathSegmentInfo::Line;
        s.points << centre + QPointF(r * std::cos(a), r * std::sin(a));
        path.segments.append(s);
    }
    return path;
}

// A marker of 200 pieces, each drawn (a quarter of its segments) and cut.
PlotGraphInfo marker(int totalSegments)
{
    // Whole-number division: 50,000 segments give 250 a piece, of which 62 are drawn and 188 cut.
    const int perPiece = totalSegments / kPieces;
    const int drawn = perPiece / 4;
    const int cut = perPiece - drawn;
    // 180 cm over a pitch of 20 cm gives 9 pieces across the roll.
    const int perColumn = int(kRollWidth / (2.5 * kPieceRadius));
    CanvasInfo canvas;
    for (int p = 0; p < kPieces; ++p) {
        // Whole-number division picks the column along the roll and the remainder the row across
        // it. Piece 10 is in column 1, row 1, centred at 36, 36. The 20 cm pitch exceeds the
        // widest outline, 17.28 cm, so neighbours do not overlap.
        const QPointF centre((p / perColumn) * 2.5 * kPieceRadius + 2.0 * kPieceRadius,
                             (p % perColumn) * 2.5 * kPieceRadius + 2.0 * kPieceRadius);
        ObjectInfo piece;
        piece.paths.append(outline(QStringLiteral("pen0"), centre, kPieceRadius * 0.8, drawn));
        piece.paths.append(outline(QStringLiteral("knife"), centre, kPieceRadius, cut));
        canvas.objects.append(piece);
    }
    // 200 pieces in rows of 9 need 23 columns, so the length is 23 * 20 + 32 = 492 cm.
    canvas.size = GeoPoint2D((kPieces / perColumn + 1) * 2.5 * kPieceRadius + 4.0 * kPieceRadius, kRollWidth);
    PlotGraphInfo graph;
    graph.canvases.append(canvas);
    return graph;
}

void BM_DefaultGenerator(benchmark::State& state)
{
    // Built before the loop, so the time covers generation alone.
    const PlotGraphInfo graph = marker(int(state.range(0)));
    PlotProgGenSettings settings;
    settings.model.driverConfig = QString::fromLatin1(kDriverConfig);
    settings.paper.sizeX = -1.0;
    settings.paper.sizeY = kRollWidth;
    // The empty name selects the default generator, like the empty generator attribute in the
    // configuration.
    PlotProgGen* generator = PlotProgGen::getGenerator(QString());
    qint64 bytes = 0;
    for (auto _ : state) {
        QString error;
        const QStringList programs = generator->generatePrograms(graph, settings, error);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toLatin1().constData());
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        for (const QString& program : programs)
            bytes += program.size(); // one byte per character on the wire
        benchmark::DoNotOptimize(programs);
    }
    state.SetBytesProcessed(bytes);
    // Counts segments, so the item rate reads as segments per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["segments"] = double(state.range(0));
}

} // namespace

BENCHMARK(BM_DefaultGenerator)->Arg(50000)->Arg(200000)->Arg(500000)->Unit(benchmark::kMillisecond);
