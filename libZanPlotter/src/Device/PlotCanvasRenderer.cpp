/*
 * Draws a canvas measured in centimetres through a QPainter, in device units. Objects are painted
 * in list order, and within one the images go first, then the paths, then the texts, so later
 * items cover earlier ones. map converts the points of paths and texts, while renderImage converts
 * a whole box by itself. Each item saves and restores the painter, so its pen, font or transform
 * does not reach the next.
 */
#include "PlotCanvasRenderer.h"

#include "PrinterConstants.h"
#include "Preprocess/PlotCanvasClipper.h"
#include "ZanTypes.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

namespace ZanSystem {
namespace Plot {

using namespace PrinterConstants;

namespace {
const QString kNoTool = QStringLiteral("none");
}

PlotCanvasRenderer::PlotCanvasRenderer(const CanvasInfo& canvas, const Settings& settings)
    : m_settings(settings), m_canvas(canvas)
{
}

QPointF PlotCanvasRenderer::map(const QPointF& point) const
{
    // For a plotter, y is turned over in centimetres before scaling: with a page height of 30 and
    // a scale of 40, y = 10 becomes (30 - 10) * 40 = 800.
    const double y = m_settings.deviceType == PlotDevicePlotterType ? m_settings.pageHeight - point.y() : point.y();
    return QPointF(point.x() * m_settings.scale, y * m_settings.scale);
}

void PlotCanvasRenderer::render(QPainter* painter)
{
    for (const ObjectInfo& object : m_canvas.objects)
        renderObject(object, painter);
}

void PlotCanvasRenderer::renderObject(const ObjectInfo& object, QPainter* painter)
{
    for (const ImageInfo& image : object.images)
        renderImage(image, painter);
    for (const PathInfo& path : object.paths)
        renderPath(path, painter);
    for (const TextInfo& text : object.texts)
        renderText(text, painter);
}

void PlotCanvasRenderer::renderPath(const PathInfo& path, QPainter* painter)
{
    if (path.tool == kNoTool)
        return;
    QPainterPath painterPath;
    int lastKind = PathSegmentInfo::Move;
    bool hasStart = false;
    QPointF start; // of the subpath being drawn
    for (const PathSegmentInfo& segment : path.segments) {
        switch (segment.type) {
        case PathSegmentInfo::Move:
            // With several points, the last one is the start that a later Close returns to.
            for (const QPointF& point : segment.points) {
                start = map(point);
                hasStart = true;
                painterPath.moveTo(start);
            }
            break;
        case PathSegmentInfo::Line:
            for (const QPointF& point : segment.points)
                painterPath.lineTo(map(point));
            break;
        case PathSegmentInfo::Close:
            // Back to the start of its own subpath; the subpaths after it are
            // drawn too, so a piece with holes prints whole.
            if (hasStart) {
                // Close after a Line draws the closing edge, after a Move it draws nothing, and
                // after another Close it adds nothing.
                if (lastKind == PathSegmentInfo::Move)
                    painterPath.moveTo(start);
                else if (lastKind == PathSegmentInfo::Line)
                    painterPath.lineTo(start);
            }
            break;
        default:
            break;
        }
        lastKind = segment.type;
    }

    painter->save();
    QPen pen = painter->pen();
    if (pen.color() != path.color)
        pen.setColor(path.color);
    // Width 0 gives a cosmetic pen, one pixel wide whatever the painter's transform.
    pen.setWidth(0);
    painter->strokePath(painterPath, pen);
    painter->restore();
}

void PlotCanvasRenderer::renderText(const TextInfo& text, QPainter* painter)
{
    painter->save();
    QFont font(text.fontFamily, -1, -1, false);
    font.setPointSizeF(text.fontSize);
    painter->setPen(text.color);
    painter->setFont(font);
    // Measured after setFont, because boundingRect works with the painter's current font.
    const QRect box =
        painter->boundingRect(QRect(0, 0, kTextMeasureBox, kTextMeasureBox), kTextMeasureFlags, text.text);
    const int w = box.width();
    const int h = box.height();

    const QTransform transform = painter->worldTransform();
    painter->translate(map(QPointF(text.x, text.y)));
    // Positive angles turn clockwise in QPainter, hence the minus: an angle of 90 makes the text
    // read upwards. The box is then laid around the new origin, so the text's x and y give its
    // centre.
    painter->rotate(-text.angle);
    painter->drawText(QRect(-(w / 2), -(h / 2), w, h), kTextDrawFlags, text.text);
    painter->setWorldTransform(transform);
    painter->restore();
}

void PlotCanvasRenderer::renderImage(const ImageInfo& image, QPainter* painter)
{
    painter->save();
    const QTransform transform = painter->worldTransform();
    QPolygonF outline;
    for (const PlotCanvasClipper::Polyline& line : PlotCanvasClipper().segmentsToPolylines(image.outline.segments))
        outline << QPolygonF(line.toVector());
    const QRectF bounds = outline.boundingRect();
    double y = bounds.y();
    // The top edge on the page is the box's largest y, not its smallest: with a page height of 30,
    // a box at y = 10 and 5 high starts at 30 - 15 = 15.
    if (m_settings.deviceType == PlotDevicePlotterType)
        y = m_settings.pageHeight - (bounds.y() + bounds.height());
    const double s = m_settings.scale;
    const QRectF target(bounds.x() * s, y * s, bounds.width() * s, bounds.height() * s);
    // An object without pixels still shows its place as a dashed box; a real image is stretched to
    // fill the box, whatever its own proportions.
    if (image.image.isNull()) {
        painter->setPen(Qt::DashLine);
        painter->drawRect(target);
    } else {
        painter->drawImage(target, image.image, QRectF(0, 0, image.image.width(), image.image.height()));
    }
    painter->setWorldTransform(transform);
    painter->restore();
}

} // namespace Plot
} // namespace ZanSystem
