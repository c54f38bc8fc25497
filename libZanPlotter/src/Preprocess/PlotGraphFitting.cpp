// The fitting stages of PlotGraphPreprocessor: merging small canvases,
// shrinking and partitioning.
#include "PlotGraphPreprocessor.h"

#include "PlotCanvasClipper.h"
#include "PlotLogger.h"
#include "PlotPartMarks.h"
#include "PreprocessConstants.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QPoint>

#include <algorithm>
#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

using namespace PreprocessConstants;

// What a part mark is: its object, a move and a line, four points.
constexpr qint64 kPartMarkItems = 7;
// What a line cut where it passes from one tile into the next makes: a
// point on each side of the cut, and the move and line that go on from it.
constexpr qint64 kCutItems = 4;

void scaleAll(CanvasInfo& canvas, double f)
{
    canvas.scaleCanvasContents(QPointF(f, f));
    canvas.marginTop *= f;
    canvas.marginLeft *= f;
    canvas.marginRight *= f;
    canvas.marginBottom *= f;
    for (ObjectInfo& obj : canvas.objects)
        for (TextInfo& t : obj.texts)
            t.fontSize *= f;
}

// Tiles along one axis: a canvas may exceed the paper by `tolerance`.
int tileCount(double size, double paper, double tolerance)
{
    const double n = std::ceil((size - tolerance) / paper);
    if (!(n >= 1.0))
        return 1;
    return n > double(kMaxPartitionTiles) ? kMaxPartitionTiles + 1 : static_cast<int>(n);
}

// The tiles of one canvas on the paper: row r from the smallest y, column c
// from the smallest x.
struct TileGrid
{
    TileGrid(const CanvasInfo& canvas, double px, double py)
        : size(canvas.size), paperX(px), paperY(py),
          columns(px > 0.0 ? tileCount(canvas.size.x(), px, kPartitionToleranceX) : 1),
          rows(tileCount(canvas.size.y(), py, kPartitionToleranceY))
    {
    }

    bool isWhole() const { return columns == 1 && rows == 1; }
    bool isTooFine() const { return qint64(columns) * rows > kMaxPartitionTiles; }

    // How often the polylines pass from one tile into another.
    qint64 cutCount(const QList<QList<QPointF>>& polylines) const
    {
        qint64 cuts = 0;
        for (const QList<QPointF>& line : polylines) {
            for (int i = 1; i < line.size(); ++i) {
                const QPoint from = tileOf(line.at(i - 1));
                const QPoint to = tileOf(line.at(i));
                cuts += std::abs(to.x() - from.x()) + std::abs(to.y() - from.y());
            }
        }
        return cuts;
    }

    // Column and row of the tile a point falls in; points off the canvas
    // count to its edge tiles.
    QPoint tileOf(const QPointF& p) const
    {
        auto index = [](double v, double paper, int count) {
            const double i = std::floor(v / paper);
            return i >= count - 1 ? count - 1 : (i > 0.0 ? int(i) : 0);
        };
        return QPoint(paperX > 0.0 ? index(p.x(), paperX, columns) : 0, index(p.y(), paperY, rows));
    }

    GeoPoint2D tileSize(int r, int c) const
    {
        // The last row and column take the whole rest, which exceeds the
        // paper by no more than the tolerances above: capped at the paper,
        // that strip would be clipped away and lost.
        const double h = r == rows - 1 ? size.y() - (rows - 1) * paperY : std::min(size.y(), paperY);
        double w = size.x();
        if (paperX > 0.0)
            w = c == columns - 1 ? size.x() - c * paperX : std::min(size.x(), paperX);
        return GeoPoint2D(w, h);
    }

    // The cut edges of tile (r, c) that get marks, in the order they are added.
    struct MarkedEdges
    {
        bool left, right, bottom, top;
    };
    MarkedEdges markedEdges(int r, int c, bool vertMarks, bool horzMarks) const
    {
        return {vertMarks && c > 0, vertMarks && c < columns - 1, horzMarks && r > 0, horzMarks && r < rows - 1};
    }

    qint64 markCount(int r, int c, bool vertMarks, bool horzMarks) const
    {
        const MarkedEdges e = markedEdges(r, c, vertMarks, horzMarks);
        const GeoPoint2D s = tileSize(r, c);
        return qint64(partMarkCount(s.y())) * (int(e.left) + int(e.right))
            + qint64(partMarkCount(s.x())) * (int(e.bottom) + int(e.top));
    }

    GeoPoint2D size;
    double paperX;
    double paperY;
    int columns;
    int rows;
};

GeoRectangle pointBox(const QList<QList<QPointF>>& polylines)
{
    GeoRectangle box;
    for (const QList<QPointF>& line : polylines)
        for (const QPointF& p : line)
            box.include(GeoPoint2D(p.x(), p.y()));
    return box;
}

// Polylines and bounds for every path and outline, so that the clipping of
// each tile can skip what lies elsewhere. False once `stopped` says so.
template <class Stopped>
bool prepareForTiles(CanvasInfo& canvas, Stopped stopped)
{
    const PlotCanvasClipper clipper;
    for (ObjectInfo& obj : canvas.objects) {
        if (stopped())
            return false;
        for (PathInfo& path : obj.paths) {
            path.polylines = clipper.segmentsToPolylines(path.segments);
            path.bounds.include(pointBox(path.polylines));
            obj.bounds.include(path.bounds);
        }
        for (ImageInfo& img : obj.images) {
            img.outline.bounds.clear();
            img.outline.polylines = clipper.segmentsToPolylines(img.outline.segments);
            img.outline.bounds.include(pointBox(img.outline.polylines));
            obj.bounds.include(img.outline.bounds);
        }
    }
    return true;
}

// What a tile hands on: drawn segments only, no working polylines.
CanvasInfo tileResult(const CanvasInfo& tile)
{
    CanvasInfo out;
    out.size = tile.size;
    out.offset = tile.offset;
    for (const ObjectInfo& obj : tile.objects) {
        ObjectInfo kept;
        kept.name = obj.name;
        kept.bounds = obj.bounds;
        kept.texts = obj.texts;
        for (const PathInfo& path : obj.paths) {
            PathInfo p;
            p.id = path.id;
            p.tool = path.tool;
            p.color = path.color;
            p.bounds = path.bounds;
            for (const PathSegmentInfo& seg : path.segments)
                if (!seg.points.isEmpty())
                    p.segments.append(seg);
            if (!p.segments.isEmpty())
                kept.paths.append(p);
        }
        for (const ImageInfo& img : obj.images)
            if (!img.image.isNull() || !img.outline.segments.isEmpty())
                kept.images.append(img);
        if (!kept.texts.isEmpty() || !kept.paths.isEmpty() || !kept.images.isEmpty())
            out.objects.append(kept);
    }
    return out;
}

} // namespace

void PlotGraphPreprocessor::shrinkToFit(PlotGraphInfo& graph, const GeoPoint2D& paperArea)
{
    if (graph.canvases.isEmpty())
        return;
    double maxX = graph.canvases.first().size.x();
    double maxY = graph.canvases.first().size.y();
    for (const CanvasInfo& c : qAsConst(graph.canvases)) {
        maxX = std::max(maxX, c.size.x());
        maxY = std::max(maxY, c.size.y());
    }
    if (maxX == 0.0 || maxY == 0.0)
        return;
    const double px = paperArea.x();
    const double py = paperArea.y();
    double f = 0.0;
    bool any = false;
    if (px > 0.0 && maxX > px) {
        f = px / maxX;
        any = true;
    }
    if (py > 0.0 && maxY > py) {
        f = any ? std::min(f, py / maxY) : py / maxY;
        any = true;
    }
    if (!any)
        return;
    for (CanvasInfo& c : graph.canvases) {
        if (isStopRequested())
            return;
        scaleAll(c, f);
    }
}

bool PlotGraphPreprocessor::mergeSmallCanvases(PlotGraphInfo& graph, const GeoPoint2D& paperArea)
{
    if (graph.canvases.size() < 2)
        return false;
    const double px = paperArea.x();
    const double py = paperArea.y();
    auto freshSheet = [&paperArea]() {
        CanvasInfo m;
        m.size = paperArea;
        return m;
    };
    // Each object laid onto a merged sheet is a copy, moved along it.
    qint64 laid = 0;
    for (const CanvasInfo& canvas : qAsConst(graph.canvases)) {
        if (canvas.size.x() <= px && canvas.size.y() <= py)
            laid += canvas.objects.size();
    }
    if (!m_budget.take(laid, PlotPreprocessBudget::Merge))
        return false;
    QList<CanvasInfo> result;
    CanvasInfo merged = freshSheet();
    double used = 0.0;
    int count = 0;
    for (const CanvasInfo& canvas : qAsConst(graph.canvases)) {
        if (isStopRequested())
            return false;
        if (canvas.objects.isEmpty())
            continue;
        if (canvas.size.x() > px || canvas.size.y() > py) {
            result.append(canvas);
            continue;
        }
        if (px > 0.0 && canvas.size.x() + used > px && count > 0) {
            if (!merged.objects.isEmpty())
                result.append(merged);
            merged = freshSheet();
            used = 0.0;
            count = 0;
        }
        CanvasInfo moved = canvas;
        moved.offsetCanvasContents(GeoPoint2D(used, 0.0));
        merged.objects.append(moved.objects);
        used += canvas.size.x();
        ++count;
    }
    if (!merged.objects.isEmpty())
        result.append(merged);
    if (result.size() == graph.canvases.size())
        return false;
    graph.canvases = result;
    graph.trimCanvases();
    return true;
}

void PlotGraphPreprocessor::partitionToFit(PlotGraphInfo& graph, const GeoPoint2D& paperArea)
{
    const double px = paperArea.x();
    const double py = paperArea.y();
    if ((px > 0.0 && px < kMinPartitionPaper) || !(py >= kMinPartitionPaper)) {
        PlotLogger::logErr(QStringLiteral("input size too small for partition to fit"));
        return;
    }
    const bool vertMarks = m_settings.vertPartMarks;
    const bool horzMarks = m_settings.horzPartMarks;
    // Counted before anything is made: a small job on a huge canvas would
    // otherwise take all memory in copies, cut lines and marks.
    const PlotCanvasClipper clipper;
    const qint64 room = m_budget.room();
    qint64 made = 0;
    for (const CanvasInfo& source : qAsConst(graph.canvases)) {
        const TileGrid grid(source, px, py);
        if (grid.isWhole() || grid.isTooFine())
            continue;
        for (int r = 0; r < grid.rows && made <= room; ++r)
            for (int c = 0; c < grid.columns; ++c)
                made += source.objects.size() + kPartMarkItems * grid.markCount(r, c, vertMarks, horzMarks);
        for (const ObjectInfo& obj : source.objects) {
            if (made > room)
                break;
            if (isStopRequested())
                return;
            for (const PathInfo& path : obj.paths)
                made += kCutItems * grid.cutCount(clipper.segmentsToPolylines(path.segments));
            for (const ImageInfo& img : obj.images)
                made += kCutItems * grid.cutCount(clipper.segmentsToPolylines(img.outline.segments));
        }
    }
    if (!m_budget.take(made, PlotPreprocessBudget::Partition))
        return;

    QElapsedTimer timer;
    timer.start();
    const QList<CanvasInfo> canvases = graph.canvases;
    graph.canvases.clear();
    const auto stopped = [this] { return isStopRequested(); };
    for (const CanvasInfo& source : canvases) {
        const TileGrid grid(source, px, py);
        if (grid.isWhole()) {
            graph.canvases.append(source);
            continue;
        }
        if (grid.isTooFine()) {
            // Far more sheets than any job needs: the paper does not suit.
            PlotLogger::logErr(QStringLiteral("canvas %1 x %2 needs more than %3 parts to fit the paper; "
                                              "not partitioned")
                                   .arg(source.size.x())
                                   .arg(source.size.y())
                                   .arg(kMaxPartitionTiles));
            graph.canvases.append(source);
            continue;
        }
        CanvasInfo prepared = source;
        if (!prepareForTiles(prepared, stopped))
            return;
        for (int r = 0; r < grid.rows; ++r) {
            for (int c = 0; c < grid.columns; ++c) {
                if (stopped())
                    return;
                CanvasInfo tile = prepared;
                tile.size = grid.tileSize(r, c);
                if (c > 0)
                    tile.marginLeft = 0.0;
                if (c < grid.columns - 1)
                    tile.marginRight = 0.0;
                if (r > 0)
                    tile.marginBottom = 0.0;
                if (r < grid.rows - 1)
                    tile.marginTop = 0.0;
                if (r != 0 || c != 0)
                    tile.offset = GeoPoint2D(c * px, r * py);
                const TileGrid::MarkedEdges marked = grid.markedEdges(r, c, vertMarks, horzMarks);
                if (marked.left)
                    addVertPartMarks(tile, true);
                if (marked.right)
                    addVertPartMarks(tile, false);
                if (marked.bottom)
                    addHorzPartMarks(tile, true);
                if (marked.top)
                    addHorzPartMarks(tile, false);
                clipper.clipPaths(tile);
                tile.offsetCanvasContents(GeoPoint2D(-tile.offset.x(), -tile.offset.y()));
                tile.trim();
                graph.canvases.append(tileResult(tile));
            }
        }
    }
    qDebug().noquote() << QStringLiteral("Partition to fit cost %1 milliseconds").arg(timer.elapsed());
}

} // namespace Plot
} // namespace ZanSystem
