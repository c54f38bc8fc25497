/*
 * Rectangle arithmetic on 64-bit edges that count as part of the rectangle. The methods that
 * change an area write the edges directly and do not reorder them, so IsValid is the test for a
 * rectangle that is still the right way round. The tests and the line crossing leave the area
 * itself untouched.
 */
#include "Area.h"

#include <algorithm>

namespace ZanSystem {

namespace {

bool between(long long v, long long a, long long b)
{
    return v >= std::min(a, b) && v <= std::max(a, b);
}

} // namespace

CArea::~CArea() = default;

void CArea::Merge(const CArea& other)
{
    // The all-zero default area counts as the point (0, 0), so merging into it pulls the origin
    // into the result; callers copy the first area instead.
    left = std::min(left, other.left);
    top = std::min(top, other.top);
    right = std::max(right, other.right);
    bottom = std::max(bottom, other.bottom);
}

bool CArea::PtIsIn(long long x, long long y) const
{
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool CArea::PtIsIn(const QPoint& p) const
{
    return PtIsIn(p.x(), p.y());
}

bool CArea::IsIntersect(const CArea& other) const
{
    const auto pt = [](long long x, long long y) { return QPoint(int(x), int(y)); };
    return PtIsIn(pt(other.right, other.bottom)) || PtIsIn(pt(other.right, other.top))
        || PtIsIn(pt(other.left, other.bottom)) || PtIsIn(pt(other.left, other.top));
}

bool CArea::IsValid() const
{
    return right >= left && bottom >= top;
}

void CArea::Move(long long dx, long long dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

void CArea::MoveAndScale(double dx, double dy, double sx, double sy)
{
    // The offset is added before scaling, so left 10 with dx 5 and sx 2 becomes 30. The cast drops
    // fractions toward zero.
    left = static_cast<long long>((left + dx) * sx);
    right = static_cast<long long>((right + dx) * sx);
    top = static_cast<long long>((top + dy) * sy);
    bottom = static_cast<long long>((bottom + dy) * sy);
}

int CArea::IntersectWithLine(QPoint& p1, QPoint& p2, QPoint& out) const
{
    const long long x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
    if (x1 != x2) {
        for (long long ex : {left, right}) {
            // Multiplying before dividing keeps the integer slope: from (0, 0) to (10, 5) at ex 4
            // this gives 20 / 10 = 2, while 5 / 10 first would give 0.
            const long long y = y1 + (y2 - y1) * (ex - x1) / (x2 - x1);
            if (top <= y && y <= bottom && between(y, y1, y2)) {
                out = QPoint(int(ex), int(y));
                return 1;
            }
        }
    } else {
        if (x1 < left || x1 > right)
            return 0;
        for (long long ey : {top, bottom}) {
            if (between(ey, y1, y2)) {
                out = QPoint(int(x1), int(ey));
                return 1;
            }
        }
    }
    // The loop below divides by y2 - y1, so a horizontal segment has to leave here.
    if (y1 == y2)
        return 0;
    for (long long ey : {top, bottom}) {
        const long long x = x1 + (x2 - x1) * (ey - y1) / (y2 - y1);
        if (left <= x && x <= right && between(x, x1, x2)) {
            out = QPoint(int(x), int(ey));
            return 1;
        }
    }
    return 0;
}

} // namespace ZanSystem
