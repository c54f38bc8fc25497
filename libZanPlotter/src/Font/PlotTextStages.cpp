/*
 * Turns the texts of a plot graph into simpler things in three passes: free texts become one text
 * per line, path texts one text per character, and texts become stroke paths. Each pass first
 * counts what it would make against the budget and leaves the graph alone when refused. The
 * conversion to strokes draws a text as one straight row and looks at neither line breaks nor a
 * followed path, so it belongs after the other two. The system font is shared by the measuring
 * methods, which set its family and size before they measure. A stop can end a pass halfway and
 * leave the graph partly changed.
 */
#include "PlotTextStages.h"

#include "PlotFont.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace ZanSystem {
namespace Plot {

namespace {

constexpr double kMinMitreCosine = 0.1; // keeps a sharp corner within ten offsets
constexpr double kPi = 3.14159265;      // as the angle of a sampled path is given
// Lines or characters of one text between looks at the stop: a text of
// millions of them takes seconds, measured in the system's fonts.
constexpr int kStopStride = 4096;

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

// A positive angle turns the x axis towards the y axis, as normalOf() does: (1, 0) by 90 degrees
// gives (0, 1).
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
        // The normal of a path at angle a is (-sin a, cos a), so acos gives the size of the angle
        // and the sign of x its side. A path heading along (0, -1) has the normal (1, 0), which
        // gives 90 and then -90.
        if (normal.x() > 0.0)
            a = -a;
        *angle = a;
    }
}

// The lines parallel to one path, as createMidLinePath makes them and
// sampleMidLinePath reads them, for all lines of a text: what does not
// depend on the offset is worked out once. Where neither end of a step has
// its mitre cut short and the step has a length, the parallel step runs
// along its path step: its length is |length + offset * slope|, which only
// changes form where the offset turns the step around. The steps' lengths
// sit in a Fenwick tree; a new line flips the steps whose turning offset
// it passed and recomputes only the other steps, so that a line costs what
// it changes, not a walk along the path. A path made mostly of such other
// steps is walked once per line instead.
class PathFollower
{
public:
    // Takes the points of the segments up to the first Close as one run, whatever the segment
    // types. With fewer than two points the other arrays stay empty, so callers must ask isEmpty()
    // before they set an offset or sample.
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
        std::vector<bool> cutShort(n, false);
        for (int i = 0; i < n; ++i) {
            if (i == 0) {
                m_normal[i] = normalOf(unit(m_points[1] - m_points[0]));
                // No step ends at the first point, so these are placeholders. Sampling takes the
                // direction before the start from point 1, and firstPointReaching() returns 1 or
                // more.
                m_inNormal[i] = GeoPoint2D(0.0, 1.0);
                m_inDirection[i] = GeoPoint2D(1.0, 0.0);
            } else if (i < n - 1) {
                m_inDirection[i] = unit(m_points[i] - m_points[i - 1]);
                const GeoPoint2D out = unit(m_points[i + 1] - m_points[i]);
                m_inNormal[i] = normalOf(m_inDirection[i]);
                // An inner point moves along the normal of the mean of its two step directions, so
                // that both neighbouring steps shift to the same side by the same offset.
                m_normal[i] = normalOf(unit((m_inDirection[i] + out) / 2.0));
                const double c = m_normal[i].dotProduct(m_inNormal[i]);
                // The cosine of half the turn. At a right angle it is 0.7071, so an offset of 1
                // moves the corner 1.414 along its normal and both parallel steps lie 1 away from
                // the path.
                m_mitre[i] = std::max(kMinMitreCosine, c);
                // Holds for turns beyond about 168.5 degrees. Written as a negation so that a
                // cosine that is not a number counts as cut short too.
                cutShort[i] = !(c >= kMinMitreCosine);
            } else {
                m_inDirection[i] = unit(m_points[i] - m_points[i - 1]);
                m_inNormal[i] = normalOf(m_inDirection[i]);
                m_normal[i] = m_inNormal[i];
            }
        }
        // Steps are counted 1 .. n-1, step i ending at point i.
        m_stepLength.assign(n, 0.0);
        m_stepSlope.assign(n, 0.0);
        m_sign.assign(n, 1);
        for (int i = 1; i < n; ++i) {
            const GeoPoint2D step = m_points[i] - m_points[i - 1];
            const double length = step.module();
            // These steps do not follow the linear form, so their length is measured anew for each
            // offset. Until then they stand with length 0, slope 0 and sign 1.
            if (cutShort[i - 1] || cutShort[i] || !(length > 0.0) || !std::isfinite(length)) {
                m_otherSteps.push_back(i);
                continue;
            }
            // How the step's vector changes per unit of offset; its part along the step is the
            // slope. For (0,0), (10,0), (10,10) the first step has length 10 and slope -1: at
            // offset 3 it is 7 long, and it turns around at 10.
            const GeoPoint2D shift = m_normal[i] / m_mitre[i] - m_normal[i - 1] / m_mitre[i - 1];
            m_stepLength[i] = length;
            m_stepSlope[i] = shift.dotProduct(step / length);
            if (m_stepSlope[i] != 0.0)
                m_turns.push_back({-length / m_stepSlope[i], i});
        }
        std::sort(m_turns.begin(), m_turns.end());
        // A walk costs n steps; the tree about log n for each step it
        // recomputes.
        m_walk = double(m_otherSteps.size()) * std::log2(double(n)) > double(n);
    }

    bool isEmpty() const { return m_points.size() < 2; }

    // Must be called before length() or sample(), and only on a follower that is not empty: the
    // tree or the walked distances do not exist until the first call.
    void setOffset(double offset)
    {
        const double previous = m_offset;
        m_offset = offset;
        if (m_walk) {
            walk();
            return;
        }
        const int n = int(m_points.size());
        if (m_treeLength.empty()) {
            // First line: every step's form at this offset, the tree built whole.
            m_treeLength.assign(n, 0.0);
            m_treeSlope.assign(n, 0.0);
            for (int i = 1; i < n; ++i) {
                m_sign[i] = m_stepLength[i] + offset * m_stepSlope[i] >= 0.0 ? 1 : -1;
                m_treeLength[i] += m_sign[i] * m_stepLength[i];
                m_treeSlope[i] += m_sign[i] * m_stepSlope[i];
                const int parent = i + (i & -i);
                // Linear build: a node's children have lower numbers, so its sum is complete when
                // the loop reaches it and can be handed on to its parent. Steps 2 and 3 both add
                // to node 4.
                if (parent < n) {
                    m_treeLength[parent] += m_treeLength[i];
                    m_treeSlope[parent] += m_treeSlope[i];
                }
            }
            // Comes after the build, since add() changes nodes that must already hold their full
            // sums.
            for (const int i : m_otherSteps)
                setOtherStep(i);
            return;
        }
        // The steps whose turning offset lies between the two lines.
        const double low = std::min(previous, offset);
        const double high = std::max(previous, offset);
        // Steps are numbered from 1, so the pair with 0 sorts before every entry at the same
        // offset and a turn exactly at the lower end is looked at again. The sign is then worked
        // out afresh, which makes the inclusive ends harmless.
        auto it = std::lower_bound(m_turns.begin(), m_turns.end(), std::make_pair(low, 0));
        for (; it != m_turns.end() && it->first <= high; ++it) {
            const int i = it->second;
            const int sign = m_stepLength[i] + offset * m_stepSlope[i] >= 0.0 ? 1 : -1;
            if (sign == m_sign[i])
                continue;
            // The change from the old signed entry to the new one is twice the step. Going from
            // offset 9 to 11 with length 10 and slope -1 adds -20 and +2, which makes the entry
            // -10 and 1, or a length of 1 at offset 11.
            add(i, (sign - m_sign[i]) * m_stepLength[i], (sign - m_sign[i]) * m_stepSlope[i]);
            m_sign[i] = sign;
        }
        // Their lengths hold for one offset only, so they are measured again even when no step
        // turned.
        for (const int i : m_otherSteps)
            setOtherStep(i);
    }

    double length() const { return distance(int(m_points.size()) - 1); }

    // As sampleMidLinePath on the mid-line path at the current offset.
    void sample(double s, QPointF* position, double* angle) const
    {
        const int last = int(m_points.size()) - 1;
        GeoPoint2D at;
        GeoPoint2D normal;
        const double end = distance(last);
        // Before the start the line goes on straight against the first step, and past the end
        // along the last one, so a text longer than its path still gets a place for each
        // character.
        if (s <= 0.0) {
            at = point(0) + m_inDirection[1] * s;
            normal = m_normal[0];
        } else if (s >= end) {
            at = point(last) + m_inDirection[last] * (s - end);
            normal = m_normal[last];
        } else {
            double reached = 0.0;
            const int k = firstPointReaching(s, reached);
            // Goes back from the point at or after s: with the point reached at 12 and s at 10,
            // the place lies 2 before it.
            at = point(k) - m_inDirection[k] * (reached - s);
            normal = m_inNormal[k];
        }
        writeSample(at, normal, position, angle);
    }

private:
    GeoPoint2D point(int i) const { return m_points[i] + m_normal[i] * (m_offset / m_mitre[i]); }

    double exactStep(int i) const
    {
        const GeoPoint2D a = point(i - 1);
        const GeoPoint2D b = point(i);
        // Plain square root: in a walk this is the whole cost of a line.
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        return std::sqrt(dx * dx + dy * dy);
    }

    void walk()
    {
        const int n = int(m_points.size());
        m_distance.assign(n, 0.0);
        for (int i = 1; i < n; ++i)
            m_distance[i] = m_distance[i - 1] + exactStep(i);
    }

    // A step that does not run along its path step holds its exact length.
    void setOtherStep(int i)
    {
        // Adds just the difference to the tree, because the tree still contains the length stored
        // for the previous offset.
        const double length = exactStep(i);
        add(i, length - m_stepLength[i], 0.0);
        m_stepLength[i] = length;
    }

    // Adds to step i and to the nodes above it that cover it. The step must be 1 or more, as 0 has
    // no lowest bit and the loop would not advance.
    void add(int i, double length, double slope)
    {
        const int n = int(m_points.size());
        for (; i < n; i += i & -i) {
            m_treeLength[i] += length;
            m_treeSlope[i] += slope;
        }
    }

    // The distance along the parallel line from its first point to point k, 0 for k = 0. In the
    // tree, k = 6 adds node 6 (steps 5 and 6) and node 4 (steps 1 to 4).
    double distance(int k) const
    {
        if (m_walk)
            return m_distance[k];
        double length = 0.0;
        double slope = 0.0;
        for (; k > 0; k -= k & -k) {
            length += m_treeLength[k];
            slope += m_treeSlope[k];
        }
        return length + m_offset * slope;
    }

    // The first point whose distance is at least s (0 < s < the length),
    // and that distance; distances only grow along the line.
    int firstPointReaching(double s, double& reached) const
    {
        const int last = int(m_points.size()) - 1;
        if (m_walk) {
            // The search starts at point 1 because the callers need a step that ends at the point
            // found.
            const int k = int(std::lower_bound(m_distance.begin() + 1, m_distance.end(), s) - m_distance.begin());
            reached = m_distance[k];
            return k;
        }
        int at = 0;
        double below = 0.0;
        int step = 1;
        while (step * 2 <= last)
            step *= 2;
        // Goes down the tree by halving strides; `below` stays the distance of point `at` and
        // stays under s. With five steps of length 1 and s = 2.5, stride 4 is refused, 2 is taken
        // and 1 is refused, which gives point 3. This needs steps that are not negative, which the
        // signs ensure.
        for (; step > 0; step /= 2) {
            const int next = at + step;
            if (next > last)
                continue;
            const double here = below + m_treeLength[next] + m_offset * m_treeSlope[next];
            if (here < s) {
                at = next;
                below = here;
            }
        }
        // Rounding can make the sums here differ slightly from distance(), so the descent may end
        // on the last point itself.
        const int k = std::min(at + 1, last);
        reached = below + m_sign[k] * (m_stepLength[k] + m_offset * m_stepSlope[k]);
        return k;
    }

    std::vector<GeoPoint2D> m_points;
    // The way each point moves with the offset; inside the path it is the mitre direction, at the
    // ends the normal of the only step there.
    std::vector<GeoPoint2D> m_normal;
    // Normal and direction of the path step that ends at each point; entry 0 is a placeholder.
    std::vector<GeoPoint2D> m_inNormal;
    std::vector<GeoPoint2D> m_inDirection;
    std::vector<double> m_mitre; // cosine the offset is divided by at each point
    // Step i: its length at offset o is m_sign[i] * (m_stepLength[i] + o *
    // m_stepSlope[i]); a step in m_otherSteps holds its exact length at the
    // current offset, with slope 0.
    std::vector<double> m_stepLength;
    std::vector<double> m_stepSlope;
    // -1 where the offset has turned the step around, which keeps its length from going negative.
    std::vector<int> m_sign;
    std::vector<int> m_otherSteps;
    std::vector<std::pair<double, int>> m_turns; // offset where a step turns around, the step
    std::vector<double> m_treeLength; // Fenwick tree of the steps' lengths
    // Kept apart from the lengths so that a new offset needs no change to steps that keep their
    // sign.
    std::vector<double> m_treeSlope;
    // Settled in the constructor; decides whether the distances come from m_distance or from the
    // trees.
    bool m_walk = false;
    std::vector<double> m_distance; // of a walked line
    // The offset the signs and tree entries stand for; setOffset() needs the old value to find the
    // steps that turn.
    double m_offset = 0.0;
};

} // namespace

// `strokeMeasures` chooses the font that texts are measured with; convertTextsToPaths() draws with
// the stroke font either way. `pixelsPerCm` is a divisor and must not be zero. Without a budget
// the passes run unbounded.
PlotTextStages::PlotTextStages(PlotFont& strokeFont, QFont& systemFont, bool strokeMeasures,
                               double pixelsPerCm, PlotStopRequest stop, PlotPreprocessBudget* budget)
    : m_strokeFont(strokeFont)
    , m_systemFont(systemFont)
    , m_strokeMeasures(strokeMeasures)
    , m_pixelsPerCm(pixelsPerCm)
    , m_stop(std::move(stop))
    , m_budget(budget)
{
}

// Asks for the stop at counts 4095, 8191 and so on, so a loop of fewer than 4096 rounds does not
// ask at all.
bool PlotTextStages::isStoppedWithin(int done) const
{
    return done % kStopStride == kStopStride - 1 && isStopped();
}

// `count` gets the room still left and may return as soon as it is past it. The callers run this
// before they touch the graph, so a refusal leaves the texts as they were.
template <typename Count>
bool PlotTextStages::takeForTexts(const PlotGraphInfo& graph, PlotPreprocessBudget::Stage stage,
                                  Count count) const
{
    if (!m_budget)
        return true;
    // Counting stops once past what is left: a huge text is refused after
    // as much of it as the bound, not after all of it. A walk along the
    // texts, quick enough that the stop need not be asked.
    const qint64 room = m_budget->room();
    qint64 made = 0;
    for (const CanvasInfo& canvas : graph.canvases) {
        for (const ObjectInfo& object : canvas.objects) {
            for (const TextInfo& text : object.texts) {
                made += count(object, text, room - made);
                if (made > room)
                    return m_budget->take(made, stage);
            }
        }
    }
    return m_budget->take(made, stage);
}

// Replaces each object's texts by what `breakText` returns for them, in the same order. The new
// list is put in only after the loop, which still reads the old one; a stop between texts keeps
// the object's old list.
template <typename BreakText>
void PlotTextStages::rebuildTexts(PlotGraphInfo& graph, BreakText breakText) const
{
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& object : canvas.objects) {
            QList<TextInfo> broken;
            for (const TextInfo& text : qAsConst(object.texts)) {
                if (isStopped())
                    return;
                broken << breakText(object, text);
            }
            object.texts = broken;
        }
    }
}

void PlotTextStages::useSystemFont(const QString& fontFamily, double fontSize) const
{
    m_systemFont.setFamily(fontFamily);
    // Qt accepts only point sizes above zero, so for any other size the font keeps the one it had.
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

// With the system font these widths need not add up to textLineWidth(), since kerning shows only
// in a whole line.
double PlotTextStages::charWidth(QChar c, const QString& fontFamily, double fontSize) const
{
    if (m_strokeMeasures)
        return PlotFont::charWidth(c, fontSize);
    useSystemFont(fontFamily, fontSize);
    return QFontMetricsF(m_systemFont).horizontalAdvance(c) / m_pixelsPerCm;
}

// Splits at line feeds alone and then drops carriage returns: "a\r\nb" gives two lines, "a\rb" the
// one line "ab". Empty lines are kept, so there is one line more than there are line feeds, which
// breakMultiLineTexts() counts on.
QStringList PlotTextStages::splitLines(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\n\r]"));
    QStringList parts = text.split(QLatin1Char('\n'), Qt::KeepEmptyParts);
    for (QString& part : parts)
        part.remove(lineBreaks);
    return parts;
}

// Treats (x, y) as the centre of the whole block and gives each line its own centre. A path text
// passes unchanged, an empty text disappears, and a stop returns the lines made so far.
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
        if (isStoppedWithin(widths.size()))
            return broken;
        widths << textLineWidth(part, text.fontFamily, text.fontSize);
        widest = std::max(widest, widths.last());
    }
    const double angle = text.rotated ? -text.angle : text.angle;
    for (int i = 0; i < n; ++i) {
        if (isStoppedWithin(i))
            return broken;
        // Distance of the line's centre from the block's centre, first line at the greatest y:
        // three lines of height 1 lie at 1, 0 and -1. For a rotated text the order is reversed
        // together with the angle.
        double dy = n * lh / 2.0 - (i + 0.5) * lh;
        if (text.rotated)
            dy = -dy;
        double dx = 0.0;
        // Alignment works inside the widest line: a line of width 2 in a block of width 6 moves by
        // 2 to the right, or by -2 when aligned left.
        if (text.horzAlign == TextInfo::AlignRight)
            dx = widest / 2.0 - widths[i] / 2.0;
        else if (text.horzAlign != TextInfo::AlignCenter)
            dx = widths[i] / 2.0 - widest / 2.0;
        // The shift is turned about the block's centre, so the lines stay stacked square to the
        // text direction at any angle.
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
    // One text a line.
    const auto lines = [](const ObjectInfo&, const TextInfo& text, qint64) -> qint64 {
        return text.path.isEmpty() && !text.text.isEmpty() ? text.text.count(QLatin1Char('\n')) + 1 : 0;
    };
    if (!takeForTexts(graph, PlotPreprocessBudget::TextLines, lines))
        return;
    rebuildTexts(graph, [this](const ObjectInfo&, const TextInfo& text) { return breakFreeText(text); });
}

// The geometry is the same as in PathFollower, so a change to one belongs in the other as well.
// Fewer than two points give an empty result.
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
            // Distances run along the shifted points, not along the path, so that characters keep
            // their spacing on the line they stand on.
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
    // Leaves `position` and `angle` as the caller set them.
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
        // Needs no bound check, as the length is below the last point's distance here.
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

// Lays the characters of one line one after another, each sampled at its own middle. `sample` must
// accept places outside the path: a centred line of width 14 on a path of length 10 starts at -2.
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
        if (isStoppedWithin(result.size()))
            break;
        const double cw = charWidth(c, text.fontFamily, text.fontSize);
        QPointF centre;
        double angle = 0.0;
        sample(s + cw / 2.0, &centre, &angle);
        // The copy keeps the id of the path, so breakPathTexts() must not run again on its own
        // result: it would lay each character anew.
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

// Returns a text without a path unchanged. A path text disappears when it is empty, when no path
// of the object has its id, or when that path has fewer than two points.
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
        // A positive offset lies to the left of the path's direction. Two lines of height 1 get
        // -0.5 and -1.5 below the path, 0.5 and -0.5 in the middle, and 1.5 and 0.5 otherwise.
        double offset;
        if (text.vertAlign == TextInfo::AlignBelow)
            offset = -(i + 0.5) * lh;
        else if (text.vertAlign == TextInfo::AlignMiddle)
            offset = (n / 2.0 - i - 0.5) * lh;
        else
            offset = (n - i - 0.5) * lh;
        if (text.rotated)
            offset = -offset;
        // An empty line makes no texts but still takes up its height, as the offsets count it.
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
    // At most one text a character.
    const auto characters = [](const ObjectInfo&, const TextInfo& text, qint64) -> qint64 {
        return text.path.isEmpty() ? 0 : text.text.size();
    };
    if (!takeForTexts(graph, PlotPreprocessBudget::PathTexts, characters))
        return;
    rebuildTexts(graph, [this](const ObjectInfo& object, const TextInfo& text) {
        return breakPathText(object, text);
    });
}

// Adds one path per text that has strokes behind the object's own paths and then clears the texts.
// The whole text is centred on (x, y) and turned by its angle.
void PlotTextStages::convertTextsToPaths(PlotGraphInfo& graph) const
{
    // A path a text, and the points and segments of its characters' strokes.
    QHash<QChar, qint64> glyphItems;
    const auto strokes = [this, &glyphItems](const ObjectInfo&, const TextInfo& text, qint64 room) -> qint64 {
        qint64 made = 1;
        for (const QChar c : text.text) {
            // Each different character is asked of the font once, however often it occurs in the
            // graph.
            auto known = glyphItems.constFind(c);
            if (known == glyphItems.constEnd())
                known = glyphItems.insert(c, m_strokeFont.glyphItemCount(c));
            made += *known;
            if (made > room)
                break;
        }
        return made;
    };
    if (!takeForTexts(graph, PlotPreprocessBudget::TextPaths, strokes))
        return;
    for (CanvasInfo& canvas : graph.canvases) {
        for (ObjectInfo& object : canvas.objects) {
            for (const TextInfo& text : qAsConst(object.texts)) {
                // A stop here leaves the object with its texts and with the paths already made
                // from some of them.
                if (isStopped())
                    return;
                const double half = textLineWidth(text.text, text.fontFamily, text.fontSize) / 2.0;
                const QTransform rotation = QTransform().rotate(text.angle);
                const QPointF anchor(text.x, text.y);
                PathInfo path;
                path.color = text.color;
                path.tool = text.tool;
                double x0 = 0.0;
                int done = 0;
                for (const QChar c : text.text) {
                    if (isStoppedWithin(done++))
                        return;
                    double cw = 0.0;
                    const QList<QList<QPointF>> glyph = m_strokeFont.charToPolylines(c, text.fontSize, &cw);
                    // Middle of the character along the row, turned and moved to the text's place.
                    // Widths 1, 1 and 2 give a half width of 2 and middles at -1.5, -0.5 and 1.
                    // The glyph is centred on (0, 0), so its points are turned alone and then
                    // shifted.
                    const QPointF offset = rotation.map(QPointF(x0 + cw / 2.0 - half, 0.0)) + anchor;
                    for (const QList<QPointF>& stroke : glyph) {
                        if (stroke.isEmpty())
                            continue;
                        PathSegmentInfo move;
                        move.type = PathSegmentInfo::Move;
                        move.points << rotation.map(stroke.first()) + offset;
                        path.segments << move;
                        // A stroke of four points becomes a move with one point and a line with
                        // three, six items in the count of glyphItemCount(); a single point stays
                        // a bare move.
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
                // A text of characters without strokes adds no path, although the budget has
                // counted one for it.
                if (!path.segments.isEmpty())
                    object.paths << path;
            }
            object.texts.clear();
        }
    }
}

} // namespace Plot
} // namespace ZanSystem
