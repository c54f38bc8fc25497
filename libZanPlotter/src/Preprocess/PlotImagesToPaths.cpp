// The images stage of PlotGraphPreprocessor: cutters and pen plotters get a
// dashed line along each image's outline in place of the raster.
#include "PlotGraphPreprocessor.h"

#include "PlotCanvasClipper.h"
#include "PreprocessConstants.h"

#include <QLineF>
#include <QVector>

#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

using namespace PreprocessConstants;

// A polygon walked by arc length.
class ArcWalk
{
public:
    explicit ArcWalk(const QVector<QPointF>& points) : m_points(points)
    {
        m_lengths.reserve(points.size());
        double total = 0.0;
        for (int i = 0; i < points.size(); ++i) {
            if (i > 0)
                total += QLineF(points.at(i - 1), points.at(i)).length();
            m_lengths.append(total);
        }
    }

    double length() const { return m_lengths.isEmpty() ? 0.0 : m_lengths.last(); }

    // The point at arc length s; the last point beyond the end. Calls come
    // with growing s, so the search goes on from the previous edge.
    QPointF at(double s)
    {
        if (m_points.isEmpty())
            return QPointF();
        if (s <= 0.0)
            return m_points.first();
        if (s >= length())
            return m_points.last();
        while (m_edge + 1 < m_lengths.size() && m_lengths.at(m_edge + 1) < s)
            ++m_edge;
        const double a = m_lengths.at(m_edge);
        const double b = m_lengths.at(m_edge + 1);
        const double u = b > a ? (s - a) / (b - a) : 0.0;
        const QPointF& p = m_points.at(m_edge);
        const QPointF& q = m_points.at(m_edge + 1);
        return p + (q - p) * u;
    }

    const QVector<QPointF>& points() const { return m_points; }

private:
    QVector<QPointF> m_points;
    QVector<double> m_lengths;
    int m_edge = 0;
};

// The outline's points joined into one polygon.
ArcWalk outlineWalk(const PathInfo& outline)
{
    QVector<QPointF> polygon;
    for (const QList<QPointF>& line : PlotCanvasClipper().segmentsToPolylines(outline.segments))
        for (const QPointF& p : line)
            polygon.append(p);
    return ArcWalk(polygon);
}

// A path and, for each dash, a move of one point and a line of at most two.
qint64 dashedOutlineItems(const ArcWalk& walk, qint64 room)
{
    const double dashes = std::ceil(walk.length() / (kImageDashLength + kImageDashGap));
    if (!(dashes > 0.0))
        return 0;
    const double items = 1.0 + 5.0 * dashes;
    return items > double(room) ? room + 1 : qint64(items);
}

// Empty once `stopped` says so: a dash that turns a corner searches the
// whole outline, so a long outline of many corners takes its time.
template <class Stopped>
PathInfo dashedOutline(const PathInfo& outline, Stopped stopped)
{
    PathInfo path;
    path.id = outline.id;
    path.color = outline.color;
    path.tool = outline.tool;

    ArcWalk walk = outlineWalk(outline);
    const QVector<QPointF>& corners = walk.points();

    double s = 0.0;
    while (walk.length() > s) {
        if (stopped())
            return PathInfo();
        const QPointF p1 = walk.at(s);
        s += kImageDashLength;
        const QPointF p2 = walk.at(s);
        PathSegmentInfo move;
        move.type = PathSegmentInfo::Move;
        move.points.append(p1);
        PathSegmentInfo line;
        line.type = PathSegmentInfo::Line;
        // A short chord means the dash turns a corner: it follows it.
        if (QLineF(p1, p2).length() < kImageCornerChord) {
            for (int i = 1; i < corners.size() - 1; ++i) {
                if (QLineF(corners.at(i), p2).length() < kImageCornerReach) {
                    line.points.append(corners.at(i));
                    break;
                }
            }
        }
        line.points.append(p2);
        path.segments.append(move);
        path.segments.append(line);
        s += kImageDashGap;
    }
    return path;
}

} // namespace

void PlotGraphPreprocessor::convertImagesToPaths(PlotGraphInfo& graph)
{
    // Every outline's dashes counted before any is made: four empty images
    // of the largest size the engine takes would be millions of dashes each.
    const qint64 room = m_budget.room();
    qint64 made = 0;
    for (const CanvasInfo& canvas : qAsConst(graph.canvases)) {
        for (const ObjectInfo& obj : canvas.objects) {
            for (const ImageInfo& img : obj.images) {
                if (isStopRequested())
                    return;
                if (made <= room)
                    made += dashedOutlineItems(outlineWalk(img.outline), room - made);
            }
        }
    }
    if (!m_budget.take(made, PlotPreprocessBudget::ImageOutlines))
        return;

    const auto stopped = [this] { return isStopRequested(); };
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& obj : canvas.objects) {
            if (obj.images.isEmpty())
                continue;
            for (const ImageInfo& img : qAsConst(obj.images)) {
                if (stopped())
                    return;
                PathInfo path = dashedOutline(img.outline, stopped);
                if (!path.segments.isEmpty())
                    obj.paths.append(path);
            }
            obj.images.clear();
        }
    }
}

} // namespace Plot
} // namespace ZanSystem
