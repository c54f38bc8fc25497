/*
 * Keeps the ordered list of frames that belong to a center and decides which of them is level
 * zero. The first frame added takes that role, and removing it leaves the role empty until another
 * frame is chosen or added. A reorder changes this list and then carries the same moves into the
 * owning set's list.
 */
#include "FrameCenter.h"

#include "ControlCenter.h"
#include "ControlSkeleton.h"
#include "FrameFrame.h"
#include "FrameSet.h"
#include "FramesErrors.h"

#include <QCoreApplication>
#include <QVector>

namespace ZanSystem {

// The right size, the range test and the ban on repeats together prove that each index occurs
// once. With count 3, {2,0,1} passes and {0,0,2} fails at the second 0.
bool isPermutation(const QListEx<int>& order, int count)
{
    if (order.size() != count)
        return false;
    QVector<bool> seen(count, false);
    for (int i : order) {
        if (i < 0 || i >= count || seen.at(i))
            return false;
        seen[i] = true;
    }
    return true;
}

FrameCenter::FrameCenter(const QString& name) : BaseFrame(name) {}

FrameCenter::~FrameCenter()
{
    if (FrameSet* set = frameSet())
        set->removeCenter(this);
}

bool FrameCenter::canBeDestroyed(bool ask)
{
    if (!BaseFrame::canBeDestroyed(ask))
        return false;
    if (m_frames.isEmpty())
        return true;
    if (ask)
        showError(QCoreApplication::translate("ZanSystem::Frames",
                                              "Cannot delete this center because it still contains frames."));
    return false;
}

ControlBase* FrameCenter::skeletonElementPointedAtUs(ControlSkeleton* skeleton)
{
    return skeleton ? skeleton->centerPointingToTheFrameCenter(this) : nullptr;
}

void FrameCenter::addFrame(FrameFrame* frame, int index)
{
    if (!frame || m_frames.contains(frame))
        return;
    if (index < 0 || index > m_frames.size())
        m_frames.append(frame);
    else
        m_frames.insert(index, frame);
    if (!m_levelZero)
        m_levelZero = frame;
}

// Other frames may remain while level zero becomes null; adjustNewLevelZero or setFrameLevelZero
// can then fill it, and otherwise the next frame added takes it.
void FrameCenter::removeFrame(FrameFrame* frame)
{
    m_frames.removeOne(frame);
    if (m_levelZero == frame)
        m_levelZero = nullptr;
}

void FrameCenter::setFrameLevelZero(FrameFrame* frame)
{
    FRAMES_CHECK(frame, FramesSource::kFrames);
    if (m_frames.contains(frame))
        m_levelZero = frame;
}

// Takes the first frame in list order that is defined in the document. If there is none, the
// current level zero stays and nothing is reevaluated.
void FrameCenter::adjustNewLevelZero(bool reevaluate)
{
    for (FrameFrame* frame : m_frames) {
        if (frame->isDefinedInDocument()) {
            m_levelZero = frame;
            if (reevaluate && frameSet())
                frameSet()->reevaluate(ReevaluateStore);
            return;
        }
    }
}

// order[i] is the old index of the frame that moves to position i, so {2,0,1} turns A,B,C into
// C,A,B. In the set, these frames trade only the slots they already held: X,A,Y,B,C becomes
// X,C,Y,A,B.
void FrameCenter::ChangeFrameFrames(QListEx<int> order)
{
    if (!isPermutation(order, m_frames.size()))
        return;
    const QList<FrameFrame*> old = m_frames;
    FrameSet* set = frameSet();
    QList<QPair<int, FrameFrame*>> moves;
    for (int i = 0; i < order.size(); ++i) {
        if (order.at(i) == i)
            continue;
        if (set) {
            const int p = set->frames().indexOf(old.at(i));
            if (p >= 0)
                moves.append(qMakePair(p, old.at(order.at(i))));
        }
        m_frames[i] = old.at(order.at(i));
    }
    // Written after all the indexOf lookups, since an earlier write could make a later search find
    // a frame in its new slot.
    if (set) {
        for (const auto& slot : moves)
            set->setFrameAt(slot.first, slot.second);
    }
}

FrameFrame* FrameCenter::foundFrameAccordingName(const QString& name) const
{
    for (FrameFrame* frame : m_frames) {
        if (Noms_Identiques(frame->name(), name))
            return frame;
    }
    return nullptr;
}

bool FrameCenter::containsFrameDefines()
{
    for (FrameFrame* frame : m_frames) {
        if (frame->isDefinedInDocument())
            return true;
    }
    return false;
}

ControlCenter* FrameCenter::ControlCenterCorrespondent()
{
    return dynamic_cast<ControlCenter*>(objectControlCorresponding());
}

} // namespace ZanSystem
