/*
 * Keeps the centre, frame and segment controls of one contour together and answers for them as a
 * group: lookups, hit tests, selection, bounds and the deletions asked for by the user. The
 * contour points back to its skeleton from construction until release(), and that link is what
 * keeps a second skeleton off it. Deleting a control changes the lists while they are being read,
 * so loops that delete run over a copy. The frame set is not stored but reached through the centre
 * or, without one, through the first segment.
 */
#include "ControlSkeleton.h"

#include "ControlCenter.h"
#include "ControlFrame.h"
#include "ControlSegment.h"
#include "FrameCenter.h"
#include "FrameSegment.h"
#include "FrameSet.h"
#include "FramesErrors.h"
#include "GestFrames.h"

#include "CDbGroupObject.h"
#include "CDbPointZAN.h"
#include "GabaritObject.h"
#include "GeoSegment2D.h"

namespace ZanSystem {

namespace {

constexpr const char* kSource = FramesSource::kSkeleton;

} // namespace

ControlSkeleton::ControlSkeleton(CDbGroupObject* piece, GabaritObject* gabarit) : m_piece(piece), m_gabarit(gabarit)
{
    // The contour must still be free here, since the next line overwrites its skeleton pointer.
    FRAMES_CHECK(piece && gabarit && !gabarit->controlSkeleton(), kSource);
    gabarit->setControlSkeleton(this);
}

ControlSkeleton::ControlSkeleton(CDbGroupObject* piece, GabaritObject* gabarit, ControlSkeleton* source)
    : m_piece(piece), m_gabarit(gabarit)
{
    // A contour carries one skeleton at a time: a second would be left dangling.
    FRAMES_CHECK(source && piece && gabarit && !gabarit->controlSkeleton(), kSource);
    gabarit->setControlSkeleton(this);
    // The destructor does not run for an object whose constructor throws, so a copy that fails
    // half way has to delete the controls already made and unhook the contour itself.
    try {
        if (source->m_center)
            new ControlCenter(source->m_center, this);
        // The new controls are not stored here: each gets `this` and enters the list while it is
        // being built.
        for (ControlFrame* frame : QList<ControlFrame*>(source->m_frames))
            new ControlFrame(frame, this);
        for (ControlSegment* segment : QList<ControlSegment*>(source->m_segments))
            new ControlSegment(segment, this);
    } catch (...) {
        release();
        throw;
    }
}

ControlSkeleton::~ControlSkeleton()
{
    release();
}

// Shared by the destructor and the failing copy constructor, so it has to cope with a skeleton
// that is only partly filled.
void ControlSkeleton::release()
{
    deleteCenter();
    // Each control leaves its list as it goes.
    for (ControlFrame* frame : QList<ControlFrame*>(m_frames))
        delete frame;
    for (ControlSegment* segment : QList<ControlSegment*>(m_segments))
        delete segment;
    m_frames.clear();
    m_segments.clear();
    // Unhooks the contour only while it still points here, so that a skeleton attached by someone
    // else stays in place.
    if (m_gabarit && m_gabarit->controlSkeleton() == this)
        m_gabarit->setControlSkeleton(nullptr);
}

// Clears the member before the delete, so that code reached from the centre's destructor finds no
// centre instead of one half destroyed. Without a centre it does nothing.
void ControlSkeleton::deleteCenter()
{
    ControlCenter* center = m_center;
    m_center = nullptr;
    delete center;
}

void ControlSkeleton::addFrame(ControlFrame* frame)
{
    FRAMES_CHECK(frame, kSource);
    m_frames.append(frame);
}

void ControlSkeleton::addControlSegment(ControlSegment* segment)
{
    FRAMES_CHECK(segment, kSource);
    m_segments.append(segment);
}

// Only takes the pointer out of the list; the control itself is not deleted. An unlisted pointer
// is ignored.
void ControlSkeleton::removeFrame(ControlFrame* frame)
{
    m_frames.removeAll(frame);
}

// Like removeFrame, it leaves the control alive. The result tells whether the segment was listed.
bool ControlSkeleton::Remove(ControlSegment* segment)
{
    return m_segments.removeAll(segment) > 0;
}

// Frame controls are not consulted: without a centre and segments the answer is true whatever
// m_frames holds.
bool ControlSkeleton::isEmptySkeleton() const
{
    return !m_center && m_segments.isEmpty();
}

ControlFrame* ControlSkeleton::getFrameLevelZero() const
{
    return m_center ? m_center->getFrameLevelZero() : nullptr;
}

// The centre decides when there is one; otherwise the first segment speaks for all. Null means
// that neither exists. A control that is asked must already have its frame object, or the check
// fails.
FrameSet* ControlSkeleton::getFrameSet() const
{
    if (m_center) {
        FRAMES_CHECK(m_center->frameCenter(), kSource);
        return m_center->frameCenter()->getFrameSet();
    }
    if (m_segments.isEmpty())
        return nullptr;
    FRAMES_CHECK(m_segments.first()->frameSegment(), kSource);
    return m_segments.first()->frameSegment()->getFrameSet();
}

ControlCenter* ControlSkeleton::centerPointingToTheFrameCenter(const FrameCenter* center) const
{
    return m_center && m_center->frameCenter() == center ? m_center : nullptr;
}

ControlFrame* ControlSkeleton::framePointingToTheFrameFrame(const FrameFrame* frame) const
{
    for (ControlFrame* c : m_frames) {
        if (c->frameFrame() == frame)
            return c;
    }
    return nullptr;
}

// The first match in list order wins. A null argument finds the first control that has no segment
// yet.
ControlSegment* ControlSkeleton::segmentPointingToTheFrameSegment(const FrameSegment* segment) const
{
    for (ControlSegment* c : m_segments) {
        if (c->frameSegment() == segment)
            return c;
    }
    return nullptr;
}

ControlFrame* ControlSkeleton::controlFrameisVectorContour(CDbPointZAN* point) const
{
    for (ControlFrame* c : m_frames) {
        if (c->isVectorContour(point))
            return c;
    }
    return nullptr;
}

ControlSegment* ControlSkeleton::controlSegmentisVectorContour(CDbPointZAN* point) const
{
    for (ControlSegment* c : m_segments) {
        if (c->isVectorContour(point))
            return c;
    }
    return nullptr;
}

// Both outputs are cleared first, so a null stop point means that there is no centre or that the
// walk went full circle. Example: going forward over A, B, C, D with a frame on B and a centre
// point on D, a start at A returns the frame of B, with framePoint B and stopPoint D.
ControlFrame* ControlSkeleton::getControlFrameNeighbor(CDbPointZAN* point, bool forward, CDbPointZAN** framePoint,
                                                       CDbPointZAN** stopPoint) const
{
    FRAMES_CHECK(point, kSource);
    if (framePoint)
        *framePoint = nullptr;
    if (stopPoint)
        *stopPoint = nullptr;
    // A group vector ends the search at once: it is its own stop point and has no neighbour.
    if (m_piece && m_piece->isGroupVector(point)) {
        if (stopPoint)
            *stopPoint = point;
        return nullptr;
    }
    if (!m_center)
        return nullptr;
    ControlFrame* found = nullptr;
    // The walk ends at a centre point, or back where it began.
    for (CDbPointZAN* current = point->gabaritNeighborContourVector(forward); current && current != point;
         current = current->gabaritNeighborContourVector(forward)) {
        // Only the first frame is kept, but the walk goes on because the stop point is still to be
        // found. A frame that also holds the starting point does not count as a neighbour.
        if (!found) {
            ControlFrame* frame = controlFrameisVectorContour(current);
            if (frame && !frame->isVectorContour(point)) {
                found = frame;
                if (framePoint)
                    *framePoint = current;
            }
        }
        // Tested after the frame, so a frame sitting on the centre point itself is still reported.
        if (current == m_center->getVectorContour1() || current == m_center->getVectorContour2()) {
            if (stopPoint)
                *stopPoint = current;
            break;
        }
    }
    return found;
}

// Builds the line the new frame would have and refuses it if intersectEndpoint reports a meeting
// with an existing frame. Without a second point the far end is projected from the centre's two
// points, so both of them must exist.
bool ControlSkeleton::isValidForNewFrame(CDbPointZAN* first, CDbPointZAN* second) const
{
    if (!first)
        return false;
    GeoPoint2D end;
    if (second) {
        end = *second;
    } else {
        if (!m_center || !m_center->getVectorContour1() || !m_center->getVectorContour2())
            return false;
        end = GeoPoint2D::projected(*first, *m_center->getVectorContour1(), *m_center->getVectorContour2());
    }
    const GeoSegment2D candidate(*first, end);
    for (ControlFrame* frame : m_frames) {
        if (!frame->getVectorContour1())
            continue;
        if (candidate.intersectEndpoint(GeoSegment2D(*frame->getVectorContour1(), frame->calculateExtremity())))
            return false;
    }
    return true;
}

// Refuses a pair of points already held by one frame or segment control, in either order. Sharing
// a single point is allowed: with a control on A and B, the pair B, A is refused and A, C passes.
// A null point matches nothing, so the answer is then true. The centre is not looked at.
bool ControlSkeleton::isValidForNewSegment(CDbPointZAN* first, CDbPointZAN* second) const
{
    auto both = [first, second](const ControlBase* c) {
        return first && second && c->isVectorContour(first) && c->isVectorContour(second);
    };
    for (ControlFrame* c : m_frames) {
        if (both(c))
            return false;
    }
    for (ControlSegment* c : m_segments) {
        if (both(c))
            return false;
    }
    return true;
}

GeoRectangle ControlSkeleton::getRectBounding() const
{
    GeoRectangle rect;
    if (m_center)
        rect.include(m_center->getRectBounding());
    for (ControlFrame* c : m_frames)
        rect.include(c->getRectBounding());
    for (ControlSegment* c : m_segments)
        rect.include(c->getRectBounding());
    return rect;
}

// Two skeletons are linked when a frame of each belongs to the same link. Both frames must be in a
// link before the links are compared, so that two unlinked frames do not match. A skeleton is not
// linked to itself.
bool ControlSkeleton::areSkeletonsLinkes(ControlSkeleton* first, ControlSkeleton* second)
{
    FRAMES_CHECK(first && second, kSource);
    if (first == second)
        return false;
    for (ControlFrame* a : first->m_frames) {
        if (!a->isInFrameLink())
            continue;
        for (ControlFrame* b : second->m_frames) {
            if (b->isInFrameLink() && a->getFrameLink() == b->getFrameLink())
                return true;
        }
    }
    return false;
}

// Only reads the selection, unlike selectAllControlFrames. With no frames the answer is true.
bool ControlSkeleton::selectAllFrames() const
{
    for (ControlFrame* c : m_frames) {
        if (!c->isSelected())
            return false;
    }
    return true;
}

void ControlSkeleton::selectAllControlFrames()
{
    for (ControlFrame* c : m_frames)
        c->setSelected(true);
}

void ControlSkeleton::adjustSelection(bool select)
{
    if (m_center)
        m_center->setSelected(select);
    for (ControlFrame* c : m_frames)
        c->setSelected(select);
    for (ControlSegment* c : m_segments)
        c->setSelected(select);
}

void ControlSkeleton::selectInRectangle(const Rect_Reel* rect)
{
    FRAMES_CHECK(rect, kSource);
    if (m_center)
        m_center->selectInRectangle(rect);
    for (ControlFrame* c : m_frames)
        c->selectInRectangle(rect);
    for (ControlSegment* c : m_segments)
        c->selectInRectangle(rect);
}

// Reports one selected control, looking at the centre, then frames, then segments. Outputs that do
// not apply are left untouched, and so are all of them when nothing is selected, so the caller
// must set them beforehand.
void ControlSkeleton::infoSelectionObject(short* kind, ControlCenter** center, ControlFrame** frame,
                                          ControlSegment** segment) const
{
    if (m_center && m_center->isSelected()) {
        if (kind)
            *kind = SelectedCenter;
        if (center)
            *center = m_center;
        return;
    }
    for (ControlFrame* c : m_frames) {
        if (c->isSelected()) {
            if (kind)
                *kind = SelectedFrame;
            if (frame)
                *frame = c;
            return;
        }
    }
    for (ControlSegment* c : m_segments) {
        if (c->isSelected()) {
            if (kind)
                *kind = SelectedSegment;
            if (segment)
                *segment = c;
            return;
        }
    }
}

// Several pointers can be filled by one click: if centre and segment are both hit, both are set
// and kind is 15. Among frames the first hit wins, among segments the last. Nothing is reset, so
// the caller must initialise the outputs.
void ControlSkeleton::clickWhereAndWhat(const GeoPoint2D* point, double tolerance, double frameTolerance,
                                        short* kind, ControlCenter** center, ControlFrame** frame,
                                        ControlSegment** segment) const
{
    FRAMES_CHECK(point, kSource);
    // Later kinds overwrite the code: segment over frame over centre.
    if (m_center && m_center->isOnCenter(point, tolerance)) {
        if (kind)
            *kind = SelectedCenter;
        if (center)
            *center = m_center;
    }
    for (ControlFrame* c : m_frames) {
        if (c->isOnFrame(point, tolerance, frameTolerance)) {
            if (kind)
                *kind = SelectedFrame;
            if (frame)
                *frame = c;
            break;
        }
    }
    for (ControlSegment* c : m_segments) {
        if (c->getVectorContour2() && c->segmentIsOn(point, tolerance)) {
            if (kind)
                *kind = SelectedSegment;
            if (segment)
                *segment = c;
        }
    }
}

// The centre can go only when it is selected and no frame is left.
bool ControlSkeleton::backSpaceCenter()
{
    if (!m_center || !m_center->isSelected() || !m_frames.isEmpty())
        return false;
    // The set is reached through the centre, so it is fetched before the delete and reevaluated
    // once the centre is gone.
    FrameSet* set = m_center->frameCenter() ? m_center->frameCenter()->getFrameSet() : nullptr;
    deleteCenter();
    if (set)
        set->reevaluate(ReevaluateStore);
    return true;
}

// Spares the level zero frame unless every frame is selected. With three frames, selecting zero
// and one other deletes only the other; selecting all three deletes all. The choice is made before
// the loop, because deleting changes the list it rests on.
bool ControlSkeleton::backSpaceFrames()
{
    const bool all = selectAllFrames();
    ControlFrame* zero = all || !m_center || !m_center->frameCenter() ? nullptr : getFrameLevelZero();
    bool deleted = false;
    for (ControlFrame* c : QList<ControlFrame*>(m_frames)) {
        if (c->isSelected() && c != zero) {
            delete c;
            deleted = true;
        }
    }
    return deleted;
}

// Withdraws the agreement to the link but deletes no control, so the list itself can be walked.
bool ControlSkeleton::backSpaceLinks()
{
    bool cleared = false;
    for (ControlFrame* c : m_frames) {
        if (c->isSelected() && c->isAgreesLink() && c->getFrameLink()) {
            c->setAgreesLink(false);
            cleared = true;
        }
    }
    return cleared;
}

bool ControlSkeleton::backSpaceSegments()
{
    bool deleted = false;
    for (ControlSegment* c : QList<ControlSegment*>(m_segments)) {
        if (c->isSelected()) {
            delete c;
            deleted = true;
        }
    }
    return deleted;
}

// Losing a point of the centre or of the level zero frame takes every frame along; otherwise only
// the frames on that point go. Segments go only if they use the point. Both flags are worked out
// before the loop, since the level zero control may be deleted in it and its pointer must not be
// used afterwards.
void ControlSkeleton::fitAfterRemovalVectorContour(CDbPointZAN* point)
{
    FRAMES_CHECK(point, kSource);
    const bool ofCenter = m_center && m_center->isVectorContour(point);
    ControlFrame* zero = m_center && m_center->frameCenter() ? getFrameLevelZero() : nullptr;
    const bool ofZero = zero && zero->isVectorContour(point);
    for (ControlFrame* c : QList<ControlFrame*>(m_frames)) {
        if (ofCenter || ofZero || c->isVectorContour(point))
            delete c;
    }
    for (ControlSegment* c : QList<ControlSegment*>(m_segments)) {
        if (c->isVectorContour(point))
            delete c;
    }
    if (ofCenter)
        deleteCenter();
}

void ControlSkeleton::adjustNewLevelZero(bool reevaluate)
{
    FRAMES_CHECK(m_center && m_center->frameCenter(), kSource);
    m_center->frameCenter()->adjustNewLevelZero(reevaluate);
}

void ControlSkeleton::adjustsANewFrameSet(FrameSet* set)
{
    FRAMES_CHECK(set, kSource);
    if (m_center)
        m_center->adjustsANewFrameSet(set);
    for (ControlFrame* c : m_frames)
        c->adjustsANewFrameSet(set);
    for (ControlSegment* c : m_segments)
        c->adjustsANewFrameSet(set);
}

// Moves the controls to the manager's set of the same name. A skeleton without a set, or a null
// manager, changes nothing, but once there is a set its name must exist in the manager.
void ControlSkeleton::adjustsANewFrameSets(GestFrames* manager)
{
    FrameSet* current = getFrameSet();
    if (!current || !manager)
        return;
    FrameSet* other = manager->getFrameSetAccordingName(current->name());
    FRAMES_CHECK(other, kSource);
    adjustsANewFrameSet(other);
}

} // namespace ZanSystem
