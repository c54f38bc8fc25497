/*
 * Ties a piece's skeleton to a centre and answers geometric questions about the line through its
 * two contour points. Construction settles the contour direction, creates the region and then
 * registers the control with the skeleton, so the piece and its mirror must be in place by then.
 * The stretched line from calculatePositionEnd is the common base of the bounding box, the hit
 * test, rectangle selection and the search for the closest frame. That search also needs the
 * level-zero frame, whose crossing with the line is the origin of the distances compared.
 */
#include "ControlCenter.h"

#include "ControlFrame.h"
#include "ControlSkeleton.h"
#include "FrameCenter.h"
#include "FrameFrame.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "RightRegion.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "GabaritObject.h"
#include "Mirror.h"

#include <limits>

namespace ZanSystem {

namespace {

constexpr const char* kSource = FramesSource::kControlCenter;
// The point kind that does not stretch the centre line.
constexpr int kKindOutsideCenterLine = 3;

} // namespace

ControlCenter::ControlCenter(ControlSkeleton* skeleton) : ControlBase(nullptr, nullptr, skeleton)
{
    finishConstruction();
}

ControlCenter::ControlCenter(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameCenter* center)
    : ControlBase(p1, p2, skeleton), m_center(center)
{
    finishConstruction();
}

// The direction given here survives only when the piece has no mirror or point 1 is null;
// otherwise finishConstruction replaces it with the one read from the mirror.
ControlCenter::ControlCenter(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, FrameCenter* center,
                             bool direction)
    : ControlBase(p1, p2, skeleton, direction), m_center(center)
{
    finishConstruction();
}

// The new control owns a copy of the region but points to the same centre as the source, until
// adjustsANewFrameSet looks that centre up in another set.
ControlCenter::ControlCenter(ControlCenter* source, ControlSkeleton* skeleton)
    : ControlBase(source, skeleton), m_center(source ? source->m_center : nullptr)
{
    FRAMES_CHECK(skeleton, kSource);
    calculateContourDirection1To2();
    m_region.reset(new RightRegion(*source->m_region));
    skeleton->setControlCenter(this);
}

// Defined here because the header only declares RightRegion, and the unique_ptr holding the region
// needs the complete type to delete it.
ControlCenter::~ControlCenter() = default;

// A virtual call made while ControlBase is being built cannot reach this class's override, so its
// direction rule has to run from here.
void ControlCenter::finishConstruction()
{
    FRAMES_CHECK(skeleton(), kSource);
    // The direction first: a refused mirror leaves the skeleton as it was.
    calculateContourDirection1To2();
    m_region.reset(new RightRegion);
    skeleton()->setControlCenter(this);
}

// Reads the direction from the mirror's tag for the contour neighbour of point 1: tag 2 gives
// true, tag 1 gives false. Without a mirror or a point 1 the present direction is kept.
void ControlCenter::calculateContourDirection1To2()
{
    if (!skeleton()) {
        setDirection(false);
        return;
    }
    CDbGroupObject* piece = skeleton()->piece();
    Mirror* mirror = piece ? piece->mirror() : nullptr;
    if (!mirror || !getVectorContour1())
        return;
    CDbPointZAN* next = getVectorContour1()->gabaritContourVectorNeighborPoint(true);
    // A tag of 0 passes the question on to the geometric lookup, whose answer must then be 1 or 2.
    int tag = mirror->getTagByID(next);
    if (tag == 0)
        tag = mirror->getGeometricTag(next);
    FRAMES_CHECK(tag == 1 || tag == 2, kSource);
    setDirection(tag == 2);
}

// A projection outside the segment pushes out the nearer end, and only when it lies farther than
// that end has already reached. With the points at 0 and 10 along the line, projections at -2, 13
// and -1 give the ends -2 and 13. Without a contour the two points themselves are returned.
std::pair<GeoPoint2D, GeoPoint2D> ControlCenter::calculatePositionEnd() const
{
    CDbPointZAN* p1 = getVectorContour1();
    CDbPointZAN* p2 = getVectorContour2();
    if (!p1 || !p2)
        return {p1 ? GeoPoint2D(p1->x(), p1->y()) : GeoPoint2D(), p2 ? GeoPoint2D(p2->x(), p2->y()) : GeoPoint2D()};
    GeoPoint2D end1(p1->x(), p1->y());
    GeoPoint2D end2(p2->x(), p2->y());
    GabaritObject* contour = skeleton() ? skeleton()->gabarit() : nullptr;
    if (!contour)
        return {end1, end2};
    for (CDbPointZAN* t = contour->gabaritFirstContourVector(); t; t = contour->gabaritNextContourVector(t)) {
        if (t->kind() == kKindOutsideCenterLine)
            continue;
        GeoPoint2D proj;
        CDbPointZAN::Projection(*t, *p1, *p2, proj);
        if (CDbPointZAN::IsBetween(*p1, proj, *p2))
            continue;
        const double d1 = p1->distance(proj);
        const double d2 = p2->distance(proj);
        if (d2 >= d1) {
            if (d1 > p1->distance(end1))
                end1 = proj;
        } else if (d2 > p2->distance(end2)) {
            end2 = proj;
        }
    }
    return {end1, end2};
}

GeoRectangle ControlCenter::getRectBounding() const
{
    const std::pair<GeoPoint2D, GeoPoint2D> ends = calculatePositionEnd();
    GeoRectangle rect;
    rect.include(ends.first);
    rect.include(ends.second);
    return rect;
}

bool ControlCenter::isOnCenter(const GeoPoint2D* point, double tolerance) const
{
    if (!point)
        return false;
    const std::pair<GeoPoint2D, GeoPoint2D> ends = calculatePositionEnd();
    return CDbPointZAN::betweenDelta(ends.first, *point, ends.second, tolerance);
}

bool ControlCenter::isClickValidToFrame(CDbPointZAN* first, CDbPointZAN* second)
{
    const int characteristic = m_center ? m_center->characteristic() : FrameCenter::CharacteristicOne;
    auto inside = [this](CDbPointZAN* p) { return isVectorContourOfControl(p); };
    GabaritObject* contour = skeleton() ? skeleton()->gabarit() : nullptr;
    if (second) {
        if (characteristic == FrameCenter::CharacteristicOne || (contour && !contour->isVectorContour(second)))
            return !first || inside(first);
        // For two contour points and a characteristic other than one, exactly one of the two must
        // pass the isVectorContourOfControl test.
        if (!first || isVectorContour(first))
            return false;
        return inside(first) != inside(second);
    }
    if (characteristic != FrameCenter::CharacteristicOne)
        return first != nullptr;
    if (!first)
        return false;
    if (isVectorContour(first))
        return true;
    return !inside(first);
}

ControlFrame* ControlCenter::getFrameLevelZero() const
{
    FRAMES_CHECK(m_center, kSource);
    FrameFrame* zero = m_center->levelZero();
    ControlBase* control = zero ? zero->objectControlCorresponding() : nullptr;
    if (!control)
        return nullptr;
    ControlFrame* frame = dynamic_cast<ControlFrame*>(control);
    FRAMES_CHECK(frame, kSource);
    return frame;
}

// Levels are compared with the point's distance d from the level-zero crossing. The comparisons
// are strict, so a frame whose level equals d is neither above nor below.
FrameFrame* ControlCenter::getTheClosestFrame(const GeoPoint2D& point, int levelType,
                                              const FrameFrame* excluded) const
{
    const GeoPoint2D a = calculatePositionEnd().first;
    ControlFrame* zero = getFrameLevelZero();
    if (!zero)
        return nullptr;
    GeoPoint2D zeroCrossing;
    zero->calculateIntersectionOfCenter(&zeroCrossing);
    const double dZ = zeroCrossing.distance(a);
    const double dP = point.distance(a);
    const double d = point.distance(zeroCrossing);
    // Distances from the level-zero crossing carry no side, so the side is told by whether a place
    // lies farther from the line's first end than that crossing does. Frames on the other side are
    // skipped.
    const bool farSide = dP > dZ;
    FrameFrame* upper = nullptr;
    FrameFrame* lower = nullptr;
    double upperLevel = std::numeric_limits<double>::max();
    double lowerLevel = -std::numeric_limits<double>::max();
    const QList<FrameFrame*> frames = m_center->frames();
    for (FrameFrame* frame : frames) {
        if (frame == excluded)
            continue;
        if (frame != zero->frameFrame()) {
            ControlFrame* control = frame->controlFrameCorresponding();
            if (!control)
                continue;
            GeoPoint2D crossing;
            control->calculateIntersectionOfCenter(&crossing);
            if ((crossing.distance(a) > dZ) != farSide)
                continue;
        }
        const double level = frame->getLevel(-1);
        if (d < level && level < upperLevel) {
            upper = frame;
            upperLevel = level;
        }
        if (level < d && level > lowerLevel) {
            lower = frame;
            lowerLevel = level;
        }
    }
    if (levelType == ClosestAbove)
        return upper;
    if (levelType == ClosestBelow)
        return lower;
    // With d = 5 and levels 3 and 9, 2 > 4 is false and the lower frame wins. If one neighbour is
    // missing, its huge starting level makes the other one win.
    return (d - lowerLevel) > (upperLevel - d) ? upper : lower;
}

// The centre is found again by name, so the new set must hold a centre of the same name.
void ControlCenter::adjustsANewFrameSet(FrameSet* set)
{
    FRAMES_CHECK(set && m_center, kSource);
    m_center = dynamic_cast<FrameCenter*>(set->foundElementAccordingName(m_center->name(), true));
    FRAMES_CHECK(m_center, kSource);
}

void ControlCenter::selectInRectangle(const Rect_Reel* rect)
{
    FRAMES_CHECK(rect, kSource);
    if (getRectBounding().intersect(*rect, false))
        setSelected(true);
}

} // namespace ZanSystem
