// The serial-stream mode against the whole-file interpreter on the same
// HPGL of long pen-down polylines.
#include "Hpgl/BinaryPolyLineList.h"
#include "Hpgl/HpglStreamExplainer.h"
#include "Hpgl/PlotShapeList.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <thread>

using namespace ZanSystem;

namespace {

// About `megabytes` MB of one file; polylines of `pairs` pairs each (one
// pen-down command for the whole file when `pairs` is 0).
const QByteArray& plotText(int megabytes, int pairs)
{
    // Each text is made once per size and pair count. A std::map never moves its nodes, so a
    // reference returned earlier stays good when another size is added.
    static std::map<std::pair<int, int>, QByteArray> made;
    QByteArray& text = made[{megabytes, pairs}];
    if (!text.isEmpty())
        return text;
    const int target = megabytes * 1024 * 1024;
    // The last pass starts below the target and adds at most 31 bytes, the closing text 7 more, so
    // the 64 spare bytes avoid a reallocation.
    text.reserve(target + 64);
    text += "IN;SP1;PU0,0;PD";
    unsigned x = 12345, y = 2345;
    int inLine = 0;
    while (text.size() < target) {
        // Fixed seeds and unsigned wrap-around give the same coordinates in every run: x stays
        // below 40000, y below 160000.
        x = (x * 1103515245u + 12345u) % 40000u;
        y = (y * 69069u + 1u) % 160000u;
        text += QByteArray::number(x);
        text += ',';
        text += QByteArray::number(y);
        if (pairs > 0 && ++inLine == pairs) {
            // The pen-up move goes to the point just drawn, so the next polyline starts where this
            // one ended.
            text += ";\nPU" + QByteArray::number(x) + ',' + QByteArray::number(y) + ";PD";
            inLine = 0;
        } else {
            text += ',';
        }
    }
    // The text stops after either "PD" or a comma; the pair 0,0 completes the command in both
    // cases.
    text += "0,0;IN;"; // the second IN ends the file
    return text;
}

void streamOnce(const QByteArray& text, int chunk, benchmark::State& state)
{
    HpglStreamExplainer e;
    long long polylines = 0;
    // The taker runs while the bytes are fed. It alone writes the polyline count, which is read
    // only after join(), so the count needs no lock.
    std::thread taker([&e, &polylines] {
        CBinaryPolyLineList got;
        for (;;) {
            if (!e.OutGetData()) {
                std::this_thread::yield();
                continue;
            }
            e.Out(got);
            polylines += got.Count();
            got.Clear();
            // The state is looked at after the list is counted, so the list that comes with state
            // 2 is not lost.
            if (e.OutGetState() == 2)
                return;
        }
    });
    // data() detaches the copy, so the interpreter gets writable bytes and the cached text stays
    // as it was. The copying is part of the measured time.
    QByteArray copy(text);
    unsigned char* bytes = reinterpret_cast<unsigned char*>(copy.data());
    // The last piece may be shorter: 10000 bytes in chunks of 4096 go as 4096, 4096 and 1808.
    for (int at = 0; at < copy.size(); at += chunk)
        e.ExplainerForCOM(bytes + at, std::min(chunk, copy.size() - at));
    taker.join();
    state.counters["polylines"] = double(polylines);
}

void BM_StreamPolylines(benchmark::State& state)
{
    const QByteArray& text = plotText(int(state.range(0)), 2000);
    for (auto _ : state)
        streamOnce(text, int(state.range(1)), state);
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

void BM_StreamOneLongCommand(benchmark::State& state)
{
    const QByteArray& text = plotText(int(state.range(0)), 0);
    for (auto _ : state)
        streamOnce(text, int(state.range(1)), state);
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

void BM_WholeFile(benchmark::State& state)
{
    // The same 2000-pair text as in BM_StreamPolylines, so that the two can be compared.
    const QByteArray& text = plotText(int(state.range(0)), 2000);
    for (auto _ : state) {
        HpglStreamExplainer e;
        e.LoadHpglText(QString::fromUtf8(text));
        PlotShapeList shapes;
        e.Transform(shapes);
        CBinaryPolyLineList list;
        list.CreateFrom(shapes);
        state.counters["polylines"] = double(list.Count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}

} // namespace

BENCHMARK(BM_WholeFile)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamPolylines)->Args({10, 4096})->Args({50, 4096})->Args({10, 65536})->Args({50, 65536})
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StreamOneLongCommand)->Args({10, 4096})->Args({50, 4096})->Unit(benchmark::kMillisecond)->UseRealTime();
