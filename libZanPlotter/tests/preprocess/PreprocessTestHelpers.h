/*
 * Builds path segments, paths, objects, canvases, graphs and images in single expressions, and
 * compares points and polylines with a tolerance. The builders nest: segments go into a path,
 * paths into an object, objects into a canvas and canvases into a graph. The comparisons return a
 * gtest AssertionResult, so a failed check reports which element differs. The using directives
 * inside the namespace also reach a test that uses PreprocessTest, which is why such tests can
 * name the plot types without qualifying them.
 */
#pragma once

#include "PlotJobInfo.h"

#include <QList>
#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Small builders for plot graphs in the preprocessing tests.
namespace PreprocessTest {

using namespace ZanSystem;
using namespace ZanSystem::Plot;

typedef QList<QPointF> Polyline;

inline PathSegmentInfo seg(int type, const QList<QPointF>& points = {})
{
    PathSegmentInfo s;
    s.type = type;
    s.points = points;
    return s;
}
// Takes a single point, while L takes a list: one Line segment can run through several points.
inline PathSegmentInfo M(const QPointF& p) { return seg(PathSegmentInfo::Move, {p}); }
inline PathSegmentInfo L(const QList<QPointF>& points) { return seg(PathSegmentInfo::Line, points); }
inline PathSegmentInfo Z() { return seg(PathSegmentInfo::Close); }

inline PathInfo pathOf(const QList<PathSegmentInfo>& segments, const QString& id = QString())
{
    PathInfo p;
    p.id = id;
    p.tool = QStringLiteral("pen0");
    p.segments = segments;
    // Bounds are computed last, after the segments are in place.
    p.computeBounds();
    return p;
}

// A path through the points, as the job reader makes it.
inline PathInfo polylinePath(const Polyline& points)
{
    // The list must not be empty, since first() needs an element. A single point gives a Move
    // followed by a Line without points.
    return pathOf({M(points.first()), L(points.mid(1))});
}

inline ObjectInfo objectOf(const QList<PathInfo>& paths)
{
    ObjectInfo o;
    o.paths = paths;
    return o;
}

inline CanvasInfo canvasOf(double length, double width, const QList<ObjectInfo>& objects = {})
{
    CanvasInfo c;
    c.size = GeoPoint2D(length, width);
    c.objects = objects;
    return c;
}

inline PlotGraphInfo graphOf(const QList<CanvasInfo>& canvases)
{
    PlotGraphInfo g;
    g.canvases = canvases;
    return g;
}

// An image with the reader's outline: bottom-left, bottom-right, top-right,
// top-left, bottom-left.
inline ImageInfo imageOf(double x0, double y0, double x1, double y1, int pixelsWide = 0, int pixelsHigh = 0)
{
    ImageInfo img;
    // Without a pixel size the picture stays null and only the outline is set, which suits tests
    // that look at geometry alone.
    if (pixelsWide > 0) {
        img.image = QImage(pixelsWide, pixelsHigh, QImage::Format_RGB32);
        // A new QImage holds uninitialised pixels, so it is filled to make the content the same on
        // every run.
        img.image.fill(Qt::white);
    }
    // The outline is closed by repeating its first point, not by a Close segment, so its Line
    // segment has four points.
    img.outline = pathOf({M(QPointF(x0, y0)),
                          L({QPointF(x1, y0), QPointF(x1, y1), QPointF(x0, y1), QPointF(x0, y0)})},
                         QStringLiteral("image1"));
    return img;
}

// The tolerance applies to x and y separately and includes its limit. A NaN coordinate makes the
// result false.
inline bool near(const QPointF& a, const QPointF& b, double tol = 1e-9)
{
    return std::fabs(a.x() - b.x()) <= tol && std::fabs(a.y() - b.y()) <= tol;
}

inline ::testing::AssertionResult samePolyline(const Polyline& actual, const Polyline& expected, double tol = 1e-9)
{
    // Sizes are compared first because the loop indexes both lists with the same i.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "size " << actual.size() << " instead of " << expected.size();
    for (int i = 0; i < actual.size(); ++i)
        if (!near(actual.at(i), expected.at(i), tol))
            return ::testing::AssertionFailure() << "point " << i << " is (" << actual.at(i).x() << ", "
                                                 << actual.at(i).y() << ") instead of (" << expected.at(i).x()
                                                 << ", " << expected.at(i).y() << ")";
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult samePolylines(const QList<Polyline>& actual, const QList<Polyline>& expected,
                                                double tol = 1e-9)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " polylines instead of " << expected.size();
    for (int i = 0; i < actual.size(); ++i) {
        ::testing::AssertionResult r = samePolyline(actual.at(i), expected.at(i), tol);
        // The inner message is passed on behind the polyline's index, as in "polyline 1: size 3
        // instead of 4".
        if (!r)
            return ::testing::AssertionFailure() << "polyline " << i << ": " << r.message();
    }
    return ::testing::AssertionSuccess();
}

// Every segment's type and points, one string, for compact comparisons.
inline std::string describe(const QList<PathSegmentInfo>& segments)
{
    // A move to (0, 0) and a line through (3, 0) and (3, 1) give "M 0,0; L 3,0 3,1; ", with the
    // separator after the last segment too. Numbers keep six significant digits, so smaller
    // differences do not show.
    std::string out;
    for (const PathSegmentInfo& s : segments) {
        out += s.type == PathSegmentInfo::Move ? "M" : s.type == PathSegmentInfo::Line ? "L" : "Z";
        for (const QPointF& p : s.points)
            out += " " + QString::number(p.x()).toStdString() + "," + QString::number(p.y()).toStdString();
        out += "; ";
    }
    return out;
}

} // namespace PreprocessTest
