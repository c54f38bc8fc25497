/*
 * Does the rectangle arithmetic behind bounds and overlap tests. setRect puts the corners in
 * order, while the constructor from CArea copies the sides as they are, so an inverted area stays
 * inverted. IsValid then decides what Merge and MergePoint may build on. The inside and overlap
 * tests count touching edges.
 */
#include "OL_Box.h"

#include "Area.h"

#include <algorithm>
#include <cmath>

namespace ZanSystem {

OL_Box::OL_Box(const CArea& a)
    : left(double(a.left)), top(double(a.top)), right(double(a.right)), bottom(double(a.bottom))
{
}

OL_Box::OL_Box(const QPointF& p1, const QPointF& p2)
{
    setRect(p1.x(), p1.y(), p2.x(), p2.y());
}

OL_Box::OL_Box(double x1, double y1, double x2, double y2)
{
    setRect(x1, y1, x2, y2);
}

OL_Box::~OL_Box() = default;

OL_Box& OL_Box::operator=(const QRect& r)
{
    // QRect::right() is left + width - 1, so a rectangle at 0 with width 10 gives right = 9.
    setRect(r.left(), r.top(), r.right(), r.bottom());
    return *this;
}

void OL_Box::setRect(double x1, double y1, double x2, double y2)
{
    left = std::min(x1, x2);
    right = std::max(x1, x2);
    top = std::min(y1, y2);
    bottom = std::max(y1, y2);
}

void OL_Box::SetRectEmpty()
{
    left = top = right = bottom = 0;
}

bool OL_Box::IsInBox(const OL_Box& o) const
{
    return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
}

bool OL_Box::IsInRect(const QRect& r) const
{
    return left >= r.left() && right <= r.right() && top >= r.top() && bottom <= r.bottom();
}

bool OL_Box::IsIntersectWith(const OL_Box& o) const
{
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
}

bool OL_Box::IsIntersectWith(const QPointF& p1, const QPointF& p2) const
{
    // Both ends beyond the same side rule the segment out. A vertical segment that passes this
    // test must meet the box, and it has no slope to work with below.
    if ((p1.x() < left && p2.x() < left) || (p1.x() > right && p2.x() > right)
        || (p1.y() < top && p2.y() < top) || (p1.y() > bottom && p2.y() > bottom))
        return false;
    if (p1.x() == p2.x())
        return true;
    const float k = float((p2.y() - p1.y()) / (p2.x() - p1.x()));
    // The line is evaluated at both vertical sides. For a box 0..10 and the segment (-2,4) to
    // (4,-2), k = -1, yL = 2 and yR = -8, so it passes through.
    const float yL = float(p1.y() + k * (left - p1.x()));
    const float yR = float(p1.y() + k * (right - p1.x()));
    if (k < 0)
        return yL >= top && yR <= bottom;
    return yR >= top && yL <= bottom;
}

bool OL_Box::IsValid() const
{
    // A box without extent, such as the default one or a single point, is invalid; one with only
    // width or only height passes.
    return left <= right && top <= bottom && std::fabs(right - left + bottom - top) >= 1e-24;
}

void OL_Box::Merge(const OL_Box& o)
{
    if (!IsValid()) {
        *this = o;
        return;
    }
    if (!o.IsValid())
        return;
    left = std::min(left, o.left);
    top = std::min(top, o.top);
    right = std::max(right, o.right);
    bottom = std::max(bottom, o.bottom);
}

bool OL_Box::MergePoint(double x, double y)
{
    if (!IsValid())
        return false;
    if (x < left)
        left = x;
    else if (x > right)
        right = x;
    if (y < top)
        top = y;
    else if (y > bottom)
        bottom = y;
    return IsValid();
}

void OL_Box::Move(const QPointF& d)
{
    left += d.x();
    right += d.x();
    top += d.y();
    bottom += d.y();
}

} // namespace ZanSystem
