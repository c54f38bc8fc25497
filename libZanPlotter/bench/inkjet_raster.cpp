// Raster blocks of the inkjet generator: imageStmt on RGB32 images at
// 150 dpi (scaled twice over to 300 dpi), in output bytes per second,
// beside the bare smooth scaling and grey conversion of the same images.
#include "BenchRatio.h"
#include "Device/Plotter/Generator/Default/PlotDefaultProgGen.h"
#include "Device/Plotter/Generator/Inkjet/InkjetProgGenCore.h"

#include <benchmark/benchmark.h>

#include <QImage>

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace {

// 150 dots per 2.54 cm is 5905.5 a metre; the fraction is dropped, so reaching 300 dpi takes a
// factor slightly above 2.
const int kDotsPerMetre150Dpi = 5905; // scales by just over 2
const double kRollWidth = 180.0;      // cm

const char* const kDriverConfig =
    "<driverConfig generator=\"Inkjet Printer\" porter=\"Inkjet Printer_i\">"
    "<coordSystem origin=\"bottomLeft\" dpiX=\"1016\" dpiY=\"1016\"/>"
    "<plotCommands><init>IN</init><terminator>;</terminator><separatorXY>,</separatorXY>"
    "<separatorCoord>,</separatorCoord><selectTool>SP</selectTool><pen>1</pen>"
    "<moveTo>PU</moveTo><lineTo>PD</lineTo><setPlotSize>PS%1;</setPlotSize></plotCommands></driverConfig>";

// A colour ramp of that width, three quarters as high.
QImage photo(int width)
{
    // A width of 1000 gives 1000 by 750 pixels.
    QImage image(width, width * 3 / 4, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 keeps one 32-bit value per pixel, which is what allows writing a row
        // through a QRgb pointer.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Red and green rise slowly across and down, while blue wraps every 256 steps, so the
        // image has both smooth areas and hard edges.
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x * 255 / width, y * 255 / image.height(), (x + y) & 0xff);
    }
    // Set explicitly because the scale factor follows from the image's resolution, which would
    // otherwise be Qt's default.
    image.setDotsPerMeterX(kDotsPerMetre150Dpi);
    image.setDotsPerMeterY(kDotsPerMetre150Dpi);
    return image;
}

ImageInfo placed(const QImage& image)
{
    ImageInfo info;
    info.image = image;
    PathSegmentInfo move;
    move.points << QPointF(1, 1);
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    // Repeats its first corner to close the frame, 29 cm wide and 19 cm high.
    line.points << QPointF(30, 1) << QPointF(30, 20) << QPointF(1, 20) << QPointF(1, 1);
    info.outline.segments << move << line;
    // Written by hand to match the corners above, in the order left, right, then the two y limits;
    // change both together.
    info.outline.bounds = GeoRectangle(1, 30, 1, 20);
    return info;
}

void BM_InkjetImageStmt(benchmark::State& state)
{
    const QList<ImageInfo> images{ placed(photo(int(state.range(0)))) };
    QString error;
    // Parsing the configuration and building the core stay outside the loop, so only the raster
    // work is timed.
    const PlotDefaultDriverConfig config =
        PlotDefaultProgGen::parseDriverConfig(QString::fromLatin1(kDriverConfig), error);
    PlotPaperInfo paper;
    paper.sizeX = -1.0;
    paper.sizeY = kRollWidth;
    PlotterModel model;
    model.porter = QStringLiteral("inkjet printer_i"); // raster blocks, no configuration read
    InkjetProgGenCore core(paper, PlotDefaultProgGenPref(), PlotDevicePlotterPref(), config, model);
    qint64 bytes = 0;
    // Started right before the loop so that preparing the photo does not count towards the time
    // per iteration.
    const BenchRatio::LoopClock clock;
    for (auto _ : state) {
        const QString block = core.imageStmt(images);
        bytes += block.size(); // one byte per character on the wire
        benchmark::DoNotOptimize(block);
    }
    // The name and size must match those recorded by BM_BareScaleAndConvert, or no ratio is
    // printed. A value of 3 would mean three times the baseline's time.
    BenchRatio::reportRatio(state, "scaleAndConvert", long(state.range(0)), clock.perIteration(state),
                            "timeOverBareScaleAndConvert");
    state.SetBytesProcessed(bytes);
    state.counters["pixels"] = double(images.first().image.width()) * images.first().image.height();
}

// What no raster can do without: the smooth scaling and an 8-bit grey image.
void BM_BareScaleAndConvert(benchmark::State& state)
{
    const QImage image = photo(int(state.range(0)));
    const QVector<QRgb> greys = InkjetProgGenCore::greyTable();
    // Doubling both sides gives four times the pixels: 1000 by 750 becomes 2000 by 1500. The
    // factor is exactly 2 here, a hair less than the generator's.
    const int width = image.width() * 2;
    const int height = image.height() * 2;
    qint64 bytes = 0;
    const BenchRatio::LoopClock clock;
    for (auto _ : state) {
        // The scaling comes first, so the grey conversion runs over the enlarged image.
        const QImage grey = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_Indexed8, greys);
        // One byte per pixel, 3,000,000 for the smaller photo; padding at the row ends is not
        // counted.
        bytes += qint64(grey.width()) * grey.height();
        benchmark::DoNotOptimize(grey);
    }
    // The library may call this function several times with growing iteration counts. Each call
    // overwrites the entry, so the last and longest run remains as the baseline.
    BenchRatio::recordBaseline("scaleAndConvert", long(state.range(0)), clock.perIteration(state));
    state.SetBytesProcessed(bytes);
    state.counters["pixels"] = double(image.width()) * image.height();
}

// The smooth scaling alone, the floor under both.
void BM_BareScale(benchmark::State& state)
{
    const QImage image = photo(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QImage scaled =
            image.scaled(image.width() * 2, image.height() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Counts output pixels, the same unit as the grey baseline, so the two rates can be
        // compared directly.
        bytes += qint64(scaled.width()) * scaled.height();
        benchmark::DoNotOptimize(scaled);
    }
    state.SetBytesProcessed(bytes);
    state.counters["pixels"] = double(image.width()) * image.height();
}

} // namespace

// Benchmarks run in the order they are registered, so this one has to stay ahead of
// BM_InkjetImageStmt. Both need the same sizes, because the baseline is looked up by size.
BENCHMARK(BM_BareScaleAndConvert)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InkjetImageStmt)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareScale)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
