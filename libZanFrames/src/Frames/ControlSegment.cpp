/*
 * Measures one stretch of a piece's contour between two points and moves the piece until that
 * stretch has a wanted length. The public entry for a change is changeMeasureLevel: it compares
 * wanted and current measures, turns the difference into a displacement of the second point,
 * spreads that over the points of the piece by a factor, then measures again and repeats. The
 * points, their displacements and the per-size data live in the shared piece, so each pass builds
 * on what the previous one left. Displacements are set first, read by the later steps, and finally
 * applied and reset to zero.
 */
#include "ControlSegment.h"

#include "ControlCenter.h"
#include "ControlFrame.h"
#include "ControlSkeleton.h"
#include "FrameSegment.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "PieceSizes.h"
#include "ValuesAccordingSizes.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "Document.h"
#include "GabaritObject.h"
#include "GradationData.h"

#include <cmath>

namespace ZanSystem {

namespace {

constexpr const char* kSource = FramesSource::kControlSegment;
using FramesConstants::kTolerance;

// These numbers are compared with the segment's displace() value, and defectMovesAlong returns
// them too, so they must stay in step with it. Zero is left free and stands for "no segment" in
// calculateMaximumDisplacement.
enum eDisplace { DisplaceHorizontal = 1, DisplaceVertical = 2, DisplaceAlongLine = 3, DisplaceAlongContour = 4 };

} // namespace

// Largest ratio of the short side to the long side at which a line still counts as horizontal or
// vertical. With dx 1 and dy 10 the ratio is 0.1 and the line is vertical; with dx 2 it is 0.2 and
// the line is oblique.
double ControlSegment::mTestShifts = 0.17632698070846498;

ControlSegment::ControlSegment(ControlSkeleton* skeleton) : ControlBase(nullptr, nullptr, skeleton)
{
    FRAMES_CHECK(skeleton, kSource);
    skeleton->addControlSegment(this);
}

ControlSegment::ControlSegment(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameSegment* segment)
    : ControlBase(p1, p2, skeleton), m_segment(segment)
{
    FRAMES_CHECK(skeleton, kSource);
    skeleton->addControlSegment(this);
}

// The copy points at the same FrameSegment as its source; adjustsANewFrameSet rebinds it when it
// has to follow another set.
ControlSegment::ControlSegment(ControlSegment* source, ControlSkeleton* skeleton)
    : ControlBase(source, skeleton), m_segment(source->m_segment)
{
    FRAMES_CHECK(skeleton, kSource);
    skeleton->addControlSegment(this);
}

// Undoes the registration made by the constructors, so the skeleton keeps no pointer to a
// destroyed control. The FrameSegment is not deleted here.
ControlSegment::~ControlSegment()
{
    if (skeleton())
        skeleton()->Remove(this);
}

CDbGroupObject* ControlSegment::piece() const
{
    return skeleton() ? skeleton()->piece() : nullptr;
}

GabaritObject* ControlSegment::contour() const
{
    return skeleton() ? skeleton()->gabarit() : nullptr;
}

// Swaps the two ends when the segment walks backwards, so the length is taken over the stretch the
// segment follows and not over the rest of the contour.
double ControlSegment::ownOrderLength(CDbPointZAN* from, CDbPointZAN* to) const
{
    return direction() ? contour()->contourLengthWithoutDeadZones(from, to)
                       : contour()->contourLengthWithoutDeadZones(to, from);
}

int ControlSegment::defectMovesAlong() const
{
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    if (!p1 || !p2)
        return DisplaceAlongLine;
    const double dx = p2->x() - p1->x();
    const double dy = p2->y() - p1->y();
    // The two tolerance tests come before the ratios because they rule out a division by zero.
    // Coincident points end here and count as vertical.
    if (std::fabs(dx) <= kTolerance)
        return DisplaceVertical;
    if (std::fabs(dy) <= kTolerance)
        return DisplaceHorizontal;
    if (std::fabs(dx / dy) < mTestShifts)
        return DisplaceVertical;
    if (std::fabs(dy / dx) < mTestShifts)
        return DisplaceHorizontal;
    return DisplaceAlongLine;
}

// Covers the whole stretch, not just its two ends, since a curved contour can bulge beyond them.
// With one end known the rectangle holds that single point.
GeoRectangle ControlSegment::getRectBounding() const
{
    GeoRectangle rect;
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    if (p2)
        rect.include(GeoPoint2D(p2->x(), p2->y()));
    if (p1 && p2 && contour()) {
        for (CDbPointZAN* p : contour()->stretch(p1, p2, direction()))
            rect.include(GeoPoint2D(p->x(), p->y()));
    } else if (p1) {
        rect.include(GeoPoint2D(p1->x(), p1->y()));
    }
    return rect;
}

// Walks on from the second point, away from the segment, to the first point held by a frame, a
// segment or the centre. Points at zero length from the second point are passed over, because
// callers divide by that length. Returns null if the walk comes back to the first point; the step
// limit ends it even if the neighbours never lead there.
CDbPointZAN* ControlSegment::getAttachedNext() const
{
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    ControlSkeleton* s = skeleton();
    if (!p1 || !p2 || !s || !contour())
        return nullptr;
    ControlCenter* center = s->controlCenter();
    const int limit = contour()->points().size();
    CDbPointZAN* p = p2->gabaritNeighborContourVector(direction());
    for (int step = 0; p && p != p1 && step < limit; ++step, p = p->gabaritNeighborContourVector(direction())) {
        const bool anchored = s->controlFrameisVectorContour(p) || s->controlSegmentisVectorContour(p)
                              || (center && center->isVectorContour(p));
        if (anchored && ownOrderLength(p2, p) != 0.0)
            return p;
    }
    return nullptr;
}

// After the swap the old direction no longer fits, so it is chosen again as the shorter way round
// the contour. Coincident or absent ends give false.
void ControlSegment::changeSegmentOrientation()
{
    CDbPointZAN* p1 = getVectorContour1();
    setVectorContour(1, getVectorContour2());
    setVectorContour(2, p1);
    bool forward = false;
    if (getVectorContour1() && getVectorContour2() && getVectorContour1() != getVectorContour2() && contour()) {
        double distance = 0.0;
        contour()->controlDirectionSmallestDistanceContour(getVectorContour1(), getVectorContour2(), &forward,
                                                           &distance);
    }
    setDirection(forward);
}

bool ControlSegment::containsVector(const CDbPointZAN* point) const
{
    FRAMES_CHECK(point && skeleton(), kSource);
    if (isVectorContour(point))
        return true;
    return contour() && contour()->gabaritVectorBetween2Vectors(point, getVectorContour1(), getVectorContour2(),
                                                                direction());
}

bool ControlSegment::segmentIsOn(const GeoPoint2D* point, double tolerance) const
{
    FRAMES_CHECK(point && getVectorContour2(), kSource);
    if (!getVectorContour1() || !contour())
        return false;
    const QList<CDbPointZAN*> walk = contour()->stretch(getVectorContour1(), getVectorContour2(), direction());
    for (int i = 0; i + 1 < walk.size(); ++i) {
        if (CDbPointZAN::betweenDelta(*walk.at(i), *point, *walk.at(i + 1), tolerance))
            return true;
    }
    return false;
}

void ControlSegment::selectInRectangle(const Rect_Reel* rect)
{
    FRAMES_CHECK(rect, kSource);
    if (getRectBounding().intersect(*rect, false))
        setSelected(true);
}

// The element is looked up by name in the new set; one that is not a FrameSegment becomes null in
// the cast and is caught by the second check.
void ControlSegment::adjustsANewFrameSet(FrameSet* set)
{
    FRAMES_CHECK(set && m_segment, kSource);
    m_segment = dynamic_cast<FrameSegment*>(set->foundElementAccordingName(m_segment->name(), true));
    FRAMES_CHECK(m_segment, kSource);
}

// Sizes count from 0 here, while the medium number and Swap count from 1. With medium number 3,
// size 2 is the medium and is read as -1, the piece as it stands; size 4 is swapped in as number
// 5.
double ControlSegment::getMeasures(short size) const
{
    Document* doc = m_segment ? m_segment->document() : nullptr;
    const GradationData* gradation = doc ? doc->gradationData() : nullptr;
    const short medium = gradation ? short(gradation->getMediumSizeNum() - 1) : short(-1);
    if (size == medium)
        size = -1;
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    if (!p1 || !p2 || !contour())
        return 0.0;
    PieceSizes::Irregular irregular(piece(), gradation, size >= 0);
    PieceSizes::Swap swapped(piece(), short(size + 1), size >= 0);
    return contour()->getContourLength(p1, p2, p2, direction());
}

QListEx<double> ControlSegment::getMeasures(const GradationData* gradation) const
{
    const short n = gradation && gradation->isGradationNestDefined() ? gradation->gradationNum() : short(1);
    PieceSizes::Irregular irregular(piece(), gradation);
    QListEx<double> list;
    for (short k = 1; k <= n; ++k) {
        // Size k is already swapped in, so the measure below must be asked for with -1; passing a
        // size would swap a second time.
        PieceSizes::Swap swapped(piece(), k);
        list.append(getMeasures(short(-1)));
    }
    return list;
}

// Gives the share of the displacement that a point takes, from its projection on the line between
// the two ends. The value -1.0 is a marker, not a factor: the point slides along the contour and
// already carries its own displacement, which the caller must not overwrite.
double ControlSegment::getDisplacementFactor(const CDbPointZAN* point) const
{
    FRAMES_CHECK(point && contour(), kSource);
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    if (!p1 || !p2)
        return 0.0;
    double f = CDbPointZAN::scaleProjeced(*p1, *p2, *point);
    if (std::fabs(f) <= kTolerance)
        f = 0.0;
    else if (std::fabs(f - 1.0) <= kTolerance)
        f = 1.0;
    const int mode = m_segment ? m_segment->displace() : DisplaceAlongLine;
    const double influence = (m_segment ? m_segment->influenceAreaPercent() : 100.0) / 100.0;
    // Beyond the influence area a point follows the full move. With 60 percent, a projection of
    // 0.5 gives 0.5 and one of 0.7 gives 1.0.
    auto capped = [f, influence] { return f > influence ? 1.0 : f; };
    ControlCenter* center = skeleton()->controlCenter();
    GabaritObject* holder = nullptr;
    if (GabaritObject::groupIsVectorInWhichGabarit(piece(), point, &holder)) {
        if (holder != contour())
            return 0.0;
        if (isVectorContourOfControl(point))
            return mode == DisplaceAlongContour ? -1.0 : f;
        // With a centre the rest of this contour stays put, except for the points between the
        // second end and the next anchored point when sliding along the contour.
        if (center) {
            CDbPointZAN* next = getAttachedNext();
            if (mode == DisplaceAlongContour && next
                && contour()->isVectorsBetweenTwoPointOfContours(point, p2, next, direction()))
                return -1.0;
            return 0.0;
        }
        return capped();
    }
    bool onEdge = false;
    // A point on no contour follows only if the piece has no centre and the point lies inside this
    // contour or on its edge.
    if (center || !contour()->isInPolygon(*point, &onEdge))
        return onEdge && !center ? capped() : 0.0;
    return capped();
}

// Slides the second point along the contour until the stretch measures the wanted length. With a
// centre, the next anchored point stays fixed and the points in between are squeezed or spread in
// proportion. The lengths are taken before the first slide, as the proportion refers to the
// original state.
eMsgConvergence ControlSegment::calculateDisplacementContourLine(double length, GeoPoint2D* out)
{
    FRAMES_CHECK(out, kSource);
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    FRAMES_CHECK(p1 && p2 && contour(), kSource);
    const double l0 = ownOrderLength(p1, p2);
    ControlCenter* center = skeleton()->controlCenter();
    CDbPointZAN* next = nullptr;
    CDbPointZAN* nb = nullptr;
    double l1 = 0.0;
    double l2 = 0.0;
    if (center) {
        next = getAttachedNext();
        FRAMES_CHECK(next, kSource);
        nb = p2->gabaritNeighborContourVector(direction());
        l1 = ownOrderLength(p2, next);
        l2 = ownOrderLength(nb, next);
    }
    contour()->advancedControlToSlipVectors(p1, p2, length, direction(), true);
    eMsgConvergence result = ConvergenceDone;
    if (center && next != nb) {
        // Room left up to the anchor, scaled to the part beyond the neighbour. With l0 20, l1 10,
        // l2 8 and a wanted length of 22, 8 remains and x is 8 * 8 / 10 = 6.4. Zero or less means
        // the second point would reach or pass the anchor.
        const double x = l1 != 0.0 ? (l0 + l1 - length) * l2 / l1 : 0.0;
        if (x <= 0.0)
            result = ConvergenceNoRoom;
        else
            contour()->advancedControlToSlipVectors(next, nb, x, !direction(), false);
    }
    out->setX(p2->displacementX());
    out->setY(p2->displacementY());
    return result;
}

// Turns the missing length into a move of the second point, signed so that a longer measure takes
// it away from the first. From 20 to 22 with the second point on the left, the horizontal move is
// -2. ConvergenceDone means nothing needs moving; ConvergenceOneMove means the caller should apply
// the result.
eMsgConvergence ControlSegment::calculateMaximumDisplacement(double length, GeoPoint2D* out)
{
    FRAMES_CHECK(out, kSource);
    out->setX(0.0);
    out->setY(0.0);
    const double delta = length - getMeasures(short(-1));
    if (std::fabs(delta) <= kTolerance)
        return ConvergenceDone;
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    FRAMES_CHECK(p1 && p2, kSource);
    switch (m_segment ? m_segment->displace() : 0) {
    case DisplaceHorizontal:
        out->setX(p2->x() > p1->x() ? delta : -delta);
        return ConvergenceOneMove;
    case DisplaceVertical:
        out->setY(p2->y() > p1->y() ? delta : -delta);
        return ConvergenceOneMove;
    case DisplaceAlongLine:
        CDbPointZAN::vectorManagementUnitDist(GeoPoint2D(), delta, *p2, *p1, *out);
        return ConvergenceOneMove;
    case DisplaceAlongContour: {
        const eMsgConvergence r = calculateDisplacementContourLine(length, out);
        return r == ConvergenceDone ? ConvergenceOneMove : r;
    }
    default:
        return ConvergenceOneMove;
    }
}

// All displacements are set before any is applied, because the factors depend on the current
// positions of the two ends.
void ControlSegment::moveVectorsInTheMediumNoGrade(const GeoPoint2D& d, bool keepOtherSizes)
{
    CDbGroupObject* p = piece();
    FRAMES_CHECK(p && contour(), kSource);
    const QList<CDbPointZAN*> points = p->allPoints();
    if (keepOtherSizes) {
        for (CDbPointZAN* point : points)
            FRAMES_CHECK(point->irregular(), kSource);
    }
    for (CDbPointZAN* point : points) {
        const double factor = getDisplacementFactor(point);
        if (factor != -1.0)
            point->setDisplacement(float(d.x() * factor), float(d.y() * factor));
    }
    contour()->PLI_ctlGabStandardizeEvolutions();
    contour()->pICCtlGabStandardizeEvolutions();
    p->grStandardizeEvolutions();
    if (keepOtherSizes) {
        for (CDbPointZAN* point : points) {
            IrregularGradationData* data = point->irregular();
            // The other sizes are stored as offsets from the medium, so the opposite of its move
            // is added to hold them in place. If the medium goes from 10 to 12, an offset of 3
            // becomes 1 and the size stays at 13. This must run before the displacements are reset
            // below.
            const GeoPoint2D back(-point->displacementX(), -point->displacementY());
            for (short s = 1; s <= data->sizeCount; ++s) {
                if (s != data->mediumSize)
                    data->setGradation(s - 1, data->getGradation(s - 1) + back);
            }
        }
    }
    for (CDbPointZAN* point : points) {
        point->applyDisplacement();
        point->setDisplacement(0.0f, 0.0f);
    }
    CurveObject::recalculateCurvesControl(p, contour());
}

eMsgConvergence ControlSegment::changeMeasureMediumNoGrade(double length, bool keepOtherSizes)
{
    GeoPoint2D d;
    const eMsgConvergence r = calculateMaximumDisplacement(length, &d);
    if (r != ConvergenceOneMove)
        return r;
    moveVectorsInTheMediumNoGrade(d, keepOtherSizes);
    return ConvergenceOneMove;
}

// Treats each size in turn as if it were the medium. The real medium needs no swap, but its move
// must be compensated in the other sizes, hence the flag. A size that already fits counts as moved
// so that the loop goes on; any other result stops it, with the earlier sizes already changed.
eMsgConvergence ControlSegment::changeMeasuresallsizes(ValuesAccordingSizes& values, const GradationData* gradation)
{
    CDbGroupObject* p = piece();
    FRAMES_CHECK(p, kSource);
    PieceSizes::Irregular irregular(p, gradation);
    eMsgConvergence result = ConvergenceOneMove;
    for (int s = 0; s < values.values.size() && result == ConvergenceOneMove; ++s) {
        const bool medium = s == values.indexMedium;
        PieceSizes::Swap swapped(p, short(s + 1), !medium);
        const eMsgConvergence r = changeMeasureMediumNoGrade(values.values.at(s), medium);
        result = r == ConvergenceDone ? ConvergenceOneMove : r;
    }
    return result;
}

// Repeats move and measure, since one straight move rarely gives an exact length on a curved
// contour. ModifyMedium moves the medium and lets the other sizes follow through their unchanged
// offsets; the other two actions work towards a wanted value for each size.
eMsgConvergence ControlSegment::changeMeasureLevel(eMeasureLevel, ValuesAccordingSizes* wanted,
                                                   ValuesAccordingSizes*, const GradationData* gradation,
                                                   eModifyLevelActionType action)
{
    CDbGroupObject* p = piece();
    FRAMES_CHECK(gradation && p && wanted && m_segment && m_segment->getMeasureBySizes(), kSource);
    FRAMES_CHECK(action == ModifyMedium || action == ModifyShiftedAll || action == ModifyAllSizes, kSource);
    const double target = wanted->medium();
    if (action == ModifyShiftedAll)
        wanted->applyMedium(m_segment->getMeasureBySizes());
    int n = 0;
    bool havePrevious = false;
    double previous = 0.0;
    ValuesAccordingSizes previousValues;
    eMsgConvergence r = action == ModifyMedium ? changeMeasureMediumNoGrade(target, false)
                                               : changeMeasuresallsizes(*wanted, gradation);
    for (;;) {
        // The piece and the segment's measures are refreshed before the result is examined, so
        // they match the moved points even when the loop gives up.
        PieceSizes::againObjects(p, true, gradation);
        m_segment->reevaluateElementObject(EvaluationMeasure);
        if (r == ConvergenceDiverging || r == ConvergenceNoRoom)
            return r;
        ValuesAccordingSizes* current = m_segment->getMeasureBySizes();
        if (action == ModifyMedium) {
            const double m = current->medium();
            const double e = m - target;
            // Diverging means the error grew on the same side of the target: with target 20, going
            // from 21 to 21.5 gives 1.5. An overshoot to the other side gives a negative ratio and
            // passes. The previous error cannot be zero, as that would have ended the loop.
            if (n > 1 && havePrevious && e / (previous - target) > 1.0
                && std::fabs((previous - target) / FramesConstants::kDivergenceFactor) > kTolerance)
                return ConvergenceDiverging;
            ++n;
            if (n > FramesConstants::kSegmentPasses - 1
                || std::fabs(e / FramesConstants::kEqualValuesFactor) <= kTolerance)
                break;
            previous = m;
            havePrevious = true;
            r = changeMeasureMediumNoGrade(target, false);
            continue;
        }
        const bool equal = current->equalValues(wanted);
        bool diverging = false;
        if (n > 1) {
            for (int s = 0; s < wanted->values.size(); ++s) {
                const double t = wanted->values.at(s);
                const double c = current->at(s);
                const double pv = previousValues.at(s);
                // The tolerance test comes first because one size may already be exact while
                // others are not, and the ratio would then divide by zero.
                const bool acceptable = std::fabs(pv - t) <= kTolerance || (c - t) / (pv - t) < 1.0
                                        || std::fabs((pv - t) / FramesConstants::kDivergenceFactor) <= kTolerance;
                if (!acceptable) {
                    diverging = true;
                    break;
                }
            }
        }
        previousValues = *current;
        if (diverging)
            return ConvergenceDiverging;
        ++n;
        if (n > FramesConstants::kSegmentPasses - 1 || equal)
            break;
        r = changeMeasuresallsizes(*wanted, gradation);
    }
    eMsgConvergence result = r;
    // A last move that needed no further passes counts as done; using up the passes gives
    // ConvergenceNoAgreement. A ConvergenceDone from the move itself is kept as it is.
    if (r == ConvergenceOneMove)
        result = n <= FramesConstants::kSegmentPasses - 1 ? ConvergenceDone : ConvergenceNoAgreement;
    if (result == ConvergenceDone) {
        if (FrameSet* set = m_segment->getFrameSet())
            set->notifyGroupChanged(p);
    }
    return result;
}

} // namespace ZanSystem
