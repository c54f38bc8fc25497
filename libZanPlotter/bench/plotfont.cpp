// Cost of writing texts in the stroke font: glyphs are read from the table
// once per font and scaled from the cache after that.
#include "Font/PlotFont.h"
#include "Font/PlotTextStages.h"

#include <QFont>

#include <benchmark/benchmark.h>

using namespace ZanSystem::Plot;

namespace {

// The built table, found from the program's folder as the engine finds it.
const QString kTable = QStringLiteral("PLOTFNT.TBL");

PlotGraphInfo labelledGraph(int texts)
{
    ObjectInfo object;
    for (int i = 0; i < texts; ++i) {
        TextInfo t;
        t.text = QStringLiteral("Piece %1 size 38\nFront left").arg(i);
        t.x = i % 100;
        t.y = i / 100;
        t.angle = (i % 4) * 90;
        object.texts << t;
    }
    CanvasInfo canvas;
    canvas.objects << object;
    PlotGraphInfo graph;
    graph.canvases << canvas;
    return graph;
}

void BM_ConvertTextsToPaths(benchmark::State& state)
{
    const PlotGraphInfo graph = labelledGraph(int(state.range(0)));
    for (auto _ : state) {
        PlotFont font(kTable);
        QFont systemFont;
        PlotTextStages stages(font, systemFont, true, 38.7);
        PlotGraphInfo work = graph;
        stages.breakMultiLineTexts(work);
        stages.convertTextsToPaths(work);
        benchmark::DoNotOptimize(work.canvases.first().objects.first().paths.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ConvertTextsToPaths)->Arg(10)->Arg(1000);

// One uncached glyph: the index is searched in the file itself.
void BM_ReadGlyphFromTable(benchmark::State& state)
{
    PlotFont font(kTable);
    font.open();
    ushort code = 32;
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.readGlyphData(code));
        code = code == 126 ? 32 : code + 1;
    }
}
BENCHMARK(BM_ReadGlyphFromTable);

} // namespace
