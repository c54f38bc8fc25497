// Grid and ruler drawing: the cost follows the exposed area or the ruler's
// length, not the scene's size, and a scroll inside the cache draws nothing.
#include "DocHorzRuler.h"
#include "DocumentScene.h"
#include "DocumentView.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QSettings>

#include <boost/make_shared.hpp>

using namespace ZanSystem;

namespace {

class BenchScene : public DocumentScene
{
public:
    using DocumentScene::DocumentScene;
    void reservedOperation1() override {}
    void reservedOperation2() override {}
    DocumentPtr document() const override { return DocumentPtr(); }
    const ViewFilter* filter() const override { return nullptr; }
    bool hasSelection() const override { return false; }
    GeoRectangle contentBounds() const override { return GeoRectangle(); }
    GeoRectangle selectionBounds() const override { return GeoRectangle(); }
    void reservedOperation3() override {}
    PickResult pick(const GeoPoint2D&, double) const override { return PickResult(); }
    PickResult pick(const QPolygonF&) const override { return PickResult(); }
    void selectAll() override {}
    void unselectAll() override {}
    using DocumentScene::drawBackground;
};

void useBenchScene()
{
    DocumentScene::registerImplementation(
        [](const QRectF& rect, QObject* parent) { return boost::make_shared<BenchScene>(rect, parent); });
}

// arg 0: side of the exposed square (cm); arg 1: side of the scene (cm).
void BM_GridDrawing(benchmark::State& state)
{
    DocumentView::setViewGrid(true);
    const double exposed = double(state.range(0));
    const double side = double(state.range(1));
    BenchScene scene(QRectF(0, 0, side, side));
    QImage image(1000, 1000, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        // The exposed square fills the image whatever its size.
        painter.setWindow(QRect(int(side / 2), int(side / 2), int(exposed), int(exposed)));
        scene.drawBackground(&painter, QRectF(side / 2, side / 2, exposed, exposed));
    }
    state.counters["lines"] = 2 * (exposed + 4);
    DocumentView::setViewGrid(false);
}
BENCHMARK(BM_GridDrawing)->Args({100, 200})->Args({200, 200})->Args({1000, 2000})->Args({100, 20000});

// arg 0: ruler length (px); arg 1: scroll per round (0 redraws everything).
void BM_RulerDrawing(benchmark::State& state)
{
    useBenchScene();
    QWidget frame;
    frame.resize(int(state.range(0)) + 40, 400);
    DocumentView view(&frame);
    view.setGeometry(0, 0, int(state.range(0)), 360);
    DocHorzRuler ruler(&frame, &view);
    ruler.setGeometry(0, 360, int(state.range(0)), 30);
    view.addRuler(&ruler);
    frame.show();
    const int scroll = int(state.range(1));
    int direction = 1;
    for (auto _ : state) {
        if (scroll == 0) {
            ruler.update(false);
        } else {
            ruler.scroll(direction * scroll);
            direction = -direction;
        }
    }
}
BENCHMARK(BM_RulerDrawing)->Args({400, 0})->Args({800, 0})->Args({4000, 0})->Args({400, 100});

} // namespace
