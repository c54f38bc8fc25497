/*
 * Packs rectangles one after another into a fixed area by tracking the upper outline of what is
 * already placed. Each rectangle is first matched against the outline with its left edge on a
 * slice start, and only a place that was found is then worked into the slices, so a refused
 * rectangle leaves them unchanged. The slices must stay sorted by x, because the lookup stops at
 * the first start beyond the one sought.
 */
#include "PellowRectanglePacker.h"

#include <algorithm>
#include <cmath>

namespace Nuclex {
namespace Fonts {
namespace Content {

namespace {

// Two slice starts closer than this are the same place.
constexpr double kSameStart = 0.0001;

} // namespace

// With starts 0, 4 and 7, x = 4 gives 1 and x = 5 gives ~2, which is -3. A miss is negative even
// for position 0, as ~0 is -1, so the sign alone tells it from a hit.
int BinarySearch(const QList<QPointF>& list, int start, int count, QPointF p)
{
    const int n = list.size();
    if (start >= n || count < 1)
        return ~n;
    for (int i = start; i < start + count && i < n; ++i) {
        if (std::fabs(list.at(i).x() - p.x()) < kSameStart)
            return i;
        if (list.at(i).x() > p.x())
            return ~i;
    }
    return ~n;
}

int BinarySearch(const QList<QPointF>& list, QPointF p)
{
    return BinarySearch(list, 0, list.size(), p);
}

PellowRectanglePacker::PellowRectanglePacker(double packingAreaWidth, double packingAreaHeight)
    : RectanglePacker(packingAreaWidth, packingAreaHeight)
{
    m_heightSlices.append(QPointF(0.0, 0.0));
}

bool PellowRectanglePacker::TryPack(double rectangleWidth, double rectangleHeight, QPointF& placement)
{
    if (rectangleWidth > m_packingAreaWidth || rectangleHeight > m_packingAreaHeight) {
        placement = QPointF(0.0, 0.0);
        return false;
    }
    if (!tryFindBestPlacement(rectangleWidth, rectangleHeight, placement))
        return false;
    integrateRectangle(placement.x(), rectangleWidth, placement.y() + rectangleHeight);
    return true;
}

bool PellowRectanglePacker::tryFindBestPlacement(double w, double h, QPointF& placement)
{
    const int n = m_heightSlices.size();
    const double areaW = m_packingAreaWidth;
    const double areaH = m_packingAreaHeight;
    // Where slice i starts; the end of the area stands for slice n.
    auto startOf = [this, n, areaW](int i) { return i < n ? m_heightSlices.at(i).x() : areaW; };

    int best = -1;
    double bestY = 0.0;
    double bestScore = areaW * areaH;
    int left = 0;
    // The rectangle rests on slices left to right - 1. A miss yields the first slice starting
    // beyond w, or n if there is none.
    int right = BinarySearch(m_heightSlices, QPointF(w, 0.0));
    if (right < 0)
        right = ~right;
    while (right <= n) {
        double highest = m_heightSlices.at(left).y();
        for (int i = left + 1; i < right; ++i)
            highest = std::max(highest, m_heightSlices.at(i).y());
        // The strict comparison of heights keeps the leftmost of equally low places.
        if (areaH > h + highest && bestScore > highest) {
            best = left;
            bestY = highest;
            bestScore = highest;
        }
        if (left + 1 >= n)
            break;
        ++left;
        const double end = m_heightSlices.at(left).x() + w;
        while (right <= n && std::trunc(startOf(right)) <= end)
            ++right;
        if (right > n)
            break;
    }
    if (best < 0) {
        placement = QPointF(0.0, 0.0);
        return false;
    }
    placement = QPointF(m_heightSlices.at(best).x(), bestY);
    return true;
}

void PellowRectanglePacker::integrateRectangle(double left, double width, double bottom)
{
    int s = BinarySearch(m_heightSlices, QPointF(left, 0.0));
    double firstHeight = 0.0;
    if (s >= 0) {
        // Read before the slice is overwritten: this height has to return if the rectangle ends
        // within the same slice.
        firstHeight = m_heightSlices.at(s).y();
        m_heightSlices[s] = QPointF(left, bottom);
    } else {
        s = ~s;
        firstHeight = m_heightSlices.at(s - 1).y();
        m_heightSlices.insert(s, QPointF(left, bottom));
    }
    const double right = left + width;
    ++s;
    const int n = m_heightSlices.size();
    if (s >= n) {
        if (right < m_packingAreaWidth)
            m_heightSlices.append(QPointF(right, firstHeight));
        return;
    }
    int e = BinarySearch(m_heightSlices, s, n - s, QPointF(right, 0.0));
    // s is at least 1 here, so a hit cannot be below 1. With slices (0,2), (4,1), (7,0) and a
    // rectangle from x = 0 to 5 with its top at 3, e becomes 2 and the outline (0,3), (5,1),
    // (7,0).
    if (e < 1) {
        e = ~e;
        const double returnHeight = e == s ? firstHeight : m_heightSlices.at(e - 1).y();
        m_heightSlices.erase(m_heightSlices.begin() + s, m_heightSlices.begin() + e);
        if (right < m_packingAreaWidth)
            m_heightSlices.insert(s, QPointF(right, returnHeight));
    } else {
        m_heightSlices.erase(m_heightSlices.begin() + s, m_heightSlices.begin() + e);
    }
}

} // namespace Content
} // namespace Fonts
} // namespace Nuclex
