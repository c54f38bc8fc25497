/*
 * Implements the common part of the controls on a skeleton: two end points on the contour and a
 * direction that tells which way round leads from the first to the second. The direction is given
 * by the caller, copied from another control or worked out from the shortest way along the
 * contour. The point tests use the ends and, for points in between, the direction. A control
 * copied to another skeleton has its points looked up again in that skeleton's piece or contour.
 */
#include "ControlBase.h"

#include "ControlCenter.h"
#include "ControlSkeleton.h"
#include "FramesErrors.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "GabaritObject.h"

namespace ZanSystem {

namespace {

constexpr const char* kSource = FramesSource::kControlBase;

// The point of `source`'s piece in `target`'s piece: by inner-point number,
// else by contour index.
CDbPointZAN* mapPoint(CDbPointZAN* point, const ControlSkeleton* source, const ControlSkeleton* target)
{
    if (!point || !source || !target)
        return nullptr;
    if (source->piece() && target->piece()) {
        // Index 0 counts as not found and leads on to the contour lookup. Any other index settles
        // the answer in the target piece.
        if (const int index = source->piece()->groupGetVectorIndex(point))
            return target->piece()->groupGetVectorByIndex(index);
    }
    if (!source->gabarit() || !target->gabarit())
        return nullptr;
    return target->gabarit()->gabaritGetContourVector(source->gabarit()->gabaritGetContourIndex(point));
}

} // namespace

const double ControlBase::Epsilon_Changement = 0.01; // cm

ControlBase::ControlBase(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton, bool direction)
    : m_point1(p1), m_point2(p2), m_direction(direction), m_skeleton(skeleton)
{
}

// Starts selected, and works out its direction instead of being told it.
ControlBase::ControlBase(CDbPointZAN* p1, CDbPointZAN* p2, ControlSkeleton* skeleton)
    : m_selected(true), m_point1(p1), m_point2(p2), m_skeleton(skeleton)
{
    calculateBaseDirection();
}

ControlBase::ControlBase(ControlBase* source, ControlSkeleton* skeleton) : m_skeleton(skeleton)
{
    FRAMES_CHECK(source, kSource);
    m_selected = source->m_selected;
    m_direction = source->m_direction;
    // The source's points belong to its own skeleton, so their counterparts are looked up in the
    // new one. An end without a counterpart becomes null, which the other methods allow for.
    m_point1 = mapPoint(source->m_point1, source->m_skeleton, skeleton);
    m_point2 = mapPoint(source->m_point2, source->m_skeleton, skeleton);
}

ControlBase::~ControlBase() = default;

void ControlBase::calculateContourDirection1To2()
{
    calculateBaseDirection();
}

void ControlBase::calculateBaseDirection()
{
    // Set first, so each early return below leaves a defined direction.
    m_direction = false;
    GabaritObject* contour = m_skeleton ? m_skeleton->gabarit() : nullptr;
    if (!contour || !m_point1)
        return;
    double distance = 0.0;
    // Two distinct ends: the direction is that of the shorter way between them.
    if (m_point2 && m_point2 != m_point1) {
        contour->controlDirectionSmallestDistanceContour(m_point1, m_point2, &m_direction, &distance);
        return;
    }
    ControlCenter* center = m_skeleton->controlCenter();
    // With a single end, the direction is taken towards the skeleton's centre control. The centre
    // itself is left out, as it cannot be its own target.
    if (!m_point2 && center && center != this) {
        double d1 = 0.0;
        double d2 = 0.0;
        contour->controlDirectionSmallestDistanceContour(m_point1, center->getVectorContour1(), &m_direction, &d1);
        contour->controlDirectionSmallestDistanceContour(m_point1, center->getVectorContour2(), &m_direction, &d2);
        // The second call has overwritten the direction found by the first. If the first contour
        // point is nearer, say d1 = 3 and d2 = 5, the first call is repeated to get its direction
        // back. On a tie the second one stays.
        if (d2 > d1)
            contour->controlDirectionSmallestDistanceContour(m_point1, center->getVectorContour1(), &m_direction,
                                                             &distance);
    }
}

bool ControlBase::containsVector(const CDbPointZAN* point) const
{
    Q_UNUSED(point);
    return false;
}

eMsgConvergence ControlBase::changeMeasureLevel(eMeasureLevel, ValuesAccordingSizes*, ValuesAccordingSizes*,
                                                const GradationData*, eModifyLevelActionType)
{
    // The base has nothing to change, so it ignores its arguments and reports that.
    return ConvergenceNothingDone;
}

void ControlBase::setSelected(bool selected)
{
    m_selected = selected;
    // Deselecting also clears the mark, while selecting leaves it as it is.
    if (!selected)
        m_selectionMark = 0;
}

bool ControlBase::isVectorContour(const CDbPointZAN* point) const
{
    FRAMES_CHECK(point, kSource);
    if (point == m_point1 || point == m_point2)
        return true;
    // Another object for the same point also counts as an end, but only if both the id and the
    // position within tolerance agree. The same id at a moved position does not match.
    auto same = [point](const CDbPointZAN* own) {
        return own && own->dbId() == point->dbId()
               && own->equalsWithin(*point, FramesConstants::kPointTolerance);
    };
    return same(m_point1) || same(m_point2);
}

bool ControlBase::isVectorContourOfControl(const CDbPointZAN* point) const
{
    FRAMES_CHECK(point, kSource);
    GabaritObject* contour = m_skeleton ? m_skeleton->gabarit() : nullptr;
    // Without two distinct ends there is no stretch of contour to test, so even an end point gives
    // false here.
    if (!contour || !m_point1 || !m_point2 || m_point1 == m_point2)
        return false;
    // The ends themselves count as part of the control. For the rest, the direction picks which of
    // the two ways round the contour is searched, so a wrong one would test the opposite stretch.
    return isVectorContour(point) || contour->gabaritVectorBetween2Vectors(point, m_point1, m_point2, m_direction)
           || contour->isControlCurveBetween(point, m_point1, m_point2, m_direction, nullptr);
}

} // namespace ZanSystem
