#include "PolyLineRuns.h"

#include "BinaryPolyLineList.h"
#include "HpglConstants.h"
#include "PlotShapeList.h"

#include <QColor>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>

namespace ZanSystem {

namespace {

constexpr short kImportPen = 1;                // every polyline of the import
constexpr int kPathDigits = 6;                 // significant digits of path coordinates
constexpr int kSpareDigits = 20;               // digits after the point read before rounding to 6
constexpr int kSizeDigits = 17;                // what QDomElement::setAttribute(double) writes
// The most one point and one path can take in the job text: reserved ahead
// whole, so the text is never copied while it grows; pages never written
// cost no memory.
constexpr qint64 kMaxNumberBytes = 13;         // "-1.23457e+308"
constexpr qint64 kMaxPointBytes = 4 + 2 * kMaxNumberBytes; // " L x y"
constexpr qint64 kMaxPathMarkupBytes = 64;
constexpr qint64 kMaxReservedBytes = 1LL << 30;
constexpr qint64 kMaxBufferBytes = 0x7FFFFFFFLL - 64; // what a QByteArray can hold

// The text's room is written once from front to back: its pages are
// made ready a stretch at a time ahead of the writing, not each at a fault
// of its own.
constexpr qint64 kReadyAheadBytes = 1 << 20;

void makeReady(void* from, size_t bytes)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = uintptr_t(from) & ~(page - 1);
    const uintptr_t end = (uintptr_t(from) + bytes) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(from);
    Q_UNUSED(bytes);
#endif
}

PolyLineRuns::Point truncated(const PlotPoint& p)
{
    return {qint64(std::trunc(p.x)), qint64(std::trunc(p.y))};
}

// How a piece from `first` to `last` of `n` points joins a run of `count`
// points that ends at `end`, as CPolyLine::Append joins it: as it is, reversed, or not.
enum class Join { None, AsItIs, Reversed };

Join joining(const PolyLineRuns::Point& end, int count, const PolyLineRuns::Point& first,
             const PolyLineRuns::Point& last, int n)
{
    if (count + n - 1 > CPolyLine::kMaxPoints)
        return Join::None;
    if (end == first)
        return Join::AsItIs;
    if (end == last)
        return Join::Reversed;
    return Join::None;
}

// Calls f(points, count, lineType, first) for every piece the job gets of
// `shape`, `first` telling the first piece of a polyline: its polylines,
// split as CBinaryPolyLineList splits them; or, with `dash` and a line type
// above 1, its dashes with line type 1, as the shape list's dashing leaves
// them, each gathered in `dashPoints` in turn.
template <typename F>
void forEachJobPiece(const PlotShape& shape, const structDash* dash, std::vector<PlotPoint>& dashPoints, F& f)
{
    const auto pieces = [&f](const PlotPoint* pts, long long size, short lineType) {
        bool first = true;
        const auto piece = [&f, &first, lineType](const PlotPoint* p, int n) {
            f(p, n, lineType, first);
            first = false;
        };
        CBinaryPolyLineList::ForEachPieceOf(pts, size, piece);
    };
    if (!dash || shape.GetLineType() <= 1) {
        shape.ForEachPl([&](const PlotPoint* pts, long long size) { pieces(pts, size, shape.GetLineType()); });
        return;
    }
    struct Dashes
    {
        std::vector<PlotPoint>& points;
        const decltype(pieces)& out;
        void Start(const PlotPoint& p)
        {
            Flush();
            points.push_back(p);
        }
        void To(const PlotPoint& p) { points.push_back(p); }
        void SharpCorner() {}
        void Flush()
        {
            if (!points.empty())
                out(points.data(), (long long)points.size(), 1);
            points.clear();
        }
    } dashes{dashPoints, pieces};
    dashPoints.clear();
    shape.ForEachPl(
        [&](const PlotPoint* pts, long long size) { PlotShape::WalkDashes(pts, long(size), *dash, dashes); });
    dashes.Flush();
}

// What PolyLineRuns::writeUnitsInCm writes, in bytes or UTF-16.
template <typename Unit>
Unit* unitsInCm(Unit* out, qint64 units);

// The job text as UTF-8 bytes or as UTF-16, the two written alike.
template <typename Text>
struct TextKind;

template <>
struct TextKind<QByteArray>
{
    using Unit = char;
    static void append(QByteArray& out, const char* ascii) { out.append(ascii, int(std::strlen(ascii))); }
    static QByteArray ascii(const QString& s) { return s.toLatin1(); }
    static QByteArray fromUtf8(const QByteArray& utf8) { return utf8; }
    static Unit* at(QByteArray& out, int i) { return out.data() + i; }
    static Unit* copy(Unit* out, const char* ascii, size_t n)
    {
        std::memcpy(out, ascii, n);
        return out + n;
    }
    static Unit* number(Unit* out, double v) { return PolyLineRuns::writeNumber(out, v); }
    static Unit* unitsInCm(Unit* out, qint64 units) { return ZanSystem::unitsInCm(out, units); }
};

template <>
struct TextKind<QString>
{
    using Unit = char16_t;
    static void append(QString& out, const char* ascii) { out.append(QLatin1String(ascii)); }
    static QString ascii(const QString& s) { return s; }
    static QString fromUtf8(const QByteArray& utf8) { return QString::fromUtf8(utf8); }
    static Unit* at(QString& out, int i) { return reinterpret_cast<char16_t*>(out.data()) + i; }
    static Unit* copy(Unit* out, const char* ascii, size_t n) { return widened(out, ascii, ascii + n); }
    static Unit* number(Unit* out, double v)
    {
        char digits[32];
        return widened(out, digits, PolyLineRuns::writeNumber(digits, v));
    }
    static Unit* unitsInCm(Unit* out, qint64 units) { return ZanSystem::unitsInCm(out, units); }
    static Unit* widened(Unit* out, const char* from, const char* end)
    {
        for (const char* c = from; c < end; ++c)
            *out++ = char16_t(*c);
        return out;
    }
};

} // namespace

namespace {

// Exact powers of ten in doubles.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr double kNegPow10[] = {1e0, 1e-1, 1e-2, 1e-3, 1e-4};
constexpr double kFastLow = 1e-4;   // the short way covers [kFastLow, kFastHigh)
constexpr double kFastHigh = 1e15;
constexpr double kTieMargin = 1e-7; // a scaled value this near .5 is compared exactly

// `n` significant digits (no trailing zero but the first) of a number whose
// first digit stands at 10^exponent, in the layout of QString::number 'g'.
char* writeDigits(char* out, const char* digits, int n, int exponent)
{
    const int point = exponent + 1; // digits before the decimal point
    if ((point <= -4 || point > kPathDigits) && n != point) {
        *out++ = digits[0];
        if (n > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, size_t(n - 1));
            out += n - 1;
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        if (e < 10)
            *out++ = '0';
        return std::to_chars(out, out + 4, e).ptr;
    }
    if (point <= 0) {
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', size_t(-point));
        out += -point;
        std::memcpy(out, digits, size_t(n));
        return out + n;
    }
    if (point >= n) {
        std::memcpy(out, digits, size_t(n));
        out += n;
        std::memset(out, '0', size_t(point - n));
        return out + (point - n);
    }
    std::memcpy(out, digits, size_t(point));
    out += point;
    *out++ = '.';
    std::memcpy(out, digits + point, size_t(n - point));
    return out + (n - point);
}

int withoutTrailingZeros(const char* digits)
{
    int n = kPathDigits;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    return n;
}

// Whether a, times 10^shift, lies at or above whole + 1/2: exact, in 128-bit
// integers of a's mantissa, where the scaled double cannot tell.
bool atOrAboveHalf(double a, int shift, unsigned long long whole)
{
    // a = mantissa * 2^k; a normal number in the short way's range, k < 0.
    unsigned long long bits = 0;
    std::memcpy(&bits, &a, sizeof bits);
    const __int128 mantissa = static_cast<__int128>((bits & ((1ULL << 52) - 1)) | (1ULL << 52));
    const int k = int((bits >> 52) & 0x7FF) - 1075;
    const __int128 twiceHalf = static_cast<__int128>(whole) * 2 + 1;
    const __int128 power = static_cast<__int128>(static_cast<unsigned long long>(kPow10[shift >= 0 ? shift : -shift]));
    if (shift >= 0) // mantissa * 10^shift * 2^(k+1) against 2w+1
        return mantissa * power >= twiceHalf << (-k - 1);
    // mantissa * 2^(k+1) against (2w+1) * 10^-shift
    return mantissa >= (twiceHalf * power) << (-k - 1);
}

// The six digits of |v| in [kFastLow, kFastHigh) by one scaling; rounded
// half away from zero, as Qt rounds the exact value.
bool fastDigits(double a, char* digits, int& exponent)
{
    int e = 0;
    while (e < 15 && a >= kPow10[e + 1])
        ++e;
    if (a < 1.0) {
        e = -1;
        while (a < kNegPow10[-e])
            --e;
    }
    const int shift = kPathDigits - 1 - e;
    const double scaled = shift >= 0 ? a * kPow10[shift] : a / kPow10[-shift];
    const unsigned long long whole = static_cast<unsigned long long>(scaled); // below 10^6: floor
    const double fraction = scaled - double(whole);
    const bool up = std::fabs(fraction - 0.5) < kTieMargin ? atOrAboveHalf(a, shift, whole) : fraction > 0.5;
    unsigned long long m = whole + (up ? 1 : 0);
    if (m == 1000000ULL) {
        m = 100000ULL;
        ++e;
    }
    if (m < 100000ULL || m > 999999ULL)
        return false;
    for (int i = kPathDigits - 1; i >= 0; --i) {
        digits[i] = char('0' + m % 10);
        m /= 10;
    }
    exponent = e;
    return true;
}

} // namespace

char* PolyLineRuns::writeNumber(char* out, double v)
{
    if (!std::isfinite(v)) {
        const QByteArray text = QByteArray::number(v, 'g', kPathDigits);
        std::memcpy(out, text.constData(), size_t(text.size()));
        return out + text.size();
    }
    // Qt writes a negative zero without its sign.
    if (v == 0.0) {
        *out = '0';
        return out + 1;
    }
    const double a = std::fabs(v);
    if (v < 0)
        *out++ = '-';
    char digits[kPathDigits];
    int exponent = 0;
    if (a >= kFastLow && a < kFastHigh && fastDigits(a, digits, exponent))
        return writeDigits(out, digits, withoutTrailingZeros(digits), exponent);
    // Digits to spare, then rounded half away from zero as Qt rounds (the
    // standard library rounds a tie to even: 1873.625 would give 1873.62).
    char sci[40];
    const char* sciEnd = std::to_chars(sci, sci + sizeof(sci), a, std::chars_format::scientific, kSpareDigits).ptr;
    digits[0] = sci[0];
    for (int i = 1; i < kPathDigits; ++i)
        digits[i] = sci[i + 1]; // past the point
    const char* e = sci + kSpareDigits + 3; // the exponent's sign
    std::from_chars(e + (*e == '+' ? 1 : 0), sciEnd, exponent);
    if (sci[kPathDigits + 1] >= '5') {
        int i = kPathDigits - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits[0] = '1';
            ++exponent;
        } else {
            ++digits[i];
        }
    }
    return writeDigits(out, digits, withoutTrailingZeros(digits), exponent);
}

namespace {

constexpr qint64 kExactCmLimit = 100000; // cm; from here the integer part alone takes 6 digits
constexpr unsigned kTenThousandths = 10000 / unsigned(Hpgl::kUnitsPerCm); // 1e-4 cm per plot unit

// The digits of `v` (below 10^7), two at a time from the last, into their
// place.
template <typename Unit>
Unit* writeDecimal(Unit* out, unsigned v)
{
    static const char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                "8081828384858687888990919293949596979899";
    const int n = v >= 1000000 ? 7 : v >= 100000 ? 6 : v >= 10000 ? 5 : v >= 1000 ? 4 : v >= 100 ? 3 : v >= 10 ? 2 : 1;
    Unit* const end = out + n;
    Unit* d = end;
    while (v >= 100) {
        const unsigned p = (v % 100) * 2;
        v /= 100;
        *--d = Unit(pairs[p + 1]);
        *--d = Unit(pairs[p]);
    }
    if (v >= 10) {
        *--d = Unit(pairs[v * 2 + 1]);
        *--d = Unit(pairs[v * 2]);
    } else {
        *--d = Unit('0' + v);
    }
    return end;
}

// Up to four digits, `n` of them used: written all four, with no loop on the count.
struct Digits
{
    char digits[4];
    int n;

    template <typename Unit>
    Unit* write(Unit* out) const
    {
        for (int i = 0; i < 4; ++i)
            out[i] = Unit(digits[i]);
        return out + n;
    }
};

constexpr unsigned kTableSize = 10000;

// Every number below 10^4; and for 1 to 4 decimals, every fraction of
// them without its trailing zeros, in a table of its own (so that the ones
// in use lie together).
struct DigitTables
{
    Digits whole[kTableSize];
    Digits decimals[5][kTableSize];
    DigitTables()
    {
        for (unsigned v = 0; v < kTableSize; ++v) {
            char text[8];
            const int n = int(writeDecimal(text, v) - text);
            std::memcpy(whole[v].digits, text, 4);
            whole[v].n = n;
        }
        for (int kept = 1, size = 10; kept <= 4; ++kept, size *= 10) {
            for (int v = 0; v < size; ++v) {
                Digits& d = decimals[kept][v];
                std::memset(d.digits, '0', sizeof d.digits);
                int f = v;
                for (int i = kept - 1; i >= 0; --i) {
                    d.digits[i] = char('0' + f % 10);
                    f /= 10;
                }
                d.n = kept;
                while (d.n > 0 && d.digits[d.n - 1] == '0')
                    --d.n;
            }
        }
    }
};

const DigitTables kDigits;

// `tenThousandths` (of a cm, `units` plot units) without its last digits
// that make up `Drop`, rounded half away from zero. At a tie the double
// lies on one side of it, or on it (then up, as Qt rounds): the product
// with the units per cm, exact within fma, tells which.
template <unsigned Drop, typename Unit>
Unit* roundedCm(Unit* out, unsigned tenThousandths, unsigned long long units)
{
    constexpr unsigned kScale = 10000 / Drop;
    constexpr int kKept = Drop == 1 ? 4 : Drop == 10 ? 3 : Drop == 100 ? 2 : 1;
    unsigned q = tenThousandths / Drop;
    if constexpr (Drop > 1) {
        const unsigned rest = tenThousandths % Drop;
        if (rest == Drop / 2)
            q += std::fma(double(units) * PolyLineRuns::kCmPerUnit, Hpgl::kUnitsPerCm, -double(units)) >= 0;
        else
            q += rest > Drop / 2; // no branch on the digits
    }
    const unsigned whole = q / kScale; // a carry may widen it: 999.9999 becomes 1000
    out = whole < kTableSize ? kDigits.whole[whole].write(out) : writeDecimal(out, whole);
    const Digits& f = kDigits.decimals[kKept][q % kScale];
    if (f.n > 0) {
        *out++ = '.';
        out = f.write(out);
    }
    return out;
}

template <typename Unit>
Unit* unitsInCm(Unit* out, qint64 units)
{
    static_assert(10000 % int(Hpgl::kUnitsPerCm) == 0, "a plot unit in cm has at most four decimals");
    const unsigned long long a = units < 0 ? 0ULL - static_cast<unsigned long long>(units)
                                           : static_cast<unsigned long long>(units);
    const unsigned long long whole = a / unsigned(Hpgl::kUnitsPerCm);
    if (a == 0 || whole >= unsigned(kExactCmLimit)) {
        char digits[32];
        const char* end = PolyLineRuns::writeNumber(digits, double(units) * PolyLineRuns::kCmPerUnit);
        for (const char* c = digits; c < end; ++c)
            *out++ = Unit(*c);
        return out;
    }
    if (units < 0)
        *out++ = '-';
    // The exact value in 1e-4 cm (below 10^9), rounded to the decimals that
    // 6 significant digits leave.
    const unsigned tenThousandths = unsigned(a) * kTenThousandths;
    if (whole < 100)
        return roundedCm<1>(out, tenThousandths, a);
    if (whole < 1000)
        return roundedCm<10>(out, tenThousandths, a);
    if (whole < 10000)
        return roundedCm<100>(out, tenThousandths, a);
    return roundedCm<1000>(out, tenThousandths, a);
}

} // namespace

char* PolyLineRuns::writeUnitsInCm(char* out, qint64 units)
{
    return unitsInCm(out, units);
}

void PolyLineRuns::takeShapes(PlotShapeList& shapes)
{
    size_t points = 0;
    for (PlotShape* s = shapes.Head(); s; s = shapes.Next(s))
        points += size_t(s->GetTolPtNum());
    m_points.reserve(m_points.size() + points);
    while (PlotShape* s = shapes.Head()) {
        shapes.GoOut(s);
        appendShape(*s);
        delete s;
    }
}

void PolyLineRuns::appendShape(const PlotShape& shape)
{
    CBinaryPolyLineList::ForEachPiece(
        shape, [this, &shape](const PlotPoint* pts, int count) { appendPiece(pts, count, shape.GetLineType()); });
}

void PolyLineRuns::appendPiece(const PlotPoint* pts, int count, short lineType)
{
    m_piece.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        m_piece[size_t(i)] = truncated(pts[i]);
    append(m_piece.data(), count, lineType);
}

void PolyLineRuns::append(const Point* pts, int n, short lineType)
{
    // The joining of CPolyLine::Append: onto the last run when its last point
    // meets the piece's first (as it is) or last (reversed).
    if (!m_runs.empty() && m_runs.back().pen == kImportPen) {
        Run& last = m_runs.back();
        const Point end = m_points[last.first + size_t(last.count) - 1];
        switch (joining(end, last.count, pts[0], pts[n - 1], n)) {
        case Join::AsItIs:
            m_points.insert(m_points.end(), pts + 1, pts + n);
            last.count += n - 1;
            return;
        case Join::Reversed:
            for (int i = n - 2; i >= 0; --i)
                m_points.push_back(pts[i]);
            last.count += n - 1;
            return;
        case Join::None:
            break;
        }
    }
    m_runs.push_back(Run{m_points.size(), n, kImportPen, lineType});
    m_points.insert(m_points.end(), pts, pts + n);
}

PolyLineRuns::Plan PolyLineRuns::plan(const PlotShapeList& shapes, const structDash* dash)
{
    // The joining of append, followed on the run ends alone.
    Plan plan;
    plan.dash = dash;
    Point end = {0, 0};
    int count = 0;
    // Truncation keeps the order: the extents are taken on the floats.
    PlotPoint low = {0, 0};
    PlotPoint high = {0, 0};
    std::vector<PlotPoint> dashPoints;
    const auto piece = [&](const PlotPoint* pts, int n, short, bool first) {
        if (first && n >= 2)
            ++plan.polylines;
        if (plan.points == 0)
            low = high = pts[0];
        for (int i = 0; i < n; ++i) {
            low.x = std::min(low.x, pts[i].x);
            low.y = std::min(low.y, pts[i].y);
            high.x = std::max(high.x, pts[i].x);
            high.y = std::max(high.y, pts[i].y);
        }
        const Point from = truncated(pts[0]);
        const Point to = truncated(pts[n - 1]);
        const Join join = plan.runs > 0 ? joining(end, count, from, to, n) : Join::None;
        if (join != Join::None) {
            end = join == Join::AsItIs ? to : from;
            count += n - 1;
            plan.points += n - 1;
            return;
        }
        if (count >= 2)
            ++plan.paths;
        ++plan.runs;
        count = n;
        end = to;
        plan.points += n;
    };
    for (PlotShape* s = shapes.Head(); s; s = shapes.Next(s))
        forEachJobPiece(*s, dash, dashPoints, piece);
    if (count >= 2)
        ++plan.paths;
    const Point least = truncated(low);
    const Point most = truncated(high);
    plan.minX = least.x;
    plan.minY = least.y;
    plan.maxX = most.x;
    plan.maxY = most.y;
    return plan;
}

CArea PolyLineRuns::area() const
{
    CArea a(Hpgl::kAreaStart, Hpgl::kAreaStart, 0, 0);
    for (const Point& p : m_points) {
        a.left = std::min(a.left, p.x);
        a.top = std::min(a.top, p.y);
        a.right = std::max(a.right, p.x);
        a.bottom = std::max(a.bottom, p.y);
    }
    return a;
}

void PolyLineRuns::landOnCanvas()
{
    if (m_points.empty())
        return;
    qint64 minX = m_points.front().x;
    qint64 minY = m_points.front().y;
    for (const Point& p : m_points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
    }
    const qint64 dx = minX < 0 ? -minX : 0;
    if (dx == 0 && minY == 0)
        return;
    for (Point& p : m_points) {
        p.x += dx;
        p.y -= minY;
    }
}

// The job text as it is written: the header and canvas, then one path after
// the other, shifted by (dx, dy) before the scaling. Paths are written a
// point at a time at a cursor into room made ahead, so that a path can go on
// as pieces join it.
template <typename Text>
class PolyLineRuns::JobText
{
    using Kind = TextKind<Text>;
    using Unit = typename Kind::Unit;
    static constexpr qint64 kMaxReserved = kMaxReservedBytes / qint64(sizeof(Unit));
    static constexpr qint64 kMaxUnits = kMaxBufferBytes / qint64(sizeof(Unit));
    static constexpr qint64 kReadyAhead = kReadyAheadBytes / qint64(sizeof(Unit));

public:
    JobText(double sx, double sy, qint64 dx, qint64 dy, qint64 maxTextChars)
        : m_sx(sx), m_sy(sy), m_dx(dx), m_dy(dy), m_textLeft(maxTextChars), m_maxTextChars(maxTextChars)
    {
    }

    void begin(const QString& name, const HeaderCompletion& completeHeader, const CArea& a, qint64 paths,
               qint64 points)
    {
        // The header is small and may get the caller's elements: the DOM
        // writes it, with all its escaping.
        QDomDocument head;
        QDomElement header = CBinaryPolyLineList::startJob(head, name);
        if (completeHeader)
            completeHeader(head, header);
        QByteArray headText = head.toByteArray();
        const char rootEnd[] = "</plotJob>\n";
        if (headText.endsWith(rootEnd))
            headText.chop(int(sizeof(rootEnd)) - 1);
        m_out = Kind::fromUtf8(headText);
        const qint64 textBound = std::min<qint64>(points * kMaxPointBytes, m_maxTextChars);
        m_out.reserve(
            int(std::min<qint64>(m_out.size() + textBound + paths * kMaxPathMarkupBytes + 256, kMaxReserved)));
        Kind::append(m_out, " <jobBody>\n  <canvas sizeY=\"");
        m_out += Kind::ascii(QString::number(double(a.bottom - a.top) * m_sy, 'g', kSizeDigits));
        Kind::append(m_out, "\" sizeX=\"");
        m_out += Kind::ascii(QString::number(double(a.right) * m_sx, 'g', kSizeDigits));
        Kind::append(m_out, "\"");
        m_withPaths = paths > 0;
        Kind::append(m_out, m_withPaths ? ">\n   <object>\n" : "/>\n");
        // From here on at the cursor, into the room reserved (pages never
        // written cost no memory).
        m_at = m_out.size();
        makeRoom(m_out.capacity());
    }

    // A new polyline of `pen` and `lineType`: its colour, which one of a
    // pen outside the table takes from the polyline before, also when it
    // has no path.
    void run(short pen, short lineType)
    {
        const int index = CBinaryPolyLineList::penIndexOf(pen, lineType);
        if (index == m_colourIndex && index < CBinaryPolyLineList::kPenCount)
            return; // the colour of the polyline before
        const QColor colour = index < CBinaryPolyLineList::kPenCount
                                  ? CBinaryPolyLineList::pen(index).color()
                                  : (m_previous.isValid() ? m_previous : QColor(0, 0, 0));
        m_previous = colour;
        const std::string tag = "    <path color=\""
            + (colour.isValid() ? colour.name() : QStringLiteral("#000000")).toStdString() + "\">";
        m_pathTag.assign(tag.begin(), tag.end());
        m_colourIndex = index;
    }

    // The polyline's path, from `p`; false when the path texts would pass their limit.
    bool pathFrom(const Point& p)
    {
        Unit* out = room(qint64(m_pathTag.size()) + kMaxPointBytes);
        out = std::copy(m_pathTag.begin(), m_pathTag.end(), out);
        Unit* const text = out;
        *out++ = 'M';
        return point(text, out, p);
    }

    // The path drawn on to `p`; false as pathFrom.
    bool to(const Point& p)
    {
        Unit* const text = room(kMaxPointBytes);
        Unit* out = text;
        *out++ = ' ';
        *out++ = 'L';
        return point(text, out, p);
    }

    void endPath()
    {
        static const Unit end[] = {'<', '/', 'p', 'a', 't', 'h', '>', '\n'};
        m_at = std::copy(end, end + sizeof(end) / sizeof(Unit), room(sizeof(end) / sizeof(Unit))) - m_base;
    }

    // A whole polyline of `count` points; false as pathFrom.
    bool path(const Point* p, int count, short pen, short lineType)
    {
        run(pen, lineType);
        if (count < 2)
            return true;
        if (!pathFrom(p[0]))
            return false;
        for (int i = 1; i < count; ++i)
            if (!to(p[i]))
                return false;
        endPath();
        return true;
    }

    void finish(Text& job)
    {
        static const char objectEnd[] = "   </object>\n  </canvas>\n";
        static const char bodyEnd[] = " </jobBody>\n</plotJob>\n";
        Unit* out = room(sizeof(objectEnd) + sizeof(bodyEnd));
        if (m_withPaths)
            out = Kind::copy(out, objectEnd, sizeof(objectEnd) - 1);
        out = Kind::copy(out, bodyEnd, sizeof(bodyEnd) - 1);
        m_out.resize(int(out - m_base));
        m_out.squeeze();
        job = std::move(m_out);
    }

private:
    // The cursor, with room for `units` more.
    Unit* room(qint64 units)
    {
        if (m_at + units > m_ready) {
            if (m_out.size() - m_at < units)
                makeRoom(std::min<qint64>(2 * qint64(m_out.size()) + units, kMaxUnits));
            const qint64 ready = std::min<qint64>(m_at + units + kReadyAhead, m_out.size());
            if (ready > m_ready)
                makeReady(m_base + m_ready, size_t(ready - m_ready) * sizeof(Unit));
            m_ready = ready;
        }
        return m_base + m_at;
    }

    void makeRoom(qint64 units)
    {
        m_out.resize(int(units));
        m_base = Kind::at(m_out, 0);
        m_ready = std::min<qint64>(m_ready, m_at);
    }

    // " x y" of `p` at `out`, the path text from `text`.
    bool point(Unit* text, Unit* out, const Point& p)
    {
        *out++ = ' ';
        out = coordinate(out, p.x + m_dx, m_sx, m_xInCm);
        *out++ = ' ';
        out = coordinate(out, p.y + m_dy, m_sy, m_yInCm);
        m_textLeft -= out - text;
        if (m_textLeft < 0) {
            m_out = Text();
            m_base = nullptr;
            return false;
        }
        m_at = out - m_base;
        return true;
    }

    // The scaled coordinate; in cm from the integer when the scale is 1.
    static Unit* coordinate(Unit* out, qint64 units, double scale, bool inCm)
    {
        return inCm ? Kind::unitsInCm(out, units) : Kind::number(out, double(units) * scale);
    }

    const double m_sx;
    const double m_sy;
    const bool m_xInCm = m_sx == PolyLineRuns::kCmPerUnit;
    const bool m_yInCm = m_sy == PolyLineRuns::kCmPerUnit;
    const qint64 m_dx;
    const qint64 m_dy;
    qint64 m_textLeft;
    const qint64 m_maxTextChars;
    Text m_out;
    Unit* m_base = nullptr;
    qint64 m_at = 0;
    qint64 m_ready = 0; // the room up to here has its pages
    bool m_withPaths = false;
    QColor m_previous;
    int m_colourIndex = -1;
    std::basic_string<Unit> m_pathTag; // the path's start tag, with its colour
};

bool PolyLineRuns::writeJob(const QString& name, double sx, double sy, qint64 maxPaths, qint64 maxTextChars,
                            const HeaderCompletion& completeHeader, QByteArray& job) const
{
    job.clear();
    // Counted before anything is written, so that a refused drawing costs no memory.
    qint64 paths = 0;
    for (const Run& r : m_runs)
        if (r.count >= 2 && ++paths > maxPaths)
            return false;
    JobText<QByteArray> text(sx, sy, 0, 0, maxTextChars);
    text.begin(name, completeHeader, area(), paths, qint64(m_points.size()));
    for (const Run& r : m_runs)
        if (!text.path(points(r), r.count, r.pen, r.lineType))
            return false;
    text.finish(job);
    return true;
}

bool PolyLineRuns::writeJob(PlotShapeList& shapes, const Plan& plan, const QString& name, double sx, double sy,
                            qint64 maxPaths, qint64 maxTextChars, const HeaderCompletion& completeHeader,
                            QByteArray& job)
{
    return writeShapes(shapes, plan, name, sx, sy, maxPaths, maxTextChars, completeHeader, job);
}

bool PolyLineRuns::writeJob(PlotShapeList& shapes, const Plan& plan, const QString& name, double sx, double sy,
                            qint64 maxPaths, qint64 maxTextChars, const HeaderCompletion& completeHeader, QString& job)
{
    return writeShapes(shapes, plan, name, sx, sy, maxPaths, maxTextChars, completeHeader, job);
}

template <typename Text>
bool PolyLineRuns::writeShapes(PlotShapeList& shapes, const Plan& plan, const QString& name, double sx, double sy,
                               qint64 maxPaths, qint64 maxTextChars, const HeaderCompletion& completeHeader,
                               Text& job)
{
    job.clear();
    // Refused, written or failed on the way (no memory for the text), the
    // list ends empty: the drawing's memory goes with the job.
    struct Emptied
    {
        PlotShapeList& shapes;
        ~Emptied() { shapes.DeleteAll(); }
    } emptied{shapes};
    if (plan.paths > maxPaths)
        return false;
    // landOnCanvas and area, from the extents.
    const qint64 dx = plan.minX < 0 ? -plan.minX : 0;
    const qint64 dy = -plan.minY;
    CArea a(Hpgl::kAreaStart, Hpgl::kAreaStart, 0, 0);
    if (plan.points > 0) {
        a.left = std::min(a.left, plan.minX + dx);
        a.top = std::min<qint64>(a.top, 0);
        a.right = std::max<qint64>(a.right, plan.maxX + dx);
        a.bottom = std::max<qint64>(a.bottom, plan.maxY + dy);
    }
    JobText<Text> text(sx, sy, dx, dy, maxTextChars);
    text.begin(name, completeHeader, a, plan.paths, plan.points);
    // Only the end of the run still open is held: its path goes on as
    // pieces join it, and ends when one does not.
    int count = 0;
    Point end = {0, 0};
    bool written = true;
    const auto add = [&](const PlotPoint& p) {
        if (count == 1 && !text.pathFrom(end))
            return false;
        end = truncated(p);
        ++count;
        return text.to(end);
    };
    const auto piece = [&](const PlotPoint* pts, int n, short lineType, bool) {
        if (!written)
            return;
        const Point from = truncated(pts[0]);
        const Point to = truncated(pts[n - 1]);
        const Join join = count > 0 ? joining(end, count, from, to, n) : Join::None;
        if (join == Join::Reversed) {
            for (int i = n - 2; i >= 0 && written; --i)
                written = add(pts[i]);
            return;
        }
        int i = 1;
        if (join == Join::None) {
            if (count >= 2)
                text.endPath();
            text.run(kImportPen, lineType);
            count = 1;
            end = from;
        }
        for (; i < n && written; ++i)
            written = add(pts[i]);
    };
    // Each shape goes as soon as it is written. Its memory stays with the
    // heap, for the shapes of the next file: handed back to the system, it
    // would cost a page fault per 4 kB again.
    std::vector<PlotPoint> dashPoints;
    while (PlotShape* head = shapes.Head()) {
        shapes.GoOut(head);
        std::unique_ptr<PlotShape> s(head);
        forEachJobPiece(*s, plan.dash, dashPoints, piece);
        if (!written)
            return false;
    }
    if (count >= 2)
        text.endPath();
    text.finish(job);
    return true;
}

} // namespace ZanSystem
