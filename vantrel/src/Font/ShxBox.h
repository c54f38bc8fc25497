/*
 * Holds the limits of a glyph and grows them by merging other boxes. A new box is empty, with its
 * minimum above its maximum, and IsValid tells this state from a real box.
 */
#pragma once

#include <QtGlobal>

namespace ZanSystem {

// Integer box of a glyph, in font units.
class ShxBox
{
public:
    static constexpr qint64 kEmptyMin = 2147483647;
    static constexpr qint64 kEmptyMax = -2147483647;

    ShxBox() = default;
    virtual ~ShxBox() = default;
    ShxBox(const ShxBox&) = default;
    ShxBox& operator=(const ShxBox&) = default;

    void Initialize()
    {
        minX = minY = kEmptyMin;
        maxX = maxY = kEmptyMax;
    }
    bool IsValid() const { return maxX >= minX && maxY >= minY; }
    void Merge(const ShxBox& other)
    {
        if (!other.IsValid())
            return;
        // An empty box takes the other one whole.
        if (!IsValid()) {
            *this = other;
            return;
        }
        minX = qMin(minX, other.minX);
        minY = qMin(minY, other.minY);
        maxX = qMax(maxX, other.maxX);
        maxY = qMax(maxY, other.maxY);
    }
    // An empty box stays empty when moved, since both limits shift alike.
    void Move(qint64 dx, qint64 dy)
    {
        minX += dx;
        maxX += dx;
        minY += dy;
        maxY += dy;
    }
    // Meaningful only for a valid box; an empty one gives a negative width.
    qint64 Width() const { return maxX - minX; }
    qint64 Height() const { return maxY - minY; }

    qint64 minX = kEmptyMin;
    qint64 minY = kEmptyMin;
    qint64 maxX = kEmptyMax;
    qint64 maxY = kEmptyMax;
};

} // namespace ZanSystem
