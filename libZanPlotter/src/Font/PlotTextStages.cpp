#include "PlotTextStages.h"

#include "PlotFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

// A sampled place and the direction angle of the path there.
void writeSample(const GeoPoint2D& at, const GeoPoint2D& normal, QPointF* position, double* angle)
{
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

// Replaces every object's texts by what `breakText` makes of each, in order;
// stops between canvases and objects once a stop is requested.
template <typename BreakText>
void rebuildTexts(PlotGraphInfo& graph, const PlotStopRequest& stop, BreakText breakText)
{
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& object : canvas.objects) {
            if (stop && stop())
                return;
            QList<TextInfo> broken;
            for (const TextInfo& text : qAsConst(object.texts))
                broken << breakText(object, text);
            object.texts = broken;
        }
    }
}

// The lines parallel to one path, as createMidLinePath makes them and
// sampleMidLinePath reads them, for all lines of a text: what does not
// depend on the offset is worked out once. Where no corner's mitre is cut
// short and no step has zero length, each step of a parallel line runs
// along its path step, so its length is linear in the offset: for offsets
// that turn no step around, a line is then placed and sampled without a
// walk along the path. Any other line walks the path once, building no
// mid-line path.
class PathFollower
{
public:
    explicit PathFollower(const PathInfo& path)
    {
        for (const PathSegmentInfo& segment : path.segments) {
            if (segment.type == PathSegmentInfo::Close)
                break;
            for (const QPointF& p : segment.points)
                m_points.push_back(toGeo(p));
        }
        const int n = int(m_points.size());
        if (n < 2)
            return;
        m_normal.resize(n);
        m_inNormal.resize(n);
        m_inDirection.resize(n);
        m_mitre.assign(n, 1.0);
        for (int i = 0; i < n; ++i) {
            if (i == 0) {
                m_normal[i] = normalOf(unit(m_points[1] - m_points[0]));
                m_inNormal[i] = GeoPoint2D(0.0, 1.0);
                m_inDirection[i] = GeoPoint2D(1.0, 0.0);
            } else if (i < n - 1) {
                m_inDirection[i] = unit(m_points[i] - m_points[i - 1]);
                const GeoPoint2D out = unit(m_points[i + 1] - m_points[i]);
                m_inNormal[i] = normalOf(m_inDirection[i]);
                m_normal[i] = normalOf(unit((m_inDirection[i] + out) / 2.0));
                const double c = m_normal[i].dotProduct(m_inNormal[i]);
                m_mitre[i] = std::max(kMinMitreCosine, c);
                if (!(c >= kMinMitreCosine))
                    m_linear = false;
            } else {
                m_inDirection[i] = unit(m_points[i] - m_points[i - 1]);
                m_inNormal[i] = normalOf(m_inDirection[i]);
                m_normal[i] = m_inNormal[i];
            }
        }
        // Distance to point i at offset o: m_baseDistance[i] + o *
        // m_slopeDistance[i], for o in [m_minOffset, m_maxOffset].
        m_baseDistance.assign(n, 0.0);
        m_slopeDistance.assign(n, 0.0);
        for (int i = 1; i < n && m_linear; ++i) {
            const GeoPoint2D step = m_points[i] - m_points[i - 1];
            const double length = step.module();
            if (!(length > 0.0) || !std::isfinite(length)) {
                m_linear = false;
                break;
            }
            const GeoPoint2D shift = m_normal[i] / m_mitre[i] - m_normal[i - 1] / m_mitre[i - 1];
            const double slope = shift.dotProduct(step / length);
            if (slope < 0.0)
                m_maxOffset = std::min(m_maxOffset, length / -slope);
            else if (slope > 0.0)
                m_minOffset = std::max(m_minOffset, -length / slope);
            m_baseDistance[i] = m_baseDistance[i - 1] + length;
            m_slopeDistance[i] = m_slopeDistance[i - 1] + slope;
        }
    }

    bool isEmpty() const { return m_points.size() < 2; }

    void setOffset(double offset)
    {
        m_offset = offset;
        m_walked = !(m_linear && offset >= m_minOffset && offset <= m_maxOffset);
        if (!m_walked)
            return;
        const int n = int(m_points.size());
        m_distance.assign(n, 0.0);
        GeoPoint2D previous = point(0);
        for (int i = 1; i < n; ++i) {
            const GeoPoint2D here = point(i);
            // Plain square root: the walk is the whole cost of such a line.
            const double dx = here.x() - previous.x();
            const double dy = here.y() - previous.y();
            m_distance[i] = m_distance[i - 1] + std::sqrt(dx * dx + dy * dy);
            previous = here;
        }
    }

    double length() const { return distance(int(m_points.size()) - 1); }

    // As sampleMidLinePath on the mid-line path at the current offset.
    void sample(double s, QPointF* position, double* angle) const
    {
        const int last = int(m_points.size()) - 1;
        GeoPoint2D at;
        GeoPoint2D normal;
        if (s <= 0.0) {
            at = point(0) + m_inDirection[1] * s;
            normal = m_normal[0];
        } else if (s >= distance(last)) {
            at = point(last) + m_inDirection[last] * (s - distance(last));
            normal = m_normal[last];
        } else {
            // The first point whose distance reaches s; distances only grow.
            int low = 1;
            int high = last;
            while (low < high) {
                const int mid = low + (high - low) / 2;
                if (distance(mid) < s)
                    low = mid + 1;
                else
                    high = mid;
            }
            at = point(low) - m_inDirection[low] * (distance(low) - s);
            normal = m_inNormal[low];
        }
        writeSample(at, normal, position, angle);
    }

private:
    GeoPoint2D point(int i) const { return m_points[i] + m_normal[i] * (m_offset / m_mitre[i]); }
    double distance(int i) const
    {
        return m_walked ? m_distance[i] : m_baseDistance[i] + m_offset * m_slopeDistance[i];
    }

    std::vector<GeoPoint2D> m_points;
    std::vector<GeoPoint2D> m_normal;
    std::vector<GeoPoint2D> m_inNormal;
    std::vector<GeoPoint2D> m_inDirection;
    std::vector<double> m_mitre; // cosine the offset is divided by at each point
    std::vector<double> m_baseDistance;
    std::vector<double> m_slopeDistance;
    bool m_linear = true;
    double m_minOffset = -std::numeric_limits<double>::infinity();
    double m_maxOffset = std::numeric_limits<double>::infinity();
    double m_offset = 0.0;
    bool m_walked = true;
    std::vector<double> m_distance; // of a walked line
};

} // namespace

PlotTextStages::PlotTextStages(PlotFont& strokeFont, QFont& systemFont, bool strokeMeasures,
                               double pixelsPerCm, PlotStopRequest stop)
    : m_strokeFont(strokeFont)
    , m_systemFont(systemFont)
    , m_strokeMeasures(strokeMeasures)
    , m_pixelsPerCm(pixelsPerCm)
    , m_stop(std::move(stop))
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
    rebuildTexts(graph, m_stop, [this](const ObjectInfo&, const TextInfo& text) { return breakFreeText(text); });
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
    writeSample(at, normal, position, angle);
}

QList<TextInfo> PlotTextStages::breakPathTextLine(const QString& line, const TextInfo& text,
                                                  const MidLinePath& midLine) const
{
    if (line.isEmpty() || midLine.size() < 2)
        return QList<TextInfo>();
    return layLine(line, text, midLine.last().distance, [&midLine](double s, QPointF* centre, double* angle) {
        sampleMidLinePath(midLine, s, centre, angle);
    });
}

template <typename Sample>
QList<TextInfo> PlotTextStages::layLine(const QString& line, const TextInfo& text, double pathLength,
                                        Sample sample) const
{
    QList<TextInfo> result;
    const double lineWidth = textLineWidth(line, text.fontFamily, text.fontSize);
    double s = 0.0;
    if (text.horzAlign == TextInfo::AlignCenter)
        s = pathLength / 2.0 - lineWidth / 2.0;
    else if (text.horzAlign == TextInfo::AlignRight)
        s = pathLength - lineWidth;

    result.reserve(line.size());
    for (const QChar c : line) {
        const double cw = charWidth(c, text.fontFamily, text.fontSize);
        QPointF centre;
        double angle = 0.0;
        sample(s + cw / 2.0, &centre, &angle);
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
    PathFollower follower(*followed);
    if (follower.isEmpty())
        return broken;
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
        if (lines[i].isEmpty())
            continue;
        follower.setOffset(offset);
        broken << layLine(lines[i], text, follower.length(), [&follower](double s, QPointF* centre, double* angle) {
            follower.sample(s, centre, angle);
        });
    }
    return broken;
}

void PlotTextStages::breakPathTexts(PlotGraphInfo& graph) const
{
    rebuildTexts(graph, m_stop, [this](const ObjectInfo& object, const TextInfo& text) {
        return breakPathText(object, text);
    });
}

void PlotTextStages::convertTextsToPaths(PlotGraphInfo& graph) const
{
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& object : canvas.objects) {
            if (m_stop && m_stop())
                return;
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
