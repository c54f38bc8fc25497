#include "PlotTextStages.h"

#include "PlotFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

constexpr double kMinMitreCosine = 0.1; // keeps a sharp corner within ten offsets
constexpr double kPi = 3.14159265;      // as the angle of a sampled path is given

GeoPoint2D toGeo(const QPointF& p)
{
    return GeoPoint2D(p.x(), p.y());
}

QPointF toQPointF(const GeoPoint2D& p)
{
    return QPointF(p.x(), p.y());
}

GeoPoint2D unit(const GeoPoint2D& v)
{
    return v.normalized();
}

// The direction turned by +90 degrees.
GeoPoint2D normalOf(const GeoPoint2D& d)
{
    return GeoPoint2D(-d.y(), d.x());
}

QPointF rotatedBy(const QPointF& p, double degrees)
{
    return QTransform().rotate(degrees).map(p);
}

// Replaces every object's texts by what `breakText` makes of each, in order.
template <typename BreakText>
void rebuildTexts(PlotGraphInfo& graph, BreakText breakText)
{
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& object : canvas.objects) {
            QList<TextInfo> broken;
            for (const TextInfo& text : qAsConst(object.texts))
                broken << breakText(object, text);
            object.texts = broken;
        }
    }
}

} // namespace

PlotTextStages::PlotTextStages(PlotFont& strokeFont, QFont& systemFont, bool strokeMeasures,
                               double pixelsPerCm)
    : m_strokeFont(strokeFont)
    , m_systemFont(systemFont)
    , m_strokeMeasures(strokeMeasures)
    , m_pixelsPerCm(pixelsPerCm)
{
}

void PlotTextStages::useSystemFont(const QString& fontFamily, double fontSize) const
{
    m_systemFont.setFamily(fontFamily);
    if (fontSize > 0.0)
        m_systemFont.setPointSizeF(fontSize);
}

double PlotTextStages::textLineHeight(const QString& fontFamily, double fontSize) const
{
    if (m_strokeMeasures)
        return PlotFont::height(fontSize);
    useSystemFont(fontFamily, fontSize);
    return QFontMetricsF(m_systemFont).height() / m_pixelsPerCm;
}

double PlotTextStages::textLineWidth(const QString& text, const QString& fontFamily, double fontSize) const
{
    if (m_strokeMeasures)
        return PlotFont::textWidth(text, fontSize);
    useSystemFont(fontFamily, fontSize);
    return QFontMetricsF(m_systemFont).horizontalAdvance(text) / m_pixelsPerCm;
}

double PlotTextStages::charWidth(QChar c, const QString& fontFamily, double fontSize) const
{
    if (m_strokeMeasures)
        return PlotFont::charWidth(c, fontSize);
    useSystemFont(fontFamily, fontSize);
    return QFontMetricsF(m_systemFont).horizontalAdvance(c) / m_pixelsPerCm;
}

QStringList PlotTextStages::splitLines(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\n\r]"));
    QStringList parts = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (QString& part : parts)
        part.remove(lineBreaks);
    return parts;
}

QList<TextInfo> PlotTextStages::breakFreeText(const TextInfo& text) const
{
    QList<TextInfo> broken;
    if (!text.path.isEmpty())
        return broken << text;
    if (text.text.isEmpty())
        return broken;
    const QStringList parts = splitLines(text.text);
    const int n = parts.size();
    const double lh = textLineHeight(text.fontFamily, text.fontSize);
    QList<double> widths;
    double widest = 0.0;
    for (const QString& part : parts) {
        widths << textLineWidth(part, text.fontFamily, text.fontSize);
        widest = std::max(widest, widths.last());
    }
    const double angle = text.rotated ? -text.angle : text.angle;
    for (int i = 0; i < n; ++i) {
        double dy = n * lh / 2.0 - (i + 0.5) * lh;
        if (text.rotated)
            dy = -dy;
        double dx = 0.0;
        if (text.horzAlign == TextInfo::AlignRight)
            dx = widest / 2.0 - widths[i] / 2.0;
        else if (text.horzAlign != TextInfo::AlignCenter)
            dx = widths[i] / 2.0 - widest / 2.0;
        const QPointF centre = QPointF(text.x, text.y) + rotatedBy(QPointF(dx, dy), angle);
        TextInfo line = text;
        line.text = parts[i];
        line.x = centre.x();
        line.y = centre.y();
        line.width = widths[i];
        broken << line;
    }
    return broken;
}

void PlotTextStages::breakMultiLineTexts(PlotGraphInfo& graph) const
{
    rebuildTexts(graph, [this](const ObjectInfo&, const TextInfo& text) { return breakFreeText(text); });
}

PlotTextStages::MidLinePath PlotTextStages::createMidLinePath(const PathInfo& path, double offset)
{
    QList<GeoPoint2D> points;
    for (const PathSegmentInfo& segment : path.segments) {
        if (segment.type == PathSegmentInfo::Close)
            break;
        for (const QPointF& p : segment.points)
            points << toGeo(p);
    }
    MidLinePath result;
    const int n = points.size();
    if (n < 2)
        return result;

    for (int i = 0; i < n; ++i) {
        MidLinePathPoint m;
        if (i == 0) {
            m.normal = normalOf(unit(points[1] - points[0]));
            m.point = points[0] + m.normal * offset;
            m.inNormal = GeoPoint2D(0.0, 1.0);
            m.inDirection = GeoPoint2D(1.0, 0.0);
        } else if (i < n - 1) {
            m.inDirection = unit(points[i] - points[i - 1]);
            const GeoPoint2D out = unit(points[i + 1] - points[i]);
            m.inNormal = normalOf(m.inDirection);
            m.normal = normalOf(unit((m.inDirection + out) / 2.0));
            const double c = std::max(kMinMitreCosine, m.normal.dotProduct(m.inNormal));
            m.point = points[i] + m.normal * (offset / c);
        } else {
            m.inDirection = unit(points[i] - points[i - 1]);
            m.inNormal = normalOf(m.inDirection);
            m.normal = m.inNormal;
            m.point = points[i] + m.normal * offset;
        }
        if (i > 0) {
            m.segmentLength = (m.point - result.last().point).module();
            m.distance = result.last().distance + m.segmentLength;
        }
        result << m;
    }
    return result;
}

void PlotTextStages::sampleMidLinePath(const MidLinePath& midLine, double length, QPointF* position,
                                       double* angle)
{
    if (midLine.size() < 2)
        return;
    const MidLinePathPoint& first = midLine.first();
    const MidLinePathPoint& last = midLine.last();
    GeoPoint2D at;
    GeoPoint2D normal;
    if (length <= 0.0) {
        at = first.point + midLine[1].inDirection * length;
        normal = first.normal;
    } else if (length >= last.distance) {
        at = last.point + last.inDirection * (length - last.distance);
        normal = last.normal;
    } else {
        int k = 1;
        while (midLine[k].distance < length)
            ++k;
        const MidLinePathPoint& p = midLine[k];
        at = p.point - p.inDirection * (p.distance - length);
        normal = p.inNormal;
    }
    if (position)
        *position = toQPointF(at);
    if (angle) {
        // Rounding may push a unit normal's y a hair past 1.
        double a = std::acos(std::clamp(normal.y(), -1.0, 1.0)) * 180.0 / kPi;
        if (normal.x() > 0.0)
            a = -a;
        *angle = a;
    }
}

QList<TextInfo> PlotTextStages::breakPathTextLine(const QString& line, const TextInfo& text,
                                                  const MidLinePath& midLine) const
{
    QList<TextInfo> result;
    if (line.isEmpty() || midLine.size() < 2)
        return result;
    const double lineWidth = textLineWidth(line, text.fontFamily, text.fontSize);
    const double pathLength = midLine.last().distance;
    double s = 0.0;
    if (text.horzAlign == TextInfo::AlignCenter)
        s = pathLength / 2.0 - lineWidth / 2.0;
    else if (text.horzAlign == TextInfo::AlignRight)
        s = pathLength - lineWidth;

    for (const QChar c : line) {
        const double cw = charWidth(c, text.fontFamily, text.fontSize);
        QPointF centre;
        double angle = 0.0;
        sampleMidLinePath(midLine, s + cw / 2.0, &centre, &angle);
        TextInfo ch = text;
        ch.text = QString(c);
        ch.x = centre.x();
        ch.y = centre.y();
        ch.angle = text.rotated ? -angle : angle;
        result << ch;
        s += cw;
    }
    return result;
}

QList<TextInfo> PlotTextStages::breakPathText(const ObjectInfo& object, const TextInfo& text) const
{
    QList<TextInfo> broken;
    if (text.path.isEmpty())
        return broken << text;
    const PathInfo* followed = nullptr;
    for (const PathInfo& path : object.paths) {
        if (path.id == text.path) {
            followed = &path;
            break;
        }
    }
    if (text.text.isEmpty() || !followed)
        return broken;
    const QStringList lines = splitLines(text.text);
    const int n = lines.size();
    const double lh = textLineHeight(text.fontFamily, text.fontSize);
    for (int i = 0; i < n; ++i) {
        double offset;
        if (text.vertAlign == TextInfo::AlignBelow)
            offset = -(i + 0.5) * lh;
        else if (text.vertAlign == TextInfo::AlignMiddle)
            offset = (n / 2.0 - i - 0.5) * lh;
        else
            offset = (n - i - 0.5) * lh;
        if (text.rotated)
            offset = -offset;
        broken << breakPathTextLine(lines[i], text, createMidLinePath(*followed, offset));
    }
    return broken;
}

void PlotTextStages::breakPathTexts(PlotGraphInfo& graph) const
{
    rebuildTexts(graph, [this](const ObjectInfo& object, const TextInfo& text) {
        return breakPathText(object, text);
    });
}

void PlotTextStages::convertTextsToPaths(PlotGraphInfo& graph) const
{
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& object : canvas.objects) {
            for (const TextInfo& text : qAsConst(object.texts)) {
                const double half = textLineWidth(text.text, text.fontFamily, text.fontSize) / 2.0;
                const QTransform rotation = QTransform().rotate(text.angle);
                const QPointF anchor(text.x, text.y);
                PathInfo path;
                path.color = text.color;
                path.tool = text.tool;
                double x0 = 0.0;
                for (const QChar c : text.text) {
                    double cw = 0.0;
                    const QList<QList<QPointF>> glyph = m_strokeFont.charToPolylines(c, text.fontSize, &cw);
                    const QPointF offset = rotation.map(QPointF(x0 + cw / 2.0 - half, 0.0)) + anchor;
                    for (const QList<QPointF>& stroke : glyph) {
                        if (stroke.isEmpty())
                            continue;
                        PathSegmentInfo move;
                        move.type = PathSegmentInfo::Move;
                        move.points << rotation.map(stroke.first()) + offset;
                        path.segments << move;
                        if (stroke.size() > 1) {
                            PathSegmentInfo line;
                            line.type = PathSegmentInfo::Line;
                            for (int i = 1; i < stroke.size(); ++i)
                                line.points << rotation.map(stroke[i]) + offset;
                            path.segments << line;
                        }
                    }
                    x0 += cw;
                }
                if (!path.segments.isEmpty())
                    object.paths << path;
            }
            object.texts.clear();
        }
    }
}

} // namespace Plot
} // namespace ZanSystem
