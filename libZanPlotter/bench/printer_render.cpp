// Painting the shared cutting-room marker: the canvas renderer into a 72 dpi
// image, beside bare QPainter::drawPath of the same paths, and whole print
// jobs onto a PDF printer.
#include "BenchRatio.h"
#include "Device/PlotCanvasRenderer.h"
#include "Device/PlotDevicePrinter.h"
#include "MarkerGraph.h"
#include "PlotUtils.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

constexpr double kDpi = 72.0;
// With 2.54 cm to the inch this is about 28.35, so a 100 cm canvas spans some 2834.6 pixels.
const double kScale = kDpi / PlotUtils::kCmPerInch; // pixels per cm

CanvasInfo markerCanvas(int segments)
{
    // A copy is taken, so clearing the texts below leaves the source marker as it was; first()
    // needs at least one canvas.
    CanvasInfo canvas = BenchMarker::marker(segments).canvases.first();
    for (ObjectInfo& object : canvas.objects)
        object.texts.clear(); // paths only, as the bare baseline draws
    return canvas;
}

QImage canvasImage(const CanvasInfo& canvas)
{
    // The cast cuts the fraction off and the added pixel makes up for it: 2834.6 becomes 2835,
    // which keeps the far edge inside the image.
    QImage image(int(canvas.size.x() * kScale) + 1, int(canvas.size.y() * kScale) + 1, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    return image;
}

void BM_RenderIntoImage(benchmark::State& state)
{
    const int segments = int(state.range(0));
    const CanvasInfo canvas = markerCanvas(segments);
    // One image serves all iterations and is painted over without clearing, so neither allocation
    // nor filling is timed.
    QImage image = canvasImage(canvas);
    PlotCanvasRenderer::Settings settings;
    settings.scale = kScale;
    const BenchRatio::LoopClock clock;
    for (auto _ : state) {
        QPainter painter(&image);
        PlotCanvasRenderer(canvas, settings).render(&painter);
    }
    // The ratio is looked up by name and segment count, so both must match what BM_BareDrawPath
    // records.
    BenchRatio::reportRatio(state, "drawPath", segments, clock.perIteration(state), "timeOverBareDrawPath");
    state.SetItemsProcessed(state.iterations() * segments);
    state.SetComplexityN(segments);
}

void BM_BareDrawPath(benchmark::State& state)
{
    const int segments = int(state.range(0));
    const CanvasInfo canvas = markerCanvas(segments);
    QImage image = canvasImage(canvas);
    QList<QPainterPath> paths;
    for (const ObjectInfo& object : canvas.objects) {
        for (const PathInfo& path : object.paths) {
            QPainterPath p;
            for (const PathSegmentInfo& segment : path.segments) {
                for (const QPointF& point : segment.points) {
                    // Points are scaled while the paths are built, before the clock starts, so the
                    // baseline loop pays for drawing alone.
                    const QPointF mapped = point * kScale;
                    // Each Move point starts a new subpath; points of other segment types continue
                    // the current one with a straight line.
                    if (segment.type == PathSegmentInfo::Move)
                        p.moveTo(mapped);
                    else
                        p.lineTo(mapped);
                }
            }
            p.closeSubpath();
            paths.append(p);
        }
    }
    const BenchRatio::LoopClock clock;
    for (auto _ : state) {
        QPainter painter(&image);
        // Width 0 gives a cosmetic pen, one pixel wide under any transform.
        painter.setPen(QPen(Qt::black, 0));
        for (const QPainterPath& p : paths)
            painter.drawPath(p);
    }
    BenchRatio::recordBaseline("drawPath", segments, clock.perIteration(state));
    state.SetItemsProcessed(state.iterations() * segments);
    state.SetComplexityN(segments);
}

void BM_PrintToPdf(benchmark::State& state)
{
    const int segments = int(state.range(0));
    PlotJobInfo job;
    job.deviceType = PlotDevicePrinterType;
    job.fitMode = PlotJobInfo::FitNone;
    job.mergeSmallCanvases = false;
    job.canvases = {markerCanvas(segments)};
    // Declared before the printer, so it is destroyed after it and the folder outlives the
    // printer's use of the output file.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFileName(dir.filePath(QStringLiteral("marker.pdf")));
    // Canvas centimetres become millimetres, plus 20 mm in each direction, with the axes swapped
    // so that the canvas length runs down the page: 100 by 60 cm gives a page 620 mm wide and 1020
    // mm high.
    printer.setPageSize(QPageSize(QSizeF(job.canvases.first().size.y() * 10 + 20,
                                         job.canvases.first().size.x() * 10 + 20),
                                  QPageSize::Millimeter));
    const BenchRatio::LoopClock clock;
    for (auto _ : state) {
        const QString error = PlotDevicePrinter::print(&printer, job, false);
        if (!error.isEmpty())
            state.SkipWithError(qPrintable(error));
    }
    BenchRatio::reportRatio(state, "drawPath", segments, clock.perIteration(state), "timeOverBareDrawPath");
    state.SetItemsProcessed(state.iterations() * segments);
    state.SetComplexityN(segments);
}

} // namespace

// Registered first because benchmarks run in registration order, and the two below compare
// themselves with the times recorded here.
BENCHMARK(BM_BareDrawPath)
    ->Arg(50000)->Arg(100000)->Arg(200000)->Arg(500000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderIntoImage)
    ->Arg(50000)->Arg(100000)->Arg(200000)->Arg(500000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
// Both sizes also occur in the baseline's list, which the ratio needs.
BENCHMARK(BM_PrintToPdf)
    ->Arg(50000)->Arg(500000)
    ->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
