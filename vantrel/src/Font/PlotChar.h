#pragma once

#include "ShxBox.h"

#include <QtGlobal>

#include <vector>

namespace ZanSystem {

// One glyph, or a laid-out string: polylines of float points in one array.
class PlotChar
{
public:
    PlotChar() = default;
    // Copies, assigned or constructed, are whole: code, polylines, points and box.
    PlotChar(const PlotChar& other) = default;
    virtual ~PlotChar() = default;
    PlotChar& operator=(const PlotChar& other) = default;

    void AddPoint(float x, float y, bool newPolyline);
    void AddPointAtLastPl(float x, float y);
    void Append(const PlotChar& other);
    void Move(float dx, float dy);
    void Scale(float sx, float sy);
    // Turns about (cx, cy) by the angle of direction (c, s); a zero direction changes nothing.
    void Rotate(float cx, float cy, double c, double s);
    ShxBox CalArea();
    const ShxBox& GetArea() const { return m_box; }

    qint64 GetPlNum() const { return qint64(m_plCounts.size()); }
    qint64 GetTolPtNum() const { return qint64(m_points.size() / 2); }
    ushort GetChar() const { return m_code; }
    void SetChar(ushort code) { m_code = code; }
    // First point (x, y pairs) of polyline `index`; null and count 0 when out of range.
    const float* GetPl(qint64 index, long& count) const;
    // Calls f(points, count) for every polyline in order, in one pass.
    template <typename F>
    void ForEachPl(F f) const
    {
        const float* p = m_points.data();
        for (qint64 n : m_plCounts) {
            f(p, long(n));
            p += 2 * n;
        }
    }
    bool GetStartPt(float& x, float& y) const;
    bool GetLastPt(float& x, float& y) const;

    void Reverse();
    // For single-polyline glyphs: joins `other` after this one, skipping its first point.
    void AddAtLast(const PlotChar& other);
    // Puts `other` in front, skipping this one's first point; `other` is emptied.
    void AddAtStart(PlotChar& other);

    void FreeUsedSpace();
    void Destroy();

private:
    void reservePoints(size_t points);
    void reservePolylines(size_t polylines);

    ushort m_code = 0;
    std::vector<qint64> m_plCounts;
    std::vector<float> m_points; // x, y pairs
    ShxBox m_box;
};

} // namespace ZanSystem
