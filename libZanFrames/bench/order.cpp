// Whole-set evaluation of formula chains and fans.
//
// Targets: a 100-element set under 5 ms per call, and no worse than
// quadratic growth from 400 to 1600 elements (the order keeps the work
// list's membership in a hash set).
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameSet.h"
#include "Frames/GestFrames.h"
#include "Frames/TreeEquations.h"

#include "Document.h"
#include "GradationData.h"
#include "t_Plan.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace ZanSystem;

namespace {

class BenchDocument : public Document
{
public:
    BenchDocument() : m_gradation(2, 2) { m_manager.setDocument(this); }
    const GradationData* gradationData() const override { return &m_gradation; }
    GestFrames* framesManager() const override { return const_cast<GestFrames*>(&m_manager); }
    t_Plan* plan() const override { return const_cast<t_Plan*>(&m_plan); }

    FrameSet* makeSet()
    {
        auto* set = new FrameSet(QStringLiteral("Set"), &m_manager);
        m_manager.addFrameSet(set, -1);
        return set;
    }

private:
    GradationData m_gradation;
    t_Plan m_plan;
    GestFrames m_manager;
};

QString frameName(int i) { return QStringLiteral("F%1").arg(i); }

// Frame i's measure names frame i+1's, and the set lists them last first,
// so every pass of the order places one measure.
void chainInReverse(FrameSet* set, int count)
{
    FrameCenter* center = set->newCenter(QStringLiteral("C"));
    for (int i = count - 1; i >= 0; --i)
        set->newFrame(frameName(i), center);
    for (FrameFrame* frame : set->frames()) {
        const int i = frame->name().mid(1).toInt();
        const QString text = i + 1 < count ? QStringLiteral("Measure(C:%1) + 1").arg(frameName(i + 1))
                                           : QStringLiteral("1");
        frame->setFormulaMeasurement(TreeEquations::parse(text, set, true));
    }
}

// Every frame's measure names the first frame's.
void wideFan(FrameSet* set, int count)
{
    FrameCenter* center = set->newCenter(QStringLiteral("C"));
    for (int i = 0; i < count; ++i)
        set->newFrame(frameName(i), center);
    for (FrameFrame* frame : set->frames()) {
        const bool root = frame->name() == frameName(0);
        frame->setFormulaMeasurement(
            TreeEquations::parse(root ? QStringLiteral("2") : QStringLiteral("Measure(C:F0) * 2"), set, true));
    }
}

template <void (*Build)(FrameSet*, int)>
void BM_Revalued(benchmark::State& state)
{
    BenchDocument doc;
    FrameSet* set = doc.makeSet();
    Build(set, int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(set->revalued(ReevaluateStore));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK_TEMPLATE(BM_Revalued, chainInReverse)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK_TEMPLATE(BM_Revalued, wideFan)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMillisecond)->Complexity();
