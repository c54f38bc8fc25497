/*
 * Builds each mark as an ordinary path object and appends it to the canvas, so that it is plotted
 * like the drawing. The edge length gives the count and the centred positions; the canvas offset
 * then turns each position into an apex on the edge. Offset and size are read at the time of the
 * call, so both must be final before marks are added, and a second call for the same edge adds a
 * second set.
 */
#include "PlotPartMarks.h"

#include "PreprocessConstants.h"

#include <limits>

namespace ZanSystem {
namespace Plot {

namespace {

using namespace PreprocessConstants;

ObjectInfo markObject(const QPointF& apex, const QPointF& corner1, const QPointF& corner2)
{
    PathInfo path;
    path.tool = QStringLiteral("pen0");
    path.color = QColor(0, 0, 0, 255);
    // The pen starts at the apex and the line returns to it, which closes the triangle.
    PathSegmentInfo move;
    move.type = PathSegmentInfo::Move;
    move.points = QList<QPointF>{apex};
    PathSegmentInfo line;
    line.type = PathSegmentInfo::Line;
    line.points = QList<QPointF>{corner1, corner2, apex};
    path.segments = QList<PathSegmentInfo>{move, line};
    ObjectInfo obj;
    obj.paths.append(path);
    return obj;
}

// Along-edge positions of the marks of an edge of `length`, measured from
// its start; single precision, as the marks have always been placed.
QList<float> markPositions(double length)
{
    // An edge of 35 cm gets 3 marks spanning 20 cm, so they start at 7.5 and sit at 7.5, 17.5 and
    // 27.5. One of 7 cm gets a single mark at 3.5.
    const int n = partMarkCount(length);
    const float span = static_cast<float>((n - 1) * kPartMarkSpacing);
    const float start = (static_cast<float>(length) - span) * 0.5f;
    QList<float> positions;
    for (int i = 0; i < n; ++i)
        positions.append(static_cast<float>(i) * static_cast<float>(kPartMarkSpacing) + start);
    return positions;
}

} // namespace

int partMarkCount(double length)
{
    const double n = length / kPartMarkSpacing;
    // A short edge (or one that is no number) still gets its mark in the middle.
    if (!(n >= 1.0))
        return 1;
    // Capped before the cast, since converting a double too large for int is undefined.
    return n >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : static_cast<int>(n);
}

void addHorzPartMarks(CanvasInfo& canvas, bool atBottom)
{
    const double y = atBottom ? canvas.offset.y() : canvas.offset.y() + canvas.size.y();
    for (float along : markPositions(canvas.size.x())) {
        const float x = static_cast<float>(canvas.offset.x()) + along;
        canvas.objects.append(createHorzPartMark(QPointF(x, y), kPartMarkSize, atBottom));
    }
}

void addVertPartMarks(CanvasInfo& canvas, bool atLeft)
{
    const double x = atLeft ? canvas.offset.x() : canvas.offset.x() + canvas.size.x();
    for (float along : markPositions(canvas.size.y())) {
        const float y = static_cast<float>(canvas.offset.y()) + along;
        canvas.objects.append(createVertPartMark(QPointF(x, y), kPartMarkSize, atLeft));
    }
}

ObjectInfo createHorzPartMark(const QPointF& apex, double size, bool up)
{
    // With size 2 and up, an apex at (5, 0) gets its corners at (6, 1.732) and (4, 1.732).
    const double d = (up ? 1.0 : -1.0) * kPartMarkHeightFactor * size;
    return markObject(apex, QPointF(apex.x() + 0.5 * size, apex.y() + d),
                      QPointF(apex.x() - 0.5 * size, apex.y() + d));
}

ObjectInfo createVertPartMark(const QPointF& apex, double size, bool right)
{
    const double d = (right ? 1.0 : -1.0) * kPartMarkHeightFactor * size;
    return markObject(apex, QPointF(apex.x() + d, apex.y() + 0.5 * size),
                      QPointF(apex.x() + d, apex.y() - 0.5 * size));
}

} // namespace Plot
} // namespace ZanSystem
