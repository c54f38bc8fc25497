// The frames manager's JSON: writing the object, writing its text and
// reading the object back, over documents of 1k and 10k elements, each set
// holding 100 elements with formulas.
//
// Target: near-linear growth, at most 12x the time for 10x the elements.
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameLink.h"
#include "Frames/FrameMeasurementChart.h"
#include "Frames/FrameSegment.h"
#include "Frames/FrameSet.h"
#include "Frames/FrameSpec.h"
#include "Frames/GestFrames.h"
#include "Frames/TreeEquations.h"

#include "Json/xjsondocument.h"

#include <QLocale>

#include <benchmark/benchmark.h>

#include <memory>

using namespace ZanSystem;

namespace {

// Ten rounds of fillSet, each making 1 chart, 1 centre, 4 frames, 1 link, 2 segments and 1
// FrameSpec, give 10 × 10 = 100. Keep this in step with fillSet, since the document sizes are
// computed from it.
constexpr int kElementsPerSet = 100;

// Five values with the medium third. The measure list is used without a check, so pass only
// elements that have one; fillSet leaves the centres out. An element with no level list gets
// measures alone.
void setValues(BaseFrame* e)
{
    ValuesAccordingSizes* m = e->getMeasureBySizes();
    m->values = QListEx<double>{1.0, 2.0, 3.0, 4.0, 5.0};
    m->indexMedium = 2;
    if (ValuesAccordingSizes* l = e->getLevelBySizes()) {
        l->values = QListEx<double>{0.5, 1.0, 1.5, 2.0, 2.5};
        l->indexMedium = 2;
    }
}

// 10 charts, 10 centres of 4 frames, 10 links of 2 frames, 20 segments and
// 10 FrameSpecs; frames, segments, FrameSpecs and links carry formulas.
void fillSet(FrameSet* set)
{
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(i);
        FrameMeasurementChart* chart = set->newMeasurementChart("K" + n);
        setValues(chart);
        FrameCenter* center = set->newCenter("C" + n);
        FrameLink* link = set->newLink("L" + n);
        setValues(link);
        link->setFormulaLevel(TreeEquations::parse("Level(C" + n + ":F0) + 1", set, true));
        for (int f = 0; f < 4; ++f) {
            // The names F0 to F3 repeat under every centre, so a formula has to name the centre as
            // well, as in C3:F0.
            FrameFrame* frame = set->newFrame("F" + QString::number(f), center);
            setValues(frame);
            if (f < 2)
                link->linkFrame(frame);
            frame->setFormulaMeasurement(TreeEquations::parse("Measure(K" + n + ") / 4 + " + QString::number(f), set, true));
        }
        for (int s = 0; s < 2; ++s) {
            FrameSegment* segment = set->newSegment("S" + n + "_" + QString::number(s));
            setValues(segment);
            segment->setFormulaMeasurement(TreeEquations::parse("Measure(K" + n + ") * 2", set, true));
        }
        FrameSpec* spec = set->newSpec("P" + n);
        setValues(spec);
        // Reads a segment and the chart of the same round, both created by now.
        spec->setFormulaSpec(TreeEquations::parse("Measure(S" + n + "_0) + Measure(K" + n + ")", set, true));
    }
}

std::unique_ptr<GestFrames> makeManager(int elements)
{
    // Sets the default for the whole process, so formatting that follows the default locale does
    // not vary with the machine.
    QLocale::setDefault(QLocale::c());
    std::unique_ptr<GestFrames> manager(new GestFrames);
    // Whole sets only: 1000 gives 10 sets and 10000 gives 100. A remainder would be dropped while
    // the item rate still counted it, so keep the arguments multiples of 100.
    for (int i = 0; i < elements / kElementsPerSet; ++i) {
        auto* set = new FrameSet("Set " + QString::number(i), manager.get());
        manager->addFrameSet(set, -1);
        fillSet(set);
    }
    return manager;
}

void BM_ManagerToJson(benchmark::State& state)
{
    const std::unique_ptr<GestFrames> manager = makeManager(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(manager->toJson());
    // Counts elements, not documents, so equal item rates at both sizes mean linear growth.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ManagerText(benchmark::State& state)
{
    // The manager is a temporary that ends with this statement; the loop times only the step from
    // object to text.
    const XJsonDocument doc(makeManager(int(state.range(0)))->toJson());
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.toJson());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ManagerFromJson(benchmark::State& state)
{
    const XJsonObject json = makeManager(int(state.range(0)))->toJson();
    for (auto _ : state) {
        // Built and destroyed inside the loop, so the time covers tearing the elements down as
        // well as reading them.
        GestFrames read;
        read.fromJson(json, false);
        benchmark::DoNotOptimize(read.frameSets().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ManagerToJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerText)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerFromJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
