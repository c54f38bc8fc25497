/*
 * Splits knife lines into dashes and gaps and writes the statements for them, together with the
 * init, end and next-frame texts. knifeLineStmt takes one path segment, has generateDashLinePath
 * turn it into entries, and writes these as move, line and pressure statements. The split works in
 * cm, while paper and frame sizes are converted to dots. nextFrameStmt may reset m_maxX, which
 * endStmt later writes, so the order of these calls affects the end text.
 */
#include "PlotterCutterProgGenCore.h"

#include "PlotUtils.h"
#include "ZanErrors.h"

#include <QDebug>

#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

const char kSourceFile[] = "src/Device/Plotter/Generator/PlotterCutter/PlotterCutterProgGenCore";
const double kTinyLength = PlotterCutterProgGenPref::kTinyLength; // cm
const double kZero = 1e-12;        // cm: a dash remainder this small is none
const char kPressureCommand[] = "ZF";

QString numberText(double value)
{
    return QString::number(value, 'g', 6);
}

QPointF along(const QPointF& start, const QPointF& unit, double length)
{
    return start + unit * length;
}

DashSegmentInfo entry(int type, const QPointF& point, bool solid)
{
    DashSegmentInfo e;
    e.type = type;
    e.points.append(point);
    e.isSolid = solid;
    return e;
}

void appendGap(QList<DashSegmentInfo>& list, const QPointF& from, const QPointF& to)
{
    list.append(entry(PathSegmentInfo::Move, from, false));
    list.append(entry(PathSegmentInfo::Line, to, false));
}

} // namespace

// Walks the legs between neighbouring points and spends the length of each on dashes and gaps in
// turn. A straight 10 cm with dash 2.5 and gap 0.08 gives three dashes of 2.5, each followed by a
// gap, and a last dash of 2.26.
QList<DashSegmentInfo> generateDashLinePath(const PathSegmentInfo& segment, double solidLength, double gapLength)
{
    QList<DashSegmentInfo> list;
    if (segment.type == PathSegmentInfo::Move)
        return list;
    if (segment.points.size() < 2)
        throwInvalidOperation(BOOST_CURRENT_FUNCTION, kSourceFile, __LINE__);
    // The preference reader already warned about such lengths.
    if (!PlotterCutterProgGenPref::walkableSolidLength(solidLength))
        solidLength = PlotterCutterProgGenPref::kDefaultSolidLength;
    if (!PlotterCutterProgGenPref::walkableGapLength(gapLength))
        gapLength = PlotterCutterProgGenPref::kDefaultGapLength;

    // A dash shortened to leave a gap before a vertex: the next leg starts
    // after that gap with a dash of its own, never with a chord across the
    // corner.
    bool gapBeforeVertex = false;
    QPointF gapStart;

    const QList<QPointF>& points = segment.points;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const QPointF p = points.at(i);
        const QPointF q = points.at(i + 1);
        const double d = std::hypot(q.x() - p.x(), q.y() - p.y()); // cm
        // Skips repeated points, which would divide by zero below; the negated form also skips a
        // NaN distance.
        if (!(d > kTinyLength))
            continue;
        // The gap is written only now that a further leg is known, so after the last leg a
        // shortened dash gets no gap entry.
        if (gapBeforeVertex) {
            appendGap(list, gapStart, p);
            gapBeforeVertex = false;
        }
        const QPointF u = (q - p) / d;
        double left = d;
        QPointF start = p;
        while (left > kTinyLength) {
            // A length so large that subtracting a dash leaves it unchanged would otherwise repeat
            // this loop endlessly.
            const double leftBefore = left;
            double dash = qMin(solidLength, left);
            DashSegmentInfo line;
            // A dash not yet full at a vertex goes on around the corner: with 2.26 used of 2.5,
            // the new leg adds up to 0.24. The entry is taken out and put back with one more
            // point, so the corner stays inside one line.
            const bool continues = !list.isEmpty() && list.last().isSolid && std::abs(list.last().length) > kZero
                                   && solidLength - list.last().length > kZero;
            if (continues) {
                line = list.takeLast();
                dash = qMin(solidLength - line.length, left);
            } else {
                list.append(entry(PathSegmentInfo::Move, start, true));
                line.type = PathSegmentInfo::Line;
                line.isSolid = true;
            }
            left -= dash;

            // Keep a whole gap before Q rather than end on a sliver.
            const bool lastDash = left > kTinyLength && left < gapLength && dash - gapLength + left > kTinyLength;
            // On a 2.55 cm leg a dash of 2.5 would leave 0.05, less than the gap of 0.08, so the
            // dash becomes 2.47 and the gap ends at Q.
            if (lastDash)
                dash = dash - gapLength + left;
            start = along(start, u, dash);
            line.points.append(start);
            line.length += dash;
            list.append(line);
            if (lastDash) {
                gapBeforeVertex = true;
                gapStart = start;
                break;
            }

            if (left > gapLength) {
                const QPointF gapEnd = along(start, u, gapLength);
                appendGap(list, start, gapEnd);
                left -= gapLength;
                start = gapEnd;
            }
            if (!(left < leftBefore)) // no progress: never loop forever
                break;
        }
    }
    return list;
}

PlotterCutterProgGenCore::PlotterCutterProgGenCore(const PlotPaperInfo& paper, const PlotterCutterProgGenPref& pref,
                                                   const PlotDevicePlotterPref& plotterPref,
                                                   const PlotDefaultDriverConfig& driverConfig,
                                                   const PlotterModel& model)
    : PlotCutterLoopCore(paper, pref, plotterPref, driverConfig, model)
    , m_solidLength(pref.solidLength)
    , m_gapLength(pref.gapLength)
    , m_knifePressure(pref.knifePressure)
    , m_solidPressure(pref.solidPressure)
    , m_gapPressure(pref.gapPressure)
    , m_pressureCommand(QString::fromLatin1(kPressureCommand))
{
}

// The paper width is measured along Y and the frame size along X, hence the two resolutions. A
// width of 127 cm at 1000 dpi gives 50000 dots.
double PlotterCutterProgGenCore::paperWidthInDots() const
{
    return m_paper.sizeY * m_config.dpiY / PlotUtils::kCmPerInch;
}

double PlotterCutterProgGenCore::frameSizeInDots() const
{
    return m_model.frameSize * m_config.dpiX / PlotUtils::kCmPerInch;
}

QString PlotterCutterProgGenCore::initStmt()
{
    if (m_config.init.isEmpty())
        return QString();
    QString s = fillPlaceMarker(m_config.init, numberText(paperWidthInDots()));
    s = fillPlaceMarker(s, numberText(frameSizeInDots()));
    return s + m_config.terminator;
}

QString PlotterCutterProgGenCore::endStmt()
{
    if (m_config.end.isEmpty())
        return QString();
    // The fill order differs from initStmt: m_maxX, frame size plus m_maxX, then paper width.
    QString s = fillPlaceMarker(m_config.end, QString::number(m_maxX));
    s = fillPlaceMarker(s, numberText(frameSizeInDots() + m_maxX));
    return fillPlaceMarker(s, numberText(paperWidthInDots()));
}

QString PlotterCutterProgGenCore::nextFrameStmt()
{
    if (m_config.nextFrame.isEmpty() || m_unlimitedLength)
        return QString();
    // Only a dialect without absolute coordinates restarts m_maxX, and only when a next-frame
    // statement is really written.
    if (!m_config.isAbsolute)
        m_maxX = 0;
    return fillPlaceMarker(m_config.nextFrame, QString::number(m_frameLengthDots)) + m_config.terminator;
}

// With the default pressures a dash starts with ZF80 and a gap with ZF15.
QString PlotterCutterProgGenCore::setPressureStmt(bool solid)
{
    // Without a knife command the statement names no knife.
    const QString knife = m_config.knife.isEmpty() ? QString() : m_config.knife.first();
    return m_pressureCommand + numberText(solid ? m_solidPressure : m_gapPressure) + m_config.separatorCoord + knife
           + m_config.terminator;
}

// Each segment is split afresh, so a partly used dash does not carry over from one segment to the
// next.
QString PlotterCutterProgGenCore::knifeLineStmt(const PathInfo& path, int segmentIndex)
{
    if (segmentIndex == 0) // a knife path must start with a move
        throwInvalidOperation(BOOST_CURRENT_FUNCTION, kSourceFile, __LINE__);
    PathSegmentInfo dashed;
    dashed.type = PathSegmentInfo::Line;
    dashed.points = pointsWithPrevious(path, segmentIndex);

    QString s;
    const QList<DashSegmentInfo> entries = generateDashLinePath(dashed, m_solidLength, m_gapLength);
    for (const DashSegmentInfo& e : entries) {
        if (m_knifePressure) {
            // The knife stays down: gaps are cut at the gap pressure.
            if (e.type != PathSegmentInfo::Line)
                continue;
            s += setPressureStmt(e.isSolid);
            s += lineToStmt(e.points);
        } else if (e.isSolid) {
            // Gap entries write nothing here; the move to the next dash's start crosses the gap.
            s += e.type == PathSegmentInfo::Move ? moveToStmt(e.points) : lineToStmt(e.points);
        }
    }
    return s;
}

} // namespace Plot
} // namespace ZanSystem
