/*
 * Stores a shape as one flat array of points plus an array of polyline lengths, and edits, joins,
 * cuts, dashes and draws it. The lengths must add up to m_ptCount, because a polyline's start is
 * found by summing those before it. The bounding area is kept separately: adding, turning or
 * scaling points does not refresh it, so CalArea must run before the cuts and the intersection
 * tests, which rely on it. Cutting and dashing leave the source unchanged and hand new shapes to
 * the receiving lists.
 */
#include "PlotShape.h"

#include "HpglConstants.h"
#include "HpglStreamExplainer.h"
#include "OL_Box.h"
#include "OL_List.h"
#include "PlotShapeList.h"
#include "Font/PlotChar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ZanSystem {

// One tolerance for all shapes: SetError on any of them changes how every shape compares end
// points.
float gfError = Hpgl::kEndPointTolerance;

namespace {

constexpr long long kPlStep = 10;   // polylines added on growth
constexpr long long kPtStep = 64;   // points added on growth, at least

// Truncation towards zero that stays defined for any float.
long long truncCoord(double v)
{
    if (std::isnan(v))
        return 0;
    // Converting a double outside the range of long long is undefined, so values are clamped to
    // just under that limit.
    constexpr double lim = 9.0e18;
    if (v >= lim)
        return static_cast<long long>(lim);
    if (v <= -lim)
        return -static_cast<long long>(lim);
    return static_cast<long long>(v);
}

bool near(float a, float b, float t)
{
    return std::fabs(a - b) <= t;
}

QPointF qp(const PlotPoint& p)
{
    return QPointF(p.x, p.y);
}

} // namespace

PlotShape::PlotShape() = default;

PlotShape::PlotShape(HpglStreamExplainer* e)
{
    if (e) {
        m_lineType = e->GetLineType();
        m_penIndex = e->GetPenIndex();
    }
}

PlotShape::PlotShape(const PlotShape& other)
    : OL_Object()
{
    *this = other;
}

PlotShape& PlotShape::operator=(const PlotShape& other)
{
    if (this == &other)
        return *this;
    // Must come before the assignments, as it resets the line type and pen. List membership is not
    // touched, so a shape in a list stays there.
    Destroy();
    m_lineType = other.m_lineType;
    m_penIndex = other.m_penIndex;
    // Append does not update the area, so it is copied on its own.
    m_area = other.m_area;
    Append(&other);
    return *this;
}

PlotShape::~PlotShape()
{
    Destroy();
}

// The copy is in no list and belongs to the caller.
PlotShape* PlotShape::NewCopy() const
{
    PlotShape* s = new PlotShape();
    *s = *this;
    return s;
}

QString PlotShape::GetShapeName() const
{
    return QString();
}

float PlotShape::GetError()
{
    return gfError;
}

void PlotShape::SetError(float e)
{
    gfError = std::fabs(e);
}

// Resets only the counts and attributes. The buffers and their capacity remain for reuse, and the
// area keeps its old value.
void PlotShape::Initialize()
{
    m_plCount = 0;
    m_ptCount = 0;
    m_lineType = 0;
    m_penIndex = 0;
}

void PlotShape::Destroy()
{
    std::free(m_plSizes);
    std::free(m_points);
    m_plSizes = nullptr;
    m_points = nullptr;
    m_plCapacity = 0;
    m_ptCapacity = 0;
    Initialize();
}

// Makes room for n more polylines; false leaves the old buffer and its contents usable. Growing
// from 0 for one polyline gives 0 + 1 + 10 = 11 slots, and from 100 it gives 100 + 1 + 50 = 151.
bool PlotShape::CheckPlBuf(long long n)
{
    if (n <= 0)
        return false;
    if (m_plCount + n < m_plCapacity)
        return true;
    const long long cap = m_plCount + n + std::max(kPlStep, m_plCount / 2);
    void* p = std::realloc(m_plSizes, size_t(cap) * sizeof(long long));
    if (!p)
        return false;
    m_plSizes = static_cast<long long*>(p);
    std::fill(m_plSizes + m_plCapacity, m_plSizes + cap, 0LL);
    m_plCapacity = cap;
    return true;
}

bool PlotShape::CheckPtBuf(long long n)
{
    if (n <= 0)
        return false;
    if (m_ptCount + n < m_ptCapacity)
        return true;
    // Grows by a share of the size as well, so long polylines stay linear.
    const long long cap = m_ptCount + n + std::max(kPtStep, m_ptCount / 2);
    void* p = std::realloc(m_points, size_t(cap) * sizeof(PlotPoint));
    if (!p)
        return false;
    m_points = static_cast<PlotPoint*>(p);
    m_ptCapacity = cap;
    return true;
}

void PlotShape::AddPointAtLastPl(float x, float y)
{
    // The first point of an empty shape opens a polyline, so callers need not start one.
    if (m_plCount == 0) {
        if (!CheckPlBuf(1))
            return;
        m_plSizes[0] = 0;
        m_plCount = 1;
    }
    if (!CheckPtBuf(1))
        return;
    // Point and length change together, and only once there is room; otherwise the lengths would
    // no longer match the points.
    m_points[m_ptCount++] = PlotPoint{x, y};
    ++m_plSizes[m_plCount - 1];
}

void PlotShape::AddPoint(float x, float y, bool startNew)
{
    if (startNew) {
        if (!CheckPlBuf(1))
            return;
        m_plSizes[m_plCount++] = 0;
    }
    AddPointAtLastPl(x, y);
}

void PlotShape::Append(const PlotShape* s)
{
    // Appending a shape to itself is refused because growing the buffers could move the source
    // during the copy.
    if (!s || s == this || s->m_plCount == 0)
        return;
    if (!CheckPlBuf(s->m_plCount))
        return;
    // Both buffers are secured before anything is copied, so a failed allocation leaves the counts
    // and contents as they were.
    if (s->m_ptCount > 0 && !CheckPtBuf(s->m_ptCount))
        return;
    std::copy(s->m_plSizes, s->m_plSizes + s->m_plCount, m_plSizes + m_plCount);
    if (s->m_ptCount > 0)
        std::memcpy(m_points + m_ptCount, s->m_points, size_t(s->m_ptCount) * sizeof(PlotPoint));
    m_plCount += s->m_plCount;
    m_ptCount += s->m_ptCount;
}

void PlotShape::Append(const PlotChar& c)
{
    // The glyph data comes as x, y pairs, and the first pair of each stroke opens a new polyline.
    c.ForEachPl([this](const float* xy, long n) {
        for (long k = 0; k < n; ++k)
            AddPoint(xy[2 * k], xy[2 * k + 1], k == 0);
    });
    CalArea();
}

void PlotShape::FreeUsedSpace()
{
    // Empty buffers are freed directly, since realloc with size 0 does not behave the same
    // everywhere. If shrinking fails, the larger buffer simply stays.
    if (m_plCount == 0) {
        std::free(m_plSizes);
        m_plSizes = nullptr;
        m_plCapacity = 0;
    } else if (m_plCount < m_plCapacity) {
        if (void* p = std::realloc(m_plSizes, size_t(m_plCount) * sizeof(long long))) {
            m_plSizes = static_cast<long long*>(p);
            m_plCapacity = m_plCount;
        }
    }
    if (m_ptCount == 0) {
        std::free(m_points);
        m_points = nullptr;
        m_ptCapacity = 0;
    } else if (m_ptCount < m_ptCapacity) {
        if (void* p = std::realloc(m_points, size_t(m_ptCount) * sizeof(PlotPoint))) {
            m_points = static_cast<PlotPoint*>(p);
            m_ptCapacity = m_ptCount;
        }
    }
}

// Sums the lengths of all earlier polylines, so the cost rises with i. The pointer leads into the
// shape's own buffer and is invalid once that grows, shrinks or is freed.
const PlotPoint* PlotShape::GetPl(long long i, long& n) const
{
    if (i < 0 || i >= m_plCount) {
        n = 0;
        return nullptr;
    }
    long long start = 0;
    for (long long k = 0; k < i; ++k)
        start += m_plSizes[k];
    n = long(m_plSizes[i]);
    return m_points + start;
}

QPointF PlotShape::Point(long long i) const
{
    if (i < 0 || i >= m_ptCount)
        return QPointF(0, 0);
    return qp(m_points[i]);
}

QPointF PlotShape::Start() const
{
    return Point(0);
}

// An empty shape asks for point -1 and gets (0, 0); GetLastPt tells this apart from a real point
// there.
QPointF PlotShape::End() const
{
    return Point(m_ptCount - 1);
}

bool PlotShape::GetStartPt(QPointF& p) const
{
    if (m_ptCount == 0)
        return false;
    p = Start();
    return true;
}

bool PlotShape::GetLastPt(QPointF& p) const
{
    if (m_ptCount == 0)
        return false;
    p = End();
    return true;
}

const CArea& PlotShape::CalArea()
{
    // The sides start reversed so that the first point replaces them, which needs kAreaStart to
    // lie beyond the coordinates. A shape without points keeps these starting values.
    m_area = CArea(Hpgl::kAreaStart, Hpgl::kAreaStart, -Hpgl::kAreaStart, -Hpgl::kAreaStart);
    for (long long i = 0; i < m_ptCount; ++i) {
        const PlotPoint& p = m_points[i];
        if (p.x < m_area.left)
            m_area.left = truncCoord(p.x);
        if (p.x > m_area.right)
            m_area.right = truncCoord(p.x);
        if (p.y < m_area.top)
            m_area.top = truncCoord(p.y);
        if (p.y > m_area.bottom)
            m_area.bottom = truncCoord(p.y);
    }
    return m_area;
}

void PlotShape::Move(float dx, float dy)
{
    for (long long i = 0; i < m_ptCount; ++i) {
        m_points[i].x += dx;
        m_points[i].y += dy;
    }
    // The area moves by whole units only: an offset of 0.6 shifts the points but not the box,
    // until CalArea runs again.
    m_area.Move(truncCoord(dx), truncCoord(dy));
}

// Turns the points by quarter steps inside the given area, or about the origin without one. With
// right = 100 and bottom = 50, the point (10,20) becomes (30,10) for type 1, (90,30) for type 2
// and (20,90) for type 3. Other types change nothing. The area must be recalculated afterwards.
void PlotShape::Rotate(long type, const CArea* a)
{
    const float r = a ? float(a->right) : 0.0f;
    const float b = a ? float(a->bottom) : 0.0f;
    for (long long i = 0; i < m_ptCount; ++i) {
        PlotPoint& p = m_points[i];
        const PlotPoint o = p;
        switch (type) {
        case 1: p = PlotPoint{b - o.y, o.x}; break;
        case 2: p = PlotPoint{r - o.x, b - o.y}; break;
        case 3: p = PlotPoint{o.y, r - o.x}; break;
        default: return;
        }
    }
}

void PlotShape::Mirror(const CArea* a)
{
    const float b = a ? float(a->bottom) : 0.0f;
    for (long long i = 0; i < m_ptCount; ++i)
        m_points[i].y = b - m_points[i].y;
}

void PlotShape::Scale(float sx, float sy)
{
    for (long long i = 0; i < m_ptCount; ++i) {
        m_points[i].x *= sx;
        m_points[i].y *= sy;
    }
}

void PlotShape::Reverse()
{
    // Reversing both arrays keeps them matched: lengths 3, 2 become 2, 3, and each polyline still
    // covers its own points, now backwards.
    std::reverse(m_points, m_points + m_ptCount);
    std::reverse(m_plSizes, m_plSizes + m_plCount);
}

// Compares the first point of the first polyline with the last point of the last, so a single
// point counts as closed.
bool PlotShape::IsClose() const
{
    if (m_ptCount == 0)
        return false;
    const PlotPoint& a = m_points[0];
    const PlotPoint& b = m_points[m_ptCount - 1];
    return near(a.x, b.x, gfError) && near(a.y, b.y, gfError);
}

// Gives 0 for the start, 1 for the end and -1 for neither. On a closed shape the start wins.
int PlotShape::IsEndPoint(const QPointF& p) const
{
    if (m_ptCount == 0)
        return -1;
    const PlotPoint& a = m_points[0];
    const PlotPoint& b = m_points[m_ptCount - 1];
    if (near(a.x, float(p.x()), gfError) && near(a.y, float(p.y()), gfError))
        return 0;
    if (near(b.x, float(p.x()), gfError) && near(b.y, float(p.y()), gfError))
        return 1;
    return -1;
}

// Same answers as IsEndPoint, but by QPointF's own equality instead of gfError.
int PlotShape::IsEndPt(const QPointF& p) const
{
    if (m_ptCount == 0)
        return -1;
    if (qp(m_points[0]) == p)
        return 0;
    if (qp(m_points[m_ptCount - 1]) == p)
        return 1;
    return -1;
}

bool PlotShape::AddAtLast(PlotShape& s)
{
    if (s.m_plCount != 1 || &s == this)
        return false;
    m_area.Merge(s.m_area);
    // Skips the first point of s, which is taken to be the joint already stored here as the last
    // point.
    for (long long i = 1; i < s.m_ptCount; ++i)
        AddPointAtLastPl(s.m_points[i].x, s.m_points[i].y);
    return true;
}

bool PlotShape::AddAtStart(PlotShape& s)
{
    if (s.m_plCount != 1 || &s == this)
        return false;
    m_area.Merge(s.m_area);
    // The last point of s is the joint and is left out. With 4 points in s and 5 here, k = 3 and
    // the result has 8.
    const long long k = s.m_ptCount - 1;
    if (k <= 0)
        return true;
    if (m_plCount == 0) {
        if (!CheckPlBuf(1))
            return false;
        m_plSizes[0] = 0;
        m_plCount = 1;
    }
    if (!CheckPtBuf(k))
        return false;
    // Source and target overlap in the same buffer, which memcpy does not allow.
    std::memmove(m_points + k, m_points, size_t(m_ptCount) * sizeof(PlotPoint));
    std::memcpy(m_points, s.m_points, size_t(k) * sizeof(PlotPoint));
    m_ptCount += k;
    m_plSizes[0] += k;
    return true;
}

// Joins s where one of its ends meets an end of this shape within gfError, trying this shape's end
// before its start. s may come back reversed, but it keeps its points and stays with the caller.
// At the joint this shape's own point is kept.
bool PlotShape::Connect(PlotShape& s)
{
    if (m_ptCount == 0 || s.m_ptCount == 0 || s.m_plCount != 1 || &s == this)
        return false;
    const QPointF first = Start(), last = End();
    if (s.IsEndPoint(last) == 0)
        return AddAtLast(s);
    const QPointF sFirst = s.Start(), sLast = s.End();
    const auto close = [](const QPointF& a, const QPointF& b) {
        return near(float(a.x()), float(b.x()), gfError) && near(float(a.y()), float(b.y()), gfError);
    };
    if (close(last, sLast)) {
        s.Reverse();
        return AddAtLast(s);
    }
    if (close(first, sFirst)) {
        s.Reverse();
        return AddAtStart(s);
    }
    if (close(first, sLast))
        return AddAtStart(s);
    return false;
}

PlotShape* PlotShape::NewPiece() const
{
    PlotShape* s = new PlotShape();
    s->m_lineType = m_lineType;
    s->m_penIndex = m_penIndex;
    return s;
}

void PlotShape::CutByHLine(long y, PlotShapeList* low, PlotShapeList* high) const
{
    Cut(false, y, low, high);
}

void PlotShape::CutByVLine(long x, PlotShapeList* low, PlotShapeList* high) const
{
    Cut(true, x, low, high);
}

void PlotShape::Cut(bool vertical, long at, PlotShapeList* low, PlotShapeList* high) const
{
    if (m_ptCount == 0)
        return;
    const long long lo = vertical ? m_area.left : m_area.top;
    const long long hi = vertical ? m_area.right : m_area.bottom;
    // The line misses the area or only touches its border, so the whole shape is copied to one
    // side. For an area of 0..10, a line at 10 sends it to low and a line at 0 to high.
    if (!(at > lo && at < hi)) {
        // A shape lying on the line goes to the first list.
        PlotShapeList* to = at >= hi ? low : (at <= lo ? high : nullptr);
        if (to)
            to->AddTail(NewCopy());
        return;
    }
    const float line = float(at);
    const auto coord = [vertical](const PlotPoint& p) { return vertical ? p.x : p.y; };
    // Takes over the piece: the list receives it, or it is deleted when it is empty or the caller
    // passed no list for that side.
    const auto give = [&](PlotShape* piece, bool lowSide) {
        PlotShapeList* to = lowSide ? low : high;
        if (to && piece->m_ptCount > 0) {
            piece->CalArea();
            to->AddTail(piece);
        } else {
            delete piece;
        }
    };
    ForEachPl([&](const PlotPoint* pts, long long n) {
        if (n <= 0)
            return;
        // Leading points on the line say nothing about the side, so the first point off it
        // decides. A polyline lying wholly on the line counts as low.
        long long firstOff = 0;
        while (firstOff < n && coord(pts[firstOff]) == line)
            ++firstOff;
        bool lowSide = firstOff == n || coord(pts[firstOff]) <= line;
        PlotShape* piece = NewPiece();
        piece->AddPointAtLastPl(pts[0].x, pts[0].y);
        for (long long i = 1; i < n; ++i) {
            const PlotPoint& p = pts[i - 1];
            const PlotPoint& q = pts[i];
            const float cq = coord(q);
            // Points on the line stay with the current piece, so touching the line and turning
            // back does not split the shape.
            if (cq == line || (cq < line) == lowSide) {
                piece->AddPointAtLastPl(q.x, q.y);
                continue;
            }
            PlotPoint c;
            const float cp = coord(p);
            if (vertical) {
                // Interpolates the crossing. With the line at x = 10 and a segment from (4,0) to
                // (16,6), y = 0 + 6 * 6 / 12 = 3. The other coordinate is set to the line itself,
                // so both pieces meet exactly on it.
                const float y = cq == cp ? q.y : float(p.y + (double(q.y) - p.y) * (line - cp) / (double(cq) - cp));
                c = PlotPoint{line, y};
            } else {
                const float x = cq == cp ? q.x : float(p.x + (double(q.x) - p.x) * (line - cp) / (double(cq) - cp));
                c = PlotPoint{x, line};
            }
            piece->AddPointAtLastPl(c.x, c.y);
            give(piece, lowSide);
            lowSide = !lowSide;
            piece = NewPiece();
            piece->AddPointAtLastPl(c.x, c.y);
            piece->AddPointAtLastPl(q.x, q.y);
        }
        give(piece, lowSide);
    });
}

// Collects the heights, in ascending order, where the polylines change sides of the vertical line
// at x, and returns their number. Touching the line without crossing adds nothing. Outside the
// area it returns -1 and leaves ys as it was.
int PlotShape::CalIntersect(float x, std::vector<float>& ys) const
{
    if (m_ptCount == 0 || x < m_area.left || x > m_area.right)
        return -1;
    ys.clear();
    const auto side = [x](const PlotPoint& p) { return p.x < x ? -1 : (p.x > x ? 1 : 0); };
    ForEachPl([&](const PlotPoint* pts, long long n) {
        int cur = 0, first = 0;
        long long lastStartOnLine = -1;
        for (long long i = 0; i < n; ++i) {
            const int s = side(pts[i]);
            if (s == 0) {
                if (cur == 0)
                    lastStartOnLine = i;
                continue;
            }
            if (cur == 0) {
                cur = first = s;
                continue;
            }
            if (s != cur) {
                const PlotPoint& p = pts[i - 1];
                const PlotPoint& q = pts[i];
                // If p lies on the line, the formula gives p.y, so passing through a vertex counts
                // once. p and q cannot share an x here, which rules out a division by zero.
                ys.push_back(float(p.y + (double(q.y) - p.y) * (x - p.x) / (double(q.x) - p.x)));
                cur = s;
            }
        }
        // Handles a loop that starts on the line. For x = 5 and (5,0), (10,5), (5,10), (0,5),
        // (5,0), the walk finds only y = 10; it began right and ended left, so the start adds y =
        // 0.
        if (lastStartOnLine >= 0 && cur != 0 && cur != first)
            ys.push_back(pts[lastStartOnLine].y);
    });
    std::sort(ys.begin(), ys.end());
    return int(ys.size());
}

int PlotShape::CalInterset_Lowest(float x, float& y) const
{
    if (m_ptCount == 0 || x < m_area.left || x > m_area.right)
        return -1;
    // Truncation can leave points just past bottom, hence the extra unit.
    float best = float(m_area.bottom + 1);
    int result = -1;
    ForEachPl([&](const PlotPoint* pts, long long n) {
        for (long long i = 1; i < n; ++i) {
            const PlotPoint& p = pts[i - 1];
            const PlotPoint& q = pts[i];
            // Unlike CalIntersect, an end point on the line is enough. Segments running along the
            // line are skipped, as they would divide by zero.
            const bool crosses = (p.x - x) * (q.x - x) <= 0 && p.x != q.x;
            if (!crosses)
                continue;
            const float cy = float(p.y + (double(q.y) - p.y) * (x - p.x) / (double(q.x) - p.x));
            if (cy < best) {
                best = cy;
                // The result also tells the direction: 1 for a segment running towards smaller x,
                // 0 for the opposite. y is written only when something was found.
                result = q.x < p.x ? 1 : 0;
            }
        }
    });
    if (result >= 0)
        y = best;
    return result;
}

// Compares both shapes on the vertical line through the middle of this one's area. The sorted
// crossings pair up into spans, and any overlap of two spans is enough; full containment is not
// checked. Spans 2..4 and 0..10 overlap, while 0..2 and 2..4 only touch and do not count.
bool PlotShape::IsInLoop(const PlotShape* s) const
{
    if (!s)
        return false;
    const float x = float((double(m_area.left) + double(m_area.right)) / 2);
    std::vector<float> a, b;
    if (CalIntersect(x, a) <= 0 || s->CalIntersect(x, b) <= 0)
        return false;
    if (a.front() >= b.back() || b.front() >= a.back())
        return false;
    for (size_t k = 0; k + 1 < a.size(); k += 2)
        for (size_t j = 0; j + 1 < b.size(); j += 2)
            if (a[k] < b[j + 1] && b[j] < a[k + 1])
                return true;
    return false;
}

bool PlotShape::IsIntersectWithBox(const OL_Box& b) const
{
    // The cheap area test spares most distant shapes the walk over their segments.
    if (!OL_Box(m_area).IsIntersectWith(b))
        return false;
    bool hit = false;
    ForEachPl([&](const PlotPoint* pts, long long n) {
        for (long long i = 1; i < n && !hit; ++i)
            hit = b.IsIntersectWith(qp(pts[i - 1]), qp(pts[i]));
    });
    return hit;
}

double PlotShape::calcAngle(QPointF a, QPointF b, QPointF c)
{
    const double ux = b.x() - a.x(), uy = b.y() - a.y();
    const double vx = c.x() - b.x(), vy = c.y() - b.y();
    const double dot = ux * vx + uy * vy;
    // Covers a right angle and also a leg of zero length, and keeps the division below defined.
    if (dot == 0)
        return 90.0;
    const double cross = ux * vy - uy * vx;
    // atan yields a negative angle for turns beyond 90 degrees. For (0,0), (1,0), (0,1), dot = -1
    // and cross = 1 give -45, corrected to 135.
    double deg = std::atan(std::fabs(cross) / dot) * 180.0 / M_PI;
    if (deg < 0)
        deg += 180.0;
    return deg;
}

double PlotShape::length(QPointF a, QPointF b, const structDash& d)
{
    const double dx = (b.x() - a.x()) * d.scaleX;
    const double dy = (b.y() - a.y()) * d.scaleY;
    return std::sqrt(dx * dx + dy * dy);
}

long long PlotShape::EstimateDashPoints(const structDash& d) const
{
    const double period = double(d.dash) + double(d.gap);
    // Written as a negation so that NaN is caught too. The maximum makes Dash refuse the pattern.
    if (!(period > 0))
        return std::numeric_limits<long long>::max();
    double total = 0;
    ForEachPl([&](const PlotPoint* pts, long long n) {
        // Two points per dash, with two periods to spare on each segment: a length of 100 with
        // dash 6 and gap 4 gives 2 * (10 + 2) = 24.
        for (long long i = 1; i < n; ++i)
            total += 2.0 * (std::floor(Length(pts[i - 1], pts[i], d) / period) + 2.0);
    });
    if (!(total < 9.0e18))
        return std::numeric_limits<long long>::max();
    return static_cast<long long>(total);
}

bool PlotShape::DashAdvances(const structDash& d)
{
    return d.dash > 0 && d.gap >= 0 && std::isfinite(d.dash) && std::isfinite(d.gap) && std::isfinite(d.scaleX)
        && std::isfinite(d.scaleY);
}

bool PlotShape::Dash(OL_List& out, const structDash& d) const
{
    // A pattern that does not move forward would never end.
    if (!DashAdvances(d))
        return false;
    // Estimated before any dash is made, so a refusal leaves out untouched.
    if (EstimateDashPoints(d) > Hpgl::kMaxDashPoints)
        return false;
    ForEachPl([&](const PlotPoint* pts, long long n) { DashPolyline(pts, long(n), d, out); });
    // Runs over the whole list, so PlotShapes already in out take this line type and pen as well.
    for (OL_Object* o = out.GetHead(); o; o = out.GetNext(o)) {
        if (PlotShape* s = dynamic_cast<PlotShape*>(o)) {
            s->m_lineType = m_lineType;
            s->m_penIndex = m_penIndex;
        }
    }
    return true;
}

void PlotShape::DashPolyline(const PlotPoint* pts, long n, const structDash& d, OL_List& out) const
{
    // The dashes go into one shape up to each sharp corner.
    struct Shapes
    {
        // WalkDashes reports to this object: Start opens a polyline, To extends it, and
        // SharpCorner hands over the finished shape. A shape with one point has no stroke, so it
        // is emptied and used again.
        OL_List& out;
        PlotShape* s = new PlotShape();
        void Start(const PlotPoint& p) { s->AddPoint(p.x, p.y, true); }
        void To(const PlotPoint& p) { s->AddPointAtLastPl(p.x, p.y); }
        void SharpCorner()
        {
            if (s->m_ptCount > 1) {
                out.AddTail(s);
                s = new PlotShape();
            } else {
                s->Destroy();
            }
        }
    } shapes{out};
    WalkDashes(pts, n, d, shapes);
    // The shape still open after the walk is handed over or deleted here, as nothing else owns it.
    // Its area has not been calculated.
    if (shapes.s->m_ptCount > 1)
        out.AddTail(shapes.s);
    else
        delete shapes.s;
}

void PlotShape::Render(structRender& r) const
{
    if (!r.painter || m_ptCount == 0)
        return;
    QPainterPath path;
    // Flips y about baseY, as painter coordinates grow downwards by default. With scale 2 and
    // baseY 100, the point (10,30) maps to (20,140).
    const auto map = [&r](const PlotPoint& p) {
        return QPointF(p.x * r.scale, (double(r.baseY) - p.y) * r.scale);
    };
    ForEachPl([&](const PlotPoint* pts, long long n) {
        for (long long i = 0; i < n; ++i) {
            if (i == 0)
                path.moveTo(map(pts[i]));
            else
                path.lineTo(map(pts[i]));
        }
    });
    // Drawn with whatever pen the painter has set; the shape's own pen index and line type are not
    // applied here.
    if (!path.isEmpty())
        r.painter->drawPath(path);
}

} // namespace ZanSystem
