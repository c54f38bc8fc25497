// The fitting stages of PlotGraphPreprocessor: merging small canvases,
// shrinking and partitioning.
#include "PlotGraphPreprocessor.h"

#include "PlotCanvasClipper.h"
#include "PlotLogger.h"
#include "PlotPartMarks.h"
#include "PreprocessConstants.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

using namespace PreprocessConstants;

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

GeoRectangle pointBox(const QList<QList<QPointF>>& polylines)
{
    GeoRectangle box;
    for (const QList<QPointF>& line : polylines)
        for (const QPointF& p : line)
            box.include(GeoPoint2D(p.x(), p.y()));
    return box;
}

// Polylines and bounds for every path and outline, so that the clipping of
// each tile can skip what lies elsewhere.
void prepareForTiles(CanvasInfo& canvas)
{
    const PlotCanvasClipper clipper;
    for (ObjectInfo& obj : canvas.objects) {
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
    for (CanvasInfo& c : graph.canvases)
        scaleAll(c, f);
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
    QList<CanvasInfo> result;
    CanvasInfo merged = freshSheet();
    double used = 0.0;
    int count = 0;
    for (const CanvasInfo& canvas : qAsConst(graph.canvases)) {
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
    QElapsedTimer timer;
    timer.start();
    const PlotCanvasClipper clipper;
    const QList<CanvasInfo> canvases = graph.canvases;
    graph.canvases.clear();
    for (const CanvasInfo& source : canvases) {
        const int nx = px > 0.0 ? tileCount(source.size.x(), px, kPartitionToleranceX) : 1;
        const int ny = tileCount(source.size.y(), py, kPartitionToleranceY);
        if (nx == 1 && ny == 1) {
            graph.canvases.append(source);
            continue;
        }
        if (qint64(nx) * ny > kMaxPartitionTiles) {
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
        prepareForTiles(prepared);
        for (int r = 0; r < ny; ++r) {
            for (int c = 0; c < nx; ++c) {
                CanvasInfo tile = prepared;
                // The last row and column take the whole rest, which exceeds
                // the paper by no more than the tolerances above: capped at
                // the paper, that strip would be clipped away and lost.
                const double h = r == ny - 1 ? source.size.y() - (ny - 1) * py : std::min(source.size.y(), py);
                double w = source.size.x();
                if (px > 0.0)
                    w = c == nx - 1 ? source.size.x() - c * px : std::min(source.size.x(), px);
                tile.size = GeoPoint2D(w, h);
                if (c > 0)
                    tile.marginLeft = 0.0;
                if (c < nx - 1)
                    tile.marginRight = 0.0;
                if (r > 0)
                    tile.marginBottom = 0.0;
                if (r < ny - 1)
                    tile.marginTop = 0.0;
                if (r != 0 || c != 0)
                    tile.offset = GeoPoint2D(c * px, r * py);
                if (m_settings.vertPartMarks && c > 0)
                    addVertPartMarks(tile, true);
                if (m_settings.vertPartMarks && c < nx - 1)
                    addVertPartMarks(tile, false);
                if (m_settings.horzPartMarks && r > 0)
                    addHorzPartMarks(tile, true);
                if (m_settings.horzPartMarks && r < ny - 1)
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
