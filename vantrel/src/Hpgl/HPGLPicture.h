/*
 * Declares the class that measures a plot's bound and paints it, holding the bound, the scales and
 * the pen's state during a Render call.
 */
#pragma once

#include <QPen>
#include <QRect>

class QPainter;

namespace ZanSystem {

class CHPGLData;

// Measures and paints the instructions of a CHPGLData.
class CHPGLPicture
{
public:
    static constexpr int kPenCount = 5;

    CHPGLPicture();
    virtual ~CHPGLPicture() = default;

    bool GetBound(const CHPGLData& data, QRect& r);
    bool GetBoundEx(const CHPGLData& data, QRect& r);
    bool GetBound(const CHPGLData& data, QRect& r, int zoom);
    void Render(const CHPGLData& data, QPainter* p, int x, int y, int w, int h);

private:
    QPoint Map(int px, int py) const;

    QRect m_bound;
    QPen m_pens[kPenCount];
    // Painter units per plot unit; Render sets both before it calls Map.
    float m_sx = 0;
    float m_sy = 0;
    int m_curX = 0;
    int m_curY = 0;
    bool m_relative = false;
    bool m_penDown = false;
};

} // namespace ZanSystem
