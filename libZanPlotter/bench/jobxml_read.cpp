// Reading plot-job XML: throughput in MB/s for jobs of 2 and 20 MB made of
// thousands of pieces with long paths, and the memory of one read as a
// multiple of the input size: the peak resident size above what the process
// held with the text loaded, and what the finished description keeps.
#include "BenchMemory.h"
#include "PlotJobInfoParser.h"

#include <QFile>
#include <QString>

#include <cmath>

#include <benchmark/benchmark.h>

using namespace ZanSystem::Plot;
using namespace ZanBench;

namespace {

constexpr int kPointsPerPiece = 400;
constexpr int kPiecesPerCanvas = 200;

// A job of about `megabytes` MB of UTF-8 text.
QString makeJob(int megabytes)
{
    const qint64 target = qint64(megabytes) * 1024 * 1024;
    QString xml;
    xml.reserve(int(target + target / 8));
    xml += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plotJob>\n"
                          " <jobHeader clientJobRID=\"1\" name=\"bench\" fitMode=\"shrink\">\n"
                          "  <paper sizeX=\"unlimited\" sizeY=\"160\" marginLeft=\"1\" marginTop=\"1\" marginRight=\"1\" "
                          "marginBottom=\"1\"/>\n  <device><plotter name=\"Bench Cutter\"/></device>\n"
                          " </jobHeader>\n <jobBody>\n");
    int piece = 0;
    while (xml.size() < target) {
        xml += QStringLiteral("  <canvas sizeX=\"1000\" sizeY=\"160\" marginTop=\"1\" marginLeft=\"1\" "
                              "marginRight=\"1\" marginBottom=\"1\" hasTooBigPieces=\"0\">\n");
        for (int p = 0; p < kPiecesPerCanvas && xml.size() < target; ++p, ++piece) {
            xml += QStringLiteral("   <object name=\"piece %1\">\n    <text x=\"10\" y=\"10\" fontSize=\"12\" "
                                  "tool=\"pen0\" color=\"#000000\">Piece %1 size 38</text>\n"
                                  "    <path id=\"p%1\" tool=\"knife\" color=\"#ff0000\">M 10.0000 10.0000 L")
                       .arg(piece);
            for (int i = 0; i < kPointsPerPiece; ++i) {
                const double a = 2 * M_PI * i / kPointsPerPiece;
                xml += QLatin1Char(' ') + QString::number(40 + 30 * std::cos(a), 'f', 4) + QLatin1Char(' ')
                    + QString::number(40 + 30 * std::sin(a), 'f', 4);
            }
            xml += QStringLiteral(" Z</path>\n   </object>\n");
        }
        xml += QStringLiteral("  </canvas>\n");
    }
    xml += QStringLiteral(" </jobBody>\n</plotJob>\n");
    return xml;
}

void BM_ReadJobXml(benchmark::State& state)
{
    const QString xml = makeJob(int(state.range(0)));
    const double inputMB = xml.toUtf8().size() / (1024.0 * 1024.0);
    double peakPerInput = 0;
    double keptPerInput = 0;
    {
        trimHeap(); // the generation's free pages first
        resetPeakRss();
        const double before = statusMB("VmRSS:");
        const double heapBefore = heapMB();
        auto info = QSharedPointer<PlotJobInfo>::create();
        QString error;
        PlotJobInfoParser::parse(xml, info, error);
        peakPerInput = (statusMB("VmHWM:") - before) / inputMB;
        keptPerInput = (heapMB() - heapBefore) / inputMB;
    }
    int canvases = 0;
    for (auto _ : state) {
        auto info = QSharedPointer<PlotJobInfo>::create();
        QString error;
        if (!PlotJobInfoParser::parse(xml, info, error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        canvases = info->canvases.size();
        benchmark::DoNotOptimize(info.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.toUtf8().size());
    state.counters["inputMB"] = inputMB;
    state.counters["canvases"] = canvases;
    state.counters["peakPerInputMB"] = peakPerInput;
    state.counters["keptPerInputMB"] = keptPerInput;
}

} // namespace

BENCHMARK(BM_ReadJobXml)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
