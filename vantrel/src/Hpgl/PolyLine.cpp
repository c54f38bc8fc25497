/*
 * Keeps a polyline of one pen in 64-bit integer plot units and joins, transforms, cuts and outputs
 * it. Create fills the points and measures them. The bounding box stays in m_area, owned by the
 * line, and the cuts and area tests read it through GetArea, which measures only when no box
 * exists yet. Both public line cuts run through cut, and CutByArea chains four of them to clip a
 * copy to a rectangle. The output methods, for painter paths, SVG and HPGL text, leave the line
 * unchanged.
 */
#include "PolyLine.h"

#include "BinaryPolyLineList.h"
#include "HpglConstants.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ZanSystem {

namespace {

constexpr qint64 kMaxReservedText = 1 << 24; // characters reserved ahead for one path's text

// Six significant digits, with an exponent once the integer part needs more: 1234567 becomes
// 1.23457e+06.
QString svgNumber(double v)
{
    return QString::number(v, 'g', 6);
}

} // namespace

// The base is default-constructed, so no list membership is taken over from the source. The member
// initialisers leave m_area null, which the assignment relies on.
CPolyLine::CPolyLine(const CPolyLine& other) : OL_Object()
{
    *this = other;
}

CPolyLine& CPolyLine::operator=(const CPolyLine& other)
{
    if (this == &other)
        return *this;
    m_points = other.m_points;
    m_pen = other.m_pen;
    m_lineType = other.m_lineType;
    // The box is copied by value into one of our own, since each line deletes its m_area.
    if (other.m_area) {
        if (!m_area)
            m_area = new CArea;
        *m_area = *other.m_area;
    }
    return *this;
}

CPolyLine::~CPolyLine()
{
    delete m_area;
}

// Judged by the box alone, and touching counts: a line whose right edge is 40 passes for x = 40.
bool CPolyLine::IsLefterVLine(long x)
{
    return x >= GetArea()->right;
}

bool CPolyLine::IsUnderHLine(long y)
{
    return y >= GetArea()->bottom;
}

// Reads 2 * n values, x and y in turn.
void CPolyLine::Create(const long* xy, ushort n, ushort pen)
{
    m_points.resize(n);
    for (ushort i = 0; i < n; ++i)
        m_points[i] = {xy[2 * i], xy[2 * i + 1]};
    m_pen = short(pen);
    CalArea();
}

// Fractions are cut toward zero, not rounded: 2.9 becomes 2 and -2.9 becomes -2.
void CPolyLine::Create(const float* xy, ushort n, ushort pen)
{
    m_points.resize(n);
    for (ushort i = 0; i < n; ++i)
        m_points[i] = {qint64(std::trunc(xy[2 * i])), qint64(std::trunc(xy[2 * i + 1]))};
    m_pen = short(pen);
    CalArea();
}

// Returns -1 and leaves p untouched for an empty line, 0 otherwise.
int CPolyLine::Start(QPoint& p) const
{
    if (m_points.empty())
        return -1;
    p = Point(0);
    return 0;
}

int CPolyLine::End(QPoint& p) const
{
    if (m_points.empty())
        return -1;
    p = Point(PtNum() - 1);
    return 0;
}

CArea* CPolyLine::CalArea()
{
    if (!m_area)
        m_area = new CArea;
    m_area->left = m_area->top = Hpgl::kAreaStart;
    // Right and bottom start at 0, so they are never negative: points at x = -5 and x = -3 give
    // right = 0. An empty line keeps the start values.
    m_area->right = m_area->bottom = 0;
    for (const LPoint& p : m_points) {
        m_area->left = std::min(m_area->left, p.x);
        m_area->top = std::min(m_area->top, p.y);
        m_area->right = std::max(m_area->right, p.x);
        m_area->bottom = std::max(m_area->bottom, p.y);
    }
    return m_area;
}

CArea* CPolyLine::GetArea()
{
    return m_area ? m_area : CalArea();
}

bool CPolyLine::IsInArea(CArea& a)
{
    const CArea* own = GetArea();
    return own->left >= a.left && own->right <= a.right && own->top >= a.top && own->bottom <= a.bottom;
}

bool CPolyLine::IsIntersect(const CArea& a)
{
    return a.IsIntersect(*GetArea());
}

float CPolyLine::PointDistance(QPoint a, QPoint b)
{
    // In 64 bits: points a metre apart already pass 32-bit squares.
    const double dx = double(a.x()) - b.x();
    const double dy = double(a.y()) - b.y();
    return float(std::sqrt(dx * dx + dy * dy));
}

void CPolyLine::Reverse()
{
    std::reverse(m_points.begin(), m_points.end());
}

// Changes `other` when it has to be reversed, but neither empties nor deletes it; the caller still
// owns it.
bool CPolyLine::Append(CPolyLine& other)
{
    if (other.m_pen != m_pen || m_points.empty() || other.m_points.empty())
        return false;
    // The meeting point is stored once, hence the minus one: 3 points and 4 points join to 6.
    if (m_points.size() + other.m_points.size() - 1 > size_t(kMaxPoints))
        return false;
    if (m_points.back() == other.m_points.front()) {
        // joined as it is
    } else if (m_points.back() == other.m_points.back()) {
        other.Reverse();
    } else {
        return false;
    }
    // Skips the first point of `other`, which equals our last one by now, reversed or not.
    m_points.insert(m_points.end(), other.m_points.begin() + 1, other.m_points.end());
    if (m_area)
        CalArea();
    return true;
}

void CPolyLine::Move(long dx, long dy)
{
    for (LPoint& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
    GetArea()->Move(dx, dy);
}

void CPolyLine::MoveAndScale(double dx, double dy, double sx, double sy)
{
    for (LPoint& p : m_points) {
        p.x = qint64((p.x + dx) * sx);
        p.y = qint64((p.y + dy) * sy);
    }
    GetArea()->MoveAndScale(dx, dy, sx, sy);
}

void CPolyLine::Scale(double sx, double sy)
{
    for (LPoint& p : m_points) {
        p.x = qint64(p.x * sx);
        p.y = qint64(p.y * sy);
    }
}

// With right = 100 and bottom = 50, the point (10, 20) goes to (30, 10) for type 1, (90, 30) for
// type 2 and (20, 90) for type 3. Without an area the turn is about the origin; other types change
// nothing.
void CPolyLine::Rotate(int type, const CArea* a)
{
    const qint64 r = a ? a->right : 0;
    const qint64 b = a ? a->bottom : 0;
    for (LPoint& p : m_points) {
        const LPoint q = p;
        switch (type) {
        case 1: p = {b - q.y, q.x}; break;
        case 2: p = {r - q.x, b - q.y}; break;
        case 3: p = {q.y, r - q.x}; break;
        default: break;
        }
    }
}

// Flips y only: with bottom = 50, y = 20 becomes 30. Without an area y just changes sign.
void CPolyLine::Mirror(const CArea* a)
{
    const qint64 b = a ? a->bottom : 0;
    for (LPoint& p : m_points)
        p.y = b - p.y;
}

// Unlinks the line from the list it is stored in without deleting it; does nothing when it is in
// none.
void CPolyLine::GoOut()
{
    if (OL_List* list = GetStoredIn())
        list->GoOut(this);
}

CPolyLine* CPolyLine::newPiece() const
{
    auto* piece = new CPolyLine;
    piece->m_pen = m_pen;
    piece->m_lineType = m_lineType;
    return piece;
}

// The part below `at` goes to `first`, the part above to `second`; a null list discards its part.
// `keep` matters only when the line lies wholly on one side: a copy is handed over if set, else
// the line itself moves. A real split always makes new pieces and leaves this line where it is.
void CPolyLine::cut(bool vertical, long at, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep)
{
    if (m_points.empty())
        return;
    const CArea* area = GetArea();
    const qint64 lo = vertical ? area->left : area->top;
    const qint64 hi = vertical ? area->right : area->bottom;
    auto take = [this, keep](CBinaryPolyLineList* list) {
        if (!list)
            return;
        if (keep) {
            list->AddTail(new CPolyLine(*this));
        } else {
            GoOut();
            list->AddTail(this);
        }
    };
    // A line that merely touches the cut is not split. When lo, hi and at are all equal, this test
    // comes first and the line goes to `first`.
    if (at >= hi) {
        take(first);
        return;
    }
    if (at <= lo) {
        take(second);
        return;
    }
    auto coord = [vertical](const LPoint& p) { return vertical ? p.x : p.y; };
    auto side = [&](const LPoint& p) { return coord(p) < at ? -1 : (coord(p) > at ? 1 : 0); };

    // Leading points on the cut have no side of their own; they join the piece of the first point
    // that has one.
    size_t firstOff = 0;
    while (firstOff < m_points.size() && side(m_points[firstOff]) == 0)
        ++firstOff;
    if (firstOff == m_points.size())
        return; // every point on the line: nothing lies on either side
    int current = side(m_points[firstOff]);
    CPolyLine* piece = newPiece();
    // Ends a piece: measured and given to the list of its side, or deleted when that side is not
    // wanted.
    auto finish = [&](CPolyLine* p, int s) {
        CBinaryPolyLineList* list = s < 0 ? first : second;
        if (list && p->PtNum() > 0) {
            p->CalArea();
            list->AddTail(p);
        } else {
            delete p;
        }
    };
    for (size_t i = 0; i < m_points.size(); ++i) {
        const LPoint& p = m_points[i];
        const int s = side(p);
        // Points on the cut stay with the current piece, and only a point strictly beyond it
        // starts a new one. Cut at 10, the coordinates 5, 10, 5 remain one piece.
        if (i <= firstOff || s == 0 || s == current) {
            piece->m_points.push_back(p);
            continue;
        }
        const LPoint& prev = m_points[i - 1];
        CPolyLine* next = newPiece();
        // The previous point already ends the old piece exactly on the cut, so it is repeated as
        // the start of the next and nothing is interpolated.
        if (side(prev) == 0) {
            next->m_points.push_back(prev);
        } else {
            // prev and p lie strictly on opposite sides here, so c1 - c0 is never zero. From (0,
            // 0) to (40, 80) cut at x = 10, t is 0.25 and both pieces get (10, 20).
            const qint64 c0 = coord(prev);
            const qint64 c1 = coord(p);
            const float t = float(at - c0) / float(c1 - c0);
            const qint64 o0 = vertical ? prev.y : prev.x;
            const qint64 o1 = vertical ? p.y : p.x;
            const qint64 other = qint64(o0 + t * float(o1 - o0));
            const LPoint cross = vertical ? LPoint{at, other} : LPoint{other, at};
            piece->m_points.push_back(cross);
            next->m_points.push_back(cross);
        }
        next->m_points.push_back(p);
        finish(piece, current);
        piece = next;
        current = s;
    }
    finish(piece, current);
}

void CPolyLine::CutByHLine(long y, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep)
{
    cut(false, y, first, second, keep);
}

void CPolyLine::CutByVLine(long x, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep)
{
    cut(true, x, first, second, keep);
}

// Without an intersection `out` keeps its contents and their count is returned. Otherwise it is
// cleared first and receives the clipped pieces, while this line stays as it is.
int CPolyLine::CutByArea(CArea& a, CBinaryPolyLineList& out)
{
    if (!a.IsIntersect(*GetArea()))
        return out.Count();
    out.Clear();
    CBinaryPolyLineList work;
    work.AddTail(new CPolyLine(*this));
    struct Step { bool vertical; long at; bool keepHigh; };
    const Step steps[] = {{false, long(a.top), true}, {false, long(a.bottom), false},
                          {true, long(a.right), false}, {true, long(a.left), true}};
    for (const Step& s : steps) {
        CBinaryPolyLineList next;
        while (OL_Object* o = work.GetHead()) {
            auto* line = static_cast<CPolyLine*>(o);
            // Must run with keep set: the line then stays in `work`, so it can be unlinked and
            // deleted below. Otherwise an uncut line would move into `next` and be deleted while
            // still listed there.
            line->cut(s.vertical, s.at, s.keepHigh ? nullptr : &next, s.keepHigh ? &next : nullptr, true);
            work.GoOut(line);
            delete line;
        }
        if (next.Count() == 0)
            return 0;
        while (OL_Object* o = next.GetHead()) {
            next.GoOut(o);
            // The qualified call skips virtual dispatch, so the piece is linked by the base list's
            // own AddTail.
            work.OL_List::AddTail(o);
        }
    }
    while (OL_Object* o = work.GetHead()) {
        work.GoOut(o);
        out.OL_List::AddTail(o);
    }
    return out.Count();
}

// Turns y over against the height h: with h = 100, y = 30 is drawn at 70 * sy.
void CPolyLine::Render(QPainterPath& path, float sx, float sy, long h) const
{
    if (m_points.empty())
        return;
    path.moveTo(m_points[0].x * sx, (h - m_points[0].y) * sy);
    for (size_t i = 1; i < m_points.size(); ++i)
        path.lineTo(m_points[i].x * sx, (h - m_points[i].y) * sy);
}

// Swaps the axes: y - y0 is drawn across and x - x0 down, each with its own scale. From x0 = 10,
// y0 = 20 and scales of 2, the point (15, 50) lands at (60, 10).
void CPolyLine::Render(QPainterPath& path, float sx, float sy, long x0, long y0) const
{
    if (m_points.empty())
        return;
    path.moveTo((m_points[0].y - y0) * sy, (m_points[0].x - x0) * sx);
    for (size_t i = 1; i < m_points.size(); ++i)
        path.lineTo((m_points[i].y - y0) * sy, (m_points[i].x - x0) * sx);
}

// Returns `parent`, not the new path, on success, and a null element for fewer than two points.
// The coordinates go into a text node of the path.
QDomElement CPolyLine::toSVG(QDomDocument& doc, QDomElement& parent, const QColor& colour, double sx, double sy,
                             qint64* textBudget) const
{
    if (m_points.size() < 2)
        return QDomElement();
    const qint64 budget = textBudget ? *textBudget : std::numeric_limits<qint64>::max();
    QString text;
    // Room for 16 characters a point, capped by the budget and by kMaxReservedText; it is only a
    // start, as the text can still grow.
    text.reserve(int(std::min<qint64>(qint64(m_points.size()) * 16, std::min<qint64>(budget, kMaxReservedText))));
    text += QStringLiteral("M %1 %2").arg(svgNumber(m_points[0].x * sx), svgNumber(m_points[0].y * sy));
    for (size_t i = 1; i < m_points.size() && text.size() <= budget; ++i)
        text += QStringLiteral(" L %1 %2").arg(svgNumber(m_points[i].x * sx), svgNumber(m_points[i].y * sy));
    // Only reached with a budget given, since no text passes the maximum used without one; so the
    // pointer is not null here. Nothing has been added to the document yet.
    if (text.size() > budget) {
        *textBudget = -1;
        return QDomElement();
    }
    if (textBudget)
        *textBudget -= text.size();
    QDomElement path = doc.createElement(QStringLiteral("path"));
    parent.appendChild(path);
    path.setAttribute(QStringLiteral("color"), colour.isValid() ? colour.name() : QStringLiteral("#000000"));
    path.appendChild(doc.createTextNode(text));
    return parent;
}

// The points (0, 0), (10, 20), (30, 40) give "PU0,0;PD10,20,30,40;" with the move. An empty line
// leaves `out` as it was, and a single point gives a bare "PD;".
void CPolyLine::OToHPGLCode(QString& out, bool withMove) const
{
    if (m_points.empty())
        return;
    out.clear();
    // PU assigns to `out` instead of appending, so it has to come before the PD text.
    if (withMove)
        PU(out);
    out += QStringLiteral("PD");
    for (size_t i = 1; i < m_points.size(); ++i)
        out += QStringLiteral("%1,%2,").arg(m_points[i].x).arg(m_points[i].y);
    if (out.endsWith(QLatin1Char(',')))
        out.chop(1);
    out += QLatin1Char(';');
}

void CPolyLine::PU(QString& out) const
{
    out = m_points.empty() ? QString() : QStringLiteral("PU%1,%2;").arg(m_points[0].x).arg(m_points[0].y);
}

// Unlike OToHPGLCode, leaves `out` empty below two points; past that check at least one pair is
// written, so the last character chopped is always a comma.
void CPolyLine::PD(QString& out) const
{
    out.clear();
    if (m_points.size() < 2)
        return;
    out = QStringLiteral("PD");
    for (size_t i = 1; i < m_points.size(); ++i)
        out += QStringLiteral("%1,%2,").arg(m_points[i].x).arg(m_points[i].y);
    out.chop(1);
    out += QLatin1Char(';');
}

} // namespace ZanSystem
