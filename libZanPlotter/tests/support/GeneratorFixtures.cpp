/*
 * Builds the small inputs of generator tests: a driver configuration, papers, and a plot graph put
 * together from the inside out. Points become segments, segments a path, paths an object, objects
 * a canvas and canvases a graph. Each function returns a fresh value and leaves the fields it does
 * not name at their defaults.
 */
#include "GeneratorFixtures.h"

using namespace ZanSystem;
using namespace ZanSystem::Plot;

namespace GenTest {

QString hpglDriverConfig(const QString& extra, const QString& coordExtra, const QString& commandsAttributes)
{
    // The three texts are filled in by one arg() call, so a "%1" inside a caller's text is left
    // alone and not replaced in a second pass.
    return QStringLiteral("<driverConfig generator=\"\" porter=\"\">"
                          "<coordSystem origin=\"bottomLeft\" dpiX=\"1016\" dpiY=\"1016\" %1/>"
                          "<plotCommands %2>"
                          "<init>IN</init><terminator>;</terminator>"
                          "<separatorXY>,</separatorXY><separatorCoord>,</separatorCoord>"
                          "<selectTool>SP</selectTool><pen>1</pen>"
                          "<moveTo>PU</moveTo><lineTo>PD</lineTo>%3"
                          "</plotCommands></driverConfig>")
        .arg(coordExtra, commandsAttributes, extra);
}

PlotPaperInfo sheet(double length, double width, double margin)
{
    PlotPaperInfo p;
    p.symbol = QStringLiteral("Sheet Paper");
    p.sizeX = length;
    p.sizeY = width;
    p.marginLeft = p.marginTop = p.marginRight = p.marginBottom = margin;
    return p;
}

PlotPaperInfo roll(double width)
{
    // A length of -1 marks paper without a fixed length; the margins take the default of 0.
    PlotPaperInfo p = sheet(-1.0, width);
    p.symbol = QStringLiteral("Roll Paper");
    return p;
}

PathInfo path(const QString& tool, const QList<PathSegmentInfo>& segments)
{
    PathInfo p;
    p.tool = tool;
    p.segments = segments;
    return p;
}

PathSegmentInfo move(double x, double y)
{
    PathSegmentInfo s;
    s.type = PathSegmentInfo::Move;
    s.points << QPointF(x, y);
    return s;
}

// Holds only the points to draw to; the start is where the preceding segment ended.
PathSegmentInfo line(const QList<QPointF>& points)
{
    PathSegmentInfo s;
    s.type = PathSegmentInfo::Line;
    s.points = points;
    return s;
}

PathSegmentInfo line(double x, double y)
{
    return line(QList<QPointF>() << QPointF(x, y));
}

// Needs at least one point, as first() is called on the list. Points A, B, C give a Move to A and
// one Line holding B and C; a single point gives a Line with no points.
PathInfo polyline(const QString& tool, const QList<QPointF>& points)
{
    return path(tool, { move(points.first().x(), points.first().y()), line(points.mid(1)) });
}

CanvasInfo canvas(double length, double width, const QList<ObjectInfo>& objects)
{
    CanvasInfo c;
    c.size = GeoPoint2D(length, width);
    c.objects = objects;
    return c;
}

ObjectInfo object(const QList<PathInfo>& paths)
{
    ObjectInfo o;
    o.paths = paths;
    return o;
}

PlotGraphInfo graph(const QList<CanvasInfo>& canvases)
{
    PlotGraphInfo g;
    g.canvases = canvases;
    return g;
}

} // namespace GenTest
