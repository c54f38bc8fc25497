/*
 * Implements the operations that change a job description's geometry: computing path bounds,
 * shrinking a canvas to its contents, and moving or scaling those contents. Each canvas operation
 * walks the objects and treats their paths, image outlines and texts in turn, since the three
 * store positions differently. Path and outline points are reached through forEachSegmentPoint,
 * while a text has a single anchor point. Everything is edited in place.
 */
#include "PlotJobInfo.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTransform>

#include <algorithm>

namespace ZanSystem {
namespace Plot {

namespace {

// Screen pixels of a text line per cm, as the layout of texts measures them.
constexpr double kTextPixelsPerCm = 38.7;

// Running maximum of points. The `first` flag lets the first point replace the initial 0, so x
// values of -5 and -2 give -2 rather than 0; without points the maxima stay 0.
struct MaxTracker
{
    double maxX = 0.0;
    double maxY = 0.0;
    bool first = true;

    void add(double x, double y)
    {
        if (first) {
            maxX = x;
            maxY = y;
            first = false;
        } else {
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
    }
};

template <class Fn>
void forEachSegmentPoint(QList<PathSegmentInfo>& segments, Fn fn)
{
    for (PathSegmentInfo& seg : segments)
        for (QPointF& p : seg.points)
            fn(p);
}

// The const overload spares the shared Qt lists a detach when points are merely read.
template <class Fn>
void forEachSegmentPoint(const QList<PathSegmentInfo>& segments, Fn fn)
{
    for (const PathSegmentInfo& seg : segments)
        for (const QPointF& p : seg.points)
            fn(p);
}

} // namespace

void PathInfo::computeBounds()
{
    // Cleared first, so that bounds can shrink as well as grow. `polylines` are not looked at.
    bounds.clear();
    forEachSegmentPoint(segments, [this](const QPointF& p) { bounds.include(GeoPoint2D(p.x(), p.y())); });
}

void CanvasInfo::trim()
{
    if (hasTooBigPieces)
        return;
    MaxTracker m;
    for (const ObjectInfo& obj : objects) {
        for (const PathInfo& path : obj.paths)
            forEachSegmentPoint(path.segments, [&m](const QPointF& p) { m.add(p.x(), p.y()); });
        for (const ImageInfo& img : obj.images)
            forEachSegmentPoint(img.outline.segments, [&m](const QPointF& p) { m.add(p.x(), p.y()); });
        for (const TextInfo& t : obj.texts) {
            // A size of 0 or less leaves the font at the application's
            // default size, as Qt does with such a size.
            QFont font(t.fontFamily);
            if (t.fontSize > 0)
                font.setPointSizeF(t.fontSize);
            const double h = QFontMetricsF(font).height();
            const double half = h / kTextPixelsPerCm * 0.5;
            size.rx() += half;
            size.ry() += half;
            double w = 0.0;
            if (t.horzAlign == TextInfo::AlignLeft || t.horzAlign == TextInfo::AlignRight)
                w = t.width;
            else if (t.horzAlign == TextInfo::AlignCenter)
                w = t.width * 0.5;
            if (t.x > m.maxX) {
                m.maxX = t.x + half + (t.rotated ? 0.0 : w);
                m.first = false;
            }
            if (t.y + w > m.maxY) {
                m.maxY = t.y + half + (t.rotated ? w : 0.0);
                m.first = false;
            }
        }
    }
    // With side margins of 1 and contents reaching x = 10, the length becomes 11; an empty canvas
    // keeps the sum of its margins. The comparisons below lower the size but never raise it.
    const double newX = std::max(marginLeft + marginRight, m.maxX + marginRight);
    const double newY = std::max(marginTop + marginBottom, m.maxY + marginTop);
    if (size.x() > newX)
        size.setX(newX);
    if (size.y() > newY)
        size.setY(newY);
}

void CanvasInfo::offsetCanvasContents(const GeoPoint2D& delta)
{
    if (delta == Point2D_Nul)
        return;
    const QPointF d(delta.x(), delta.y());
    for (ObjectInfo& obj : objects) {
        for (PathInfo& path : obj.paths)
            forEachSegmentPoint(path.segments, [&d](QPointF& p) { p += d; });
        for (ImageInfo& img : obj.images)
            forEachSegmentPoint(img.outline.segments, [&d](QPointF& p) { p += d; });
        for (TextInfo& t : obj.texts) {
            t.x += d.x();
            t.y += d.y();
        }
    }
}

void CanvasInfo::scaleCanvasContents(const QPointF& factor)
{
    const double fx = factor.x();
    const double fy = factor.y();
    auto scale = [fx, fy](QPointF& p) { p = QPointF(p.x() * fx, p.y() * fy); };
    for (ObjectInfo& obj : objects) {
        for (PathInfo& path : obj.paths) {
            forEachSegmentPoint(path.segments, scale);
            // Computed anew from the scaled points, which stays right even for a negative factor,
            // where the minimum and maximum change places.
            path.computeBounds();
        }
        for (ImageInfo& img : obj.images) {
            forEachSegmentPoint(img.outline.segments, scale);
            img.outline.computeBounds();
            // Scales the pixels as well as the outline; an image that could not be decoded is null
            // and has just its outline scaled.
            if (!img.image.isNull())
                img.image = img.image.transformed(QTransform::fromScale(fx, fy), Qt::SmoothTransformation);
        }
        // Only the anchor moves; font size, width and angle stay as they are.
        for (TextInfo& t : obj.texts) {
            t.x *= fx;
            t.y *= fy;
        }
    }
    size = GeoPoint2D(size.x() * fx, size.y() * fy);
}

void PlotGraphInfo::trimCanvases()
{
    for (CanvasInfo& c : canvases)
        c.trim();
}

} // namespace Plot
} // namespace ZanSystem
