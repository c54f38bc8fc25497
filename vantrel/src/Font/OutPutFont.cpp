/*
 * Runs a shape definition item by item and turns its moves into painter path elements, HPGL
 * commands or a size. Run is the shared loop: with a Coff and a sink it draws, with neither it
 * sizes. DRAWINFO carries pen, scale, position and limits through subshapes and from one character
 * to the next. While drawing, moves gather in font units and are folded into the output position
 * when the scale changes, a point is pushed or the character is closed. The caller must set
 * workLimit before a run and call Close between characters.
 */
#include "OutPutFont.h"

#include "Font/ShpFontLib.h"
#include "Font/ShxExplainer.h"

#include <QPainterPath>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ZanSystem {

namespace {

// Half steps of the odd directions by vector length: length × tan 22.5°.
const int kDXY[16] = {0, 0, 1, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5, 6, 6};
constexpr int kMaxNumberDigits = 9; // keeps a parsed item inside int

int clampInt(long long v)
{
    return int(qBound<long long>(INT_MIN, v, INT_MAX));
}

int mulSat(int a, int b) { return clampInt((long long)a * b); }
int addSat(int a, int b) { return clampInt((long long)a + b); }

// False when the product leaves the int range.
bool mulFits(int a, int b, int& out) { return !__builtin_mul_overflow(a, b, &out); }

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads the items of a definition; the cursor only ever moves forward.
class ItemReader
{
public:
    // Holds the caller's cursor by reference, so reading an item here advances the loop in Run.
    ItemReader(const char* text, int& cursor) : m_s(text), m_c(cursor) {}

    bool atEnd() { skipBlanks(); return m_s[m_c] == 0; }

    // The next item up to "," (consumed) or "(" (left).
    void token(char* out, int cap)
    {
        skipBlanks();
        int n = 0;
        while (m_s[m_c] && m_s[m_c] != ',' && m_s[m_c] != '(') {
            // Too long an item is cut to the buffer but still consumed whole, so the next read
            // starts at the next item.
            if (n < cap - 1 && !isBlank(m_s[m_c]))
                out[n++] = m_s[m_c];
            ++m_c;
        }
        out[n] = 0;
        if (m_s[m_c] == ',')
            ++m_c;
    }

    // A decimal item such as the n of "3,n".
    bool number(int& v)
    {
        char t[32];
        token(t, sizeof t);
        return parse(t, v);
    }

    // "(dx,dy)"; false (and the group passed over) when malformed.
    bool pair(int& a, int& b)
    {
        skipBlanks();
        if (m_s[m_c] != '(')
            return false;
        // The cursor passes the group and its comma before the text is checked, so a malformed
        // pair cannot stall the caller.
        const int open = ++m_c;
        while (m_s[m_c] && m_s[m_c] != ')')
            ++m_c;
        const int close = m_c;
        if (m_s[m_c] == ')')
            ++m_c;
        skipBlanks();
        if (m_s[m_c] == ',')
            ++m_c;
        char t[64];
        const int len = qMin(close - open, int(sizeof t) - 1);
        std::memcpy(t, m_s + open, size_t(len));
        t[len] = 0;
        char* comma = std::strchr(t, ',');
        // A group too long for the buffer was cut above and is refused here, not parsed in part.
        if (!comma || close - open >= int(sizeof t))
            return false;
        *comma = 0;
        return parse(t, a) && parse(comma + 1, b);
    }

    // One "( … )" group with whatever it holds.
    void group()
    {
        int a = 0, b = 0;
        pair(a, b);
    }

    // Past the next "),", or to the end.
    void pastBulge()
    {
        const char* hit = std::strstr(m_s + m_c, "),");
        m_c = hit ? int(hit - m_s) + 2 : m_c + int(std::strlen(m_s + m_c));
    }

    // Groups up to and including an all-zero one.
    void groupList()
    {
        // Stops at a missing "(" or after a group made up of zeros, signs, commas and blanks, such
        // as "(0,0)" or "(0,0,0)".
        for (;;) {
            skipBlanks();
            if (m_s[m_c] != '(')
                return;
            const int open = m_c;
            group();
            bool allZero = true;
            for (int i = open + 1; i < m_c && m_s[i] != ')'; ++i)
                if (m_s[i] != '0' && m_s[i] != ',' && m_s[i] != '+' && m_s[i] != '-' && !isBlank(m_s[i]))
                    allZero = false;
            if (allZero)
                return;
        }
    }

    static bool parse(const char* t, int& v)
    {
        while (isBlank(*t))
            ++t;
        bool negative = false;
        if (*t == '+' || *t == '-')
            negative = *t++ == '-';
        int digits = 0;
        long long r = 0;
        while (*t >= '0' && *t <= '9') {
            // Digits past the ninth are read but dropped: 1234567890 gives 123456789.
            if (digits++ < kMaxNumberDigits)
                r = r * 10 + (*t - '0');
            ++t;
        }
        while (isBlank(*t))
            ++t;
        // The whole text must be a number: "12" passes, while "", "+" and "3A" fail.
        if (digits == 0 || *t)
            return false;
        v = int(negative ? -r : r);
        return true;
    }

private:
    void skipBlanks()
    {
        while (isBlank(m_s[m_c]))
            ++m_c;
    }

    const char* m_s;
    int& m_c;
};

} // namespace

// Scales the pending move, then rotates it. With a pending x of 10, scale 1/2 and xNum/xDen 3/1, X
// is 15; cos 0 and sin 2 have length 2, so the result is (0, 15). A zero denominator gives no
// offset on its axis.
void COutPutFont::PendingOffset(const Coff& coff, const DRAWINFO& info, int& ox, int& oy)
{
    const double s = info.scaleDen ? double(info.scaleNum) / info.scaleDen : 0.0;
    const double X = coff.xDen ? info.pendingX * s * coff.xNum / coff.xDen : 0.0;
    const double Y = coff.yDen ? info.pendingY * s * coff.yNum / coff.yDen : 0.0;
    double c = coff.cos;
    double sn = coff.sin;
    double n = std::sqrt(c * c + sn * sn);
    // Written as a negated test so that NaN is caught as well.
    if (!(n > 0.0) || !std::isfinite(n)) {
        // No direction: upright text.
        c = 1.0;
        sn = 0.0;
        n = 1.0;
    }
    const double rx = (X * c - Y * sn) / n;
    const double ry = (X * sn + Y * c) / n;
    ox = std::isfinite(rx) ? int(qBound(double(INT_MIN), std::trunc(rx), double(INT_MAX))) : 0;
    oy = std::isfinite(ry) ? int(qBound(double(INT_MIN), std::trunc(ry), double(INT_MAX))) : 0;
}

void COutPutFont::DRAWINFO::Fold(const Coff& coff)
{
    // Must run while the scale that the pending units were gathered under is still set.
    int ox = 0, oy = 0;
    PendingOffset(coff, *this, ox, oy);
    x = addSat(x, ox);
    y = addSat(y, oy);
    pendingX = pendingY = 0;
}

void COutPutFont::DRAWINFO::Close(const Coff& coff)
{
    // Folds before the scale is reset, or the last move would be measured at 1/1. The work count
    // and its limit are kept, so they span the characters drawn with the same info.
    Fold(coff);
    penDown = false;
    skipNext = false;
    cutOff = false;
    scaleNum = scaleDen = 1;
    cursor = 0;
    pushedX = pushedY = 0;
}

COutPutFont::COutPutFont(char* definition, CShpFontLib* lib)
    : m_definition(definition), m_lib(lib)
{
}

COutPutFont::~COutPutFont()
{
    delete[] m_definition;
}

int COutPutFont::GetStartPos() const
{
    // The items start after the first CR LF; without one there is nothing to run and -1 is
    // returned.
    if (!m_definition)
        return -1;
    const char* hit = std::strstr(m_definition, "\r\n");
    return hit ? int(hit - m_definition) + 2 : -1;
}

bool COutPutFont::GetDXY(char length, char direction, int& dx, int& dy)
{
    dx = dy = 0;
    // Upper-case hex digits are accepted; a lower-case one makes the call fail with a zero move.
    const int L = hexDigit(length);
    const int D = hexDigit(direction);
    if (L < 0 || D < 0)
        return false;
    const int H = kDXY[L];
    static const int kUnit[16][4] = {
        // {x of L, x of H, y of L, y of H}
        {1, 0, 0, 0}, {1, 0, 0, 1}, {1, 0, 1, 0}, {0, 1, 1, 0},
        {0, 0, 1, 0}, {0, -1, 1, 0}, {-1, 0, 1, 0}, {-1, 0, 0, 1},
        {-1, 0, 0, 0}, {-1, 0, 0, -1}, {-1, 0, -1, 0}, {0, -1, -1, 0},
        {0, 0, -1, 0}, {0, 1, -1, 0}, {1, 0, -1, 0}, {1, 0, 0, -1},
    };
    // Length 4 has H = 2: direction 1 gives (4, 2), direction 3 gives (2, 4).
    dx = kUnit[D][0] * L + kUnit[D][1] * H;
    dy = kUnit[D][2] * L + kUnit[D][3] * H;
    return true;
}

bool COutPutFont::GetBound(DRAWINFO* info)
{
    if (!info || GetStartPos() < 0)
        return false;
    return Run(nullptr, info, nullptr);
}

bool COutPutFont::GetBound(int& w, int& h, int& d)
{
    DRAWINFO info;
    // The default limit of 0 would stop Run before its first item.
    info.workLimit = ShxExplainer::kMaxGlyphWork;
    if (!GetBound(&info))
        return false;
    // These are distances from start to end point, not the drawn extent, in units of 1/d: w = 13
    // with d = 2 means 6.5. INT_MIN is swapped first because its absolute value does not fit an
    // int.
    w = std::abs(info.x == INT_MIN ? INT_MAX : info.x);
    h = std::abs(info.y == INT_MIN ? INT_MAX : info.y);
    d = info.scaleDen;
    return true;
}

void COutPutFont::Render(QPainterPath& path, const Coff& coff, DRAWINFO* info)
{
    if (!info)
        return;
    const Sink sink = [&path](bool down, int x, int y) {
        if (down)
            path.lineTo(x, y);
        else
            path.moveTo(x, y);
    };
    Run(&coff, info, &sink);
}

void COutPutFont::ConvertToHPGLCmd(QString& out, const Coff& coff, DRAWINFO* info)
{
    if (!info)
        return;
    const Sink sink = [&out](bool down, int x, int y) {
        out += QString(down ? "PD%1,%2;" : "PU%1,%2;").arg(x).arg(y);
    };
    Run(&coff, info, &sink);
}

void COutPutFont::Displace(int dx, int dy, const Coff* coff, DRAWINFO* info, const Sink* sink)
{
    if (!coff) {
        // Sizing: in units of 1 / scale denominator.
        info->x = addSat(info->x, mulSat(info->scaleNum, dx));
        info->y = addSat(info->y, mulSat(info->scaleNum, dy));
        return;
    }
    // Sums the move in font units and converts the total, so truncation does not build up: three
    // moves of 1 at scale 1/2 end at 1, while converting each alone would give 0.
    info->pendingX = addSat(info->pendingX, dx);
    info->pendingY = addSat(info->pendingY, dy);
    int ox = 0, oy = 0;
    PendingOffset(*coff, *info, ox, oy);
    (*sink)(info->penDown, addSat(info->x, ox), addSat(info->y, oy));
}

void COutPutFont::RunSub(int code, const Coff* coff, DRAWINFO* info, const Sink* sink)
{
    // The depth limit ends definitions that call themselves; the call is then passed over.
    if (!m_lib || info->nesting >= ShxExplainer::kMaxSubshapeDepth)
        return;
    char* def = nullptr;
    if (!m_lib->FindShpCode(wchar_t(code), def))
        return;
    // Takes over the definition just found and frees it on return.
    COutPutFont sub(def, m_lib);
    const int saved = info->cursor;
    ++info->nesting;
    // Shares info, so pen, scale and position changes made by the subshape stay in force for the
    // caller.
    sub.Run(coff, info, sink);
    --info->nesting;
    // The nested Run leaves its own cursor in info, which means nothing in the caller's text.
    info->cursor = saved;
}

bool COutPutFont::Run(const Coff* coff, DRAWINFO* info, const Sink* sink)
{
    const int start = GetStartPos();
    if (start < 0)
        return false;
    int cursor = start;
    ItemReader items(m_definition, cursor);
    // cutOff and the work count live in info, so a limit reached in a subshape also ends the loops
    // of its callers.
    while (!info->cutOff && !items.atEnd()) {
        if (++info->work > info->workLimit)
            break;
        char t[16];
        items.token(t, sizeof t);
        const bool skip = info->skipNext;
        // Cleared before the item runs, so a 14 affects one item. A skipped item still has its
        // arguments read, or they would be taken for items.
        info->skipNext = false;
        int code = -1;
        // Three characters with a leading 0 are a vector: length digit, then direction digit.
        // "044" moves by (0, 4), and "010" is a move of length 1, not the number ten.
        if (t[0] == '0' && t[1] && t[2] && !t[3]) {
            int dx = 0, dy = 0;
            if (GetDXY(t[1], t[2], dx, dy) && !skip)
                Displace(dx, dy, coff, info, sink);
            continue;
        }
        if (!ItemReader::parse(t, code))
            continue; // anything else: passed over
        if (code == 0)
            break;
        int n = 0, a = 0, b = 0;
        switch (code) {
        case 1: case 2:
            if (!skip)
                info->penDown = code == 1;
            break;
        case 3: case 4: {
            if (!items.number(n) || skip || n <= 0)
                break; // "3,0" would divide by zero
            // A scale held at the int range's edge would be no scale of the
            // glyph's, and its users multiply it further.
            int num = info->scaleNum, den = info->scaleDen, x = info->x, y = info->y;
            // Works on copies, so a product that does not fit leaves info unchanged. While sizing,
            // x and y are in units of 1/scaleDen and must grow along with it: at x = 5, "3,2"
            // gives scaleDen 2 and x = 10.
            const bool fits = code == 4 ? mulFits(num, n, num)
                                        : mulFits(den, n, den) && (coff || (mulFits(x, n, x) && mulFits(y, n, y)));
            if (!fits) {
                info->cutOff = true;
                break;
            }
            // The pending move was made under the old scale, so it is fixed before the new one
            // applies.
            if (coff)
                info->Fold(*coff);
            info->scaleNum = num;
            info->scaleDen = den;
            if (!coff) {
                info->x = x;
                info->y = y;
            }
            break;
        }
        case 5:
            if (skip)
                break;
            // The saved point is in output units, so the pending move has to be in x and y first.
            if (coff)
                info->Fold(*coff);
            info->pushedX = info->x;
            info->pushedY = info->y;
            break;
        case 6:
            if (skip)
                break;
            // Dropped without folding, since the position is replaced by the saved point.
            info->pendingX = info->pendingY = 0;
            info->x = info->pushedX;
            info->y = info->pushedY;
            info->pushedX = info->pushedY = 0;
            // The pen goes back to the popped point before it draws again.
            if (sink)
                (*sink)(false, info->x, info->y);
            break;
        case 7:
            if (items.number(n) && !skip) {
                info->cursor = cursor;
                // Brings the number into 0 to 255, also when negative: 300 becomes 44, -1 becomes
                // 255.
                RunSub(((n % 256) + 256) % 256, coff, info, sink);
            }
            break;
        case 8:
            if (items.pair(a, b) && !skip)
                Displace(a, b, coff, info, sink);
            break;
        case 9:
            // Ends at (0,0) or at the first malformed pair; a skipped list is still read to its
            // end.
            while (items.pair(a, b) && (a || b)) {
                // Pairs count as work too, since a single item can hold a long list of them.
                if (++info->work > info->workLimit)
                    break;
                if (!skip)
                    Displace(a, b, coff, info, sink);
            }
            break;
        case 10: case 11:
            // Consumes the argument, so that its numbers are not run as items.
            items.group();
            break;
        case 12:
            items.pastBulge();
            break;
        case 13:
            items.groupList();
            break;
        case 14:
            // The next item is meant for vertical text: it runs when drawing with vertical set,
            // and is skipped otherwise, including while sizing.
            if (!skip && !(coff && info->vertical))
                info->skipNext = true;
            break;
        default:
            break;
        }
    }
    // Left for the caller of the outermost run; RunSub puts its own value back.
    info->cursor = cursor;
    return true;
}

} // namespace ZanSystem
