// Reading plot-job XML: throughput in MB/s for jobs of 2 and 20 MB made of
// thousands of pieces with long paths, and the memory of one read as a
// multiple of the input size: the peak resident size above what the process
// held with the text loaded, and what the finished description keeps. A
// marker-like job (several canvases, long multi-segment paths, texts) is read
// side by side with a bare QXmlSimpleReader pass over the same text.
#include "BenchMemory.h"
#include "PlotJobInfoParser.h"

#include <QFile>
#include <QString>
#include <QXmlDefaultHandler>
#include <QXmlSimpleReader>

#include <cmath>
#include <map>

#include <benchmark/benchmark.h>

using namespace ZanSystem::Plot;
using namespace ZanBench;

namespace {

constexpr int kPointsPerPiece = 400;
constexpr int kPiecesPerCanvas = 200;
constexpr int kMarkerCanvases = 6;        // lays of the marker job
constexpr int kMarkerPathPoints = 3000;   // points of one outline path
constexpr int kMarkerSegmentPoints = 500; // a new segment every so many points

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

// One read's memory, as multiples of the input: the peak resident size
// above what the process held with the text loaded, and what the finished
// description keeps; and what it keeps per point.
bool measureOneRead(const QString& xml, double inputMB, benchmark::State& state)
{
    trimHeap(); // the generation's free pages first
    resetPeakRss();
    const double before = statusMB("VmRSS:");
    const double heapBefore = heapMB();
    auto info = QSharedPointer<PlotJobInfo>::create();
    QString error;
    if (!PlotJobInfoParser::parse(xml, info, error)) {
        state.SkipWithError(qPrintable(error));
        return false;
    }
    state.counters["peakPerInputMB"] = (statusMB("VmHWM:") - before) / inputMB;
    const double kept = heapMB() - heapBefore;
    state.counters["keptPerInputMB"] = kept / inputMB;
    double points = 0;
    for (const CanvasInfo& c : info->canvases)
        for (const ObjectInfo& o : c.objects)
            for (const PathInfo& p : o.paths)
                for (const PathSegmentInfo& segment : p.segments)
                    points += segment.points.size();
    if (points > 0)
        state.counters["keptBytesPerPoint"] = kept * 1024 * 1024 / points;
    return true;
}

void BM_ReadJobXml(benchmark::State& state)
{
    const QString xml = makeJob(int(state.range(0)));
    const double inputMB = xml.toUtf8().size() / (1024.0 * 1024.0);
    if (!measureOneRead(xml, inputMB, state))
        return;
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
}

// A job like those the HPGL import and the CAD hand in: the text spread over
// several canvases, each piece a text and a long outline of several segments
// in cm with 6 significant digits, then a few short internal lines.
QString makeMarkerJob(int megabytes)
{
    const qint64 target = qint64(megabytes) * 1024 * 1024;
    const qint64 perCanvas = target / kMarkerCanvases;
    QString xml;
    xml.reserve(int(target + target / 8));
    xml += QStringLiteral("<plotJob>\n <jobHeader clientJobRID=\"\" name=\"marker.plt\" fitMode=\"partition\">\n"
                          "  <paper sizeX=\"-1\" sizeY=\"160\"/>\n  <device>\n   <plotter name=\"Bench Cutter\"/>\n"
                          "  </device>\n </jobHeader>\n <jobBody>\n");
    int piece = 0;
    for (int c = 0; c < kMarkerCanvases; ++c) {
        const qint64 canvasEnd = xml.size() + perCanvas;
        xml += QStringLiteral("  <canvas sizeY=\"160\" sizeX=\"2000\">\n");
        while (xml.size() < canvasEnd) {
            const double x0 = 13.0 * (piece % 150) + 0.0025 * (piece % 7);
            const double y0 = 13.0 * ((piece / 150) % 12);
            xml += QStringLiteral("   <object>\n    <text x=\"%1\" y=\"%2\" fontSize=\"12\" tool=\"pen0\">Piece %3 "
                                  "size 38</text>\n    <path color=\"#0000ff\">")
                       .arg(x0 + 3)
                       .arg(y0 + 6)
                       .arg(piece);
            for (int i = 0; i <= kMarkerPathPoints; ++i) {
                const double a = 2 * M_PI * i / kMarkerPathPoints;
                const double r = 5.5 * (1 + 0.2 * std::sin(3 * a));
                xml += QLatin1String(i == 0 ? "M " : i % kMarkerSegmentPoints == 0 ? " M " : " L ");
                if (i % kMarkerSegmentPoints == 0 && i != 0) {
                    // the new segment starts where the last ended
                    const double b = 2 * M_PI * (i - 1) / kMarkerPathPoints;
                    const double rb = 5.5 * (1 + 0.2 * std::sin(3 * b));
                    xml += QString::number(x0 + 6.5 + rb * std::cos(b), 'g', 6) + QLatin1Char(' ')
                        + QString::number(y0 + 6.5 + rb * std::sin(b), 'g', 6) + QLatin1String(" L ");
                }
                xml += QString::number(x0 + 6.5 + r * std::cos(a), 'g', 6) + QLatin1Char(' ')
                    + QString::number(y0 + 6.5 + r * std::sin(a), 'g', 6);
            }
            xml += QStringLiteral("</path>\n    <path color=\"#0000ff\">M %1 %2 L %1 %3</path>\n   </object>\n")
                       .arg(x0 + 6.5)
                       .arg(y0 + 2)
                       .arg(y0 + 11);
            ++piece;
        }
        xml += QStringLiteral("  </canvas>\n");
    }
    xml += QStringLiteral(" </jobBody>\n</plotJob>\n");
    return xml;
}

const QString& markerJob(int megabytes)
{
    static std::map<int, QString> made;
    auto it = made.find(megabytes);
    if (it == made.end())
        it = made.emplace(megabytes, makeMarkerJob(megabytes)).first;
    return it->second;
}

// Processor seconds (what a loaded machine does not blur) per read of the
// marker job by the engine's reader, by size.
std::map<int, double>& readerSeconds()
{
    static std::map<int, double> seconds;
    return seconds;
}

void BM_ReadMarkerJob(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    const QString& xml = markerJob(megabytes);
    const double inputMB = xml.toUtf8().size() / (1024.0 * 1024.0);
    if (!measureOneRead(xml, inputMB, state))
        return;
    const double start = ZanBench::processCpuSeconds();
    for (auto _ : state) {
        auto info = QSharedPointer<PlotJobInfo>::create();
        QString error;
        PlotJobInfoParser::parse(xml, info, error);
        benchmark::DoNotOptimize(info.data());
    }
    readerSeconds()[megabytes] = (ZanBench::processCpuSeconds() - start) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.toUtf8().size());
    state.counters["inputMB"] = inputMB;
}

std::map<int, double>& bareSeconds()
{
    static std::map<int, double> seconds;
    return seconds;
}

// The bare pass: the same text through QXmlSimpleReader with a handler that
// keeps nothing; the ratio is its processor time over the reader's (0.7 or
// more wanted).
void BM_BareXmlPassSameJob(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    const QString& xml = markerJob(megabytes);
    auto pass = [&xml] {
        QXmlDefaultHandler handler;
        QXmlSimpleReader reader;
        reader.setContentHandler(&handler);
        reader.setErrorHandler(&handler);
        QXmlInputSource source;
        source.setData(xml);
        return reader.parse(&source, false);
    };
    trimHeap();
    resetPeakRss();
    const double before = statusMB("VmRSS:");
    if (!pass()) {
        state.SkipWithError("the bare pass cannot read the job");
        return;
    }
    state.counters["peakPerInputMB"] = (statusMB("VmHWM:") - before) / (xml.toUtf8().size() / (1024.0 * 1024.0));
    const double start = ZanBench::processCpuSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(pass());
    const double seconds = (ZanBench::processCpuSeconds() - start) / double(state.iterations());
    bareSeconds()[megabytes] = seconds;
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.toUtf8().size());
    auto reader = readerSeconds().find(megabytes);
    if (reader != readerSeconds().end())
        state.counters["readerSpeedVsBarePass"] = seconds / reader->second;
}

// What the model alone costs: the segments and point lists the reader gives
// for the marker job, built point by point at their reserved sizes and freed,
// without any XML or number parsing. Bare pass plus this is the fastest any
// reader filling `QList<PathSegmentInfo>` of `QList<QPointF>` can be, so
// `bestRatioVsBarePass` bounds `readerSpeedVsBarePass`.
void BM_ModelAloneSameJob(benchmark::State& state)
{
    const int megabytes = int(state.range(0));
    auto info = QSharedPointer<PlotJobInfo>::create();
    QString error;
    if (!PlotJobInfoParser::parse(markerJob(megabytes), info, error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    auto build = [&info] {
        QList<QList<PathSegmentInfo>> paths;
        for (const CanvasInfo& c : info->canvases)
            for (const ObjectInfo& o : c.objects)
                for (const PathInfo& p : o.paths) {
                    QList<PathSegmentInfo> segments;
                    for (const PathSegmentInfo& from : p.segments) {
                        segments.append(PathSegmentInfo());
                        PathSegmentInfo& to = segments.last();
                        to.type = from.type;
                        to.points.reserve(from.points.size());
                        for (const QPointF& pt : from.points)
                            to.points.append(pt);
                    }
                    paths.append(segments);
                }
        return paths.size();
    };
    const double start = ZanBench::processCpuSeconds();
    for (auto _ : state)
        benchmark::DoNotOptimize(build());
    const double seconds = (ZanBench::processCpuSeconds() - start) / double(state.iterations());
    auto bare = bareSeconds().find(megabytes);
    if (bare != bareSeconds().end()) {
        state.counters["modelVsBarePass"] = seconds / bare->second;
        state.counters["bestRatioVsBarePass"] = bare->second / (bare->second + seconds);
    }
}

} // namespace

BENCHMARK(BM_ReadMarkerJob)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareXmlPassSameJob)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ModelAloneSameJob)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJobXml)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);
