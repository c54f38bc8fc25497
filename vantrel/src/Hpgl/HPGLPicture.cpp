/*
 * Works out how large a plot is and paints it into a given rectangle. GetBound takes the area from
 * an IW instruction or, without one, lets GetBoundEx measure the path of the pen. Render turns
 * that bound into two scales, then walks the instructions with pen state and position kept in
 * members. Map uses the bound and the scales to turn plot units into painter coordinates, so both
 * must be set before it is called.
 */
#include "HPGLPicture.h"

#include "CommonTools.h"
#include "HPGLData.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZanSystem {

namespace {

int toInt(double v)
{
    // Infinities and NaN become 0 and other values are held within int, because casting a double
    // outside that range is undefined.
    return std::isfinite(v) ? int(qBound(double(INT_MIN), v, double(INT_MAX))) : 0;
}

bool isCode(const CHPGLData::CInstruction& ins, const char* code)
{
    return ins.GetInstructionCode() == QLatin1String(code);
}

// The number of plot units from `low` to `high`, both included: QRect's
// width() and height() overflow for a bound wider than the largest int.
qint64 extent(int low, int high)
{
    return qint64(high) - qint64(low) + 1;
}

// Whether a bound can be scaled onto a picture: not empty, and no wider
// or higher than a QRect can tell.
bool paintable(const QRect& bound)
{
    // The empty bound from (0,0) to (-1,-1) has an extent of -1 - 0 + 1 = 0 and is refused, which
    // also keeps Render from dividing by zero.
    const qint64 w = extent(bound.left(), bound.right());
    const qint64 h = extent(bound.top(), bound.bottom());
    return w > 0 && h > 0 && w <= INT_MAX && h <= INT_MAX;
}

} // namespace

CHPGLPicture::CHPGLPicture()
    : m_bound(0, 0, 0, 0)
{
    m_bound = QRect(QPoint(0, 0), QPoint(-1, -1));
    const QColor colours[kPenCount] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 255, 0),
                                       QColor(0, 0, 0), QColor(255, 255, 0)};
    for (int i = 0; i < kPenCount; ++i)
        m_pens[i] = QPen(colours[i]);
}

bool CHPGLPicture::GetBound(const CHPGLData& data, QRect& r)
{
    std::vector<int> f;
    CInstructionPos* pos = data.GetFirstInstructionPos();
    while (pos) {
        const CHPGLData::CInstruction ins = data.GetNextInstruction(pos);
        // The first IW with at least four numbers decides; shorter ones are passed over.
        if (!isCode(ins, "IW"))
            continue;
        ins.GetInstructionField(f);
        if (f.size() < 4)
            continue;
        // The loop is left early, so the position is deleted here. It is already null if the IW
        // came last, which delete allows.
        delete pos;
        // Normalised here: QRect::normalized() overflows at the smallest int.
        const int x1 = f[0], y1 = f[1];
        // The second corner lies just outside the area: "IW0,0,100,50;" covers 0 to 99 and 0 to
        // 49, so 100 by 50 units. Subtracting in double avoids an overflow at INT_MIN.
        const int x2 = toInt(double(f[2]) - 1), y2 = toInt(double(f[3]) - 1);
        r = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)));
        return true;
    }
    return GetBoundEx(data, r);
}

bool CHPGLPicture::GetBoundEx(const CHPGLData& data, QRect& r)
{
    double x = 0, y = 0, maxX = 0, maxY = 0;
    bool found = false;
    bool relative = false;
    // The first point sets the maxima instead of competing with the starting zeros, so a plot
    // wholly at negative coordinates keeps negative maxima.
    auto raise = [&](double px, double py) {
        maxX = found ? std::max(maxX, px) : px;
        maxY = found ? std::max(maxY, py) : py;
        found = true;
    };
    std::vector<float> f;
    CInstructionPos* pos = data.GetFirstInstructionPos();
    while (pos) {
        const CHPGLData::CInstruction ins = data.GetNextInstruction(pos);
        const bool pd = isCode(ins, "PD"), pu = isCode(ins, "PU");
        const bool pr = isCode(ins, "PR"), pa = isCode(ins, "PA");
        if (pr)
            relative = true;
        else if (pa)
            relative = false;
        if (pd || pu || pr || pa) {
            ins.GetInstructionField(f);
            for (size_t k = 0; k + 1 < f.size(); k += 2) {
                if (relative) {
                    x += f[k];
                    y += f[k + 1];
                } else {
                    x = f[k];
                    y = f[k + 1];
                }
                // Moves with PU change the position but do not enlarge the bound.
                if (!pu)
                    raise(x, y);
            }
        } else if (isCode(ins, "CI")) {
            ins.GetInstructionField(f);
            if (!f.empty())
                raise(x + f[0], y + f[0]);
        }
    }
    if (!found) {
        r = QRect(QPoint(0, 0), QPoint(-1, -1));
        return false;
    }
    // The lower corner is the origin wherever the drawing starts. "PU10,10;PD100,50;" has maxima
    // 100 and 50 and gives (0,0) to (99,49).
    r = QRect(QPoint(0, 0), QPoint(toInt(maxX - 1), toInt(maxY - 1)));
    return true;
}

bool CHPGLPicture::GetBound(const CHPGLData& data, QRect& r, int zoom)
{
    const bool ok = GetBound(data, r);
    // The rectangle is adjusted even when nothing was found; only the result tells the two cases
    // apart.
    CommonTools::makeBoundRect(r, zoom);
    return ok;
}

QPoint CHPGLPicture::Map(int px, int py) const
{
    // Plot y grows upwards and painter y downwards, so y is taken from the height. With a bound of
    // (0,0) to (99,49) painted at 200 by 100, both scales are 2 and (10,10) maps to (20, (49 - 0 -
    // 10 + 1) × 2 = 80).
    return QPoint(toInt(double(px) * m_sx),
                  toInt((double(m_bound.bottom()) - m_bound.top() - py + 1) * m_sy));
}

void CHPGLPicture::Render(const CHPGLData& data, QPainter* p, int x, int y, int w, int h)
{
    if (!p)
        return;
    p->save();
    p->translate(x, y);
    p->setPen(m_pens[0]);
    p->setBrush(Qt::NoBrush);
    // Reset here because the same picture may be rendered more than once.
    m_penDown = false;
    m_relative = false;
    m_curX = m_curY = 0;
    GetBound(data, m_bound);
    if (!paintable(m_bound)) {
        // Nothing to scale to.
        p->restore();
        return;
    }
    m_sx = float(double(w) / double(extent(m_bound.left(), m_bound.right())));
    m_sy = float(double(h) / double(extent(m_bound.top(), m_bound.bottom())));
    QPen pen = m_pens[0];
    std::vector<int> f;
    CInstructionPos* pos = data.GetFirstInstructionPos();
    while (pos) {
        const CHPGLData::CInstruction ins = data.GetNextInstruction(pos);
        const bool pd = isCode(ins, "PD"), pu = isCode(ins, "PU");
        const bool pr = isCode(ins, "PR"), pa = isCode(ins, "PA");
        if (pd || pu || pr || pa) {
            ins.GetInstructionField(f);
            // A lone number is no pair, so the instruction is skipped along with its change of pen
            // or mode. One without numbers, such as "PD;", still takes effect.
            if (f.size() == 1)
                continue;
            if (pd)
                m_penDown = true;
            else if (pu)
                m_penDown = false;
            else
                m_relative = pr;
            for (size_t k = 0; k + 1 < f.size(); k += 2) {
                const int nx = m_relative ? toInt(double(m_curX) + f[k]) : f[k];
                const int ny = m_relative ? toInt(double(m_curY) + f[k + 1]) : f[k + 1];
                if (m_penDown && (nx != m_curX || ny != m_curY)) {
                    p->setPen(pen);
                    p->drawLine(Map(m_curX, m_curY), Map(nx, ny));
                }
                m_curX = nx;
                m_curY = ny;
            }
        } else if (isCode(ins, "CI")) {
            ins.GetInstructionField(f);
            if (f.empty())
                continue;
            // Both radii use the vertical scale, so a circle stays round when m_sx and m_sy
            // differ.
            const int r = toInt(double(f[0]) * m_sy);
            p->setPen(pen);
            p->drawEllipse(Map(m_curX, m_curY), r, r);
        } else if (isCode(ins, "SP")) {
            ins.GetInstructionField(f);
            // Pens count from 1 and the array from 0, so "SP1;" picks m_pens[0]. A number outside
            // the range leaves the current pen.
            if (f.size() == 1 && f[0] >= 1 && f[0] <= kPenCount)
                pen = m_pens[f[0] - 1];
        }
    }
    p->restore(); // pen, brush and origin
}

} // namespace ZanSystem
