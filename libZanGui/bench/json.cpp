// Parse and write of a 10 MB document: the system's dialect next to Qt's
// own JSON classes on the standard form of the same data.
#include "Json/xjsondocument.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

constexpr int kTargetBytes = 10 * 1024 * 1024; // of dialect text

// Pieces of a cutting room: a list of pieces with outline points and attributes.
XJsonObject piece(QRandomGenerator& rng, int id)
{
    // The order of the random draws is part of the data: adding or removing one changes every
    // later value and piece.
    XJsonObject p;
    p.insert("id", id);
    p.insert("name", QStringLiteral("Piece %1 front panel").arg(id));
    // The second material has non-ASCII letters, so the text is not pure ASCII.
    p.insert("material", rng.bounded(2) ? "denim" : QStringLiteral("lining \u00e9t\u00e9"));
    p.insert("quantity", int(rng.bounded(8)) + 1);
    p.insert("mirrored", rng.bounded(2) == 1);
    p.insert("area", rng.generateDouble() * 2500.0);
    XJsonArray points;
    // Between 8 and 23 points.
    const int n = 8 + int(rng.bounded(16));
    for (int i = 0; i < n; ++i) {
        XJsonObject pt;
        // Whole hundredths from 0 to 1999.99: a draw of 12345 gives 123.45. The area above keeps a
        // full-precision fraction instead, so short and long numbers both occur.
        pt.insert("x", int(rng.bounded(200000)) / 100.0);
        pt.insert("y", int(rng.bounded(200000)) / 100.0);
        if (rng.bounded(4) == 0)
            pt.insert("notch", true);
        points.append(pt);
    }
    p.insert("outline", points);
    XJsonArray sizes;
    for (const char* s : {"XS", "S", "M", "L", "XL"})
        sizes.append(s);
    p.insert("sizes", sizes);
    return p;
}

// One data set in four forms, a document and its compact text for each library, so parsing and
// writing are measured on the same pieces.
struct Fixture
{
    XJsonDocument doc;
    QByteArray dialect;
    QJsonDocument qdoc;
    QByteArray standard;

    Fixture()
    {
        // The fixed seed makes each run build the same pieces.
        QRandomGenerator rng(42);
        XJsonArray pieces;
        QByteArray probe;
        int id = 0;
        // grow in batches until the dialect text reaches the target
        while (probe.size() < kTargetBytes) {
            // Each round serialises the whole list again to measure it, so small batches would
            // make the setup much slower. The final text can pass the target by up to one batch.
            for (int i = 0; i < 500; ++i)
                pieces.append(piece(rng, id++));
            probe = XJsonDocument(pieces).toJson(XJsonDocument::Compact);
        }
        doc = XJsonDocument(pieces);
        dialect = doc.toJson(XJsonDocument::Compact);
        // Converted through a variant, so Qt's document is built from the same values. The two
        // texts may differ in length, which is why throughput is counted on each library's own
        // size.
        qdoc = QJsonDocument::fromVariant(doc.toVariant());
        standard = qdoc.toJson(QJsonDocument::Compact);
    }
};

const Fixture& fixture()
{
    // Built on first use and then shared. The benchmarks call this before their timing loop, which
    // keeps the costly setup out of the measured time.
    static const Fixture f;
    return f;
}

void BM_XJsonParse(benchmark::State& state)
{
    const QByteArray& text = fixture().dialect;
    for (auto _ : state) {
        XJsonDocument d = XJsonDocument::fromJson(text);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["text_bytes"] = double(text.size());
}

void BM_QJsonParse(benchmark::State& state)
{
    const QByteArray& text = fixture().standard;
    for (auto _ : state) {
        QJsonDocument d = QJsonDocument::fromJson(text);
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
    state.counters["text_bytes"] = double(text.size());
}

void BM_XJsonWrite(benchmark::State& state)
{
    const XJsonDocument& doc = fixture().doc;
    const auto format = XJsonDocument::JsonFormat(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray text = doc.toJson(format);
        // The output size is known only after writing, so bytes are summed per iteration.
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(bytes);
}

void BM_QJsonWrite(benchmark::State& state)
{
    const QJsonDocument& doc = fixture().qdoc;
    const auto format = QJsonDocument::JsonFormat(state.range(0));
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray text = doc.toJson(format);
        bytes += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(bytes);
}

// Both parsers and both writers timed in the same run, so the ratio is
// read off one line: MB/s of each and ours over Qt's (above 1: faster).
struct Timed
{
    qint64 ns = 0;
    qint64 bytes = 0;
    // Bytes per nanosecond scaled to units of 1024 * 1024 bytes per second: 10485760 bytes in
    // 100000000 ns gives 100. Zero time yields 0 instead of a division by zero.
    double mbps() const { return ns ? bytes * 1e3 / double(ns) / 1.048576 : 0; }
};

// The callable returns the bytes it handled. The results are temporaries inside it, so freeing
// them is timed as well.
template <typename Run>
void timeOnce(Timed& t, Run run)
{
    QElapsedTimer timer;
    timer.start();
    t.bytes += run();
    t.ns += timer.nsecsElapsed();
}

// The time the framework reports here covers both libraries together; the separate speeds are in
// the counters.
void BM_SideBySide(benchmark::State& state)
{
    const Fixture& f = fixture();
    const bool parse = state.range(0) == 0;
    Timed ours;
    Timed qt;
    for (auto _ : state) {
        if (parse) {
            // Alternating the two within each iteration lets a change in machine speed affect both
            // about equally.
            timeOnce(ours, [&f] {
                benchmark::DoNotOptimize(XJsonDocument::fromJson(f.dialect));
                return f.dialect.size();
            });
            timeOnce(qt, [&f] {
                benchmark::DoNotOptimize(QJsonDocument::fromJson(f.standard));
                return f.standard.size();
            });
        } else {
            timeOnce(ours, [&f] { return f.doc.toJson(XJsonDocument::Compact).size(); });
            timeOnce(qt, [&f] { return f.qdoc.toJson(QJsonDocument::Compact).size(); });
        }
    }
    state.counters["xjson_MBps"] = ours.mbps();
    state.counters["qjson_MBps"] = qt.mbps();
    // Speeds of 150 and 100 give 1.5. Without a Qt figure the ratio is reported as 0.
    state.counters["ratio"] = qt.mbps() > 0 ? ours.mbps() / qt.mbps() : 0;
    state.SetLabel(parse ? "parse" : "write compact");
}

} // namespace

BENCHMARK(BM_XJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonParse)->Unit(benchmark::kMillisecond);
// 0 indented, 1 compact in both classes
BENCHMARK(BM_XJsonWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// 0 parse, 1 compact write
BENCHMARK(BM_SideBySide)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
