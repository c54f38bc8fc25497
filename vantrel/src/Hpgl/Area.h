/*
 * Declares a rectangle whose edges are public and unchecked, so code that writes them directly has
 * to keep left <= right and top <= bottom itself.
 */
#pragma once

#include <QPoint>

namespace ZanSystem {

// Rectangle of 64-bit integer coordinates; top is the smaller y.
class CArea
{
public:
    CArea() = default;
    CArea(long long l, long long t, long long r, long long b)
        : left(l), top(t), right(r), bottom(b) {}
    CArea(const CArea&) = default;
    CArea& operator=(const CArea&) = default;
    virtual ~CArea();

    void Merge(const CArea& other);
    bool PtIsIn(long long x, long long y) const;
    bool PtIsIn(const QPoint& p) const;
    bool IsIntersect(const CArea& other) const;
    bool IsValid() const;
    void Move(long long dx, long long dy);
    void MoveAndScale(double dx, double dy, double sx, double sy);
    int IntersectWithLine(QPoint& p1, QPoint& p2, QPoint& out) const;

    // The zero defaults form a valid area holding the single point (0, 0), not an empty one.
    long long left = 0;
    long long top = 0;
    long long right = 0;
    long long bottom = 0;
};

} // namespace ZanSystem
