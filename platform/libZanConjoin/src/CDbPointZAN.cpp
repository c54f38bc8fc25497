/*
 * Implements the points of a contour together with the plane geometry used on them. A point's
 * place is its medium size, and the other sizes are offsets from it, held either as the regular
 * evolution or as irregular data that takes precedence. Editing one irregular size follows a fixed
 * order: swapEvolutionMedium puts the point at that size, the caller moves it, and
 * recalculateEvolution turns the new place back into an offset. Scratch points are counted from
 * creation until release, and the static helpers work on plain coordinates.
 */
#include "CDbPointZAN.h"

#include "GabaritObject.h"
#include "GradationData.h"

#include <atomic>
#include <cmath>

namespace ZanSystem {

namespace {

std::atomic<int> g_scratchPoints{0};
std::atomic<qint64> g_lastId{0};

// Lines closer to parallel than this (sine of their angle) do not meet.
constexpr double kParallelSine = 1e-9;

} // namespace

CDbPointZAN::CDbPointZAN() : m_dbId(++g_lastId) {}

CDbPointZAN::CDbPointZAN(const GeoPoint2D& place) : GeoPoint2D(place.x(), place.y()), m_dbId(++g_lastId) {}

bool CDbPointZAN::equalsWithin(const GeoPoint2D& other, double tolerance) const
{
    return distance(other) <= tolerance;
}

// Sizes count from 1 while offsets count from 0. In regular data a size beyond the stored offsets
// adds a default GeoPoint2D, since value() tolerates a bad index.
GeoPoint2D CDbPointZAN::placeInSize(short size) const
{
    if (m_irregular)
        return place() + m_irregular->getGradation(size - 1);
    return place() + m_evolution.value(size - 1);
}

void CDbPointZAN::setVectorInIrregular(CDbPointZAN* point, const GradationData* gradation)
{
    if (!point || point->m_irregular)
        return;
    auto* data = new IrregularGradationData;
    data->mediumSize = gradation ? gradation->getMediumSizeNum() : short(1);
    data->sizeCount = gradation ? gradation->gradationNum() : short(1);
    data->offsets.resize(data->sizeCount);
    for (int i = 0; i < data->sizeCount; ++i)
        data->offsets[i] = point->m_evolution.value(i);
    // place() is already the medium, so its own offset must be zero or placeInSize would shift it.
    data->offsets[data->mediumSize - 1] = GeoPoint2D();
    point->m_irregular = data;
}

// One size can be swapped in at a time. A second call is ignored until recalculateEvolution,
// because it would overwrite the saved medium with a displaced place.
void CDbPointZAN::swapEvolutionMedium(CDbPointZAN* point, short size)
{
    if (!point || !point->m_irregular || point->m_swapped || size < 1 || size > point->m_irregular->sizeCount)
        return;
    point->m_savedMedium = point->place();
    point->setPlace(point->place() + point->m_irregular->getGradation(size - 1));
    point->m_swapped = size;
}

void CDbPointZAN::recalculateEvolution(CDbPointZAN* point, short size)
{
    if (!point || !point->m_irregular || point->m_swapped != size)
        return;
    point->m_swapped = 0;
    if (size == point->m_irregular->mediumSize)
        return; // the medium itself moved: its place stays
    // With the medium saved at x = 10 and the point dragged to x = 13, the size's offset becomes 3
    // and the point returns to 10.
    point->m_irregular->setGradation(size - 1, point->place() - point->m_savedMedium);
    point->setPlace(point->m_savedMedium);
}

// Keeps the other sizes where they are when only the medium moves. If the medium goes from x = 10
// to 11, an offset of 2 becomes 1, and that size stays at 12.
void CDbPointZAN::createEvolutionInOnlyMedium(CDbPointZAN* point, short size)
{
    if (!point || !point->m_irregular || size != point->m_irregular->mediumSize)
        return;
    const GeoPoint2D moved = point->place() - point->m_savedMedium;
    for (int i = 0; i < point->m_irregular->sizeCount; ++i) {
        if (i != size - 1)
            point->m_irregular->setGradation(i, point->m_irregular->getGradation(i) - moved);
    }
    // Makes a repeated call find no movement, so the offsets are not reduced twice.
    point->m_savedMedium = point->place();
}

void CDbPointZAN::destroyVectorInRegular()
{
    if (!m_irregular)
        return;
    // An open swap leaves the point at another size's place, so it is closed before the offsets
    // become the regular evolution.
    if (m_swapped)
        recalculateEvolution(this, m_swapped);
    m_evolution = m_irregular->offsets;
    delete m_irregular;
    m_irregular = nullptr;
}

void CDbPointZAN::tryResetGradationInRegular(const GradationData*)
{
    destroyVectorInRegular();
}

CDbPointZAN* CDbPointZAN::newVectorObject()
{
    ++g_scratchPoints;
    CDbPointZAN* point = new CDbPointZAN;
    point->m_scratch = true;
    return point;
}

// Scratch points must end here or in destroyVectorObject; a bare delete would leave scratchCount()
// too high.
void CDbPointZAN::release(CDbPointZAN* point)
{
    if (point && point->m_scratch)
        destroyVectorObject(point);
    else
        delete point;
}

void CDbPointZAN::destroyVectorObject(CDbPointZAN* point)
{
    if (!point)
        return;
    if (point->m_scratch)
        --g_scratchPoints;
    delete point->m_irregular;
    delete point;
}

CDbPointZAN* CDbPointZAN::copyTheVector(const CDbPointZAN* point)
{
    CDbPointZAN* copy = newVectorObject();
    if (point) {
        copy->setPlace(point->place());
        copy->m_dbId = point->m_dbId;
        copy->m_kind = point->m_kind;
        copy->m_evolution = point->m_evolution;
    }
    return copy;
}

CDbPointZAN* CDbPointZAN::copyVector(const GeoPoint2D& place)
{
    CDbPointZAN* copy = newVectorObject();
    copy->setPlace(place);
    return copy;
}

int CDbPointZAN::scratchCount()
{
    return g_scratchPoints;
}

void CDbPointZAN::Projection(const GeoPoint2D& p, const GeoPoint2D& a, const GeoPoint2D& b, GeoPoint2D& out)
{
    const GeoPoint2D proj = GeoPoint2D::projected(p, a, b);
    out.setX(proj.x());
    out.setY(proj.y());
}

bool CDbPointZAN::IsBetween(const GeoPoint2D& a, const GeoPoint2D& p, const GeoPoint2D& b)
{
    const double len = a.distance(b);
    return std::fabs(a.distance(p) + p.distance(b) - len) <= kTolerance;
}

// The foot of p is clamped to the segment: on 0 to 10, a p at 12 gives t = 1.2, cut to 1, so the
// distance is 2. A zero-length segment is treated as the point a.
bool CDbPointZAN::betweenDelta(const GeoPoint2D& a, const GeoPoint2D& p, const GeoPoint2D& b, double tolerance)
{
    const GeoPoint2D ab = b - a;
    const double len2 = ab.dotProduct(ab);
    double t = len2 > 0.0 ? (p - a).dotProduct(ab) / len2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return p.distance(a + ab * t) <= tolerance;
}

bool CDbPointZAN::equalVector(const GeoPoint2D& a, const GeoPoint2D& b)
{
    return a == b;
}

bool CDbPointZAN::equalVectorDelta(const GeoPoint2D& a, const GeoPoint2D& b, double tolerance)
{
    return a.distance(b) <= tolerance;
}

bool CDbPointZAN::isParallelLine(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& c, const GeoPoint2D& d)
{
    const GeoPoint2D u = (b - a).normalized();
    const GeoPoint2D v = (d - c).normalized();
    return std::fabs(u.crossProduct(v)) <= kParallelSine;
}

bool CDbPointZAN::interLine(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& c, const GeoPoint2D& d,
                            GeoPoint2D& out)
{
    const GeoPoint2D r = b - a;
    const GeoPoint2D s = d - c;
    const double den = r.crossProduct(s);
    // The cross product grows with both lengths, so the limit is scaled by them to stay a pure
    // angle test.
    if (std::fabs(den) <= kParallelSine * r.module() * s.module() || den == 0.0)
        return false;
    // For (0,0)-(4,0) and (1,-1)-(1,1) den is 8 and t is 2 / 8 = 0.25, which gives the point
    // (1,0).
    const double t = (c - a).crossProduct(s) / den;
    out.setX(a.x() + t * r.x());
    out.setY(a.y() + t * r.y());
    return true;
}

bool CDbPointZAN::interSegments(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& c, const GeoPoint2D& d,
                                GeoPoint2D& out)
{
    GeoPoint2D x;
    if (!interLine(a, b, c, d, x))
        return false;
    if (!betweenDelta(a, x, b, kTolerance) || !betweenDelta(c, x, d, kTolerance))
        return false;
    out.setX(x.x());
    out.setY(x.y());
    return true;
}

double CDbPointZAN::scaleProjeced(const GeoPoint2D& a, const GeoPoint2D& b, const GeoPoint2D& p)
{
    const GeoPoint2D ab = b - a;
    const double len2 = ab.dotProduct(ab);
    return len2 > 0.0 ? (p - a).dotProduct(ab) / len2 : 0.0;
}

void CDbPointZAN::vectorManagementUnitDist(const GeoPoint2D& origin, double distance, const GeoPoint2D& a,
                                           const GeoPoint2D& b, GeoPoint2D& out)
{
    const GeoPoint2D unit = (a - b).normalized();
    out.setX(origin.x() + distance * unit.x());
    out.setY(origin.y() + distance * unit.y());
}

CDbPointZAN* CDbPointZAN::gabaritNeighborContourVector(bool forward) const
{
    return m_gabarit ? m_gabarit->neighbor(this, forward) : nullptr;
}

} // namespace ZanSystem
