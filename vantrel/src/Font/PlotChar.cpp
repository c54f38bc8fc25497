/*
 * Keeps a drawing as polylines in two flat arrays: m_points holds x and y in turn, m_plCounts the
 * number of points of each polyline in the same order. The counts must add up to the number of
 * points, as GetPl finds a polyline by summing those before it, so code that adds points has to
 * update both. Adding or joining points leaves m_box alone; CalArea recomputes it, and Scale and
 * Rotate call that themselves.
 */
#include "PlotChar.h"

#include <algorithm>
#include <cmath>

namespace ZanSystem {

namespace {
// Growth steps while a glyph is built, to limit reallocation.
constexpr size_t kPolylineStep = 10;
constexpr size_t kPointStep = 64;
} // namespace

// Grows by a share of the size as well, so that laying out a long label
// stays linear.
void PlotChar::reservePoints(size_t points)
{
    // Capacity is in floats, two per point: the first point reserves (1 + 64) * 2 = 130, while
    // needing 200 points reserves room for 300.
    if (points * 2 >= m_points.capacity())
        m_points.reserve((points + std::max(kPointStep, points / 2)) * 2);
}

void PlotChar::reservePolylines(size_t polylines)
{
    if (polylines >= m_plCounts.capacity())
        m_plCounts.reserve(polylines + std::max(kPolylineStep, polylines / 2));
}

void PlotChar::AddPoint(float x, float y, bool newPolyline)
{
    if (newPolyline) {
        reservePolylines(m_plCounts.size() + 1);
        m_plCounts.push_back(0);
    }
    AddPointAtLastPl(x, y);
}

void PlotChar::AddPointAtLastPl(float x, float y)
{
    // A point needs a polyline to be counted in, so the first one opens it even when the caller
    // did not ask.
    if (m_plCounts.empty()) {
        reservePolylines(1);
        m_plCounts.push_back(0);
    }
    reservePoints(m_points.size() / 2 + 1);
    m_points.push_back(x);
    m_points.push_back(y);
    ++m_plCounts.back();
}

void PlotChar::Append(const PlotChar& other)
{
    if (other.m_plCounts.empty())
        return;
    reservePolylines(m_plCounts.size() + other.m_plCounts.size());
    reservePoints((m_points.size() + other.m_points.size()) / 2);
    m_plCounts.insert(m_plCounts.end(), other.m_plCounts.begin(), other.m_plCounts.end());
    m_points.insert(m_points.end(), other.m_points.begin(), other.m_points.end());
}

void PlotChar::Move(float dx, float dy)
{
    for (size_t i = 0; i + 1 < m_points.size(); i += 2) {
        m_points[i] += dx;
        m_points[i + 1] += dy;
    }
    m_box.Move(qint64(dx), qint64(dy));
}

void PlotChar::Scale(float sx, float sy)
{
    for (size_t i = 0; i + 1 < m_points.size(); i += 2) {
        m_points[i] *= sx;
        m_points[i + 1] *= sy;
    }
    // Recomputed from the points, because a negative factor would swap the box's minimum and
    // maximum.
    CalArea();
}

void PlotChar::Rotate(float cx, float cy, double c, double s)
{
    // Divides by the length so that c and s may come in any scale: (0, 2) is a plain quarter turn
    // and takes (3, 0) around the origin to (0, 3). Without a direction, points and box stay as
    // they are.
    const double n = std::sqrt(c * c + s * s);
    if (!(n > 0.0) || !std::isfinite(n))
        return;
    const float cf = float(c / n);
    const float sf = float(s / n);
    for (size_t i = 0; i + 1 < m_points.size(); i += 2) {
        const float dx = m_points[i] - cx;
        const float dy = m_points[i + 1] - cy;
        m_points[i] = cx + cf * dx - sf * dy;
        m_points[i + 1] = cy + sf * dx + cf * dy;
    }
    CalArea();
}

ShxBox PlotChar::CalArea()
{
    m_box.Initialize();
    for (size_t i = 0; i + 1 < m_points.size(); i += 2) {
        const float x = m_points[i];
        const float y = m_points[i + 1];
        if (x < float(m_box.minX))
            m_box.minX = qint64(x);
        // A separate test, not an else, so that one point can set both minimum and maximum.
        if (x > float(m_box.maxX))
            m_box.maxX = qint64(x);
        if (y < float(m_box.minY))
            m_box.minY = qint64(y);
        if (y > float(m_box.maxY))
            m_box.maxY = qint64(y);
    }
    return m_box;
}

const float* PlotChar::GetPl(qint64 index, long& count) const
{
    if (index < 0 || index >= qint64(m_plCounts.size())) {
        count = 0;
        return nullptr;
    }
    // With counts 3 and 2, index 1 starts at point 3, which is float 6, and has 2 points. The
    // pointer is good until the points are changed.
    qint64 start = 0;
    for (qint64 i = 0; i < index; ++i)
        start += m_plCounts[size_t(i)];
    count = long(m_plCounts[size_t(index)]);
    return m_points.data() + start * 2;
}

bool PlotChar::GetStartPt(float& x, float& y) const
{
    if (m_points.size() < 2)
        return false;
    x = m_points[0];
    y = m_points[1];
    return true;
}

bool PlotChar::GetLastPt(float& x, float& y) const
{
    if (m_points.size() < 2)
        return false;
    x = m_points[m_points.size() - 2];
    y = m_points[m_points.size() - 1];
    return true;
}

void PlotChar::Reverse()
{
    const size_t n = m_points.size() / 2;
    // Swaps whole points, keeping x before y. The counts are reversed as well, so 3 and 2 become 2
    // and 3 and still match their points.
    for (size_t i = 0; i < n / 2; ++i) {
        std::swap(m_points[2 * i], m_points[2 * (n - 1 - i)]);
        std::swap(m_points[2 * i + 1], m_points[2 * (n - 1 - i) + 1]);
    }
    std::reverse(m_plCounts.begin(), m_plCounts.end());
}

void PlotChar::AddAtLast(const PlotChar& other)
{
    if (other.m_points.size() < 2)
        return;
    // The other's first point is taken as the joint and left out without comparing it, so 3 points
    // add 2.
    const size_t added = other.m_points.size() / 2 - 1;
    reservePoints(m_points.size() / 2 + added);
    m_points.insert(m_points.end(), other.m_points.begin() + 2, other.m_points.end());
    if (m_plCounts.empty())
        m_plCounts.push_back(0);
    // The points go to the end of the array but are counted in polyline 0, so this object should
    // hold a single polyline.
    m_plCounts[0] += qint64(added);
}

void PlotChar::AddAtStart(PlotChar& other)
{
    // The other's points come first, then this one's without its first point: 3 and 4 points join
    // to 6 in one polyline. The other is left empty.
    std::vector<float> joined = other.m_points;
    if (m_points.size() >= 2)
        joined.insert(joined.end(), m_points.begin() + 2, m_points.end());
    m_points.swap(joined);
    if (m_plCounts.empty())
        m_plCounts.push_back(0);
    m_plCounts[0] = qint64(m_points.size() / 2);
    other.Destroy();
}

void PlotChar::FreeUsedSpace()
{
    if (m_points.empty()) {
        Destroy();
        return;
    }
    m_points.shrink_to_fit();
    m_plCounts.shrink_to_fit();
}

void PlotChar::Destroy()
{
    // Swapping with a new vector releases the memory, which clear() would keep.
    std::vector<float>().swap(m_points);
    std::vector<qint64>().swap(m_plCounts);
}

} // namespace ZanSystem
