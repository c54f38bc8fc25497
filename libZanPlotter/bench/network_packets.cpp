// The plot-job service's wire: reading a device list of 2,000 devices with
// 5 papers each, beside a bare SAX pass over the same text (the packet
// reader should keep at least 0.7 of its speed), and gathering and
// decoding ADD_PLOT_JOB frames of 5, 10 and 20 MB as the client reads
// them, in blocks, which should stay linear in the frame size. (The 20 MB
// frame decodes to a 40 MB text, above the C library's largest mmap
// threshold: each run then touches fresh pages. MALLOC_MMAP_THRESHOLD_
// set high shows the code's own cost.)
#include "BenchRatio.h"
#include "plotwire/PlotWire.h"

#include <QXmlDefaultHandler>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

#include <benchmark/benchmark.h>

#include <chrono>

#include <memory>

using namespace ZanSystem;
using namespace ZanSystem::Vantrel;

namespace {

constexpr int kDevices = 2000;
constexpr int kPapers = 5;
constexpr int kReadBlock = 64 * 1024; // bytes a socket read hands over

QString deviceListText()
{
    PlotNetworkQueryDeviceListRet packet;
    packet.result = QStringLiteral("OK");
    for (int d = 0; d < kDevices; ++d) {
        PlotDeviceInfo device;
        device.name = QStringLiteral("Cutter %1 & <hall>").arg(d);
        device.type = PlotDevicePlotterType;
        device.brand = QStringLiteral("Brand%1").arg(d % 7);
        device.model = QStringLiteral("Model%1").arg(d % 13);
        device.scaleY = 0.998;
        device.frameSize = d % 2 ? 150.0 : -1.0;
        device.currentPaperIndex = d % kPapers;
        for (int p = 0; p < kPapers; ++p) {
            PlotPaperInfo paper;
            paper.symbol = QStringLiteral("Paper %1").arg(p);
            paper.sizeX = p == 0 ? -1.0 : 100.0 + p;
            paper.sizeY = 160.25;
            paper.marginLeft = paper.marginTop = paper.marginRight = paper.marginBottom = 0.5;
            device.papers << paper;
        }
        packet.deviceList << device;
    }
    return packet.toXmlString();
}

const QString& deviceList()
{
    static const QString text = deviceListText();
    return text;
}

void BM_DeviceListBareSax(benchmark::State& state)
{
    const QString& text = deviceList();
    const BenchRatio::LoopClock clock;
    for (auto _ : state) {
        QXmlDefaultHandler handler;
        QXmlInputSource source;
        source.setData(text);
        QXmlSimpleReader reader;
        reader.setContentHandler(&handler);
        reader.setErrorHandler(&handler);
        if (!reader.parse(&source, false))
            state.SkipWithError("bare pass failed");
    }
    BenchRatio::recordBaseline("bareSax", 0, clock.perIteration(state));
    state.SetBytesProcessed(state.iterations() * qint64(text.toUtf8().size()));
}
BENCHMARK(BM_DeviceListBareSax)->Unit(benchmark::kMillisecond);

void BM_DeviceListPacket(benchmark::State& state)
{
    const QString& text = deviceList();
    double readSeconds = 0.0;
    for (auto _ : state) {
        // Only the reading is timed; dropping what was read is BM_DeviceListDrop.
        state.PauseTiming();
        std::unique_ptr<PlotNetworkQueryDeviceListRet> packet(new PlotNetworkQueryDeviceListRet);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const QString error = packet->parseXml(text);
        readSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!error.isEmpty() || packet->deviceList.size() != kDevices)
            state.SkipWithError("device list did not read");
        benchmark::DoNotOptimize(packet->deviceList);
        state.PauseTiming();
        packet.reset();
        state.ResumeTiming();
    }
    if (state.iterations())
        BenchRatio::reportRatio(state, "bareSax", 0, readSeconds / double(state.iterations()), "timeOverBareSax");
    state.SetBytesProcessed(state.iterations() * qint64(text.toUtf8().size()));
}
BENCHMARK(BM_DeviceListPacket)->Unit(benchmark::kMillisecond);

void BM_DeviceListDrop(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<PlotNetworkQueryDeviceListRet> packet(new PlotNetworkQueryDeviceListRet);
        packet->parseXml(deviceList());
        state.ResumeTiming();
        packet.reset();
    }
}
BENCHMARK(BM_DeviceListDrop)->Unit(benchmark::kMillisecond);


void BM_JobFrame(benchmark::State& state)
{
    const int size = int(state.range(0)) * 1024 * 1024;
    QString job;
    job.reserve(size);
    job += QStringLiteral("<plotJob><jobBody>");
    while (job.size() < size - 32)
        job += QStringLiteral("<path>M 10.0000 10.0000 L 20.5 30.25</path>");
    job += QStringLiteral("</jobBody></plotJob>");
    const QByteArray frame = encodeFrame(QString::fromLatin1(PlotWire::kAddPlotJob), job);
    for (auto _ : state) {
        PlotFrameBuffer buffer;
        for (int at = 0; at < frame.size(); at += kReadBlock)
            buffer.append(frame.mid(at, kReadBlock));
        QString command;
        QString payload;
        buffer.decode(command, payload);
        if (!buffer.isComplete() || payload.size() != job.size())
            state.SkipWithError("frame did not decode");
        benchmark::DoNotOptimize(payload);
    }
    state.SetBytesProcessed(state.iterations() * qint64(frame.size()));
}
BENCHMARK(BM_JobFrame)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

} // namespace
