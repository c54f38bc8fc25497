// Parse and write of a 10 MB document: the system's dialect next to Qt's
// own JSON classes on the standard form of the same data.
#include "xjsondocument.h"

#include <benchmark/benchmark.h>

#include <QJsonDocument>
#include <QRandomGenerator>

namespace {

constexpr int kTargetBytes = 10 * 1024 * 1024; // of dialect text

// Pieces of a cutting room: a list of pieces with outline points and attributes.
XJsonObject piece(QRandomGenerator& rng, int id)
{
    XJsonObject p;
    p.insert("id", id);
    p.insert("name", QStringLiteral("Piece %1 front panel").arg(id));
    p.insert("material", rng.bounded(2) ? "denim" : QStringLiteral("lining \u00e9t\u00e9"));
    p.insert("quantity", int(rng.bounded(8)) + 1);
    p.insert("mirrored", rng.bounded(2) == 1);
    p.insert("area", rng.generateDouble() * 2500.0);
    XJsonArray points;
    const int n = 8 + int(rng.bounded(16));
    for (int i = 0; i < n; ++i) {
        XJsonObject pt;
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

struct Fixture
{
    XJsonDocument doc;
    QByteArray dialect;
    QJsonDocument qdoc;
    QByteArray standard;

    Fixture()
    {
        QRandomGenerator rng(42);
        XJsonArray pieces;
        QByteArray probe;
        int id = 0;
        // grow in batches until the dialect text reaches the target
        while (probe.size() < kTargetBytes) {
            for (int i = 0; i < 500; ++i)
                pieces.append(piece(rng, id++));
            probe = XJsonDocument(pieces).toJson(XJsonDocument::Compact);
        }
        doc = XJsonDocument(pieces);
        dialect = doc.toJson(XJsonDocument::Compact);
        qdoc = QJsonDocument::fromVariant(doc.toVariant());
        standard = qdoc.toJson(QJsonDocument::Compact);
    }
};

const Fixture& fixture()
{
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

} // namespace

BENCHMARK(BM_XJsonParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonParse)->Unit(benchmark::kMillisecond);
// 0 indented, 1 compact in both classes
BENCHMARK(BM_XJsonWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonWrite)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
