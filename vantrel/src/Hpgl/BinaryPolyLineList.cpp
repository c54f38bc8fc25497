/*
 * Keeps a drawing as a list of owned integer polylines that come from plot shapes or HPGL text and
 * leave as plot-job XML, HPGL text or painter strokes. AddTail may merge a new line into the tail
 * and delete it, so a pointer handed over must not be used again. The sorting methods detach lines
 * into temporary lists and take them back at the end. Drawing and the XML export read the cached
 * m_area without computing it, so CalArea or GetArea has to run before them.
 */
#include "BinaryPolyLineList.h"

#include "CommonTools.h"
#include "PlotShape.h"
#include "PlotShapeList.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace ZanSystem {

namespace {

constexpr long kNearStart = 1200;         // plot units: close enough to take at once
constexpr long kSnapHeight = 600;         // plot units
constexpr long kSnapStep = 20000;         // plot units
constexpr long kSnapTick = 400;           // plot units
constexpr int kHpglRunPoints = 5000;      // points of one pen-down run of the text import
constexpr int kAreaSortMaxSteps = 100000; // a polyline that fits no rectangle must not loop for ever

// Entries 5 to 9 repeat the colours of 0 to 4 with a dotted line, which is why penIndexOf adds 5
// for a line type above 1.
struct PenTable
{
    std::array<std::unique_ptr<QPen>, CBinaryPolyLineList::kPenCount> pens;

    PenTable()
    {
        const QColor colours[5] = {QColor(0, 0, 255), QColor(0, 0, 255), QColor(0, 255, 0), QColor(0, 0, 0),
                                   QColor(255, 255, 0)};
        for (int i = 0; i < CBinaryPolyLineList::kPenCount; ++i) {
            pens[size_t(i)] = std::make_unique<QPen>(QBrush(colours[i % 5]), 1.0,
                                                    i < 5 ? Qt::SolidLine : Qt::DotLine, Qt::SquareCap,
                                                    Qt::BevelJoin);
        }
    }
};

PenTable& penTable()
{
    static PenTable table;
    return table;
}

std::vector<CPolyLine*> lines(const CBinaryPolyLineList& list)
{
    // A snapshot of the pointers lets callers detach lines while they loop, without asking for the
    // successor of a line that has already left the list.
    std::vector<CPolyLine*> out;
    out.reserve(size_t(list.Count()));
    for (CPolyLine* p = list.Head(); p; p = list.Next(p))
        out.push_back(p);
    return out;
}

} // namespace

// Gives a default pen for an index outside the table and for a table emptied by ReleasePen. A
// reference into the table is good until ReleasePen runs.
const QPen& CBinaryPolyLineList::pen(int index)
{
    static const QPen none;
    PenTable& t = penTable();
    if (index < 0 || index >= kPenCount || !t.pens[size_t(index)])
        return none;
    return *t.pens[size_t(index)];
}

void CBinaryPolyLineList::ReleasePen()
{
    // The table is a static built once, so the pens are not created again after this.
    for (auto& p : penTable().pens)
        p.reset();
}

int CBinaryPolyLineList::penIndexOf(const CPolyLine& line)
{
    return penIndexOf(line.Pen(), line.GetLineType());
}

int CBinaryPolyLineList::penIndexOf(short pen, short lineType)
{
    // Pen 3 with line type 2 gives 8. Pen 5 with line type 2 gives 10, one past the table, so
    // callers compare with kPenCount and then carry on with the colour of the line before.
    return (pen >= 0 && pen <= 5 ? pen : 0) + (lineType > 1 ? 5 : 0);
}

CBinaryPolyLineList::~CBinaryPolyLineList()
{
    Clear();
    delete m_area;
}

CBinaryPolyLineList& CBinaryPolyLineList::operator=(const CBinaryPolyLineList& other)
{
    // Without this test Clear would delete the very lines that are to be copied.
    if (this == &other)
        return *this;
    if (Count() > 0)
        Clear();
    // The copies pass through AddTail and may be joined, so this list can end up with fewer lines
    // than the source.
    for (CPolyLine* p = other.Head(); p; p = other.Next(p))
        AddTail(new CPolyLine(*p));
    // The area is copied by value because each list deletes its own m_area.
    if (other.m_area) {
        if (!m_area)
            m_area = new CArea;
        *m_area = *other.m_area;
    }
    return *this;
}

void CBinaryPolyLineList::Clear()
{
    // A line is detached before it is deleted, so the list does not hold a pointer to freed
    // memory. The cached area is left as it was.
    while (OL_Object* o = GetHead()) {
        GoOut(o);
        delete o;
    }
}

// Takes ownership of any non-null object. True means that it was accepted, not that it still
// exists as a line of its own.
bool CBinaryPolyLineList::AddTail(OL_Object* obj)
{
    if (!obj)
        return false;
    auto* line = static_cast<CPolyLine*>(obj);
    if (CPolyLine* last = Tail()) {
        // The first test keeps a tail that is passed in again from being appended to itself and
        // then deleted while still in the list.
        if (last != line && last->Append(*line)) {
            delete line;
            return true;
        }
    }
    return OL_List::AddTail(obj);
}

bool CBinaryPolyLineList::AddTailEx(OL_Object* obj)
{
    if (!obj)
        return false;
    auto* line = static_cast<CPolyLine*>(obj);
    const CPolyLine* last = Tail();
    // The 0x8000 bit on either the new line or the tail keeps the two apart; the base AddTail then
    // stores the line without trying a join.
    const bool unjoinable = (line->GetLineType() & 0x8000) || (last && (last->GetLineType() & 0x8000));
    return unjoinable ? OL_List::AddTail(obj) : AddTail(obj);
}

// Empties the source list: each shape is detached, copied into polylines and deleted. Lines
// already in this list stay.
void CBinaryPolyLineList::CreateFrom(PlotShapeList& list)
{
    while (PlotShape* s = list.Head()) {
        list.GoOut(s);
        AppendPlotShape(*s);
        delete s;
    }
}

void CBinaryPolyLineList::AppendPlotShape(const PlotShape& shape)
{
    ForEachPiece(shape, [this, &shape](const PlotPoint* pts, int count) {
        auto* line = new CPolyLine;
        // The cast needs PlotPoint to be laid out as plain pairs of floats. The count fits because
        // ForEachPiece caps a piece at CPolyLine::kMaxPoints.
        line->Create(reinterpret_cast<const float*>(pts), ushort(count), 1);
        line->SetLineType(shape.GetLineType());
        AddTail(line);
    });
}

CArea* CBinaryPolyLineList::CalArea()
{
    if (!m_area)
        m_area = new CArea;
    // The first area is copied, not merged, as the zero default would stretch the result to the
    // origin: a line from 100 to 200 would report 0 to 200. With no lines, m_area keeps its
    // earlier value.
    bool first = true;
    for (CPolyLine* p = Head(); p; p = Next(p)) {
        const CArea* a = p->CalArea();
        if (first) {
            *m_area = *a;
            first = false;
        } else {
            m_area->Merge(*a);
        }
    }
    return m_area;
}

CArea* CBinaryPolyLineList::GetArea(bool recompute)
{
    // Without recompute a cached area is returned as it stands, even if lines were added since.
    // The returned pointer stays owned by the list.
    if (!recompute)
        return m_area ? m_area : CalArea();
    if (!m_area)
        m_area = new CArea;
    bool first = true;
    for (CPolyLine* p = Head(); p; p = Next(p)) {
        const CArea* a = p->GetArea();
        if (first) {
            *m_area = *a;
            first = false;
        } else {
            m_area->Merge(*a);
        }
    }
    return m_area;
}

void CBinaryPolyLineList::Move(long dx, long dy)
{
    for (CPolyLine* p = Head(); p; p = Next(p))
        p->Move(dx, dy);
    // The cached area follows the lines, so it need not be merged again after a move.
    if (m_area)
        m_area->Move(dx, dy);
}

void CBinaryPolyLineList::MoveAndScale(double dx, double dy, double sx, double sy)
{
    for (CPolyLine* p = Head(); p; p = Next(p))
        p->MoveAndScale(dx, dy, sx, sy);
    if (m_area)
        m_area->MoveAndScale(dx, dy, sx, sy);
}

void CBinaryPolyLineList::Rotate(int type)
{
    // The lines are turned against the area as it was before the rotation, so the swap has to wait
    // until the loop is done. For an odd type, right 2000 and bottom 500 then become 500 and 2000.
    for (CPolyLine* p = Head(); p; p = Next(p))
        p->Rotate(type, m_area);
    if (m_area && (type & 1))
        std::swap(m_area->right, m_area->bottom);
}

void CBinaryPolyLineList::Mirror()
{
    for (CPolyLine* p = Head(); p; p = Next(p))
        p->Mirror(m_area);
}

void CBinaryPolyLineList::Scale(double sx, double sy)
{
    for (CPolyLine* p = Head(); p; p = Next(p))
        p->Scale(sx, sy);
}

QDomDocument CBinaryPolyLineList::toSVG(const QString& name, double sx, double sy) const
{
    QDomDocument doc;
    const qint64 unbounded = std::numeric_limits<qint64>::max();
    toSVG(name, sx, sy, unbounded, unbounded, doc);
    return doc;
}

QDomElement CBinaryPolyLineList::startJob(QDomDocument& doc, const QString& name)
{
    QDomElement root = doc.createElement(QStringLiteral("plotJob"));
    doc.appendChild(root);
    QDomElement header = doc.createElement(QStringLiteral("jobHeader"));
    header.setAttribute(QStringLiteral("clientJobRID"), QString());
    header.setAttribute(QStringLiteral("name"), name);
    header.setAttribute(QStringLiteral("fitMode"), QStringLiteral("partition"));
    root.appendChild(header);
    return header;
}

bool CBinaryPolyLineList::toSVG(const QString& name, double sx, double sy, qint64 maxPaths, qint64 maxTextChars,
                                QDomDocument& job) const
{
    job = QDomDocument();
    // Counted before anything is written, so that a refused drawing costs no memory.
    qint64 paths = 0;
    // Lines of fewer than two points are left out of the count because the writing loop below
    // skips them as well.
    for (CPolyLine* p = Head(); p; p = Next(p))
        if (p->PtNum() >= 2 && ++paths > maxPaths)
            return false;
    QDomDocument doc;
    startJob(doc, name);
    QDomElement root = doc.documentElement();

    QDomElement body = doc.createElement(QStringLiteral("jobBody"));
    QDomElement canvas = doc.createElement(QStringLiteral("canvas"));
    // With no area computed yet, the canvas gets size 0 by 0.
    const CArea area = m_area ? *m_area : CArea();
    canvas.setAttribute(QStringLiteral("sizeY"), double(area.bottom - area.top) * sy);
    canvas.setAttribute(QStringLiteral("sizeX"), double(area.right) * sx);
    body.appendChild(canvas);

    QDomElement object;
    QColor previous;
    qint64 textBudget = maxTextChars;
    for (CPolyLine* p = Head(); p; p = Next(p)) {
        const int index = penIndexOf(*p);
        // Index 10 has no pen and takes the colour of the line before it, or black at the start. A
        // line too short to be written still sets that colour.
        QColor colour = index < kPenCount ? pen(index).color() : (previous.isValid() ? previous : QColor(0, 0, 0));
        previous = colour;
        if (p->PtNum() < 2)
            continue;
        // Created with the first line that has a path, so a drawing without any leaves the canvas
        // empty.
        if (object.isNull()) {
            object = doc.createElement(QStringLiteral("object"));
            canvas.appendChild(object);
        }
        p->toSVG(doc, object, colour, sx, sy, &textBudget);
        // A budget below zero means the texts went over the limit. The job is still null here,
        // since it is assigned after the last line.
        if (textBudget < 0)
            return false;
    }
    root.appendChild(body);
    job = doc;
    return true;
}

void CBinaryPolyLineList::CutByHLine(long y, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep)
{
    if (!first && !second)
        return;
    // The source lines stay in place during the cutting and are removed together by Clear if keep
    // is false.
    for (CPolyLine* p : lines(*this))
        p->CutByHLine(y, first, second, true);
    if (!keep)
        Clear();
}

void CBinaryPolyLineList::CutByVLine(long x, CBinaryPolyLineList* first, CBinaryPolyLineList* second, bool keep)
{
    if (!first && !second)
        return;
    for (CPolyLine* p : lines(*this))
        p->CutByVLine(x, first, second, true);
    if (!keep)
        Clear();
}

void CBinaryPolyLineList::takeAllFrom(CBinaryPolyLineList& other)
{
    // The base AddTail keeps the order and joins nothing. The other list must not be this one: its
    // head would go back to the tail and the loop would not end.
    while (OL_Object* o = other.GetHead()) {
        other.GoOut(o);
        OL_List::AddTail(o);
    }
}

void CBinaryPolyLineList::CutByArea(CArea& a, CBinaryPolyLineList& out)
{
    if (!a.IsValid())
        return;
    for (CPolyLine* p : lines(*this)) {
        // This list is left unchanged: a line wholly inside is copied, and one that crosses the
        // border contributes its cut pieces, which are moved over without joining.
        if (p->IsInArea(a)) {
            out.AddTail(new CPolyLine(*p));
            continue;
        }
        CBinaryPolyLineList pieces;
        if (p->CutByArea(a, pieces) > 0)
            out.takeAllFrom(pieces);
    }
}

void CBinaryPolyLineList::PolyLinesInArea(CBinaryPolyLineList& out, CArea& a)
{
    // Stricter than IsValid: an area of zero width or height takes nothing.
    if (a.left >= a.right || a.top >= a.bottom)
        return;
    for (CPolyLine* p : lines(*this)) {
        if (p->IsInArea(a)) {
            GoOut(p);
            // Ownership moves to the output list. The lines go in unjoined, and the Optimize call
            // below orders and joins everything the list holds, including what was there before.
            out.OL_List::AddTail(p);
        }
    }
    out.Optimize();
}

// Looks for the line whose start is nearest to p, but settles for the first one closer than
// nearDistance. With a limit of 1200, starts at distances 5000, 900 and 100 give the second line.
// Null means that no line had a readable start.
CPolyLine* CBinaryPolyLineList::FindAClosedPolyLine(QPoint& p, long nearDistance)
{
    CPolyLine* best = nullptr;
    float bestDistance = 0.0f;
    for (CPolyLine* line = Head(); line; line = Next(line)) {
        QPoint s;
        if (line->Start(s) != 0)
            continue;
        const float d = CPolyLine::PointDistance(p, s);
        if (!best || d < bestDistance) {
            best = line;
            bestDistance = d;
        }
        if (bestDistance < float(nearDistance))
            return best;
    }
    return best;
}

// Shortens pen-up travel with a greedy walk: the first line stays first, and each next one is the
// line that starts near the current end. Lines are not reversed, since just their starts are
// compared.
void CBinaryPolyLineList::Optimize()
{
    if (Count() == 0)
        return;
    CBinaryPolyLineList work;
    CPolyLine* head = Head();
    GoOut(head);
    work.OL_List::AddTail(head);
    while (Count() > 0) {
        QPoint end;
        // AddTail may have merged the last line into the tail, so the end is read from the tail
        // and not from the line added last.
        work.Tail()->End(end);
        CPolyLine* next = FindAClosedPolyLine(end, kNearStart);
        // Taking the head when no start is readable makes the list shrink on every pass, so the
        // loop ends.
        if (!next)
            next = Head();
        GoOut(next);
        // The line may be deleted by this call and must not be used after it.
        work.AddTail(next);
    }
    takeAllFrom(work);
}

void CBinaryPolyLineList::AreaSort(long stepY, long stepX)
{
    if (Count() == 0 || stepX <= 0 || stepY <= 0)
        return;
    const CArea* area = GetArea(true);
    const qint64 bottom = area->bottom;
    CBinaryPolyLineList collected;
    int steps = 0;
    for (qint64 x = stepX; Count() > 0 && steps < kAreaSortMaxSteps; x += stepX) {
        // Each rectangle starts at the origin, but lines caught by earlier ones are gone, so a
        // pass adds just the new strip. With bottom 120 and stepY 50, the heights are 50, 100 and
        // 150, and then x grows by stepX.
        for (qint64 y = stepY; bottom >= 0 && Count() > 0 && steps < kAreaSortMaxSteps; y += stepY, ++steps) {
            CArea rect(0, 0, x, y);
            CBinaryPolyLineList band;
            PolyLinesInArea(band, rect);
            collected.takeAllFrom(band);
            if (y > bottom)
                break;
        }
        // Counts the rectangle that ended the inner loop by break, and also keeps the limit
        // working when bottom is negative and the inner loop does not run.
        ++steps;
    }
    // What fits no rectangle from the origin (negative coordinates) keeps its order at the end.
    collected.takeAllFrom(*this);
    takeAllFrom(collected);
}

// Sorts the lines into horizontal bands of height step, from small y to large, and optimizes the
// pen travel inside each band.
void CBinaryPolyLineList::VerticalSort(long step)
{
    if (Count() == 0 || step <= 0)
        return;
    const qint64 bottom = GetArea(true)->bottom;
    CBinaryPolyLineList collected;
    for (qint64 y = step; Count() > 0; y += step) {
        CBinaryPolyLineList band;
        for (CPolyLine* p : lines(*this)) {
            if (p->IsUnderHLine(long(y))) {
                GoOut(p);
                band.AddTail(p);
            }
        }
        band.Optimize();
        collected.takeAllFrom(band);
        if (y - step > bottom && Count() > 0) {
            // Nothing left can lie below any further line.
            collected.takeAllFrom(*this);
        }
        if (Count() == 0)
            break;
        // Bands that would take nothing are skipped: one far coordinate costs
        // one step, not bottom/step of them.
        qint64 next = std::numeric_limits<qint64>::max();
        // Finds the smallest bottom edge among the lines that are left, which decides the next
        // band worth testing.
        for (CPolyLine* p = Head(); p; p = Next(p))
            next = std::min<qint64>(next, p->GetArea()->bottom);
        if (next > std::numeric_limits<qint64>::max() - 2 * qint64(step)) {
            // No further line fits in the coordinates: the rest is one band.
            CBinaryPolyLineList last;
            last.takeAllFrom(*this);
            last.Optimize();
            collected.takeAllFrom(last);
            break;
        }
        // Rounds up to a multiple of step and takes one step off again, because the loop adds it
        // back. With step 100, y 100 and next 950, y becomes 900 here and 1000 in the next pass.
        if (next > y + step)
            y = (next / step + (next % step != 0 ? 1 : 0)) * step - step;
    }
    takeAllFrom(collected);
}

// Appends to this line others of the list that fit its end, deleting each one taken in. The line
// itself is not removed, so the caller's pointer stays good.
void CBinaryPolyLineList::LinkAtEnd(CPolyLine* line)
{
    if (!line)
        return;
    for (;;) {
        CPolyLine* found = nullptr;
        bool after = false;
        bool seenLine = false;
        for (CPolyLine* p = Head(); p; p = Next(p)) {
            if (p == line) {
                seenLine = true;
                continue;
            }
            if (line->Append(*p)) {
                found = p;
                after = seenLine;
                break;
            }
        }
        if (!found)
            return;
        GoOut(found);
        delete found;
        // A join with a line from further back in the list starts a new pass, since the longer
        // line may now meet others; a join with one from before it ends the search.
        if (!after)
            return;
    }
}

void CBinaryPolyLineList::MakeLink()
{
    // Stepping on from p works because LinkAtEnd removes other lines but not p, so Next sees the
    // list as it is after the joins.
    for (CPolyLine* p = Head(); p; p = Next(p))
        LinkAtEnd(p);
}

// Adds a bracket open on one side: from y2 to y at x0, along y to x1 and back to y2. Up means
// toward larger y.
void CBinaryPolyLineList::AddSnapLine(long x0, long x1, long y, bool up)
{
    const long d = up ? kSnapHeight : -kSnapHeight;
    const long y2 = y + d;
    const long frame[8] = {x0, y2, x0, y, x1, y, x1, y2};
    auto* line = new CPolyLine;
    line->Create(frame, 4, 0);
    AddTail(line);
    // From x0 = 0 to x1 = 50000 the ticks stand at 0, 20000 and 40000; x1 itself gets none.
    for (long x = x0; x < x1; x += kSnapStep) {
        const long tick[6] = {x, y, x, y2, x + kSnapTick, y};
        auto* t = new CPolyLine;
        t->Create(tick, 3, 0);
        AddTail(t);
    }
}

void CBinaryPolyLineList::OToHPGLCode(QString& out)
{
    out.clear();
    // The doubling below would never end from zero.
    if (m_hpglLen < 1)
        m_hpglLen = kDefaultHpglLength;
    for (CPolyLine* p = Head(); p; p = Next(p)) {
        QString text;
        p->OToHPGLCode(text, true);
        // Tracks the longest text of a single line, not the total: 2500000 characters raise
        // 1000000 to 4000000. The value grows and is not reduced here.
        while (text.size() > m_hpglLen)
            m_hpglLen *= 2;
        out += text;
    }
}

// Reads the PU and PD commands and steps over other characters. The text "PU0,0;PD100,0,100,50;"
// gives one line through (0,0), (100,0) and (100,50). True does not promise that a line was added.
bool CBinaryPolyLineList::CreateFromHPGL(const QString& text)
{
    if (text.size() < 3)
        return false;
    const QByteArray bytes = text.toLatin1();
    const int n = bytes.size();
    long curX = 0;
    long curY = 0;
    int i = 0;
    // On failure the position and v stay as they were, so a missing PU coordinate keeps its old
    // value. A number too large for long reads as 0.
    auto readInt = [&](long& v) {
        int start = i;
        if (i < n && (bytes[i] == '-' || bytes[i] == '+'))
            ++i;
        const int digits = i;
        while (i < n && bytes[i] >= '0' && bytes[i] <= '9')
            ++i;
        if (i == digits) {
            i = start;
            return false;
        }
        v = bytes.mid(start, i - start).toLong();
        return true;
    };
    while (i + 1 < n) {
        if (bytes[i] != 'P') {
            ++i;
            continue;
        }
        const char c = bytes[i + 1];
        if (c == 'U') {
            i += 2;
            if (i < n && bytes[i] != ';') {
                readInt(curX);
                if (i < n && bytes[i] == ',')
                    ++i;
                readInt(curY);
            }
        } else if (c == 'D') {
            i += 2;
            if (i < n && bytes[i] == ';')
                continue;
            // The run begins at the current pen position, so the first stroke is drawn from where
            // the last command left the pen.
            std::vector<long> xy = {curX, curY};
            auto flush = [&]() {
                // Two points are needed for a line; a run holding just its start adds nothing.
                if (xy.size() >= 4) {
                    auto* line = new CPolyLine;
                    line->Create(xy.data(), ushort(xy.size() / 2), 0);
                    AddTail(line);
                }
                curX = xy[xy.size() - 2];
                curY = xy.back();
                // The last point opens the next run, so a stroke split at kHpglRunPoints has no
                // gap.
                xy = {curX, curY};
            };
            // This and every following PD up to the next PU with coordinates.
            for (;;) {
                long x = 0;
                long y = 0;
                while (i < n && bytes[i] != ';') {
                    if (!readInt(x))
                        break;
                    if (i < n && bytes[i] != ';')
                        ++i;
                    // An x without its y is dropped and ends the reading of this command.
                    if (!readInt(y))
                        break;
                    xy.push_back(x);
                    xy.push_back(y);
                    if (int(xy.size() / 2) >= kHpglRunPoints)
                        flush();
                    if (i < n && bytes[i] != ';')
                        ++i;
                }
                // On to the next PD, or to a PU with coordinates, which ends the run.
                bool more = false;
                while (i + 1 < n) {
                    if (bytes[i] == 'P' && bytes[i + 1] == 'D') {
                        i += 2;
                        more = true;
                        break;
                    }
                    // A bare "PU;" is passed over, so a PD after it continues the same run. Any
                    // other PU is left unread for the outer loop, which takes its coordinates
                    // after the flush.
                    if (bytes[i] == 'P' && bytes[i + 1] == 'U' && !(i + 2 < n && bytes[i + 2] == ';'))
                        break;
                    ++i;
                }
                if (!more)
                    break;
            }
            flush();
        } else {
            ++i;
        }
    }
    return true;
}

void CBinaryPolyLineList::Render(QPainter* p, int x, int y, int w, int h, int gridStep)
{
    // The right and bottom edges are divisors below, so nothing is drawn before the area is known
    // or while either is zero.
    if (!p || !m_area || m_area->right == 0 || m_area->bottom == 0)
        return;
    p->save();
    p->translate(x, y);
    p->setPen(pen(0));
    p->setBrush(Qt::NoBrush);
    // Scales from the coordinate origin, not from the left and top edges, so an empty margin
    // before the drawing stays visible.
    const float sx = float(w) / float(m_area->right);
    const float sy = float(h) / float(m_area->bottom);
    QPen last = pen(0);
    for (CPolyLine* line = Head(); line; line = Next(line)) {
        const int index = penIndexOf(*line);
        if (index < kPenCount)
            last = pen(index);
        QPainterPath path;
        line->Render(path, sx, sy, long(m_area->bottom));
        p->setPen(last);
        p->drawPath(path);
    }
    if (gridStep > 0) {
        p->setPen(pen(2));
        // The 64-bit counter keeps the last addition from overflowing when the right edge is near
        // the int limit.
        for (qint64 gx = gridStep; gx < m_area->right; gx += gridStep)
            p->drawLine(int(gx * sx), 0, int(gx * sx), int(m_area->bottom * sy));
    }
    p->restore();
}

void CBinaryPolyLineList::Render(QPainter* p, const QRect& r, int gridStep)
{
    Render(p, r.left(), r.top(), r.width(), r.height(), gridStep);
}

bool CBinaryPolyLineList::GetPictureBound(QRect& r, int zoom)
{
    const CArea* a = GetArea(false);
    // A QRect built from two corners includes both, so right - 1 gives a width of exactly right
    // units counted from 0.
    r = QRect(QPoint(0, 0), QPoint(int(a->right - 1), int(a->bottom - 1)));
    CommonTools::makeBoundRect(r, zoom);
    return true;
}

} // namespace ZanSystem
