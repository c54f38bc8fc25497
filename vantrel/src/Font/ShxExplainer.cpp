/*
 * Interprets the bytes of a shape as pen commands and adds the resulting polylines to a PlotChar.
 * Attach selects the shape, then Explain runs its commands on a fresh DrawInfo that holds
 * position, pen, scale, stack and work. A subshape gets its own explainer but the same DrawInfo,
 * so its changes carry on into the caller. Command lengths are checked against the end of the
 * shape, and a length of 0 ends it.
 */
#include "ShxExplainer.h"

#include "HybFont.h"
#include "PlotChar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ZanSystem {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kStep15 = 0.2617993877991494; // rad
constexpr double kFraction = 0.00390625;       // 1/256

double degToRad(double deg)
{
    return deg * kPi / 180.0;
}

void addArc(PlotChar& glyph, ShxExplainer::DrawInfo& info, double radius, double a0, double step, int steps)
{
    // The pen stands on the arc at angle a0, so the centre follows from it: at (10, 0) with radius
    // 10 and a0 0 it is (0, 0). The arc is drawn whether the pen is up or down.
    const double cx = info.x - radius * std::cos(a0);
    const double cy = info.y - radius * std::sin(a0);
    glyph.AddPoint(info.x, info.y, true);
    for (int i = 1; i <= steps; ++i) {
        const double a = a0 + i * step;
        glyph.AddPointAtLastPl(float(cx + radius * std::cos(a)), float(cy + radius * std::sin(a)));
    }
    // Takes the position back as the stored floats, so the exact comparison in moveTo matches and
    // the next line continues this polyline.
    glyph.GetLastPt(info.x, info.y);
}

} // namespace

// Keeps the pointer without copying, so the bytes must outlive the explaining. The spent work is
// not reset, because it counts over all shapes.
void ShxExplainer::Attach(const char* bytes, int length, ushort code)
{
    m_bytes = bytes;
    m_length = bytes ? qMax(0, length) : 0;
    m_code = code;
    m_cursor = 0;
}

int ShxExplainer::Explain(PlotChar& glyph)
{
    DrawInfo info;
    // Near the end of the total a glyph gets only the rest: after 19,900,000 it may use 100,000.
    info.workLimit = std::min(kMaxGlyphWork, kMaxWork - m_spent);
    ExplainSub(glyph, info);
    m_spent += info.work + glyph.GetTolPtNum();
    // A last polyline of one point records where the pen ended, even after pen-up moves. A glyph
    // without any polyline gets none.
    if (glyph.GetPlNum() > 0)
        glyph.AddPoint(info.x, info.y, true);
    glyph.FreeUsedSpace();
    return 1;
}

// Skips the bytes up to the first zero and then the run of zeros. In 65, 0, 1, 8, 5, 5, 0 the
// commands start at index 2. The cursor stays on that command, so GetNextCmd returns it first.
int ShxExplainer::GetFirstCmd(int& pos)
{
    int at = 0;
    while (at < m_length && byteAt(at) != 0)
        ++at;
    while (at < m_length && byteAt(at) == 0)
        ++at;
    m_cursor = at;
    pos = at;
    if (at >= m_length)
        return 0;
    return commandLength(at);
}

int ShxExplainer::commandLength(int at) const
{
    if (at >= m_length)
        return 0;
    int len = 0;
    switch (byteAt(at)) {
    case 1: case 2: case 5: case 6: case 14: len = 1; break;
    case 3: case 4: case 7: len = 2; break;
    case 8: case 10: len = 3; break;
    case 11: len = 6; break;
    case 9: {
        // Offsets come in pairs closed by 0, 0, so 9, 1, 2, 3, 4, 0, 0 has length 7. Stepping by
        // two keeps a zero in a single coordinate from ending the list.
        int p = at + 1;
        for (;;) {
            if (p + 1 >= m_length)
                return 0; // no closing pair inside the shape
            if (byteAt(p) == 0 && byteAt(p + 1) == 0)
                break;
            p += 2;
        }
        len = p + 2 - at;
        break;
    }
    default: return 0; // end, bulge arcs and vector bytes end the shape
    }
    // A command whose operands run past the end counts as none, which keeps the operand reads
    // inside the shape.
    return at + len <= m_length ? len : 0;
}

// The cursor stays put on length 0, so further calls keep reporting the end.
int ShxExplainer::GetNextCmd(int& pos)
{
    pos = m_cursor;
    const int len = commandLength(m_cursor);
    if (len > 0)
        m_cursor += len;
    return len;
}

int ShxExplainer::ExplainSub(PlotChar& glyph, DrawInfo& info)
{
    int pos = 0;
    if (GetFirstCmd(pos) <= 0)
        return 1;
    for (;;) {
        const int len = GetNextCmd(pos);
        if (len <= 0)
            break;
        // Points already in the glyph count as work too, so both long command chains and finely
        // divided arcs reach the limit.
        if (++info.work + glyph.GetTolPtNum() > info.workLimit)
            break;
        const uchar code = byteAt(pos);
        switch (code) {
        case 1: info.penDown = true; break;
        case 2: info.penDown = false; break;
        case 3:
            if (byteAt(pos + 1) != 0) // a zero divisor is ignored
                info.scale /= float(byteAt(pos + 1));
            break;
        case 4: info.scale *= float(byteAt(pos + 1)); break;
        case 5:
            // A position takes two floats. When the stack is full, the push is dropped.
            if (info.stackDepth < kStackPositions * 2) {
                info.stack[info.stackDepth++] = info.x;
                info.stack[info.stackDepth++] = info.y;
            }
            break;
        case 6:
            if (info.stackDepth >= 2) {
                // y was pushed last, so it comes off first.
                info.y = info.stack[--info.stackDepth];
                info.x = info.stack[--info.stackDepth];
            }
            break;
        case 7: {
            // Too deep a call is skipped, and the shape goes on with its next command.
            if (info.nesting >= kMaxSubshapeDepth)
                break;
            int subLength = 0;
            const char* sub = m_font.indexOf(ushort(byteAt(pos + 1)), subLength);
            if (sub) {
                // A separate explainer leaves this one's bytes and cursor where they are, so the
                // loop can go on after the call.
                ShxExplainer inner(m_font);
                inner.Attach(sub, subLength, ushort(byteAt(pos + 1)));
                ++info.nesting;
                inner.ExplainSub(glyph, info);
                --info.nesting;
            }
            break;
        }
        case 8:
            // Offsets are signed bytes: 0xFB is -5, which moves by -10 at scale 2.
            moveTo(glyph, info, info.x + info.scale * float(qint8(byteAt(pos + 1))),
                   info.y + info.scale * float(qint8(byteAt(pos + 2))));
            break;
        case 9:
            for (int p = pos + 1; p < pos + len - 2; p += 2)
                moveTo(glyph, info, info.x + info.scale * float(qint8(byteAt(p))),
                       info.y + info.scale * float(qint8(byteAt(p + 1))));
            break;
        case 10: ShxCode10(glyph, info, byteAt(pos + 1), byteAt(pos + 2)); break;
        case 11: ShxCode11(glyph, info, m_bytes + pos + 1); break;
        case 14: {
            int skipped = 0;
            // Fetching the next command moves the cursor past it without carrying it out.
            if (GetNextCmd(skipped) <= 0)
                return 1;
            break;
        }
        default: return 1;
        }
    }
    return 1;
}

// With the pen down, a line that starts at the last stored point extends its polyline; any other
// starts a new one at the current position. With the pen up only the position changes.
void ShxExplainer::moveTo(PlotChar& glyph, DrawInfo& info, float x, float y)
{
    if (info.penDown) {
        float lx = 0.0f;
        float ly = 0.0f;
        if (glyph.GetTolPtNum() == 0) {
            glyph.AddPointAtLastPl(info.x, info.y);
            glyph.AddPointAtLastPl(x, y);
        } else if (glyph.GetLastPt(lx, ly) && lx == info.x && ly == info.y) {
            glyph.AddPointAtLastPl(x, y);
        } else {
            glyph.AddPoint(info.x, info.y, true);
            glyph.AddPointAtLastPl(x, y);
        }
    }
    info.x = x;
    info.y = y;
}

// The octant byte holds the direction in its top bit, the start in the next three and the span in
// the low four. 0x12 starts at 45 degrees and takes 6 steps of 15 to 135; 0x92 runs from 45 to
// -45.
void ShxExplainer::ShxCode10(PlotChar& glyph, DrawInfo& info, uchar radius, uchar octants)
{
    const double r = double(radius) * info.scale;
    const int start = (octants >> 4) & 0x07;
    int span = octants & 0x0F;
    if (octants & 0x80)
        span = -span;
    int steps = 3 * std::abs(span);
    double step = span < 0 ? -kStep15 : kStep15;
    // A span of 0 is a full circle, 24 steps of 15 degrees, in the positive direction whatever the
    // top bit says.
    if (span == 0) {
        steps = 24;
        step = kStep15;
    }
    addArc(glyph, info, r, degToRad(start * 45.0), step, steps);
}

// An arc whose ends may lie between octants: b1 and b2 are offsets in 1/256 of 45 degrees, and b3
// and b4 form a 16-bit radius. With b1 0, b2 128 and b5 0x12 it runs from 45 to 112.5 degrees.
// `command` points past the opcode, to five bytes.
void ShxExplainer::ShxCode11(PlotChar& glyph, DrawInfo& info, const char* command)
{
    const uchar b1 = uchar(command[0]);
    const uchar b2 = uchar(command[1]);
    const uchar b3 = uchar(command[2]);
    const uchar b4 = uchar(command[3]);
    const uchar b5 = uchar(command[4]);
    const double r = double(b3 * 256 + b4) * info.scale;
    const int s = (b5 >> 4) & 0x07;
    const int n = b5 & 0x0F;
    double a0 = 0.0;
    double a1 = 0.0;
    if (b5 & 0x80) {
        a0 = (s - b1 * kFraction) * 45.0;
        a1 = (s - n + 1 - b2 * kFraction) * 45.0;
    } else {
        a0 = (s + b1 * kFraction) * 45.0;
        a1 = (s + n - 1 + b2 * kFraction) * 45.0;
    }
    // At least one step, and none above 15 degrees: 67.5 degrees give 5 steps of 13.5.
    const int m = int(std::trunc(std::fabs(a1 - a0) / 15.0 + 1.0));
    const double step = degToRad((a1 - a0) / m);
    addArc(glyph, info, r, degToRad(a0), step, m);
}

} // namespace ZanSystem
