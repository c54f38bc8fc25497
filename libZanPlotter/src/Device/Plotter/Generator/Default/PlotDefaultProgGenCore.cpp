/*
 * Turns canvases of drawn and cut paths into the text of plotter programs, using the templates of
 * a driver configuration. init() converts paper, frame and margins from cm to device dots once,
 * and mapPoint() later places each point with them. doGenerateProgram() writes the head, then for
 * each canvas the frame statements, the drawing, the cutting and the frame end, and finally the
 * tail. The statement methods share the tool position, the up or down state, the last tool command
 * and the largest x, so the order of calls shapes the output. A recorded failure discards the
 * whole program.
 */
#include "PlotDefaultProgGenCore.h"

#include "GeoPoint2D.h"
#include "PlotRefusal.h"
#include "PlotUtils.h"

#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZanSystem {
namespace Plot {

namespace {

const double kPi = 3.14159265; // as the corner test has always used it
// The limit is held as a double so that values are clamped before they become int; converting a
// double beyond the int range is undefined.
const double kIntLimit = double(PlotDefaultProgGenCore::kMaxDots);

QString penPrefix() { return QStringLiteral("pen"); }
QString knifePrefix() { return QStringLiteral("knife"); }
QString noTool() { return QStringLiteral("none"); }

// Decimal digits without a temporary string: programs are mostly numbers.
void appendDecimal(QString& s, int value)
{
    // The longest int, -2147483648, takes 11 characters. Digits are written from the end of the
    // buffer towards its start, because the lowest digit comes out first.
    char buffer[12];
    char* end = buffer + sizeof(buffer);
    char* p = end;
    // Negating as unsigned also works for the smallest int, whose positive value does not fit in
    // an int.
    unsigned int u = value < 0 ? 0u - unsigned(value) : unsigned(value);
    // The body runs at least once, so 0 gives "0" and not an empty text.
    do {
        *--p = char('0' + u % 10u);
        u /= 10u;
    } while (u);
    if (value < 0)
        *--p = '-';
    s.append(QLatin1String(p, int(end - p)));
}

// A running sum of device lengths, stopping at the edge of the range.
int addDots(int sum, qint64 add)
{
    // The sum is formed in 64 bits, so it cannot wrap before it is clamped.
    return int(qBound<qint64>(-PlotDefaultProgGenCore::kMaxDots, qint64(sum) + add, PlotDefaultProgGenCore::kMaxDots));
}

// One statement in one allocation.
QString joined(const QString& head, const QString& body, const QString& tail)
{
    QString s;
    s.reserve(head.size() + body.size() + tail.size());
    s += head;
    s += body;
    s += tail;
    return s;
}

// Device numbers are ints: a value past their range stops at its edge.
double inIntRange(double value)
{
    // NaN has no nearest edge and becomes 0.
    return std::isnan(value) ? 0.0 : qBound(-kIntLimit, value, kIntLimit);
}

} // namespace

PlotDefaultProgGenCore::PlotDefaultProgGenCore(const PlotPaperInfo& paper, const PlotDefaultProgGenPref& pref,
                                               const PlotDevicePlotterPref& plotterPref,
                                               const PlotDefaultDriverConfig& driverConfig,
                                               const PlotterModel& model)
    : m_paper(paper)
    , m_plotOrder(pref.plotOrder)
    , m_plotterPref(plotterPref)
    , m_config(driverConfig)
    , m_model(model)
{
    // init() reads the members set above and not the constructor's arguments, so it has to run
    // after them.
    init();
}

PlotDefaultProgGenCore::~PlotDefaultProgGenCore() = default;

int PlotDefaultProgGenCore::nearest(double value)
{
    // Used for positions and margins: 2.6 becomes 3. truncated() below cuts towards zero instead,
    // 2.6 to 2 and -2.6 to -2.
    return qRound(inIntRange(value));
}

int PlotDefaultProgGenCore::truncated(double value)
{
    return int(inIntRange(value));
}

namespace {

// Calls `f(start, length, number)` for every place marker of `text`, read
// as QString::arg reads them ('%', an optional 'L', one or two digits),
// except that a number 0 is none: markers run from 1 to 99, and the
// escape ESC%0B that enters HP-GL/2 must reach the plotter as written.
template <class F>
void forEachPlaceMarker(const QString& text, F f)
{
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (text.at(i) != QLatin1Char('%'))
            continue;
        int j = i + 1;
        if (j < n && text.at(j) == QLatin1Char('L'))
            ++j;
        if (j >= n || text.at(j).digitValue() == -1)
            continue;
        // At most two digits belong to a marker: "%123" is marker 12 followed by the text "3".
        int number = text.at(j++).digitValue();
        if (j < n && text.at(j).digitValue() != -1)
            number = number * 10 + text.at(j++).digitValue();
        if (number > 0)
            f(i, j - i, number);
        // The loop's own increment then continues with the first character after the marker.
        i = j - 1;
    }
}

int lowestPlaceMarker(const QString& text)
{
    // 0 can stand for "no marker" because forEachPlaceMarker() never reports the number 0.
    int lowest = 0;
    forEachPlaceMarker(text, [&lowest](int, int, int number) {
        if (lowest == 0 || number < lowest)
            lowest = number;
    });
    return lowest;
}

} // namespace

bool PlotDefaultProgGenCore::hasPlaceMarker(const QString& text)
{
    return lowestPlaceMarker(text) > 0;
}

QString PlotDefaultProgGenCore::fillPlaceMarker(const QString& text, const QString& value)
{
    // Fills each occurrence of the lowest marker and leaves the higher ones for later calls, as
    // QString::arg does. "%2,%1" filled with 5 becomes "%2,5", and filled again with 7 it becomes
    // "7,5".
    const int lowest = lowestPlaceMarker(text);
    if (lowest == 0)
        return text;
    QString s;
    s.reserve(text.size() + value.size());
    int done = 0;
    forEachPlaceMarker(text, [&](int start, int length, int number) {
        if (number != lowest)
            return;
        // Copies the text since the last replacement, including any higher markers in it, before
        // the value goes in.
        s += text.midRef(done, start - done);
        s += value;
        done = start + length;
    });
    s += text.midRef(done);
    return s;
}

void PlotDefaultProgGenCore::init()
{
    double length = 0.0; // cm
    // The frame length is the shorter of paper and model frame, where a size of 0 or less sets no
    // limit. Paper 100 cm with frame 60 cm gives 60; a roll (sizeX 0) with frame 60 gives 60; with
    // neither, the length is unlimited.
    if (m_model.frameSize <= 0.0)
        length = m_paper.sizeX;
    else if (m_paper.sizeX > 0.0)
        length = qMin(m_paper.sizeX, m_model.frameSize);
    else
        length = m_model.frameSize;

    // Dots per cm: 1016 dpi gives 400.
    m_scaleX = m_config.dpiX / PlotUtils::kCmPerInch;
    m_scaleY = m_config.dpiY / PlotUtils::kCmPerInch;
    m_unlimitedLength = length <= 0.0;
    // Width and frame length are cut off, not rounded, so that they never exceed the real size by
    // a fraction of a dot.
    m_paperWidthDots = truncated(m_paper.sizeY * m_scaleY);
    m_frameLengthDots = m_unlimitedLength ? -1 : truncated(length * m_scaleX);
    // A roll has no left and right edge to keep clear of, so these two margins count for sheets
    // alone. Top and bottom margins apply to both.
    if (m_paper.sizeX > 0.0) {
        m_marginLeftDots = nearest(m_paper.marginLeft * m_scaleX);
        m_marginRightDots = nearest(m_paper.marginRight * m_scaleX);
    } else {
        m_marginLeftDots = 0;
        m_marginRightDots = 0;
    }
    m_marginTopDots = nearest(m_paper.marginTop * m_scaleY);
    m_marginBottomDots = nearest(m_paper.marginBottom * m_scaleY);
}

QStringList PlotDefaultProgGenCore::generatePrograms(const PlotGraphInfo& graph, QString& error)
{
    QStringList programs;
    // A paper with a length is a sheet, and each canvas becomes a program of its own. On a roll
    // the canvases share one program and follow each other along x.
    if (m_paper.sizeX > 0.0) {
        for (const CanvasInfo& canvas : graph.canvases) {
            PlotGraphInfo sheet;
            sheet.canvases.append(canvas);
            programs.append(doGenerateProgram(sheet, error));
            m_graph = nullptr; // the one-canvas graph ends here
            m_canvasIndex = -1;
            if (generationFailed())
                return QStringList(); // no part of a job goes out
        }
    } else {
        programs.append(doGenerateProgram(graph, error));
        if (generationFailed())
            return QStringList();
    }
    return programs;
}

const CanvasInfo* PlotDefaultProgGenCore::currentCanvas() const
{
    // There is no current canvas while the program head is written, since m_canvasIndex is still
    // -1 then.
    if (!m_graph || m_canvasIndex < 0 || m_canvasIndex >= m_graph->canvases.size())
        return nullptr;
    return &m_graph->canvases.at(m_canvasIndex);
}

QPoint PlotDefaultProgGenCore::mapPoint(const QPointF& point) const
{
    // Maps a point from canvas cm to device dots: scaling, frame offset, origin, margins,
    // clamping, then the configured offset.
    int x = nearest(point.x() * m_scaleX);
    // Absolute coordinates and endless rolls count on from frame to frame, so the lengths of the
    // earlier frames are added. Otherwise each frame starts again at 0.
    if (m_canvasIndex != 0 && (m_config.isAbsolute || m_unlimitedLength))
        x += m_frameOffsetX;

    int y = 0;
    int lo = 0;
    int hi = 0;
    int unclampedLo = 0;
    int unclampedHi = m_paperWidthDots;
    switch (m_config.origin) {
    case PlotDefaultDriverConfig::TopLeft: {
        const CanvasInfo* canvas = currentCanvas();
        const double h = canvas ? canvas->size.y() : 0.0; // cm
        // With the origin at the top, y is measured down from the canvas height. At 400 dots per
        // cm, height 50 cm, y 10 cm and a top margin of 100 dots, the result is 40 * 400 + 100 =
        // 16100.
        y = nearest((h - point.y()) * m_scaleY) + m_marginTopDots;
        lo = m_marginTopDots;
        hi = m_paperWidthDots - m_marginBottomDots;
        break;
    }
    case PlotDefaultDriverConfig::CenterLeft: {
        // Here 0 lies in the middle of the paper. With a width of 10000 dots and a bottom margin
        // of 200, y 0 becomes -4800 and the allowed range is -4800 to 4800.
        const int half = m_paperWidthDots / 2;
        y = nearest(point.y() * m_scaleY) + m_marginBottomDots - half;
        lo = m_marginBottomDots - half;
        hi = half - m_marginBottomDots;
        unclampedLo = -half;
        unclampedHi = half;
        break;
    }
    default:
        y = nearest(point.y() * m_scaleY) + m_marginBottomDots;
        lo = m_marginBottomDots;
        hi = m_paperWidthDots - m_marginTopDots;
        break;
    }
    // Normal points stay inside the margins. With m_clampToMargins off, as for a knife's lead-in,
    // a point may lie in the margin but not beyond the paper.
    if (m_clampToMargins)
        y = qMin(qMax(y, lo), hi);
    else
        y = qMin(qMax(y, unclampedLo), unclampedHi);

    // On a roll and in absolute mode x has no upper limit, because later frames lie further along.
    // Relative frames are held within their own length.
    if (m_unlimitedLength) {
        x = qMax(x, m_clampToMargins ? m_marginLeftDots : 0);
    } else {
        x += m_marginLeftDots;
        if (m_config.isAbsolute)
            x = qMax(x, m_clampToMargins ? m_marginLeftDots : 0);
        else if (m_clampToMargins)
            x = qMin(qMax(x, m_marginLeftDots), m_frameLengthDots - m_marginRightDots);
        else
            x = qMin(qMax(x, 0), m_frameLengthDots);
    }

    // The configured offset comes after the clamping, so it shifts the allowed area as a whole and
    // the result may lie outside the limits used above.
    return QPoint(truncated(x + m_config.coordinateOffsetX * m_scaleX),
                  truncated(y + m_config.coordinateOffsetY * m_scaleY));
}

// ---- statements ----

QString PlotDefaultProgGenCore::initStmt()
{
    if (m_config.init.isEmpty())
        return QString();
    return m_config.init + m_config.terminator;
}

QString PlotDefaultProgGenCore::makeSizeStatement(int length, int width)
{
    // With the template "PS", separator "," and terminator ";", 4000 by 2000 dots gives
    // "PS4000,2000;".
    return m_config.setPlotSize + QString::number(length) + m_config.separatorXY + QString::number(width)
           + m_config.terminator;
}

int PlotDefaultProgGenCore::plotLengthDots(const PlotGraphInfo& graph) const
{
    // Frames count at full length whatever their canvas fills: 3 canvases at 24000 dots give
    // 72000. The product is formed in 64 bits before it is clamped.
    if (!m_unlimitedLength)
        return addDots(0, qint64(graph.canvases.size()) * m_frameLengthDots);
    int length = 0;
    // Each canvas is rounded on its own, just as doGenerateProgram() advances m_frameOffsetX, so
    // the announced length matches the sum of the offsets.
    for (const CanvasInfo& canvas : graph.canvases)
        length = addDots(length, nearest(mapSizeX(canvas.size.x())));
    return length;
}

QString PlotDefaultProgGenCore::setPlotSizeStmt(const PlotGraphInfo& graph)
{
    if (m_config.setPlotSize.isEmpty())
        return QString();
    const int length = plotLengthDots(graph);
    double widest = 0.0; // cm
    for (int i = 0; i < graph.canvases.size(); ++i) {
        const double w = graph.canvases.at(i).size.y();
        if (i == 0 || w > widest)
            widest = w;
    }
    const int width = graph.canvases.isEmpty() ? 0 : nearest(mapSizeY(widest));
    return makeSizeStatement(length, width);
}

QString PlotDefaultProgGenCore::nextFrameStmt()
{
    if (m_config.nextFrame.isEmpty() || m_unlimitedLength)
        return QString();
    // Relative coordinates restart with the new frame, so the largest x does too. In absolute mode
    // it goes on growing over the whole program.
    if (!m_config.isAbsolute)
        m_maxX = 0;
    QString s = m_config.nextFrame;
    if (m_config.frameLengthNeeded)
        s += QString::number(m_frameLengthDots);
    return s + m_config.terminator;
}

QString PlotDefaultProgGenCore::setWindowStmt(const PlotGraphInfo&)
{
    if (m_config.setWindow.isEmpty() || m_unlimitedLength)
        return QString();
    // The corners are lower x and y, then upper x and y, over the full paper width without
    // margins. In absolute mode the second frame of 24000 dots spans x from 24000 to 48000.
    int values[4] = { 0, 0, m_frameLengthDots, m_paperWidthDots };
    if (m_config.isAbsolute) {
        values[0] = m_frameOffsetX;
        values[2] = m_frameOffsetX + m_frameLengthDots;
    }
    return joined(m_config.setWindow, coordLexical(values, 4), m_config.terminator);
}

QString PlotDefaultProgGenCore::endFrameStmt(bool separateCutPass)
{
    QString s;
    // After a separate cutting pass a knife may still be selected, so pen 0 is chosen again from
    // the second canvas on. On the last canvas the tool is lifted before that change.
    if (separateCutPass && m_canvasIndex > 0) {
        if (m_graph && m_canvasIndex == m_graph->canvases.size() - 1)
            s += toolUpStmt();
        s += selectToolStmt(penPrefix() + QLatin1Char('0'));
    }
    if (!m_config.endFrame.isEmpty() && !m_unlimitedLength)
        s += m_config.endFrame + m_config.terminator;
    return s;
}

QList<QPoint> PlotDefaultProgGenCore::mapPoints(const QList<QPointF>& points) const
{
    QList<QPoint> mapped;
    mapped.reserve(points.size());
    for (const QPointF& p : points)
        mapped.append(mapPoint(p));
    return mapped;
}

QString PlotDefaultProgGenCore::moveToStmt(const QList<QPointF>& points)
{
    if (m_config.moveTo.isEmpty() || points.isEmpty())
        return QString();
    const QList<QPoint> mapped = mapPoints(points);
    // The state changes once a statement is really written; without a template or points the tool
    // stays where it was. The position is kept in device dots, ready for toolUpStmt().
    m_toolIsUp = true;
    m_currentPoint = mapped.last();
    return joined(m_config.moveTo, pointListLexical(mapped), m_config.terminator);
}

QString PlotDefaultProgGenCore::lineToStmt(const QList<QPointF>& points)
{
    if (m_config.lineTo.isEmpty() || points.isEmpty())
        return QString();
    QList<QPoint> mapped;
    mapped.reserve(points.size());
    for (const QPointF& p : points) {
        const QPoint d = mapPoint(p);
        // Lines alone raise m_maxX, so the length given by finishStmt() is not stretched by moves
        // with the tool up.
        m_maxX = qMax(m_maxX, d.x());
        mapped.append(d);
    }
    m_toolIsUp = false;
    m_currentPoint = mapped.last();
    return joined(m_config.lineTo, pointListLexical(mapped), m_config.terminator);
}

QString PlotDefaultProgGenCore::toolUpStmt()
{
    if (m_config.moveTo.isEmpty() || m_toolIsUp)
        return QString();
    // Lifting is written as a move to the current point, so the tool does not travel. Setting the
    // flag makes a repeated call write nothing.
    m_toolIsUp = true;
    const int values[2] = { m_currentPoint.x(), m_currentPoint.y() };
    return joined(m_config.moveTo, coordLexical(values, 2), m_config.terminator);
}

int PlotDefaultProgGenCore::toolNumber(const QString& tool, int prefixLength)
{
    bool ok = false;
    // "pen3" gives 3; a missing, unreadable or negative number gives 0, the first entry of the
    // list.
    const int n = tool.mid(prefixLength).toInt(&ok, 10);
    return (ok && n >= 0) ? n : 0;
}

QString PlotDefaultProgGenCore::selectToolStmt(const QString& tool)
{
    if (m_config.selectTool.isEmpty())
        return QString();
    QString command;
    if (tool.startsWith(penPrefix())) {
        // Numbers beyond the list wrap around: with two pens, "pen3" takes entry 1. The test for
        // an empty list also prevents a remainder by zero.
        if (!m_config.pen.isEmpty())
            command = m_config.pen.at(toolNumber(tool, 3) % m_config.pen.size()) + m_config.followpen;
    } else if (selectsKnife(tool)) {
        // selectsKnife() has already made sure that the knife list is not empty.
        command = m_config.knife.at(toolNumber(tool, 5) % m_config.knife.size());
    } else if (!m_config.pen.isEmpty()) {
        // Other tools, including a knife when the configuration lists none, fall back to the first
        // pen.
        command = m_config.pen.at(0) + m_config.followpen;
    }
    // The command is compared, not the tool name. With two pens, "pen0" and "pen2" give the same
    // command, and the second selection is left out.
    if (command.isEmpty() || command == m_lastToolCommand)
        return QString();
    m_lastToolCommand = command;
    return m_config.selectTool + command + m_config.terminator;
}

QString PlotDefaultProgGenCore::finishStmt()
{
    if (m_config.finish.isEmpty())
        return QString();
    return m_config.finish + QString::number(m_maxX) + m_config.terminator;
}

QString PlotDefaultProgGenCore::endStmt()
{
    // The end text goes out exactly as configured, without a terminator.
    return m_config.end;
}

QString PlotDefaultProgGenCore::imageStmt(const QList<ImageInfo>&)
{
    return QString();
}

QString PlotDefaultProgGenCore::coordLexical(const int* values, int count)
{
    QString s;
    if (count < 1)
        return s;
    // Each number needs at most 11 characters, so the reserved space covers the numbers and their
    // separators.
    s.reserve(count * (12 + m_config.separatorXY.size()));
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            s += m_config.separatorXY;
        appendDecimal(s, values[i]);
    }
    return s;
}

QString PlotDefaultProgGenCore::pointListLexical(const QList<QPoint>& points)
{
    QString s;
    if (points.size() > 1)
        s.reserve(points.size() * (16 + m_config.separatorXY.size() + m_config.separatorCoord.size()));
    // Points (1,2) and (3,4) with separators "," and " " give "1,2 3,4".
    for (int i = 0; i < points.size(); ++i) {
        if (i > 0)
            s += m_config.separatorCoord;
        const int values[2] = { points.at(i).x(), points.at(i).y() };
        s += coordLexical(values, 2);
    }
    return s;
}

QList<QList<QPointF>> PlotDefaultProgGenCore::breakMinCutAngle(const QList<QPointF>& points) const
{
    QList<QList<QPointF>> parts;
    // A minimum angle of 0 or less, or a negative lead-in length, switches the splitting off.
    // Fewer than three points have no corner.
    if (m_config.minCutAngle <= 0.0f || m_config.minCutAlgleLineLength < 0.0f || points.size() < 3) {
        parts.append(points);
        return parts;
    }
    const double a = double(m_config.minCutAngle) * kPi / 180.0;
    int start = 0;
    for (int i = 1; i + 1 < points.size(); ++i) {
        GeoPoint2D u(points.at(i).x() - points.at(i - 1).x(), points.at(i).y() - points.at(i - 1).y());
        GeoPoint2D v(points.at(i + 1).x() - points.at(i).x(), points.at(i + 1).y() - points.at(i).y());
        // A step of no length has no direction: such a corner never breaks.
        if (u.module() == 0.0 || v.module() == 0.0)
            continue;
        u.normalize();
        v.normalize();
        // theta is the change of direction, 0 on a straight line. Rounding can push the dot
        // product slightly past 1, for which acos() would give NaN, hence the bounds.
        const double theta = std::acos(qBound(-1.0, u.dotProduct(v), 1.0));
        // The corner itself measures 180 degrees minus theta. With a minimum of 120, a right angle
        // (90) is split, while a corner of 135 is cut in one go.
        if (a > kPi - theta) {
            // The corner point ends this part and also starts the next: five points with a sharp
            // corner at index 2 give 0 to 2 and 2 to 4.
            parts.append(points.mid(start, i - start + 1));
            start = i;
        }
    }
    parts.append(points.mid(start));
    return parts;
}

// Cuts each part between sharp corners with a lead-in: the raised tool first goes to a point
// before the start, then to the start itself, and so arrives already travelling in the direction
// of the cut.
QString PlotDefaultProgGenCore::breakMinCutAngleLineToStmt(const QList<QPointF>& points)
{
    if (m_config.minCutAngle <= 0.0f || m_config.minCutAlgleLineLength < 0.0f)
        return lineToStmt(points);
    QString s;
    const QList<QList<QPointF>> parts = breakMinCutAngle(points);
    for (const QList<QPointF>& part : parts) {
        if (part.isEmpty())
            continue;
        const QPointF a = part.at(0);
        QPointF leadIn = a;
        // A part of one point has no direction to lead in from.
        if (part.size() > 1) {
            const QPointF b = part.at(1);
            // Equal points would give a vector of length zero, which cannot be normalized; the
            // lead-in then stays on the start point.
            if (!(qFuzzyCompare(a.x(), b.x()) && qFuzzyCompare(a.y(), b.y()))) {
                GeoPoint2D dir(a.x() - b.x(), a.y() - b.y());
                dir.normalize();
                const double len = double(m_config.minCutAlgleLineLength); // cm
                // For a part from (0,0) to (1,0) and a length of 0.1 cm, the lead-in starts at
                // (-0.1,0).
                leadIn = QPointF(a.x() + dir.x() * len, a.y() + dir.y() * len);
            }
        }
        // The lead-in of a cut that begins at the margin lies inside the margin; clamped, it would
        // collapse onto the start. The flag has to be back on before the start and the cut are
        // mapped.
        m_clampToMargins = false;
        s += moveToStmt(QList<QPointF>() << leadIn);
        m_clampToMargins = true;
        s += moveToStmt(QList<QPointF>() << a);
        s += lineToStmt(part);
    }
    return s;
}

// ---- the program loop ----

bool PlotDefaultProgGenCore::isDrawingTool(const QString& tool)
{
    // Tools with unknown names count as drawing tools, and selectToolStmt() gives them the first
    // pen.
    return tool != noTool() && !tool.startsWith(knifePrefix());
}

bool PlotDefaultProgGenCore::isCuttingTool(const QString& tool)
{
    return tool != noTool() && tool.contains(knifePrefix());
}

bool PlotDefaultProgGenCore::hasKnifePath(const PlotGraphInfo& graph)
{
    for (const CanvasInfo& canvas : graph.canvases) {
        for (const ObjectInfo& object : canvas.objects) {
            for (const PathInfo& path : object.paths) {
                if (path.tool.startsWith(knifePrefix()))
                    return true;
            }
        }
    }
    return false;
}

bool PlotDefaultProgGenCore::selectsKnife(const QString& tool) const
{
    return tool.startsWith(knifePrefix()) && !m_config.knife.isEmpty();
}

bool PlotDefaultProgGenCore::separateCutPass() const
{
    // Without knives in the configuration there is no second pass, whatever the plot order says;
    // knife paths are then handled with their object.
    return m_plotOrder == PlotDefaultProgGenPref::DrawAllCutAll && !m_config.knife.isEmpty();
}

QList<QPointF> PlotDefaultProgGenCore::pointsWithPrevious(const PathInfo& path, int segmentIndex)
{
    // The points of the segment before come first, so the line has its start point. A move to
    // (0,0) and a line to (5,0), (5,5) give three points, enough to see the corner at (5,0).
    QList<QPointF> points;
    if (segmentIndex > 0)
        points = path.segments.at(segmentIndex - 1).points;
    points += path.segments.at(segmentIndex).points;
    return points;
}

void PlotDefaultProgGenCore::beginProgram(const PlotGraphInfo&)
{
}

QString PlotDefaultProgGenCore::programHeadStmt(const PlotGraphInfo& graph)
{
    // The initialisation must precede the plot size in the program, so the two calls are kept in
    // separate statements.
    QString s = initStmt();
    return s + setPlotSizeStmt(graph);
}

QString PlotDefaultProgGenCore::canvasNextFrameStmt(const CanvasInfo&)
{
    return nextFrameStmt();
}

bool PlotDefaultProgGenCore::selectsPenBeforeLaterFrame(bool separateCutPass) const
{
    // Without a separate pass the last frame may have ended with a knife selected, so the next one
    // begins by going back to pen 0.
    return !separateCutPass;
}

void PlotDefaultProgGenCore::frameStarted()
{
}

bool PlotDefaultProgGenCore::passNeedsSegments(PathPass pass) const
{
    // In the separate cutting pass a path without segments still gets its head, that is the
    // tool-up and the tool selection.
    return pass != SeparateCuttingPass;
}

QString PlotDefaultProgGenCore::cutPathHeadStmt(const QString& tool, PathPass)
{
    // The tool must be up before it is changed, so the lift is written first.
    QString s = toolUpStmt();
    return s + selectToolStmt(tool);
}

QString PlotDefaultProgGenCore::knifeLineStmt(const PathInfo& path, int segmentIndex)
{
    return breakMinCutAngleLineToStmt(pointsWithPrevious(path, segmentIndex));
}

bool PlotDefaultProgGenCore::toolUpAtFrameEnd() const
{
    return true;
}

void PlotDefaultProgGenCore::endFrame(QString& program, bool separateCutPass)
{
    program += endFrameStmt(separateCutPass);
}

void PlotDefaultProgGenCore::endProgram(QString& program)
{
    // The finish statement reports m_maxX, so it has to follow the last line of the program.
    program += finishStmt();
    program += endStmt();
}

void PlotDefaultProgGenCore::drawingPass(QString& program, const ObjectInfo& object)
{
    const bool needsSegments = passNeedsSegments(DrawingPass);
    for (const PathInfo& path : object.paths) {
        // Knife paths are passed over here and left to cuttingPass().
        if (!isDrawingTool(path.tool) || (needsSegments && path.segments.isEmpty()))
            continue;
        // The previous path may have ended with the tool down; changing tools or moving on without
        // lifting would leave a mark.
        program += toolUpStmt();
        program += selectToolStmt(path.tool);
        for (const PathSegmentInfo& segment : path.segments) {
            if (segment.type == PathSegmentInfo::Move)
                program += moveToStmt(segment.points);
            else if (segment.type == PathSegmentInfo::Line)
                program += lineToStmt(segment.points);
        }
    }
}

void PlotDefaultProgGenCore::cuttingPass(QString& program, const ObjectInfo& object, PathPass pass)
{
    const bool needsSegments = passNeedsSegments(pass);
    for (const PathInfo& path : object.paths) {
        if (!isCuttingTool(path.tool) || (needsSegments && path.segments.isEmpty()))
            continue;
        program += cutPathHeadStmt(path.tool, pass);
        // The index is needed because knifeLineStmt() looks back at the segment before.
        for (int j = 0; j < path.segments.size(); ++j) {
            const PathSegmentInfo& segment = path.segments.at(j);
            if (segment.type == PathSegmentInfo::Move)
                program += moveToStmt(segment.points);
            else if (segment.type == PathSegmentInfo::Line)
                program += knifeLineStmt(path, j);
        }
    }
}

QString PlotDefaultProgGenCore::frameStatements(const CanvasInfo& canvas, bool windowWanted, bool nextFrameWanted)
{
    QString s;
    // Plotters differ in whether the window is set before or after the frame advance;
    // windowAfterNextFrame chooses, and either statement can be left out by its own flag.
    if (!m_config.windowAfterNextFrame) {
        if (windowWanted)
            s += setWindowStmt(*m_graph);
        if (nextFrameWanted)
            s += canvasNextFrameStmt(canvas);
    } else {
        if (nextFrameWanted)
            s += canvasNextFrameStmt(canvas);
        if (windowWanted)
            s += setWindowStmt(*m_graph);
    }
    return s;
}

void PlotDefaultProgGenCore::failGeneration(const QString& message)
{
    // The first failure is kept, since later ones may merely follow from it.
    if (m_failure.isEmpty())
        m_failure = message;
}

void PlotDefaultProgGenCore::requirePaperWidthWithin(int maxDots)
{
    // The paper width named in the message is rounded down to 0.01 cm so that it really fits:
    // 32767 dots at 400 per cm are 81.9175 cm, given as 81.91.
    if (m_paperWidthDots <= maxDots)
        return;
    // Written as its low bits, the width would put every line elsewhere.
    failGeneration(QStringLiteral("paper %1 cm wide is %2 dots across at %3 dpi: the program holds at most %4 dots "
                                  "(a paper at most %5 cm wide)")
                       .arg(m_paper.sizeY)
                       .arg(m_paperWidthDots)
                       .arg(m_config.dpiY)
                       .arg(maxDots)
                       .arg(std::floor(maxDots / m_scaleY * 100.0) / 100.0));
}

bool PlotDefaultProgGenCore::stopRequested()
{
    // The callback is optional; without one a job cannot be cancelled. A stop is recorded like any
    // other failure, so the unfinished program is dropped.
    if (!m_plotterPref.stopRequested || !m_plotterPref.stopRequested())
        return false;
    failGeneration(PlotRefusal::kCancelled);
    return true;
}

QString PlotDefaultProgGenCore::doGenerateProgram(const PlotGraphInfo& graph, QString& error)
{
    // One core writes several programs when the paper is a sheet, so each starts from a fresh
    // state. A tool command remembered from the last program would suppress the first selection in
    // this one.
    m_failure.clear();
    m_toolIsUp = true;
    m_frameOffsetX = 0;
    m_maxX = 0;
    m_lastToolCommand.clear();
    m_currentPoint = QPoint(0, 0);
    QString program;

    if (graph.canvases.isEmpty()) {
        error = QStringLiteral("graph is empty");
        return QString();
    }

    // The graph must be set before the head is written, while -1 says that no canvas has begun.
    m_canvasIndex = -1;
    m_graph = &graph;
    beginProgram(graph);
    program += programHeadStmt(graph);

    const bool separate = separateCutPass();
    // The stop request is asked last, after the cheaper tests. When it ends the loop, the failure
    // it recorded is picked up after endProgram().
    for (int c = 0; c < graph.canvases.size() && !generationFailed() && !stopRequested(); ++c) {
        m_canvasIndex = c;
        const CanvasInfo& canvas = graph.canvases.at(c);
        // A tool still down (a roll's frames end without a tool-up) is
        // lifted where it is, not after a trip back to the roll's start.
        if (m_toolIsUp)
            m_currentPoint = QPoint(0, 0);

        if (c == 0) {
            // The first frame gets its window and frame advance as the configuration asks; later
            // frames get both, except on an endless roll, which has no frames to advance.
            program += frameStatements(canvas, m_config.windowFirstNeeded, m_config.nextFrameFirstNeeded);
        } else {
            if (selectsPenBeforeLaterFrame(separate))
                program += selectToolStmt(penPrefix() + QLatin1Char('0'));
            if (!m_unlimitedLength)
                program += frameStatements(canvas, true, true);
        }
        frameStarted();

        for (const ObjectInfo& object : canvas.objects) {
            if (stopRequested())
                break;
            // Without a separate pass each object is drawn and then cut before the next one
            // begins.
            drawingPass(program, object);
            if (!separate)
                cuttingPass(program, object, ObjectCuttingPass);
            program += imageStmt(object.images);
            if (generationFailed())
                break;
        }
        // Reached after a stop or a failure in the object loop: the text written so far is thrown
        // away, so that no partial program leaves.
        if (generationFailed()) {
            error = m_failure;
            return QString();
        }
        // The separate pass works per canvas: its objects are drawn first and then cut, before the
        // next canvas starts.
        if (separate) {
            for (const ObjectInfo& object : canvas.objects)
                cuttingPass(program, object, SeparateCuttingPass);
        }

        if (!m_unlimitedLength) {
            // Lifting here, before the frame ends, keeps the tool from being down during the next
            // advance.
            if (toolUpAtFrameEnd())
                program += toolUpStmt();
            m_frameOffsetX = addDots(m_frameOffsetX, m_frameLengthDots);
        } else {
            // Rolls advance by the real length of each canvas and not by a fixed frame, so the
            // next canvas follows directly.
            m_frameOffsetX = addDots(m_frameOffsetX, nearest(mapSizeX(canvas.size.x())));
        }
        // The offset already points at the next frame here. A tool-up written by endFrame() is not
        // affected, because m_currentPoint holds finished device coordinates.
        endFrame(program, separate);
    }
    endProgram(program);
    // Catches a stop between canvases and a failure recorded while the frame end or the tail was
    // written.
    if (generationFailed()) {
        error = m_failure;
        return QString();
    }
    return program;
}

} // namespace Plot
} // namespace ZanSystem
