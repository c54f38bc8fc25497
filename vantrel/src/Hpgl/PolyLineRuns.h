#pragma once

#include "Area.h"
#include "HpglConstants.h"
#include "PlotShape.h"
#include "PolyLine.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <functional>
#include <vector>

namespace ZanSystem {

class PlotShapeList;

// The integer polylines of an HPGL import in one point array, and the
// writer of their plot-job text. Joins as CBinaryPolyLineList does and
// writes, byte for byte, the text of its DOM (indent 1), without building one:
// a marker of millions of points would otherwise cost gigabytes.
class PolyLineRuns
{
public:
    // 64 bits as in CPolyLine: circles and labels may reach past what the
    // interpreter clamps, and the text must be the polyline list's.
    using Point = CPolyLine::LPoint;

    // A polyline: `count` points of the array from `first`.
    struct Run
    {
        size_t first;
        int count;
        short pen;
        short lineType;
    };

    // Adds elements (paper, device) to the job header before it is written.
    using HeaderCompletion = std::function<void(QDomDocument& job, QDomElement& header)>;

    // What the joined polylines of a shape list come to, counted without
    // joining them: runs (polylines), paths (runs of 2 points or more),
    // points, and the extents of the points; the shapes' polylines of 2
    // points or more before joining and splitting; and the dash pattern, if
    // any, by which they are written.
    struct Plan
    {
        size_t runs = 0;
        qint64 paths = 0;
        qint64 points = 0;
        qint64 minX = 0;
        qint64 minY = 0;
        qint64 maxX = 0;
        qint64 maxY = 0;
        qint64 polylines = 0;
        const structDash* dash = nullptr;
    };
    // With `dash`, each shape of line type above 1 counts (and is written)
    // as its dashes of line type 1 would, which PlotShapeList::DashLineTypes
    // puts in its place; CanDash must hold for them.
    static Plan plan(const PlotShapeList& shapes, const structDash* dash = nullptr);

    // The text takeShapes, landOnCanvas and writeJob give, with each shape
    // taken out and deleted as its paths are written, so that the drawing's
    // points are never held whole beside the text. `plan` is the one of
    // `shapes`, which ends empty also when the job is refused or writing throws.
    static bool writeJob(PlotShapeList& shapes, const Plan& plan, const QString& name, double sx, double sy,
                         qint64 maxPaths, qint64 maxTextChars, const HeaderCompletion& completeHeader,
                         QByteArray& job);
    // The same text as UTF-16, written so: the plot engine takes a QString.
    static bool writeJob(PlotShapeList& shapes, const Plan& plan, const QString& name, double sx, double sy,
                         qint64 maxPaths, qint64 maxTextChars, const HeaderCompletion& completeHeader, QString& job);

    // Takes every shape out of `shapes` in order and deletes it.
    void takeShapes(PlotShapeList& shapes);
    // The polylines of `shape`, with pen 1, joined onto the last run where their ends meet.
    void appendShape(const PlotShape& shape);

    size_t count() const { return m_runs.size(); }
    const std::vector<Run>& runs() const { return m_runs; }
    const Point* points(const Run& r) const { return m_points.data() + r.first; }

    // The union of the polylines' areas (right and bottom never below 0).
    CArea area() const;
    // Shifted so that no point has a negative x and the smallest y is 0.
    void landOnCanvas();

    // The job text; false, and `job` empty, when the paths would be more than
    // `maxPaths` or their texts more than `maxTextChars` characters.
    bool writeJob(const QString& name, double sx, double sy, qint64 maxPaths, qint64 maxTextChars,
                  const HeaderCompletion& completeHeader, QByteArray& job) const;

    // `v` as QString::number(v, 'g', 6) writes it; at `out`, which holds 32
    // characters; returns the end.
    static char* writeNumber(char* out, double v);
    // What writeNumber writes of double(units) * kCmPerUnit, the path
    // coordinate of a device of scale 1, from the integer alone; in the same
    // room, whose bytes past the returned end it may overwrite.
    static constexpr double kCmPerUnit = 1.0 / Hpgl::kUnitsPerCm;
    static char* writeUnitsInCm(char* out, qint64 units);

private:
    template <typename Text>
    class JobText;
    template <typename Text>
    static bool writeShapes(PlotShapeList& shapes, const Plan& plan, const QString& name, double sx, double sy,
                            qint64 maxPaths, qint64 maxTextChars, const HeaderCompletion& completeHeader, Text& job);

    class PieceJoiner;

    void appendPiece(const PlotPoint* pts, int count, short lineType);
    void append(const Point* pts, int n, short lineType);

    std::vector<Point> m_points;
    std::vector<Run> m_runs;
    std::vector<Point> m_piece; // one piece being joined
};

} // namespace ZanSystem
