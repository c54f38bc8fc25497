/*
 * Keeps a closed contour as an ordered list of points and answers questions of order, length and
 * position along it. gabaritAddContourVector gives the points their owner and index, and the index
 * lookups trust those instead of searching, so a change of order must renumber. stretch collects
 * the points between two ends in either direction, and several length and movement methods build
 * on it. The base class leaves some measuring and moving operations empty, and PlaneGabarit
 * supplies them. Points and darts belong to the contour and end with it.
 */
#include "GabaritObject.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "DartContour.h"

#include <cmath>

namespace ZanSystem {

namespace {

// Cumulative lengths along a walked stretch, first point at 0.
QList<double> arcLengths(const QList<CDbPointZAN*>& walk)
{
    QList<double> lengths;
    double total = 0.0;
    for (int i = 0; i < walk.size(); ++i) {
        if (i > 0)
            total += walk.at(i - 1)->distance(*walk.at(i));
        lengths.append(total);
    }
    return lengths;
}

// Compares addresses, not coordinates: a separate point at the same place counts as free.
bool isOnContour(const GabaritObject* g, const GeoPoint2D* p)
{
    for (const CDbPointZAN* q : g->points()) {
        if (static_cast<const GeoPoint2D*>(q) == p)
            return true;
    }
    return false;
}

} // namespace

// Points go through release rather than a plain delete, so that scratch ones leave the count.
GabaritObject::~GabaritObject()
{
    qDeleteAll(m_darts);
    for (CDbPointZAN* p : m_points)
        CDbPointZAN::release(p);
}

DartContour* GabaritObject::addDart(CDbPointZAN* leg1, CDbPointZAN* leg2, CDbPointZAN* middle, CDbPointZAN* pivot)
{
    m_darts.append(new DartContour(leg1, leg2, middle, pivot));
    return m_darts.last();
}

bool GabaritObject::pICGabIsWhichDart(const CDbPointZAN* point, DartContour** dart, int* index) const
{
    for (DartContour* d : m_darts) {
        for (int i = 1; i <= 3; ++i) {
            if (point && d->pICGetVector(i) == point) {
                if (dart)
                    *dart = d;
                if (index)
                    *index = i;
                return true;
            }
        }
    }
    return false;
}

GabaritObject* GabaritObject::create()
{
    return new GabaritObject(nullptr);
}

void GabaritObject::removeAGabarit(CDbGroupObject*, GabaritObject** gabarit)
{
    if (!gabarit)
        return;
    delete *gabarit;
    *gabarit = nullptr;
}

CDbPointZAN* GabaritObject::addContourPoint(const GeoPoint2D& place)
{
    CDbPointZAN* point = new CDbPointZAN(place);
    gabaritAddContourVector(point, nullptr);
    return point;
}

// An `after` that is null or from another contour means append. The contour owns the point from
// here on.
void GabaritObject::gabaritAddContourVector(CDbPointZAN* point, CDbPointZAN* after)
{
    if (!point)
        return;
    const int at = after && after->gabarit() == this ? after->contourIndex() + 1 : int(m_points.size());
    m_points.insert(at, point);
    // Appending links the new point alone; an insertion renumbers what follows.
    const int n = m_points.size();
    // Appending a fourth point starts at index 2, so point 2 now leads to point 3 and point 3 back
    // to point 0. A single point leads to itself.
    for (int i = at == n - 1 ? (n > 1 ? n - 2 : 0) : 0; i < n; ++i) {
        m_points.at(i)->setGabarit(this, i);
        m_points.at(i)->setNext(m_points.at((i + 1) % n));
    }
}

// Pairs points by index, so it holds only while both contours have the same points in the same
// order.
CDbPointZAN* GabaritObject::vectorEquivalentOf(const GabaritObject* snapshot, const CDbPointZAN* point) const
{
    const int index = gabaritGetContourIndex(point);
    return snapshot && index >= 0 ? snapshot->gabaritGetContourVector(index) : nullptr;
}

// Stops at the end of the list, where neighbor would wrap to the first point.
CDbPointZAN* GabaritObject::gabaritNextContourVector(const CDbPointZAN* point) const
{
    const int i = gabaritGetContourIndex(point);
    return i >= 0 && i + 1 < m_points.size() ? m_points.at(i + 1) : nullptr;
}

CDbPointZAN* GabaritObject::neighbor(const CDbPointZAN* point, bool forward) const
{
    const int i = gabaritGetContourIndex(point);
    if (i < 0 || m_points.size() < 2)
        return nullptr;
    const int n = m_points.size();
    return m_points.at(forward ? (i + 1) % n : (i + n - 1) % n);
}

int GabaritObject::gabaritGetContourIndex(const CDbPointZAN* point) const
{
    return point && point->gabarit() == this ? point->contourIndex() : -1;
}

bool GabaritObject::isVectorContour(const CDbPointZAN* point) const
{
    return gabaritGetContourIndex(point) >= 0;
}

bool GabaritObject::groupIsVectorInWhichGabarit(const CDbGroupObject* piece, const CDbPointZAN* point,
                                                GabaritObject** gabarit)
{
    if (gabarit)
        *gabarit = nullptr;
    if (!piece || !point)
        return false;
    for (GabaritObject* g : piece->gabarits()) {
        if (g->isVectorContour(point)) {
            if (gabarit)
                *gabarit = g;
            return true;
        }
    }
    return false;
}

// Both ends are included, and equal ends give one point. With 5 points, going forward from 3 to 1
// collects 3, 4, 0, 1.
QList<CDbPointZAN*> GabaritObject::stretch(const CDbPointZAN* a, const CDbPointZAN* b, bool forward) const
{
    QList<CDbPointZAN*> walk;
    const int ia = gabaritGetContourIndex(a);
    const int ib = gabaritGetContourIndex(b);
    if (ia < 0 || ib < 0)
        return walk;
    const int n = m_points.size();
    for (int i = ia;; i = forward ? (i + 1) % n : (i + n - 1) % n) {
        walk.append(m_points.at(i));
        if (i == ib)
            break;
    }
    return walk;
}

// Returns the length to whichever of `to` and `alt` is met first. `from` must be one of the
// contour's own points, by address; a target equal to it is met after a full turn.
double GabaritObject::getContourLength(const GeoPoint2D* from, const GeoPoint2D* to, const GeoPoint2D* alt,
                                       bool forward) const
{
    const CDbPointZAN* start = nullptr;
    for (const CDbPointZAN* q : m_points) {
        if (static_cast<const GeoPoint2D*>(q) == from) {
            start = q;
            break;
        }
    }
    if (!start || (!to && !alt))
        return 0.0;
    const int n = m_points.size();
    int i = gabaritGetContourIndex(start);
    double total = 0.0;
    // A free end is met on the edge it lies on.
    const GeoPoint2D* freeTo = to && !isOnContour(this, to) ? to : nullptr;
    const GeoPoint2D* freeAlt = alt && !isOnContour(this, alt) ? alt : nullptr;
    for (int step = 0; step < n; ++step) {
        const CDbPointZAN* a = m_points.at(i);
        i = forward ? (i + 1) % n : (i + n - 1) % n;
        const CDbPointZAN* b = m_points.at(i);
        // Checked before the whole edge is added: on a square of side 10, a free end 4 into the
        // second edge gives 10 + 4 = 14.
        for (const GeoPoint2D* end : {freeTo, freeAlt}) {
            if (end && CDbPointZAN::betweenDelta(*a, *end, *b, GeoPoint2D::kTolerance))
                return total + a->distance(*end);
        }
        total += a->distance(*b);
        if (static_cast<const GeoPoint2D*>(b) == to || static_cast<const GeoPoint2D*>(b) == alt)
            return total;
    }
    // Neither end was met, so this is the whole perimeter.
    return total;
}

double GabaritObject::contourLengthWithoutDeadZones(const CDbPointZAN* a, const CDbPointZAN* b) const
{
    const QList<CDbPointZAN*> walk = stretch(a, b, true);
    return walk.size() < 2 ? 0.0 : arcLengths(walk).last();
}

bool GabaritObject::gabaritVectorBetween2Vectors(const CDbPointZAN* point, const CDbPointZAN* a,
                                                 const CDbPointZAN* b, bool forward) const
{
    const int ip = gabaritGetContourIndex(point);
    const int ia = gabaritGetContourIndex(a);
    const int ib = gabaritGetContourIndex(b);
    if (ip < 0 || ia < 0 || ib < 0 || point == a || point == b)
        return false;
    const int n = m_points.size();
    // Counts steps with wrapping. With 6 points, a = 4, b = 1 and the point at 5, forward gives 1
    // step to the point and 3 to the end, so it lies between.
    const int toPoint = forward ? (ip - ia + n) % n : (ia - ip + n) % n;
    const int toEnd = forward ? (ib - ia + n) % n : (ia - ib + n) % n;
    return toPoint > 0 && toPoint < toEnd;
}

// A point on the edge returns false like one outside, and only onEdge tells the difference.
// Otherwise crossings of a ray towards larger x are counted, an odd number meaning inside.
bool GabaritObject::isInPolygon(const GeoPoint2D& point, bool* onEdge) const
{
    if (onEdge)
        *onEdge = false;
    const int n = m_points.size();
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const GeoPoint2D& a = *m_points.at(i);
        const GeoPoint2D& b = *m_points.at(j);
        if (CDbPointZAN::betweenDelta(a, point, b, GeoPoint2D::kTolerance)) {
            if (onEdge)
                *onEdge = true;
            return false;
        }
        // Being strict on one side only, the test counts a shared corner once where the contour
        // passes through it, and it rules out equal y values, so the division below cannot be by
        // zero.
        if ((a.y() > point.y()) != (b.y() > point.y())
            && point.x() < (b.x() - a.x()) * (point.y() - a.y()) / (b.y() - a.y()) + a.x())
            inside = !inside;
    }
    return inside;
}

double GabaritObject::getDistanceLessDeadZones(CDbGroupObject*, const GeoPoint2D*, const GeoPoint2D*, bool) const
{
    return 0.0;
}

// Leaves both outputs unwritten, so a caller that may hold a base contour must set them
// beforehand.
void GabaritObject::controlDirectionSmallestDistanceContour(const CDbPointZAN*, const CDbPointZAN*, bool*,
                                                            double*) const
{
}

void GabaritObject::moveVectorContourBetween(CDbPointZAN*, CDbPointZAN*, CDbPointZAN*, double, double, bool) {}

bool GabaritObject::changesTheLengthOfContourControl(CDbPointZAN*, CDbPointZAN*, CDbPointZAN*, CDbPointZAN*,
                                                     CDbPointZAN*, double)
{
    return false;
}

// Records the change as displacements and calls no setPlace. a is left alone, b takes the whole
// difference and the points between take a share by arc length, all in the direction of the last
// edge. With arcs 0, 5, 10 and a wanted length of 12, they take 0, 1 and 2.
void GabaritObject::advancedControlToSlipVectors(CDbPointZAN* a, CDbPointZAN* b, double length, bool forward,
                                                 bool fresh)
{
    // Without `fresh` the new displacements add to those of earlier calls.
    if (fresh) {
        for (CDbPointZAN* p : m_points)
            p->setDisplacement(0.0f, 0.0f);
    }
    const QList<CDbPointZAN*> walk = stretch(a, b, forward);
    if (walk.size() < 2)
        return;
    const QList<double> arcs = arcLengths(walk);
    const double current = arcs.last();
    const GeoPoint2D along = (*b - *walk.at(walk.size() - 2)).normalized() * (length - current);
    for (int i = 1; i < walk.size(); ++i) {
        const double share = current > 0.0 ? arcs.at(i) / current : 1.0;
        CDbPointZAN* p = walk.at(i);
        p->setDisplacement(p->displacementX() + float(along.x() * share),
                           p->displacementY() + float(along.y() * share));
    }
}

double PlaneGabarit::getDistanceLessDeadZones(CDbGroupObject*, const GeoPoint2D* a, const GeoPoint2D* b,
                                              bool) const
{
    return a && b ? a->distance(*b) : 0.0;
}

// Both ways round are measured, and a tie goes forward.
void PlaneGabarit::controlDirectionSmallestDistanceContour(const CDbPointZAN* a, const CDbPointZAN* b,
                                                           bool* forward, double* distance) const
{
    const double ahead = getContourLength(a, b, nullptr, true);
    const double back = getContourLength(a, b, nullptr, false);
    if (forward)
        *forward = ahead <= back;
    if (distance)
        *distance = ahead <= back ? ahead : back;
}

void PlaneGabarit::moveVectorContourBetween(CDbPointZAN* a, CDbPointZAN* b, CDbPointZAN* moved, double dx,
                                            double dy, bool spread)
{
    if (!moved)
        return;
    const QList<CDbPointZAN*> walk = stretch(a, b, true);
    // The whole stretch, ends included, moves by the same amount. `moved` is skipped in the loop
    // so that it moves once, even when it lies outside the stretch.
    if (!spread) {
        for (CDbPointZAN* p : walk) {
            if (p != moved)
                p->setPlace(p->place().translated(dx, dy));
        }
        moved->setPlace(moved->place().translated(dx, dy));
        return;
    }
    const int at = walk.indexOf(moved);
    if (at >= 0) {
        const QList<double> arcs = arcLengths(walk);
        const double toMoved = arcs.at(at);
        const double fromMoved = arcs.last() - toMoved;
        for (int i = 1; i + 1 < walk.size(); ++i) {
            if (i == at)
                continue;
            // The share falls from 1 at `moved` to 0 at both ends. With arcs 0, 4, 8, 10, 12 and
            // `moved` at 8, the points at 4 and 10 take half.
            const double share = i < at ? (toMoved > 0.0 ? arcs.at(i) / toMoved : 1.0)
                                        : (fromMoved > 0.0 ? (arcs.last() - arcs.at(i)) / fromMoved : 1.0);
            walk.at(i)->setPlace(walk.at(i)->place().translated(dx * share, dy * share));
        }
    }
    moved->setPlace(moved->place().translated(dx, dy));
}

// Moves the end that is not `fixed` along its own edge, away from its neighbour inside the stretch
// for a positive delta and towards it for a negative one.
bool PlaneGabarit::changesTheLengthOfContourControl(CDbPointZAN* first, CDbPointZAN* second, CDbPointZAN* fixed,
                                                    CDbPointZAN*, CDbPointZAN*, double delta)
{
    CDbPointZAN* end = fixed == first ? second : first;
    if (!end || !isVectorContour(end) || !isVectorContour(fixed) || end == fixed)
        return false;
    // The stretch runs from `first` to `second` in contour order.
    const bool towardsFixed = end == first;
    // Cannot be null here: two different points of this contour were checked above, so it has at
    // least two.
    CDbPointZAN* inner = neighbor(end, towardsFixed);
    const GeoPoint2D outwards = (*end - *inner).normalized();
    if (outwards.isNull())
        return false;
    const GeoPoint2D place = end->place() + outwards * delta;
    // An edge of length 5 accepts a delta of -4 but refuses -5, which would put both points at one
    // place.
    if (delta < 0.0 && end->distance(*inner) <= -delta)
        return false; // would pass its neighbour
    end->setPlace(place);
    return true;
}

} // namespace ZanSystem
