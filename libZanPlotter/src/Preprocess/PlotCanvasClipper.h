#pragma once

#include "PlotJobInfo.h"

#include <QList>
#include <QPointF>

namespace ZanSystem {
namespace Plot {

// Cuts a canvas's contents down to its printable area, and converts a path's
// commands to plain polylines and back. Stateless: use a temporary.
class PlotCanvasClipper
{
public:
    typedef QList<QPointF> Polyline;

    // Borders count as inside.
    struct ClipRect
    {
        double minX = 0.0;
        double minY = 0.0;
        double maxX = 0.0;
        double maxY = 0.0;
    };

    // 1 when every point of the path (its polylines if it has any, else its
    // segments) lies inside, 0 otherwise.
    int checkClipCase(const PathInfo& path, const ClipRect& rect) const;
    QList<Polyline> segmentsToPolylines(const QList<PathSegmentInfo>& segments) const;
    QList<Polyline> clipPolyline(const Polyline& polyline, const ClipRect& rect) const;
    QList<PathSegmentInfo> polylinesToSegments(const QList<Polyline>& polylines) const;
    void clipPaths(CanvasInfo& canvas) const;

private:
    void clipPath(PathInfo& path, const ClipRect& rect, const GeoRectangle& area) const;
    // False when the image is to be removed.
    bool clipImage(ImageInfo& image, const ClipRect& rect, const GeoRectangle& area) const;
    void clipPolylinesIntoSegments(PathInfo& path, const ClipRect& rect) const;
};

} // namespace Plot
} // namespace ZanSystem
