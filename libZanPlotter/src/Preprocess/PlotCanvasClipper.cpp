/*
 * Cuts the paths and images of a canvas to the rectangle left inside its margins. Contents wholly
 * inside keep their original segments; the rest is turned into polylines, cut edge by edge and
 * written back as moves and lines. Bounds serve as a shortcut: where they are valid and miss the
 * area, the contents are dropped without looking at single edges. During a cut the polylines hold
 * the geometry and the segments receive the result, so the polylines must be filled before the
 * segments are cleared. Texts are left as they are.
 */
#include "PlotCanvasClipper.h"

#include <QDebug>

#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

// cm: the printable area is widened by this on every side, so that contents
// lying exactly on a margin survive rounding.
constexpr double kClipSlack = 0.001;
// cm: two clipped edges join when their ends agree within this.
constexpr double kJoinTolerance = 1e-12;
// Moving an end onto the border settles within four steps in exact
// arithmetic; rounding must not turn that into an endless loop.
constexpr int kMaxClipSteps = 8;

// One bit per side, so that a corner region combines two: above and to the right gives 1 | 8 = 9.
enum OutCode { kAbove = 1, kBelow = 2, kLeft = 4, kRight = 8 };

int outCode(const QPointF& p, const PlotCanvasClipper::ClipRect& r)
{
    int code = 0;
    if (p.y() > r.maxY)
        code |= kAbove;
    else if (p.y() < r.minY)
        code |= kBelow;
    if (p.x() < r.minX)
        code |= kLeft;
    else if (p.x() > r.maxX)
        code |= kRight;
    return code;
}

bool inside(const QPointF& p, const PlotCanvasClipper::ClipRect& r)
{
    return p.x() >= r.minX && p.x() <= r.maxX && p.y() >= r.minY && p.y() <= r.maxY;
}

// Cohen-Sutherland on one edge; false when nothing of it is visible.
bool clipEdge(QPointF& p0, QPointF& p1, const PlotCanvasClipper::ClipRect& r)
{
    int c0 = outCode(p0, r);
    int c1 = outCode(p1, r);
    for (int step = 0; step <= kMaxClipSteps; ++step) {
        if ((c0 | c1) == 0)
            return true;
        // A shared bit puts both ends beyond the same side, so no point between them can be
        // visible.
        if (c0 & c1)
            return false;
        const int out = c0 ? c0 : c1;
        const double x0 = p0.x(), y0 = p0.y(), x1 = p1.x(), y1 = p1.y();
        double x = 0.0, y = 0.0;
        // The other end does not share this bit, so the two ends differ along the axis divided by
        // and the divisor is not zero. The coordinate on the border is assigned, not computed,
        // which makes sure the bit clears. With x from 0 to 10, the edge (-5,5) to (5,5) has its
        // first end moved to (0,5).
        if (out & kBelow) {
            y = r.minY;
            x = x0 + (x1 - x0) * (r.minY - y0) / (y1 - y0);
        } else if (out & kAbove) {
            y = r.maxY;
            x = x0 + (x1 - x0) * (r.maxY - y0) / (y1 - y0);
        } else if (out & kRight) {
            x = r.maxX;
            y = y0 + (y1 - y0) * (r.maxX - x0) / (x1 - x0);
        } else {
            x = r.minX;
            y = y0 + (y1 - y0) * (r.minX - x0) / (x1 - x0);
        }
        // When c0 is 0, out holds the nonzero c1, so this comparison tells reliably which end was
        // moved.
        if (out == c0) {
            p0 = QPointF(x, y);
            c0 = outCode(p0, r);
        } else {
            p1 = QPointF(x, y);
            c1 = outCode(p1, r);
        }
    }
    return false;
}

void logPolylineConversion()
{
    qDebug() << "need convert segments to polylines?";
}

} // namespace

// A path without points counts as inside, as nothing in it lies outside. One point beyond the
// border settles the answer, so the scan stops there.
int PlotCanvasClipper::checkClipCase(const PathInfo& path, const ClipRect& rect) const
{
    if (!path.polylines.isEmpty()) {
        for (const Polyline& line : path.polylines)
            for (const QPointF& p : line)
                if (!inside(p, rect))
                    return 0;
        return 1;
    }
    for (const PathSegmentInfo& seg : path.segments)
        for (const QPointF& p : seg.points)
            if (!inside(p, rect))
                return 0;
    return 1;
}

// Each move starts a new polyline, and a line without a move before it starts one by itself. Move
// A, line B C, close gives A B C A.
QList<PlotCanvasClipper::Polyline> PlotCanvasClipper::segmentsToPolylines(const QList<PathSegmentInfo>& segments) const
{
    QList<Polyline> result;
    Polyline current;
    for (const PathSegmentInfo& seg : segments) {
        if (seg.type == PathSegmentInfo::Move) {
            if (!current.isEmpty()) {
                result.append(current);
                current.clear();
            }
            current.append(seg.points);
        } else if (seg.type == PathSegmentInfo::Line) {
            current.append(seg.points);
        } else if (seg.type == PathSegmentInfo::Close) {
            // A close returns to the start of its own subpath; the subpaths
            // after it are kept, so a path of several closed outlines that
            // crosses the paper's edge loses none of them.
            if (!current.isEmpty())
                current.append(current.first());
        }
    }
    if (!current.isEmpty())
        result.append(current);
    return result;
}

// A polyline of four points becomes a move with one point and a line with three. Fewer than two
// points draw nothing and are skipped. A closed outline comes back as a line to its start, without
// a close.
QList<PathSegmentInfo> PlotCanvasClipper::polylinesToSegments(const QList<Polyline>& polylines) const
{
    QList<PathSegmentInfo> result;
    for (const Polyline& line : polylines) {
        if (line.size() < 2)
            continue;
        PathSegmentInfo move;
        move.type = PathSegmentInfo::Move;
        move.points.append(line.first());
        PathSegmentInfo draw;
        draw.type = PathSegmentInfo::Line;
        draw.points = line.mid(1);
        result.append(move);
        result.append(draw);
    }
    return result;
}

// Leaving the rectangle and coming back splits the line. With both axes from 0 to 10, (5,5),
// (15,5), (15,8), (5,8) gives the pieces (5,5)-(10,5) and (10,8)-(5,8); the middle edge vanishes.
QList<PlotCanvasClipper::Polyline> PlotCanvasClipper::clipPolyline(const Polyline& polyline, const ClipRect& rect) const
{
    QList<Polyline> result;
    if (polyline.size() < 2)
        return result;
    Polyline piece;
    for (int i = 1; i < polyline.size(); ++i) {
        QPointF q0 = polyline.at(i - 1);
        QPointF q1 = polyline.at(i);
        if (!clipEdge(q0, q1, rect))
            continue;
        if (!piece.isEmpty() && std::fabs(piece.last().x() - q0.x()) < kJoinTolerance
            && std::fabs(piece.last().y() - q0.y()) < kJoinTolerance) {
            piece.append(q1);
            continue;
        }
        if (!piece.isEmpty())
            result.append(piece);
        piece = Polyline{q0, q1};
    }
    if (!piece.isEmpty())
        result.append(piece);
    return result;
}

// Appends to the segments, so the caller has to clear them first, or the uncut original would be
// drawn along with the pieces.
void PlotCanvasClipper::clipPolylinesIntoSegments(PathInfo& path, const ClipRect& rect) const
{
    for (const Polyline& line : qAsConst(path.polylines))
        path.segments.append(polylinesToSegments(clipPolyline(line, rect)));
    path.polylines.clear();
}

void PlotCanvasClipper::clipPath(PathInfo& path, const ClipRect& rect, const GeoRectangle& area) const
{
    if (checkClipCase(path, rect) == 1) {
        path.polylines.clear();
        return;
    }
    if (path.polylines.isEmpty()) {
        path.polylines = segmentsToPolylines(path.segments);
        logPolylineConversion();
    }
    path.segments.clear();
    // Only valid bounds can rule a path out; without them every edge is tested. A path ruled out
    // stays in its object, but empty.
    if (path.bounds.isValid() && !path.bounds.intersect(area, false)) {
        path.polylines.clear();
        return;
    }
    clipPolylinesIntoSegments(path, rect);
}

bool PlotCanvasClipper::clipImage(ImageInfo& image, const ClipRect& rect, const GeoRectangle& area) const
{
    PathInfo& outline = image.outline;
    if (checkClipCase(outline, rect) == 1) {
        outline.polylines.clear();
        return true;
    }
    if (outline.polylines.isEmpty()) {
        outline.polylines = segmentsToPolylines(outline.segments);
        logPolylineConversion();
    }
    outline.segments.clear();
    const GeoRectangle& b = outline.bounds;
    if (b.isValid() && !b.intersect(area, false))
        return false;
    const GeoRectangle r = b.intersected(area);
    if (!b.isValid() || r.isNULL())
        return true;

    const double bw = std::max(b.maxX() - b.minX(), 0.0);
    const double bh = std::max(b.maxY() - b.minY(), 0.0);
    // An outline without extent along one axis keeps the bitmap whole along it.
    const double fx = bw > 0.0 ? (r.minX() - b.minX()) / bw : 0.0;
    const double fy = bh > 0.0 ? (r.minY() - b.minY()) / bh : 0.0;
    const double fw = bw > 0.0 ? std::max(r.maxX() - r.minX(), 0.0) / bw : 1.0;
    const double fh = bh > 0.0 ? std::max(r.maxY() - r.minY(), 0.0) / bh : 1.0;
    if (!image.image.isNull()) {
        const int w = image.image.width();
        const int h = image.image.height();
        // Shares of the outline become pixels: if it spans x = 0 to 8 and 2 to 8 is visible, fx is
        // 0.25 and fw 0.75, so a bitmap 100 pixels wide is copied from column 25 on, 75 columns
        // wide.
        const int x0 = static_cast<int>(std::trunc(fx * w));
        const int y0 = static_cast<int>(std::trunc(fy * h));
        const int cols = static_cast<int>(std::trunc(w * fw));
        const int rows = static_cast<int>(std::trunc(h * fh));
        image.image = image.image.copy(x0, y0, cols, rows);
    }
    clipPolylinesIntoSegments(outline, rect);
    return true;
}

void PlotCanvasClipper::clipPaths(CanvasInfo& canvas) const
{
    ClipRect rect;
    // y grows upwards, so the bottom margin belongs to minY. A canvas at x = 0, 100 wide with side
    // margins of 1, gives 0.999 to 99.001.
    rect.minX = canvas.offset.x() + canvas.marginLeft - kClipSlack;
    rect.maxX = canvas.offset.x() + canvas.size.x() - canvas.marginRight + kClipSlack;
    rect.minY = canvas.offset.y() + canvas.marginBottom - kClipSlack;
    rect.maxY = canvas.offset.y() + canvas.size.y() - canvas.marginTop + kClipSlack;
    const GeoRectangle area(rect.minX, rect.maxX, rect.minY, rect.maxY);

    for (ObjectInfo& obj : canvas.objects) {
        bool clipImages = true;
        // The paths go at once, but the images are asked for their own bounds before they are
        // dropped. One that reaches the area is enough to send all of them through clipImage,
        // which sorts out the others.
        if (obj.bounds.isValid() && !obj.bounds.intersect(area, false)) {
            obj.paths.clear();
            clipImages = false;
            for (const ImageInfo& img : qAsConst(obj.images)) {
                if (img.outline.bounds.isValid() && img.outline.bounds.intersect(area, false)) {
                    clipImages = true;
                    break;
                }
            }
            if (!clipImages)
                obj.images.clear();
        } else {
            for (PathInfo& path : obj.paths)
                clipPath(path, rect, area);
        }
        if (!clipImages)
            continue;
        // The index moves on only past a kept image, because a removal shifts the next one into
        // place i.
        for (int i = 0; i < obj.images.size();) {
            if (clipImage(obj.images[i], rect, area))
                ++i;
            else
                obj.images.removeAt(i);
        }
    }
}

} // namespace Plot
} // namespace ZanSystem
