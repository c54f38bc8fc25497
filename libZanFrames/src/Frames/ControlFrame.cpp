/*
 * Realises one frame on a piece and reshapes the piece until the frame has the wanted measure and
 * level. A change enters through changeMeasureLevel, which loops over the sizes;
 * adjustMeasureLevel swaps one size in, and setMeasureLevel moves the contour, then the inner
 * points, darts and curves. The crossing of the frame with the centre line underlies both values:
 * the measure is taken from it or across it, the level from the level-zero frame's crossing to it.
 * The code therefore needs the skeleton, its centre control and the neighbouring frames to be in
 * place.
 */
#include "ControlFrame.h"

#include "ControlCenter.h"
#include "ControlSkeleton.h"
#include "FrameCenter.h"
#include "FrameFrame.h"
#include "FrameLink.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "PieceSizes.h"
#include "RightRegion.h"
#include "ScratchPoints.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "CurveLine.h"
#include "DartContour.h"
#include "Document.h"
#include "GabaritObject.h"
#include "GradationData.h"
#include "LineObject.h"
#include "TrianglePoint.h"

#include <QSet>

#include <cmath>
#include <limits>
#include <utility>

namespace ZanSystem {

namespace {

constexpr const char* kSource = FramesSource::kControlFrame;
using FramesConstants::kTolerance;
// How far (cm) a contour point's crossing with the extended centre line may
// lie from the frame's crossing and still face contour point 1.
constexpr double kFacingDistance = 0.1;

} // namespace

ControlFrame::ControlFrame(ControlSkeleton* skeleton) : ControlBase(nullptr, nullptr, skeleton)
{
    FRAMES_CHECK(skeleton, kSource);
    skeleton->addFrame(this);
}

// The frame is registered before recoverRatingAttaches runs, because that method compares it with
// the first frame of the skeleton's list and must recognise itself when it is that one.
ControlFrame::ControlFrame(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameFrame* frame)
    : ControlBase(p1, p2, skeleton), m_frame(frame)
{
    FRAMES_CHECK(skeleton, kSource);
    skeleton->addFrame(this);
    recoverRatingAttaches();
}

ControlFrame::ControlFrame(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameFrame* frame,
                           bool direction)
    : ControlBase(p1, p2, skeleton, direction), m_frame(frame)
{
    FRAMES_CHECK(skeleton, kSource);
    skeleton->addFrame(this);
    recoverRatingAttaches();
}

// The points come from the source with their order already settled, so recoverRatingAttaches is
// not run again. The frame pointer still refers to the source's frame until adjustsANewFrameSet is
// called.
ControlFrame::ControlFrame(ControlFrame* source, ControlSkeleton* skeleton)
    : ControlBase(source, skeleton), m_frame(source->m_frame), m_agreesLink(source->m_agreesLink)
{
    FRAMES_CHECK(skeleton, kSource);
    skeleton->addFrame(this);
}

// The skeleton is called here, so it must still exist when one of its frame controls is destroyed.
ControlFrame::~ControlFrame()
{
    if (skeleton())
        skeleton()->removeFrame(this);
}

ControlCenter* ControlFrame::centerControl() const
{
    ControlCenter* center = skeleton() ? skeleton()->controlCenter() : nullptr;
    FRAMES_CHECK(center && center->getVectorContour1() && center->getVectorContour2(), kSource);
    return center;
}

CDbGroupObject* ControlFrame::piece() const
{
    return skeleton() ? skeleton()->piece() : nullptr;
}

GabaritObject* ControlFrame::contour() const
{
    return skeleton() ? skeleton()->gabarit() : nullptr;
}

// The centre attached to the skeleton's control takes precedence over the one the frame belongs
// to. With neither, or with a value outside the three known ones, the result is CharacteristicTwo,
// for which a measure is not doubled.
int ControlFrame::characteristic() const
{
    ControlCenter* center = skeleton() ? skeleton()->controlCenter() : nullptr;
    FrameCenter* frameCenter = center && center->frameCenter() ? center->frameCenter()
                                                               : (m_frame ? m_frame->center() : nullptr);
    const int c = frameCenter ? frameCenter->characteristic() : FrameCenter::CharacteristicTwo;
    return c >= FrameCenter::CharacteristicOne && c <= FrameCenter::CharacteristicThree
               ? c
               : int(FrameCenter::CharacteristicTwo);
}

const GradationData* ControlFrame::documentGradation() const
{
    Document* doc = m_frame ? m_frame->document() : nullptr;
    return doc ? doc->gradationData() : nullptr;
}

// A single-point frame crosses at its own point, and a frame with point 1 alone crosses at that
// point's projection on the centre line. With two points the lines are intersected; if they are
// parallel or do not meet, a place half the centre's length from its point 1 is used, so that
// callers get a result in each case.
void ControlFrame::calculateIntersectionOfCenter(GeoPoint2D* out) const
{
    FRAMES_CHECK(out, kSource);
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    FRAMES_CHECK(p1, kSource);
    if (isMeasureZero()) {
        out->setX(p1->x());
        out->setY(p1->y());
        return;
    }
    ControlCenter* center = centerControl();
    const CDbPointZAN& c1 = *center->getVectorContour1();
    const CDbPointZAN& c2 = *center->getVectorContour2();
    if (!p2) {
        CDbPointZAN::Projection(*p1, c1, c2, *out);
        return;
    }
    if (CDbPointZAN::isParallelLine(c1, c2, *p1, *p2)
        || !CDbPointZAN::interLine(c1, c2, *p1, *p2, *out))
        CDbPointZAN::vectorManagementUnitDist(c1, 0.5 * c1.distance(c2), c2, c1, *out);
}

GeoPoint2D ControlFrame::calculateExtremity() const
{
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    if (p2)
        return GeoPoint2D(p2->x(), p2->y());
    FRAMES_CHECK(p1, kSource);
    ControlCenter* center = centerControl();
    const GeoPoint2D proj = GeoPoint2D::projected(*p1, *center->getVectorContour1(), *center->getVectorContour2());
    return GeoPoint2D(proj.x(), proj.y());
}

GeoRectangle ControlFrame::getRectBounding() const
{
    GeoRectangle rect;
    if (CDbPointZAN* p1 = getVectorContour1())
        rect.include(GeoPoint2D(p1->x(), p1->y()));
    if (CDbPointZAN* p2 = getVectorContour2()) {
        rect.include(GeoPoint2D(p2->x(), p2->y()));
    } else if (getVectorContour1()) {
        GeoPoint2D crossing;
        calculateIntersectionOfCenter(&crossing);
        rect.include(GeoPoint2D(crossing.x(), crossing.y()));
    }
    return rect;
}

// A single-point frame has no line to hit, so it is tested with the point tolerance; otherwise the
// stretch from point 1 to point 2, or to the crossing, is tested with the line tolerance.
bool ControlFrame::isOnFrame(const GeoPoint2D* point, double lineTolerance, double pointTolerance) const
{
    FRAMES_CHECK(point, kSource);
    CDbPointZAN* p1 = getVectorContour1();
    if (!p1)
        return false;
    if (isMeasureZero())
        return CDbPointZAN::equalVectorDelta(*p1, *point, pointTolerance);
    GeoPoint2D end;
    if (CDbPointZAN* p2 = getVectorContour2())
        end = *p2;
    else
        calculateIntersectionOfCenter(&end);
    return CDbPointZAN::betweenDelta(*p1, *point, end, lineTolerance);
}

bool ControlFrame::containsVector(const CDbPointZAN* point) const
{
    FRAMES_CHECK(point, kSource);
    return isVectorContour(point);
}

bool ControlFrame::isMeasureZero() const
{
    // Pointers are compared, not places: two distinct points lying on each other do not count, a
    // frame with only point 1 does not either, while a control with no points at all does.
    return getVectorContour1() == getVectorContour2();
}

bool ControlFrame::isLevelZero() const
{
    FRAMES_CHECK(m_frame && m_frame->center(), kSource);
    return m_frame->center()->levelZero() == m_frame;
}

// One point off the piece's contour is enough; a missing point is ignored.
bool ControlFrame::isInternalFrame() const
{
    CDbGroupObject* p = piece();
    if (!p)
        return false;
    for (CDbPointZAN* point : {getVectorContour1(), getVectorContour2()}) {
        if (point && !p->isVectorContour(point))
            return true;
    }
    return false;
}

FrameLink* ControlFrame::getFrameLink() const
{
    return m_frame ? m_frame->link() : nullptr;
}

bool ControlFrame::isInFrameLink() const
{
    FrameLink* link = getFrameLink();
    return link && link->isDefinedInDocument();
}

ControlFrame* ControlFrame::getFrameLevelZero() const
{
    FRAMES_CHECK(m_frame && m_frame->center() && m_frame->center()->levelZero(), kSource);
    ControlBase* control = m_frame->center()->levelZero()->objectControlCorresponding();
    if (!control)
        return nullptr;
    ControlFrame* frame = dynamic_cast<ControlFrame*>(control);
    FRAMES_CHECK(frame, kSource);
    return frame;
}

// Selecting one frame of a link defined in the document selects the whole link, along with the
// pieces its frames stand on.
void ControlFrame::selectInRectangle(const Rect_Reel* rect)
{
    FRAMES_CHECK(rect, kSource);
    if (!getRectBounding().intersect(*rect, false))
        return;
    setSelected(true);
    if (isInFrameLink())
        setSelectionLink(true);
}

// Pieces are selected together with their frames but are not deselected with them, as other
// elements may still hold the selection there. Frames of the link that have no control are passed
// over.
void ControlFrame::setSelectionLink(bool select)
{
    FRAMES_CHECK(isInFrameLink(), kSource);
    for (FrameFrame* frame : getFrameLink()->frames()) {
        ControlFrame* control = frame->controlFrameCorresponding();
        if (!control)
            continue;
        control->setSelected(select);
        if (select && control->piece())
            control->piece()->setSelected(true);
    }
}

// The lookup uses the frame's full name, so the new set must hold a frame of that same name.
void ControlFrame::adjustsANewFrameSet(FrameSet* set)
{
    FRAMES_CHECK(set && m_frame, kSource);
    m_frame = dynamic_cast<FrameFrame*>(set->foundElementAccordingName(m_frame->fullName(), true));
    FRAMES_CHECK(m_frame, kSource);
}

// Puts point 1 on the same side of the centre as point 1 of the skeleton's first frame, since
// shareChange attributes the percentage rating by the side of point 1. The characteristic one is
// left alone because it does not split a change between two points.
void ControlFrame::recoverRatingAttaches()
{
    ControlSkeleton* s = skeleton();
    if (!s || s->frames().isEmpty())
        return;
    ControlFrame* reference = s->frames().first();
    ControlCenter* center = s->controlCenter();
    if (reference == this || !center || characteristic() == FrameCenter::CharacteristicOne)
        return;
    CDbPointZAN* own = getVectorContour1();
    CDbPointZAN* theirs = reference->getVectorContour1();
    // A one-point frame keeps its point as point 1: swapping would leave it none.
    if (!own || !theirs || !getVectorContour2() || !contour())
        return;
    if (center->isVectorContourOfControl(theirs) != center->isVectorContourOfControl(own)
        && contour()->isVectorContour(own)) {
        // The second point is saved before slot 2 is overwritten. The direction is tied to the
        // order of the points, so it flips with them.
        CDbPointZAN* second = getVectorContour2();
        setVectorContour(2, own);
        setVectorContour(1, second);
        setDirection(!direction());
    }
}

// A size of 0 or more swaps that size in for the call, size 0 being number 1 for the swap; -1
// measures the piece as it stands. For characteristics other than two the measured length counts
// as half, so 12 is returned as 24. The scratch object holds the temporary crossing point for as
// long as the contour needs it.
double ControlFrame::getMeasures(short size) const
{
    CDbGroupObject* p = piece();
    PieceSizes::Irregular irregular(p, documentGradation(), size >= 0);
    PieceSizes::Swap swapped(p, short(size + 1), size >= 0);
    if (isMeasureZero())
        return 0.0;
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    ScratchPoints scratch;
    GeoPoint2D place;
    calculateIntersectionOfCenter(&place);
    CDbPointZAN* crossing = scratch.make(place);
    const GeoPoint2D* farEnd = p2 ? static_cast<const GeoPoint2D*>(p2) : crossing;
    const int c = characteristic();
    double measure = 0.0;
    // A perimeter measure follows the contour, between the centre's points for characteristic one
    // and between the frame's own points otherwise. The other kind is a distance with the dead
    // zones taken off, from point 1 to point 2 or to the crossing.
    if (m_frame && m_frame->perimeterMeasurement()) {
        ControlCenter* center = centerControl();
        if (c == FrameCenter::CharacteristicOne)
            measure = contour()->getContourLength(p1, center->getVectorContour1(), center->getVectorContour2(),
                                                  direction());
        else
            measure = contour()->getContourLength(p1, p2, crossing, direction());
    } else if (contour()) {
        measure = contour()->getDistanceLessDeadZones(p, p1, farEnd, true);
    }
    return c == FrameCenter::CharacteristicTwo ? measure : 2.0 * measure;
}

// The level is the distance between two crossings on the centre line, the level-zero frame's and
// this one's. It is 0 for the level-zero frame itself, and also when that frame has no control or
// there is no contour, so 0 alone does not prove a frame is level zero.
double ControlFrame::getLevel(short size) const
{
    CDbGroupObject* p = piece();
    PieceSizes::Irregular irregular(p, documentGradation(), size >= 0);
    PieceSizes::Swap swapped(p, short(size + 1), size >= 0);
    ControlFrame* zero = getFrameLevelZero();
    if (!zero || zero == this || !contour())
        return 0.0;
    ScratchPoints scratch;
    GeoPoint2D place;
    calculateIntersectionOfCenter(&place);
    CDbPointZAN* own = scratch.make(place);
    zero->calculateIntersectionOfCenter(&place);
    CDbPointZAN* zeroCrossing = scratch.make(place);
    return contour()->getDistanceLessDeadZones(p, zeroCrossing, own, false);
}

// Entry k - 1 of the list belongs to size number k. The loop has already swapped the size in,
// hence the -1, which keeps the inner call from swapping again. Without a gradation nest the list
// has one entry for the piece as it stands.
QListEx<double> ControlFrame::getMeasures(const GradationData* gradation) const
{
    const short n = gradation && gradation->isGradationNestDefined() ? gradation->gradationNum() : short(1);
    PieceSizes::Irregular irregular(piece(), gradation);
    QListEx<double> list;
    for (short k = 1; k <= n; ++k) {
        PieceSizes::Swap swapped(piece(), k);
        list.append(getMeasures(short(-1)));
    }
    return list;
}

QListEx<double> ControlFrame::getLevels(const GradationData* gradation) const
{
    const short n = gradation && gradation->isGradationNestDefined() ? gradation->gradationNum() : short(1);
    PieceSizes::Irregular irregular(piece(), gradation);
    QListEx<double> list;
    for (short k = 1; k <= n; ++k) {
        PieceSizes::Swap swapped(piece(), k);
        list.append(getLevel(short(-1)));
    }
    return list;
}

// Finds where a deformation starting at `from` has to end: at the neighbouring frame's point on
// the side `which`, or at the stop point when no frame comes first.
CDbPointZAN* ControlFrame::stretchEnd(CDbPointZAN* from, bool forward, short which) const
{
    CDbPointZAN* met = nullptr;
    CDbPointZAN* stop = nullptr;
    ControlFrame* neighbour = skeleton()->getControlFrameNeighbor(from, forward, &met, &stop);
    return neighbour ? neighbour->getVectorContour(which) : stop;
}

// Moves one point along the line from the crossing, outwards for a positive delta, and spreads the
// shift over the contour up to the neighbouring frames or stop points.
void ControlFrame::adjustMeasureAxis(double delta, short which)
{
    FRAMES_CHECK(skeleton() && contour(), kSource);
    CDbPointZAN* p = getVectorContour(which);
    FRAMES_CHECK(p, kSource);
    GeoPoint2D crossing;
    calculateIntersectionOfCenter(&crossing);
    CDbPointZAN* q0 = stretchEnd(p, false, which);
    CDbPointZAN* q1 = stretchEnd(p, true, which);
    GeoPoint2D target;
    CDbPointZAN::vectorManagementUnitDist(*p, delta, *p, crossing, target);
    const GeoPoint2D d = target - *p;
    contour()->moveVectorContourBetween(q0, p, p, d.x(), d.y(), true);
    // Both moves carry the point itself, so it goes back in between. With the point at 10, the
    // crossing at 0 and a delta of 2, the first move puts it at 12, this line returns it to 10 and
    // the second move leaves it at 12.
    p->setPlace(p->place() - d);
    contour()->moveVectorContourBetween(p, q1, p, d.x(), d.y(), true);
    contour()->recalculateBetweenCurves(q0, q1);
}

// Changes the length along the contour instead of along the frame's line. A false result means the
// contour refused the change; the caller ends its passes on it.
bool ControlFrame::adjustMeasureContour(double delta, short which)
{
    FRAMES_CHECK(skeleton() && contour(), kSource);
    CDbPointZAN* p = getVectorContour(which);
    FRAMES_CHECK(p, kSource);
    ControlCenter* center = centerControl();
    // The contour runs from point 1 in the frame's direction, so seen from point 2 the same
    // stretch lies the other way.
    const bool forward = which == 1 ? direction() : !direction();
    CDbPointZAN* met = nullptr;
    CDbPointZAN* s = nullptr;
    skeleton()->getControlFrameNeighbor(p, forward, &met, &s);
    ScratchPoints scratch;
    CDbPointZAN* kept = scratch.make(*p);
    const bool changed = forward ? contour()->changesTheLengthOfContourControl(
                                       p, s, s, center->getVectorContour1(), center->getVectorContour2(), delta)
                                 : contour()->changesTheLengthOfContourControl(
                                       s, p, s, center->getVectorContour1(), center->getVectorContour2(), delta);
    if (!changed)
        return false;
    // The length change has moved the point on one side only. Its displacement is measured, the
    // point is put back, and the stretch on its other side is then moved by the same amount, which
    // carries the point to its new place again. The argument order follows the contour, so it is
    // reversed when the change went backward.
    CDbPointZAN* q = stretchEnd(p, !forward, which);
    const GeoPoint2D d = *p - *kept;
    p->setPlace(*kept);
    if (forward) {
        contour()->moveVectorContourBetween(q, p, p, d.x(), d.y(), true);
        contour()->recalculateBetweenCurves(q, s);
    } else {
        contour()->moveVectorContourBetween(p, q, p, d.x(), d.y(), true);
        contour()->recalculateBetweenCurves(s, q);
    }
    return true;
}

// Splits a change of the measure into a for point 1 and b for point 2. Characteristics one and
// three halve it first, because getMeasures doubles what it finds: a change of 6 with
// characteristic one moves point 1 by 3.
void ControlFrame::shareChange(double change, const GeoPoint2D& crossing, double& a, double& b) const
{
    const int c = characteristic();
    if (c == FrameCenter::CharacteristicOne) {
        a = change / 2.0;
        b = 0.0;
        return;
    }
    if (c == FrameCenter::CharacteristicThree)
        change /= 2.0;
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    // Measure type 0 shares in proportion to the distances from the crossing: distances of 6 and 4
    // split a change of 5 into 3 and 2.
    if (m_frame && m_frame->measureType() == 0) {
        const double dA = p1 ? contour()->getDistanceLessDeadZones(piece(), p1, &crossing, true) : 0.0;
        const double dB = p2 ? contour()->getDistanceLessDeadZones(piece(), p2, &crossing, true) : 0.0;
        if (dA + dB == 0.0) {
            // No proportion to follow: equal halves.
            a = b = change / 2.0;
            return;
        }
        a = dA / (dA + dB) * change;
        b = dB / (dA + dB) * change;
        return;
    }
    // The percentage applies to the side that the region numbers 1, whichever point lies there.
    // With a rating of 30 and a change of 10, point 1 takes 3 and point 2 takes 7 if point 1 is on
    // that side, and the other way round if not.
    ControlCenter* center = centerControl();
    const short side = center->rightRegion()->getIdentifierByRegion(contour(), center->getVectorContour1(),
                                                                     center->getVectorContour2(), p1);
    const double rating = m_frame ? m_frame->percentageMeasureRating() : 50.0;
    const double r = side == 1 ? rating : 100.0 - rating;
    a = r / 100.0 * change;
    b = (100.0 - r) / 100.0 * change;
}

// Approaches the target in passes, because one move seldom gives exactly the wanted length once
// dead zones and curves are counted. Each pass measures again and shares out only what is left: at
// 46 for a target of 50 it shares 4, and if that gives 49.5 the next pass shares 0.5.
void ControlFrame::setMeasureOnGabarit(double target, short* status)
{
    FRAMES_CHECK(status, kSource);
    FRAMES_CHECK(skeleton() && contour(), kSource);
    *status = ConvergenceNothingDone;
    // A single point cannot be pulled apart into two, so only a target of zero can be met.
    if (isMeasureZero()) {
        *status = std::fabs(target) <= kTolerance ? ConvergenceDone : ConvergenceImpossible;
        return;
    }
    GeoPoint2D crossing;
    calculateIntersectionOfCenter(&crossing);
    double prev = getMeasures(short(-1));
    double d = target - prev;
    double a = 0.0;
    double b = 0.0;
    shareChange(d, crossing, a, b);
    const bool perimeter = m_frame && m_frame->perimeterMeasurement();
    CDbPointZAN* p2 = getVectorContour2();
    bool refused = false;
    for (int pass = 1;; ++pass) {
        auto move = [&](double share, short which) {
            // A negligible share moves nothing, which also avoids a needless rebuild of the
            // curves.
            if (std::fabs(share) <= kTolerance)
                return;
            if (perimeter)
                refused = !adjustMeasureContour(share, which);
            else
                adjustMeasureAxis(share, which);
        };
        move(a, 1);
        if (p2)
            move(b, 2);
        const double m = getMeasures(short(-1));
        d = target - m;
        if (std::fabs(d / FramesConstants::kMeasureReachedFactor) <= kTolerance) {
            *status = ConvergenceDone;
            return;
        }
        // A bound on the passes ends like a move that changed nothing.
        if (refused || std::fabs(m - prev) < FramesConstants::kNoChange
            || pass >= FramesConstants::kFrameMeasurePasses) {
            *status = std::fabs(d) < Epsilon_Changement ? ConvergenceOneMove : ConvergenceImpossible;
            return;
        }
        // The crossing found before the loop is kept for all passes, so the shares refer to one
        // fixed origin.
        prev = m;
        shareChange(d, crossing, a, b);
    }
}

// Shifts the whole frame along the centre line by the missing level, taking both sides of the
// contour with it. The status becomes ConvergenceLevelMoved even when the frame is level zero or
// already in place and nothing moves.
void ControlFrame::setLevelOnGabarit(double target, short* status)
{
    FRAMES_CHECK(skeleton() && contour() && m_frame && m_frame->center(), kSource);
    GabaritObject* g = contour();
    const double level = getLevel(short(-1));
    const double dL = target - level;
    CDbPointZAN* p1 = getVectorContour1();
    FRAMES_CHECK(p1, kSource);
    CDbPointZAN* s = getVectorContour2();
    GeoPoint2D crossing;
    calculateIntersectionOfCenter(&crossing);
    ControlCenter* center = centerControl();
    if (m_frame->center()->characteristic() == FrameCenter::CharacteristicOne
        && !CDbPointZAN::equalVector(*p1, crossing)) {
        // The contour point facing point 1 across the centre line.
        const CDbPointZAN& c1 = *center->getVectorContour1();
        const CDbPointZAN& c2 = *center->getVectorContour2();
        // The centre is lengthened by its own length at each end, so points 0 and 10 give a
        // segment from -10 to 20. A contour point whose line to point 1 crosses it at the frame's
        // crossing can then be found beyond the centre's own ends.
        const GeoPoint2D a = c1 - (c2 - c1);
        const GeoPoint2D bEnd = c2 + (c2 - c1);
        CDbPointZAN* best = nullptr;
        double bestDistance = std::numeric_limits<double>::max();
        for (CDbPointZAN* t = g->gabaritFirstContourVector(); t; t = g->gabaritNextContourVector(t)) {
            GeoPoint2D x;
            if (!CDbPointZAN::interSegments(*p1, *t, a, bEnd, x) || CDbPointZAN::equalVector(x, *t))
                continue;
            const double dist = crossing.distance(x);
            if (dist >= kFacingDistance)
                continue;
            // The crossing nearest to the frame's wins; among equal ones the contour point farther
            // from point 1 is taken, which is the outer edge rather than a point close to the
            // centre.
            if (!best || dist < bestDistance - kTolerance) {
                best = t;
                bestDistance = dist;
            } else if (std::fabs(dist - bestDistance) <= kTolerance && p1->distance(*t) > p1->distance(*best)) {
                best = t;
            }
        }
        // A real second point is kept. The one found stands in for it during this move and is not
        // stored in the frame.
        if (best && (!s || CDbPointZAN::equalVector(*s, crossing)))
            s = best;
    }
    CDbPointZAN* np0 = nullptr;
    CDbPointZAN* stop0 = nullptr;
    CDbPointZAN* np1 = nullptr;
    CDbPointZAN* stop1 = nullptr;
    ControlFrame* nb0 = skeleton()->getControlFrameNeighbor(p1, false, &np0, &stop0);
    ControlFrame* nb1 = skeleton()->getControlFrameNeighbor(p1, true, &np1, &stop1);
    ControlFrame* zero = getFrameLevelZero();
    *status = ConvergenceLevelMoved;
    GeoPoint2D D;
    // The shift points away from the level-zero crossing when the level must grow. At a level of
    // about zero the two crossings coincide and give no direction, so the shift stays null.
    if (std::fabs(level) > kTolerance && zero) {
        GeoPoint2D zeroCrossing;
        zero->calculateIntersectionOfCenter(&zeroCrossing);
        CDbPointZAN::vectorManagementUnitDist(GeoPoint2D(), dL, crossing, zeroCrossing, D);
    }
    if (zero == this || std::fabs(dL / FramesConstants::kMeasureReachedFactor) <= kTolerance)
        return;
    auto moveBack = [](CDbPointZAN* p, const GeoPoint2D& v) {
        if (p)
            p->setPlace(*p - v);
    };
    // With a single point there is one contour point to move, so its two stretches run to the
    // points met on the neighbouring frames or to the stop points.
    if (isMeasureZero()) {
        CDbPointZAN* f0 = nb0 ? np0 : stop0;
        CDbPointZAN* t1 = nb1 ? np1 : stop1;
        g->moveVectorContourBetween(f0, p1, p1, D.x(), D.y(), true);
        moveBack(p1, D);
        g->moveVectorContourBetween(p1, t1, p1, D.x(), D.y(), true);
        g->recalculateBetweenCurves(f0, t1);
        return;
    }
    CDbPointZAN* q0 = nb0 ? nb0->getVectorContour1() : stop0;
    CDbPointZAN* q1 = nb1 ? nb1->getVectorContour1() : stop1;
    // The last argument tells whether the far end belongs to a neighbouring frame, which must keep
    // its place; a stop point moves along instead. As in adjustMeasureAxis, point 1 is put back
    // between the two moves so that it is shifted once.
    g->moveVectorContourBetween(q0, p1, p1, D.x(), D.y(), nb0 != nullptr);
    moveBack(p1, D);
    g->moveVectorContourBetween(p1, q1, p1, D.x(), D.y(), nb1 != nullptr);
    g->recalculateBetweenCurves(q0, q1);
    if (!s)
        return;
    // On the second side the contour runs the other way, so the stretch goes from the forward
    // neighbour through s to the backward one.
    CDbPointZAN* q1s = nb1 ? nb1->getVectorContour2() : stop1;
    CDbPointZAN* q0s = nb0 ? nb0->getVectorContour2() : stop0;
    if (q1s) {
        g->moveVectorContourBetween(q1s, s, s, D.x(), D.y(), nb1 != nullptr);
        // Without a neighbour the same stop point ends the stretches on both sides and has been
        // carried twice by now, so one shift is taken back.
        if (!nb1)
            moveBack(q1s, D);
    }
    if (q0s) {
        g->moveVectorContourBetween(s, q0s, s, D.x(), D.y(), nb0 != nullptr);
        if (!nb0)
            moveBack(q0s, D);
    }
    // Both stretches have carried s, hence one step back. With one stretch alone it has moved once
    // and stays, and with none it is shifted directly.
    if (q1s && q0s) {
        moveBack(s, D);
        g->recalculateBetweenCurves(q1s, s);
        g->recalculateBetweenCurves(s, q0s);
    } else if (q1s) {
        g->recalculateBetweenCurves(q1s, s);
    } else if (q0s) {
        g->recalculateBetweenCurves(s, q0s);
    } else {
        s->setPlace(*s + D);
    }
}

namespace {

enum eCaseQuadrant { QuadrantBothSides = 0, QuadrantOneSide = 1, QuadrantSinglePoint = 2 };

using Table = CDbPointZAN* [3][3];

// The neighbour table around a frame: row 0 crossings, rows 1 and 2 the
// points on contour point 1's and contour point 2's sides; column 1 the
// frame, columns 0 and 2 its neighbouring frame controls.
eCaseQuadrant quadrantGetCasesAndVector(ControlFrame* frame, Table& M, ScratchPoints& scratch, bool& direction)
{
    ControlSkeleton* skeleton = frame->skeleton();
    CDbPointZAN* p1 = frame->getVectorContour1();
    auto crossingOf = [&scratch](ControlFrame* f) {
        GeoPoint2D place;
        f->calculateIntersectionOfCenter(&place);
        return scratch.make(place);
    };
    direction = true;
    if (!frame->isMeasureZero()) {
        M[0][1] = crossingOf(frame);
        M[1][1] = p1;
        M[2][1] = frame->getVectorContour2();
        ControlFrame* n2 = skeleton->getControlFrameNeighbor(p1, true, &M[1][2], &M[0][2]);
        ControlFrame* n0 = skeleton->getControlFrameNeighbor(p1, false, &M[1][0], &M[0][0]);
        // Where no neighbour was found, the three cells of the column all hold the stop point,
        // which lets the quadrants narrow to that point.
        auto fill = [&](ControlFrame* n, int col) {
            if (n) {
                M[0][col] = crossingOf(n);
                M[2][col] = n->getVectorContour2();
            } else {
                M[1][col] = M[0][col];
                M[2][col] = M[0][col];
            }
        };
        fill(n2, 2);
        fill(n0, 0);
        if (n0 && n2)
            return QuadrantBothSides;
        // A lone neighbour is always put in column 2, so the one-side case needs a single set of
        // rows. `direction` records that the columns were exchanged.
        if (n0) {
            for (int row = 0; row < 3; ++row)
                std::swap(M[row][0], M[row][2]);
            direction = false;
        }
        return QuadrantOneSide;
    }
    M[0][1] = M[1][1] = p1;
    M[2][1] = frame->getVectorContour2();
    ControlFrame* first = skeleton->getControlFrameNeighbor(p1, true, &M[1][2], &M[0][2]);
    if (!first) {
        direction = false;
        first = skeleton->getControlFrameNeighbor(p1, false, &M[1][2], &M[0][2]);
    }
    // The second neighbour is looked for from the point met on the first, going the same way round
    // the contour. A missing one leaves column 0 on the stop point.
    if (first) {
        ControlFrame* second = skeleton->getControlFrameNeighbor(M[1][2], direction, &M[1][0], &M[0][0]);
        M[0][2] = crossingOf(first);
        M[2][2] = first->getVectorContour2();
        if (second) {
            M[0][0] = crossingOf(second);
            M[2][0] = second->getVectorContour2();
        } else {
            M[1][0] = M[2][0] = M[0][0];
        }
    } else {
        M[1][2] = M[2][2] = M[0][2];
        // Nothing on either side: column 0 ends at the stop point too.
        M[0][0] = M[1][0] = M[2][0] = M[0][2];
    }
    return QuadrantSinglePoint;
}

// Releases the quadrant polygons of one move, on an error too.
class Quadrants
{
public:
    ~Quadrants()
    {
        for (GabaritObject* g : m_polygons)
            GabaritObject::removeAGabarit(nullptr, &g);
    }
    GabaritObject* keep(GabaritObject* g)
    {
        m_polygons.append(g);
        return g;
    }

private:
    QList<GabaritObject*> m_polygons;
};

// A polygon of copies of extra1, extra2, then the points from `from` along
// their contour's links up to `to`; null when the links never reach `to`.
GabaritObject* createQuadrant(CDbPointZAN* from, CDbPointZAN* to, CDbPointZAN* extra1, CDbPointZAN* extra2)
{
    if (!from || !to)
        return nullptr;
    GabaritObject* polygon = GabaritObject::create();
    for (CDbPointZAN* extra : {extra1, extra2}) {
        if (extra)
            polygon->gabaritAddContourVector(CDbPointZAN::copyTheVector(extra), nullptr);
    }
    for (CDbPointZAN* p = from;; p = p->next()) {
        polygon->gabaritAddContourVector(CDbPointZAN::copyTheVector(p), nullptr);
        if (p == to)
            return polygon;
        // Coming back to `from`, or to the end of an open chain, means `to` is on another contour.
        // The half-built polygon is released here because no Quadrants object holds it yet.
        if (!p->next() || p->next() == from) {
            GabaritObject::removeAGabarit(nullptr, &polygon);
            return nullptr;
        }
    }
}

// One region of the piece as it was and as it became. Both polygons hold the same number of points
// in the same order, so that point i of one answers to point i of the other. They are owned by the
// Quadrants object, which must live longer.
struct Quadrant
{
    GabaritObject* before;
    GabaritObject* after;
    GeoPoint2D centreBefore;
    GeoPoint2D centreAfter;
    GeoRectangle boxBefore;
};

GeoRectangle boxOf(const GabaritObject* polygon)
{
    GeoRectangle box;
    for (const CDbPointZAN* p : polygon->points())
        box.include(GeoPoint2D(p->x(), p->y()));
    return box;
}

// The mean of the points is the hub of the triangle fan: corners (0,0), (4,0), (4,4) and (0,4)
// give (2,2). An empty polygon gives the null sum, without a division by zero.
GeoPoint2D meanOf(const GabaritObject* polygon)
{
    GeoPoint2D sum;
    for (const CDbPointZAN* p : polygon->points())
        sum += GeoPoint2D(p->x(), p->y());
    return polygon->points().isEmpty() ? sum : sum / double(polygon->points().size());
}

// Moves `point` from its place in the old polygon's fan of triangles to the
// same place in the new polygon's.
void replaceInQuadrant(CDbPointZAN* point, const Quadrant& q)
{
    const QList<CDbPointZAN*>& before = q.before->points();
    const QList<CDbPointZAN*>& after = q.after->points();
    const int n = before.size();
    for (int i = 0; i < n && i < after.size(); ++i) {
        // The last triangle closes the fan: with four points, i = 3 pairs with 0.
        const int j = (i + 1) % n;
        double weights[3];
        const TrianglePoint old(q.centreBefore, *before.at(i), *before.at(j));
        if (!old.contains(*point, weights))
            continue;
        // The weights found in the old triangle are applied to the moved one, so the point keeps
        // its relative position while the region stretches.
        const TrianglePoint moved(q.centreAfter, *after.at(i), *after.at(j % after.size()));
        point->setPlace(moved.Calc_Point2D(weights));
        return;
    }
    // The caller has already placed the point in the polygon, so finding no triangle for it is
    // treated as an error.
    FRAMES_INVALID(kSource);
}

// Whether `point` lies on a line of one of the piece's darts.
bool isOnDartLine(const CDbGroupObject* piece, const CDbPointZAN* point)
{
    LineObject* line = nullptr;
    return piece->isVectorInGroupCurve(point, true, true, true, false, nullptr, &line, nullptr)
        && piece->pICIsLine(line, nullptr);
}

// The pivot of `dart` follows its point 3, and so do the inner points of the
// curves along both of its legs. `off` is point 3's old place less its new one.
void repairDart(CDbGroupObject* piece, DartContour* dart, const GeoPoint2D& off)
{
    CDbPointZAN* pivot = dart->pivot();
    pivot->setPlace(*dart->referenceA() - off);
    LineObject* legs[2] = {nullptr, nullptr};
    dart->pICAvoirLes2LiensDuPivot(piece, &legs[0], &legs[1]);
    for (LineObject* line : legs) {
        // Lines met once: the walk ends even where the legs close a loop.
        QSet<LineObject*> walked;
        for (const CDbPointZAN* at = pivot; line && !walked.contains(line);) {
            walked.insert(line);
            if (line->linkIsCurve()) {
                CurveLine* curve = line->getCurveLine();
                // Curve points count from 1, and the first and last are the line's ends, so only
                // those strictly between them are shifted.
                for (int i = 2; i <= curve->pointNumber() - 1; ++i)
                    curve->setPoint(i, curve->getPoint(i) - off);
            }
            at = line->otherVectorLine(at);
            line = at ? piece->pICGetLineNext(line, at) : nullptr;
        }
    }
}

} // namespace

// Makes one move on the size now in the piece. The old state has to be captured first, as copies
// of the contour, dart references and crossings, because the moves change the contour in place.
// False means the measure could not be reached; the inner points, darts and curves are then not
// brought along.
bool ControlFrame::setMeasureLevel(eMeasureLevel kind, double measure, double level)
{
    FRAMES_CHECK(skeleton() && contour() && piece(), kSource);
    GabaritObject* live = contour();
    CDbGroupObject* p = piece();
    // The contour as it stands before the move.
    GabaritObject* snapshot = GabaritObject::create();
    Quadrants polygons;
    polygons.keep(snapshot);
    for (CDbPointZAN* point : live->points())
        snapshot->gabaritAddContourVector(CDbPointZAN::copyTheVector(point), nullptr);
    // Darts at the frame's points keep their places before the move.
    for (CDbPointZAN* own : {getVectorContour1(), getVectorContour2()}) {
        DartContour* dart = nullptr;
        if (own && live->pICGabIsWhichDart(own, &dart, nullptr) && dart)
            dart->pICAdjustTheCopyVectors();
    }
    ScratchPoints scratch;
    Table M = {};
    bool direction = true;
    quadrantGetCasesAndVector(this, M, scratch, direction);
    // Row 0 of the table before the move. Its crossings are scratch points and keep their old
    // places, but a stop point is a live contour point and will move.
    CDbPointZAN* old[3] = {M[0][0], M[0][1], M[0][2]};

    short status = ConvergenceNothingDone;
    // The level goes first: it shifts the frame as a whole, and the measure is then set around the
    // crossing at its new place.
    if (kind == LevelChange || kind == MeasureAndLevelChange)
        setLevelOnGabarit(level, &status);
    if (kind == MeasureChange || kind == MeasureAndLevelChange) {
        setMeasureOnGabarit(measure, &status);
        if (status == ConvergenceImpossible)
            return false;
    }
    if (!p->isGroupVector(getVectorContour1()) && !p->isGroupVector(getVectorContour2())) {
        Table after = {};
        const eCaseQuadrant which = quadrantGetCasesAndVector(this, after, scratch, direction);
        // For characteristic one the first half of the rows is used, which covers the side of
        // contour point 1; the second half covers that of contour point 2.
        const bool halfOnly = characteristic() == FrameCenter::CharacteristicOne;
        const int limit = which == QuadrantSinglePoint ? (halfOnly ? 1 : 2) : (halfOnly ? 2 : 4);
        // f and t are the ends of the walk along the contour, e1 and e2 the crossings that close
        // the polygon. ob and oa are the columns of e1 and e2 in the old crossings, so they must
        // change together: in the first row e1 is {0, 0} with ob 0, and e2 is {0, 1} with oa 1.
        struct Row { int f[2]; int t[2]; int e1[2]; int e2[2]; int ob; int oa; };
        // Cells as {row, column}; {-1, -1} and -1 mark no point.
        static const Row rows[3][4] = {
            {{{1, 1}, {1, 0}, {0, 0}, {0, 1}, 0, 1}, {{1, 2}, {1, 1}, {0, 1}, {0, 2}, 1, 2},
             {{2, 0}, {2, 1}, {0, 1}, {0, 0}, 1, 0}, {{2, 1}, {2, 2}, {0, 2}, {0, 1}, 2, 1}},
            {{{1, 1}, {0, 0}, {0, 1}, {0, 2}, 1, 2}, {{1, 2}, {1, 1}, {-1, -1}, {0, 2}, -1, 2},
             {{2, 1}, {2, 2}, {-1, -1}, {0, 2}, -1, 2}, {{0, 0}, {2, 1}, {0, 2}, {0, 1}, 2, 1}},
            {{{1, 2}, {0, 1}, {0, 0}, {0, 2}, 0, 2}, {{0, 1}, {2, 2}, {0, 2}, {0, 0}, 2, 0}, {}, {}},
        };
        auto cell = [&after](const int rc[2]) { return rc[0] < 0 ? nullptr : after[rc[0]][rc[1]]; };
        QList<Quadrant> quadrants;
        for (int k = 0; k < limit; ++k) {
            const Row& r = rows[which][k];
            CDbPointZAN* F = cell(r.f);
            CDbPointZAN* T = cell(r.t);
            CDbPointZAN* E1 = cell(r.e1);
            CDbPointZAN* E2 = cell(r.e2);
            CDbPointZAN* OB = r.ob < 0 ? nullptr : old[r.ob];
            CDbPointZAN* OA = r.oa < 0 ? nullptr : old[r.oa];
            // With direction true the contour's links run from column 0 towards column 2, against
            // the order the rows are written in. Start and end are exchanged, and the closing
            // crossings with them, or the polygon would cross itself.
            if (direction) {
                std::swap(F, T);
                std::swap(E1, E2);
                std::swap(OB, OA);
            }
            CDbPointZAN* Fs = live->vectorEquivalentOf(snapshot, F);
            CDbPointZAN* Ts = live->vectorEquivalentOf(snapshot, T);
            FRAMES_CHECK(Fs && Ts, kSource); // getsQuadrants
            // An old stop point is replaced by its copy in the snapshot, which kept the old place.
            // A scratch crossing has no copy there and is used itself.
            CDbPointZAN* X = OB ? (live->vectorEquivalentOf(snapshot, OB) ? live->vectorEquivalentOf(snapshot, OB) : OB)
                                : nullptr;
            CDbPointZAN* Y = OA ? (live->vectorEquivalentOf(snapshot, OA) ? live->vectorEquivalentOf(snapshot, OA) : OA)
                                : nullptr;
            GabaritObject* before = createQuadrant(Fs, Ts, X, Y);
            // An extra point is added to the moved polygon only if the old one has its
            // counterpart, which keeps the two point lists aligned.
            GabaritObject* moved = createQuadrant(F, T, X ? E1 : nullptr, Y ? E2 : nullptr);
            if (before)
                polygons.keep(before);
            if (moved)
                polygons.keep(moved);
            // A quadrant whose walk never reaches its end is left out.
            if (!before || !moved || before->points().size() != moved->points().size())
                continue;
            // Prepending makes the quadrants of the later rows the first to be tried; this decides
            // which one takes a point lying on a shared edge.
            quadrants.prepend({before, moved, meanOf(before), meanOf(moved), boxOf(before)});
        }
        // Inner points follow the quadrant they stood in.
        for (CDbPointZAN* point : p->allPoints()) {
            // These points are skipped because the contour moves have placed them already or, for
            // dart lines, because the dart repair below deals with them.
            if (live->isVectorContour(point) || isOnDartLine(p, point)
                || skeleton()->controlFrameisVectorContour(point) || skeleton()->controlSegmentisVectorContour(point))
                continue;
            for (const Quadrant& q : quadrants) {
                bool onEdge = false;
                const GeoRectangle near(point->x() - GeoPoint2D::kTolerance, point->x() + GeoPoint2D::kTolerance,
                                        point->y() - GeoPoint2D::kTolerance, point->y() + GeoPoint2D::kTolerance);
                // A cheap test on the boxes comes first. The point is widened by the tolerance so
                // that one lying on the border of the box is not lost.
                if (!q.boxBefore.intersect(near, false))
                    continue;
                if (q.before->isInPolygon(*point, &onEdge) || onEdge) {
                    replaceInQuadrant(point, q);
                    // One quadrant per point: its new place could lie in another old polygon and
                    // would be moved a second time.
                    break;
                }
            }
        }
    }
    // Only darts with both reference places are looked at, and only those whose point 3 really
    // moved are repaired.
    for (DartContour* dart : live->darts()) {
        const GeoPoint2D* a = dart->referenceA();
        const GeoPoint2D* b = dart->referenceB();
        if (!a || !b || !dart->pICGetVector(3) || !dart->pivot())
            continue;
        const GeoPoint2D off = *b - *dart->pICGetVector(3);
        if (!off.isNull())
            repairDart(p, dart, off);
    }
    // Curves are recomputed last, once the contour, the inner points and the dart points have
    // their final places.
    CurveObject::recalculateCurvesControl(p, nullptr);
    return true;
}

// Makes the move on one size of the gradation, `size` counting from 0 and the swap from 1. Without
// a gradation nest the piece is changed as it stands. `alreadyIrregular` says that the caller
// holds the irregular state, which is then not entered again.
eMsgConvergence ControlFrame::adjustMeasureLevel(eMeasureLevel kind, double measure, double level,
                                                 const GradationData* gradation, bool alreadyIrregular, short size)
{
    CDbGroupObject* p = piece();
    FRAMES_CHECK(p, kSource);
    if (!gradation || !gradation->isGradationNestDefined())
        return setMeasureLevel(kind, measure, level) ? ConvergenceOneMove : ConvergenceImpossible;
    const short number = short(size + 1);
    PieceSizes::Irregular irregular(p, gradation, !alreadyIrregular);
    bool moved = false;
    {
        // The inner block ends the swap before the medium size is handled below, so
        // createEvolutionInOnlyMedium works on the piece after the size has been swapped out.
        PieceSizes::Swap swapped(p, number);
        moved = setMeasureLevel(kind, measure, level);
    }
    if (number == gradation->getMediumSizeNum()) {
        for (CDbPointZAN* point : p->allPoints())
            CDbPointZAN::createEvolutionInOnlyMedium(point, number);
    }
    return moved ? ConvergenceOneMove : ConvergenceImpossible;
}

// Goes over the sizes again and again, moving those that still differ from the wanted values,
// until a pass finds nothing left to move. Repeating is needed because changing one size can
// disturb another.
eMsgConvergence ControlFrame::changeMeasureLevel(eMeasureLevel kind, ValuesAccordingSizes* measures,
                                                 ValuesAccordingSizes* levels, const GradationData* gradation,
                                                 eModifyLevelActionType action)
{
    if (action == ModifyNoSize)
        return ConvergenceDone; // nothing asked, nothing moved
    CDbGroupObject* p = piece();
    FRAMES_CHECK(p, kSource);
    FRAMES_CHECK(kind == MeasureChange || kind == LevelChange || kind == MeasureAndLevelChange, kSource);
    const bool withMeasure = kind == MeasureChange || kind == MeasureAndLevelChange;
    const bool withLevel = kind == LevelChange || kind == MeasureAndLevelChange;
    FRAMES_CHECK((!withMeasure || measures) && (!withLevel || levels), kSource);
    FRAMES_CHECK(m_frame, kSource);
    // The lists are copied, as the frame's own values are evaluated anew after each pass.
    QListEx<double> currentMeasures = m_frame->getMeasureBySizes()->values;
    QListEx<double> currentLevels = m_frame->getLevelBySizes()->values;
    const bool nest = gradation && gradation->isGradationNestDefined();
    const short n = nest ? gradation->gradationNum() : short(1);
    const short m = nest ? gradation->getMediumSizeNum() : short(1);
    // Shifts the wanted list so that its medium entry equals the current one while the gaps
    // between sizes stay. With medium size 2, a current 50 and wanted values 40, 44 and 48, 6 is
    // added and the list becomes 46, 50, 54. The caller's list itself is changed.
    auto shift = [n, m](ValuesAccordingSizes* wanted, const QListEx<double>& current) {
        const double by = current.value(m - 1) - wanted->at(m - 1);
        for (int j = 0; j < n && j < wanted->values.size(); ++j)
            wanted->values[j] += by;
    };
    if (action == ModifyShiftedAll) {
        if (withMeasure)
            shift(measures, currentMeasures);
        if (withLevel)
            shift(levels, currentLevels);
    }
    const short first = action == ModifyMedium ? short(m - 1) : short(0);
    const short last = action == ModifyMedium ? short(m - 1) : short(n - 1);
    // For the medium size alone no gradation is handed on, so adjustMeasureLevel moves the piece
    // directly, without swapping a size in.
    const GradationData* passed = action == ModifyMedium ? nullptr : gradation;
    const bool irregularMode = nest && action != ModifyMedium;
    const bool singlePoint = isMeasureZero();
    const bool levelZero = m_frame->center() && m_frame->center()->levelZero() == m_frame;
    // A wanted zero counts as nothing to do, except for the measure of a single-point frame and
    // the level of the level-zero frame, where zero is a real value to compare. An empty list of
    // current values never agrees, which forces a move.
    auto right = [](double wanted, const QListEx<double>& current, short s, bool zeroCounts) {
        if (wanted == 0.0 && zeroCounts)
            return true;
        if (current.isEmpty())
            return false;
        return std::fabs((wanted - current.value(s)) / FramesConstants::kSizeAgreesFactor) <= kTolerance;
    };
    for (int counter = 0;;) {
        bool movedSomething = false;
        eMsgConvergence result = ConvergenceOneMove;
        {
            PieceSizes::Irregular irregular(p, gradation, irregularMode);
            for (short s = first; s <= last; ++s) {
                const bool measureRight = !withMeasure || right(measures->at(s), currentMeasures, s, !singlePoint);
                const bool levelRight = !withLevel || right(levels->at(s), currentLevels, s, !levelZero);
                if (measureRight && levelRight)
                    continue;
                // Only the part that is off gets moved, so a size whose level is right keeps it
                // while its measure is corrected.
                const eMeasureLevel moveKind = !measureRight && !levelRight ? MeasureAndLevelChange
                                               : !measureRight            ? MeasureChange
                                                                          : LevelChange;
                result = adjustMeasureLevel(moveKind, measures ? measures->at(s) : 0.0,
                                            levels ? levels->at(s) : 0.0, passed, true, s);
                movedSomething = true;
                if (result == ConvergenceImpossible)
                    break;
            }
        }
        ++counter;
        if (!movedSomething) {
            // A pass without a move counts as agreement only before the last allowed pass. The
            // frame set is told of the changed piece in that case alone.
            if (counter <= FramesConstants::kFramePasses - 1) {
                if (FrameSet* set = m_frame->getFrameSet())
                    set->notifyGroupChanged(p);
                return ConvergenceDone;
            }
            return ConvergenceNoAgreement;
        }
        // The irregular state has been left by now. The objects are rebuilt and the frame
        // evaluated before the next comparison, which would otherwise use values from before the
        // move.
        PieceSizes::againObjects(p, irregularMode, gradation);
        FRAMES_CHECK(m_frame, kSource);
        m_frame->reevaluateElementObject(EvaluationMeasure);
        m_frame->reevaluateElementObject(EvaluationLevel);
        currentMeasures = m_frame->getMeasureBySizes()->values;
        currentLevels = m_frame->getLevelBySizes()->values;
        // Checked after the evaluation, so the frame's stored values match the piece even when a
        // size could not be reached.
        if (result == ConvergenceImpossible)
            return ConvergenceImpossible;
        if (counter > FramesConstants::kFramePasses - 1)
            return ConvergenceNoAgreement;
    }
}

} // namespace ZanSystem
