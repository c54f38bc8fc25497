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

PathInfo dashedOutline(const PathInfo& outline)
{
    PathInfo path;
    path.id = outline.id;
    path.color = outline.color;
    path.tool = outline.tool;

    QVector<QPointF> polygon;
    for (const QList<QPointF>& line : PlotCanvasClipper().segmentsToPolylines(outline.segments))
        for (const QPointF& p : line)
            polygon.append(p);
    ArcWalk walk(polygon);
    const QVector<QPointF>& corners = walk.points();

    double s = 0.0;
    while (walk.length() > s) {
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
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& obj : canvas.objects) {
            if (isStopRequested())
                return;
            if (obj.images.isEmpty())
                continue;
            for (const ImageInfo& img : qAsConst(obj.images)) {
                PathInfo path = dashedOutline(img.outline);
                if (!path.segments.isEmpty())
                    obj.paths.append(path);
            }
            obj.images.clear();
        }
    }
}

} // namespace Plot
} // namespace ZanSystem
