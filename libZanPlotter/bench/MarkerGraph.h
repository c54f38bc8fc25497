#pragma once
// The cutting-room marker the benchmarks share: 200 pieces laid out on a
// 180 cm roll, each a closed wavy outline and a label.
#include "PlotJobInfo.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace BenchMarker {

using namespace ZanSystem;
using namespace ZanSystem::Plot;

constexpr int kPieces = 200;
constexpr int kAcross = 5;            // pieces across the roll
constexpr double kRollWidth = 180.0;  // cm
constexpr double kRollMargin = 1.0;   // cm on each side
constexpr double kCellLength = 42.0;  // cm along the roll per piece
constexpr double kCellWidth = 35.0;   // cm across

// One piece: a closed wavy outline of `points` line points and a label.
inline ObjectInfo piece(int index, int points)
{
    const double cx = (index / kAcross) * kCellLength + kCellLength / 2;
    const double cy = (index % kAcross) * kCellWidth + kCellWidth / 2 + kRollMargin;
    PathInfo outline;
    outline.id = QStringLiteral("piece%1").arg(index);
    outline.tool = QStringLiteral("knife");
    PathSegmentInfo move;
    move.type = PathSegmentInfo::Move;
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    for (int i = 0; i < points; ++i) {
        const double t = 2 * M_PI * i / points;
        const double r = 1.0 + 0.05 * std::sin(12 * t);
        const QPointF p(cx + 19.0 * r * std::cos(t), cy + 16.0 * r * std::sin(t));
        if (i == 0)
            move.points.append(p);
        else
            line.points.append(p);
    }
    PathSegmentInfo close;
    close.type = PathSegmentInfo::Close;
    outline.segments = {move, line, close};
    outline.computeBounds();

    TextInfo label;
    label.text = QStringLiteral("M %1").arg(index);
    label.x = cx;
    label.y = cy;
    label.fontSize = 20;
    label.tool = QStringLiteral("pen0");

    ObjectInfo obj;
    obj.name = outline.id;
    obj.paths = {outline};
    obj.texts = {label};
    return obj;
}

inline PlotGraphInfo marker(int totalSegments)
{
    const int points = std::max(3, totalSegments / kPieces);
    CanvasInfo canvas;
    canvas.size = GeoPoint2D(std::ceil(double(kPieces) / kAcross) * kCellLength, kRollWidth);
    canvas.marginTop = canvas.marginBottom = kRollMargin;
    for (int i = 0; i < kPieces; ++i)
        canvas.objects.append(piece(i, points));
    PlotGraphInfo g;
    g.canvases = {canvas};
    return g;
}

} // namespace BenchMarker
