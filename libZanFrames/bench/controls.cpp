// Frame controls moving generated pieces.
//
// Target: time per call linear (within 1.3× per doubling) in contour points
// from 1k to 4k with the inner points fixed, and in inner points with the
// contour fixed. One move re-places every inner point through the quadrants
// around the frame; grading all five sizes repeats that per size and pass.
#include "Frames/ControlCenter.h"
#include "Frames/ControlFrame.h"
#include "Frames/ControlSkeleton.h"
#include "Frames/FrameCenter.h"
#include "Frames/FrameFrame.h"
#include "Frames/FrameSet.h"
#include "Frames/GestFrames.h"
#include "Frames/ValuesAccordingSizes.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "Document.h"
#include "GabaritObject.h"
#include "GradationData.h"
#include "t_Plan.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace ZanSystem;

namespace {

// The literals 10, 19.0 and 39.0 in GeneratedPiece are tied to these two: half the width, and each
// side less a 0.5 cm margin at both ends. Change them together.
constexpr double kWidth = 20.0;  // cm
constexpr double kHeight = 40.0; // cm

class BenchDocument : public Document
{
public:
    // Two sizes below the medium and two above, five in all; the evolution offsets and the value
    // lists of the benchmarks must have the same count.
    BenchDocument() : m_gradation(2, 2) { m_manager.setDocument(this); }
    const GradationData* gradationData() const override { return &m_gradation; }
    GestFrames* framesManager() const override { return const_cast<GestFrames*>(&m_manager); }
    t_Plan* plan() const override { return const_cast<t_Plan*>(&m_plan); }
    GestFrames& manager() { return m_manager; }

private:
    // Members are destroyed in reverse order, so the manager goes first, while the plan and
    // gradation that its document hands out still exist.
    GradationData m_gradation;
    t_Plan m_plan;
    GestFrames m_manager;
};

// A 20 × 40 cm rectangle with `contourPoints` points along its outline, a
// centre line down the middle, frames across at y = 10, 20 and 30, and
// `innerPoints` inner points on a grid.
struct GeneratedPiece
{
    GeneratedPiece(int contourPoints, int innerPoints)
    {
        auto* set = new FrameSet(QStringLiteral("Set"), &doc.manager());
        doc.manager().addFrameSet(set, -1);
        CDbGroupObject* piece = doc.plan()->addGroup();
        GabaritObject* contour = piece->addPlaneGabarit();
        // Clockwise from the top middle, the corners and the frames' ends included.
        const int perSide = contourPoints / 6;
        // The end point is left out because the next run starts on it; with both included, each
        // corner would appear twice.
        auto run = [&](GeoPoint2D from, GeoPoint2D to, int count, QList<CDbPointZAN*>& keep) {
            for (int i = 0; i < count; ++i) {
                CDbPointZAN* p = contour->addContourPoint(from + (to - from) * (double(i) / count));
                keep.append(p);
            }
        };
        QList<CDbPointZAN*> right, left, top1, bottom, top2;
        run(GeoPoint2D(10, kHeight), GeoPoint2D(kWidth, kHeight), perSide / 2, top1);
        run(GeoPoint2D(kWidth, kHeight), GeoPoint2D(kWidth, 0), perSide * 2, right);
        run(GeoPoint2D(kWidth, 0), GeoPoint2D(0, 0), perSide, bottom);
        run(GeoPoint2D(0, 0), GeoPoint2D(0, kHeight), perSide * 2, left);
        run(GeoPoint2D(0, kHeight), GeoPoint2D(10, kHeight), contourPoints - contour->points().size(), top2);
        for (CDbPointZAN* p : contour->points()) {
            // Points left of the middle shift by -0.5 cm per size step and the others by +0.5, so
            // the width grows by 1 cm a size: 18, 19, 20, 21, 22 for s = -2 to 2.
            QVector<GeoPoint2D> offsets;
            for (int s = -2; s <= 2; ++s)
                offsets.append(GeoPoint2D(p->x() < 10 ? -0.5 * s : 0.5 * s, 0.0));
            p->setEvolution(offsets);
        }
        // Rounding up keeps side × side above the count, so the grid stays inside the outline:
        // 1000 points give side = 32, with x below 19.5 and y below 39.5.
        const int side = 1 + int(std::sqrt(double(innerPoints)));
        for (int i = 0; i < innerPoints; ++i)
            piece->addPoint(GeoPoint2D(0.5 + 19.0 * (i % side) / side, 0.5 + 39.0 * (i / side) / side));
        skeleton.reset(new ControlSkeleton(piece, contour));
        FrameCenter* center = set->newCenter(QStringLiteral("C"));
        center->setCharacteristic(FrameCenter::CharacteristicTwo);
        new ControlCenter(top1.first(), bottom.at(bottom.size() / 2), skeleton.get(), center);
        // Right side runs down from y = 40, left side up from y = 0.
        for (int level = 1; level <= 3; ++level) {
            FrameFrame* frame = set->newFrame(QStringLiteral("F%1").arg(level), center);
            // The right index is mirrored so that both ends share a height: with 332 points a
            // side, level 1 takes left 83 and right 249, both at y = 10.
            CDbPointZAN* l = left.at(left.size() * level / 4);
            CDbPointZAN* r = right.at(right.size() * (4 - level) / 4);
            auto* control = new ControlFrame(l, r, skeleton.get(), frame);
            frames.append(control);
            // Reads the drawn measure and level into the frame's stored lists, so that the first
            // timed move starts from values taken from the drawing.
            frame->reevaluateElementObject(EvaluationMeasure);
            frame->reevaluateElementObject(EvaluationLevel);
        }
        center->setFrameLevelZero(frames.first()->frameFrame());
    }

    BenchDocument doc;
    std::unique_ptr<ControlSkeleton> skeleton;
    QList<ControlFrame*> frames;
};

void setMeasureLevel(benchmark::State& state, int contourPoints, int innerPoints)
{
    GeneratedPiece piece(contourPoints, innerPoints);
    // The middle frame has a neighbour on each side and lies 10 cm above the first one, which is
    // the lower of the two levels used in the loop.
    ControlFrame* frame = piece.frames.at(1);
    // Alternating makes each call ask for a new level; with a fixed value there would be nothing
    // left to move after the first iteration.
    bool up = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(frame->setMeasureLevel(ControlBase::LevelChange, 0.0, up ? 10.5 : 10.0));
        up = !up;
    }
}

void changeMeasureLevel(benchmark::State& state, int contourPoints, int innerPoints)
{
    GeneratedPiece piece(contourPoints, innerPoints);
    ControlFrame* frame = piece.frames.at(1);
    const GradationData* grading = piece.doc.gradationData();
    bool wide = true;
    for (auto _ : state) {
        // At 20 the list is 18 to 22, the widths the evolutions draw; at 22 it is 20 to 24. Of the
        // levels only the medium one alternates.
        const double w = wide ? 22.0 : 20.0;
        ValuesAccordingSizes measures;
        measures.values = QListEx<double>{w - 2, w - 1, w, w + 1, w + 2};
        measures.indexMedium = 2;
        ValuesAccordingSizes levels;
        levels.values = QListEx<double>{10.0, 10.0, wide ? 10.5 : 10.0, 10.0, 10.0};
        levels.indexMedium = 2;
        benchmark::DoNotOptimize(frame->changeMeasureLevel(ControlBase::MeasureAndLevelChange, &measures, &levels,
                                                           grading, ModifyAllSizes));
        wide = !wide;
    }
}

void BM_SetMeasureLevelContour(benchmark::State& state) { setMeasureLevel(state, int(state.range(0)), 1000); }
// Its first case, 1000 contour and 1000 inner points, is the same piece as in the contour series,
// so the two curves share a starting point.
void BM_SetMeasureLevelInner(benchmark::State& state) { setMeasureLevel(state, 1000, int(state.range(0))); }
void BM_ChangeMeasureLevelContour(benchmark::State& state) { changeMeasureLevel(state, int(state.range(0)), 1000); }
void BM_ChangeMeasureLevelInner(benchmark::State& state) { changeMeasureLevel(state, 1000, int(state.range(0))); }

} // namespace

BENCHMARK(BM_SetMeasureLevelContour)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetMeasureLevelInner)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChangeMeasureLevelContour)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeMeasureLevelInner)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);
