/*
 * Builds small pieces of plot data for tests: a canvas whose single object is one black pen line,
 * and a job description to which the caller adds canvases. Both functions return by value, so a
 * test may change what it gets.
 */
#pragma once

#include "PlotJobInfo.h"

#include <QPointF>

namespace ZanTest {

// A canvas of the given size with one line across it from (x0, y0) to
// (x1, y1), or no objects when `empty`.
inline ZanSystem::Plot::CanvasInfo lineCanvas(double sizeX, double sizeY, QPointF from, QPointF to,
                                              bool empty = false)
{
    using namespace ZanSystem::Plot;
    CanvasInfo canvas;
    canvas.size = ZanSystem::GeoPoint2D(sizeX, sizeY);
    if (empty)
        return canvas;
    PathInfo path;
    path.tool = QStringLiteral("pen1");
    path.color = Qt::black;
    PathSegmentInfo move;
    move.type = PathSegmentInfo::Move;
    move.points = {from};
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    line.points = {to};
    path.segments = {move, line};
    // Bounds are computed once both segments are in place and before the path is copied into the
    // object.
    path.computeBounds();
    ObjectInfo object;
    object.name = QStringLiteral("piece");
    object.paths.append(path);
    canvas.objects.append(object);
    return canvas;
}

inline ZanSystem::Plot::PlotJobInfo printerJob(const QString& printer, double sizeX, double sizeY, double margin)
{
    ZanSystem::Plot::PlotJobInfo job;
    job.name = QStringLiteral("Shirt");
    job.deviceType = 0;
    job.printerName = printer;
    job.fitMode = ZanSystem::Plot::PlotJobInfo::FitNone;
    job.mergeSmallCanvases = false;
    job.paper.sizeX = sizeX;
    job.paper.sizeY = sizeY;
    // One margin serves all four sides: 210 x 297 with a margin of 5 leaves 200 x 287 inside.
    job.paper.marginLeft = job.paper.marginTop = job.paper.marginRight = job.paper.marginBottom = margin;
    return job;
}

} // namespace ZanTest
