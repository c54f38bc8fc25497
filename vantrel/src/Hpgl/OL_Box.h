/*
 * Declares a rectangle with public sides, so code that writes them directly must keep their order
 * itself. A default box has no extent and stays invalid until setRect, an assignment or Merge
 * gives it a size.
 */
#pragma once

#include <QPointF>
#include <QRect>

namespace ZanSystem {

class CArea;

// Rectangle of doubles, normalised so that left <= right and top <= bottom.
class OL_Box
{
public:
    OL_Box() = default;
    explicit OL_Box(const CArea& a);
    OL_Box(const QPointF& p1, const QPointF& p2);
    OL_Box(double x1, double y1, double x2, double y2);
    OL_Box(const OL_Box&) = default;
    OL_Box& operator=(const OL_Box&) = default;
    OL_Box& operator=(const QRect& r);
    virtual ~OL_Box();

    void setRect(double x1, double y1, double x2, double y2);
    void SetRectEmpty();
    bool IsInBox(const OL_Box& other) const;
    bool IsInRect(const QRect& r) const;
    bool IsIntersectWith(const OL_Box& other) const;
    bool IsIntersectWith(const QPointF& p1, const QPointF& p2) const;
    bool IsValid() const;
    void Merge(const OL_Box& other);
    // Returns false and changes nothing while the box is invalid, so it cannot start a box from a
    // first point.
    bool MergePoint(double x, double y);
    void Move(const QPointF& d);

    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

} // namespace ZanSystem
