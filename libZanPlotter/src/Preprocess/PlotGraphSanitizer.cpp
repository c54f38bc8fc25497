/*
 * Pulls numbers that later geometry could not work with back into plus or minus kMaxCoordinate, in
 * place. Each object is first scanned read-only and goes to the fixing functions only if the scan
 * finds a bad value, so that sound objects keep sharing their list data. The scan and the fix have
 * to cover the same fields: one that is fixed but not scanned would stay bad in an otherwise sound
 * object.
 */
#include "PlotGraphSanitizer.h"

#include "PreprocessConstants.h"

#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

using PreprocessConstants::kMaxCoordinate;

// The bound itself is in range, so a value already pulled back onto it is not counted again by a
// second pass.
bool inRange(double v)
{
    return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate;
}

double clamped(double v, double notANumber)
{
    // Tested first because comparisons with NaN are false: the min below would turn NaN into
    // kMaxCoordinate, a point 10 km away.
    if (std::isnan(v))
        return notANumber;
    return std::max(-kMaxCoordinate, std::min(kMaxCoordinate, v));
}

// Fixes one value in place; counts what it changed.
void fix(double& v, int& count, double notANumber = 0.0)
{
    if (inRange(v))
        return;
    v = clamped(v, notANumber);
    ++count;
}

// Counts a point once even when both coordinates are replaced, unlike fixGeoPoint, which counts
// each.
void fixPoint(QPointF& p, int& count)
{
    if (inRange(p.x()) && inRange(p.y()))
        return;
    p = QPointF(clamped(p.x(), 0.0), clamped(p.y(), 0.0));
    ++count;
}

void fixGeoPoint(GeoPoint2D& p, int& count)
{
    fix(p.rx(), count);
    fix(p.ry(), count);
}

// True when a point of the path was changed.
bool fixPath(PathInfo& path, int& count)
{
    const int before = count;
    for (PathSegmentInfo& seg : path.segments)
        for (QPointF& p : seg.points)
            fixPoint(p, count);
    for (QList<QPointF>& line : path.polylines)
        for (QPointF& p : line)
            fixPoint(p, count);
    // The shared counter doubles as the change flag: bounds are recomputed only if a point above
    // was replaced.
    if (count == before)
        return false;
    path.computeBounds();
    return true;
}

// Walks without detaching the shared lists unless something must change.
bool pathNeedsFix(const PathInfo& path)
{
    for (const PathSegmentInfo& seg : path.segments)
        for (const QPointF& p : seg.points)
            if (!inRange(p.x()) || !inRange(p.y()))
                return true;
    for (const QList<QPointF>& line : path.polylines)
        for (const QPointF& p : line)
            if (!inRange(p.x()) || !inRange(p.y()))
                return true;
    return false;
}

bool textNeedsFix(const TextInfo& t)
{
    return !inRange(t.x) || !inRange(t.y) || !inRange(t.angle) || !inRange(t.fontSize) || !inRange(t.width);
}

bool objectNeedsFix(const ObjectInfo& obj)
{
    for (const PathInfo& path : obj.paths)
        if (pathNeedsFix(path))
            return true;
    for (const ImageInfo& img : obj.images)
        if (pathNeedsFix(img.outline))
            return true;
    for (const TextInfo& t : obj.texts)
        if (textNeedsFix(t))
            return true;
    return false;
}

void fixObject(ObjectInfo& obj, int& count)
{
    bool changed = false;
    // The |= does not short-circuit, so later paths are still fixed after the first change.
    for (PathInfo& path : obj.paths)
        changed |= fixPath(path, count);
    for (ImageInfo& img : obj.images)
        changed |= fixPath(img.outline, count);
    for (TextInfo& t : obj.texts) {
        fix(t.x, count);
        fix(t.y, count);
        fix(t.angle, count);
        fix(t.fontSize, count);
        fix(t.width, count);
    }
    if (changed)
        obj.bounds.clear();
}

} // namespace

int sanitizeGraphCoordinates(PlotGraphInfo& graph)
{
    int count = 0;
    for (CanvasInfo& canvas : graph.canvases) {
        fix(canvas.marginTop, count);
        fix(canvas.marginLeft, count);
        fix(canvas.marginRight, count);
        fix(canvas.marginBottom, count);
        fixGeoPoint(canvas.size, count);
        fixGeoPoint(canvas.offset, count);
        for (int i = 0; i < canvas.objects.size(); ++i) {
            if (objectNeedsFix(canvas.objects.at(i)))
                fixObject(canvas.objects[i], count);
        }
    }
    return count;
}

GeoPoint2D sanitizePaperArea(const GeoPoint2D& paperArea)
{
    // Only NaN gets the special values: an infinite length becomes 1.0e6 cm, a finite roll.
    return GeoPoint2D(clamped(paperArea.x(), -1.0), clamped(paperArea.y(), 0.0), paperArea.id());
}

} // namespace Plot
} // namespace ZanSystem
