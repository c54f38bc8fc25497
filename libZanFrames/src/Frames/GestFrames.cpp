/*
 * Keeps the owned list of frame sets and passes document-wide operations, such as re-evaluation,
 * clean-up and copying, on to each set. Name lookups compare with Noms_Identiques, and the search
 * for a free name builds on the same lookup. The piece mapping is separate from the sets:
 * setGroupMapping fills it, notifyGroupChanged marks its entries, groupHasChanged reads the marks,
 * and the returned baton carries the call that empties it.
 */
#include "GestFrames.h"

#include "EquivalenceSets.h"
#include "FrameSet.h"
#include "FramesErrors.h"

#include "Document.h"

namespace ZanSystem {

GestFrames::~GestFrames()
{
    // Each set leaves the list and loses its manager before it is deleted, so it no longer points
    // at this half-destroyed object while its own destructor runs.
    while (!m_frameSets.isEmpty()) {
        FrameSet* set = m_frameSets.takeFirst();
        set->setManager(nullptr);
        delete set;
    }
    m_mapping.clear();
}

void GestFrames::addFrameSet(FrameSet* set, int index)
{
    // Refusing a set that is already listed matters for ownership: listed twice, it would be
    // deleted twice.
    if (!set || m_frameSets.contains(set))
        return;
    // An index outside 0 to size, such as -1, means append.
    if (index < 0 || index > m_frameSets.size())
        m_frameSets.append(set);
    else
        m_frameSets.insert(index, set);
}

void GestFrames::removeFrameSet(FrameSet* set)
{
    // The set is only unlisted, not deleted, and the manager's destructor will no longer free it.
    m_frameSets.removeOne(set);
}

FrameSet* GestFrames::getFrameSetAccordingName(const QString& name) const
{
    for (FrameSet* set : m_frameSets) {
        if (Noms_Identiques(set->name(), name))
            return set;
    }
    return nullptr;
}

QString GestFrames::getFrameSetValidName(const QString& name) const
{
    if (!getFrameSetAccordingName(name))
        return name;
    QString base = name;
    qlonglong counter = 0;
    // A trailing number is counted on from: if "Sleeve 3" is taken, base becomes "Sleeve" and
    // counter 3, so "Sleeve 4" is tried first. "Sleeve left" doesn't end in a number, so it stays
    // whole and "Sleeve left 1" is tried first.
    const int space = name.lastIndexOf(QLatin1Char(' '));
    if (space >= 0) {
        bool ok = false;
        const qlonglong n = name.mid(space + 1).trimmed().toLongLong(&ok);
        if (ok) {
            counter = n;
            base = name.left(space).trimmed();
        }
    }
    for (;;) {
        ++counter;
        const QString candidate = base + QLatin1Char(' ') + QString::number(counter);
        if (!getFrameSetAccordingName(candidate))
            return candidate;
    }
}

void GestFrames::destroyAllFramesUndefined()
{
    int i = 0;
    while (i < m_frameSets.size()) {
        FrameSet* set = m_frameSets.at(i);
        set->destroyFramesUndefined();
        if (set->Au_Moins_Partiellement_Defini()) {
            ++i;
            continue;
        }
        // i stays where it is after a removal, because the next set has moved into this slot.
        m_frameSets.removeAt(i);
        delete set;
    }
}

void GestFrames::adjustFrameSetsANest()
{
    for (FrameSet* set : m_frameSets)
        set->adjustMeasuresLevels();
}

bool GestFrames::areSetPartiallyDefined() const
{
    for (FrameSet* set : m_frameSets) {
        if (set->Au_Moins_Partiellement_Defini())
            return true;
    }
    return false;
}

bool GestFrames::areFrameSpecDefined() const
{
    for (FrameSet* set : m_frameSets) {
        if (set->containsSpecDefined())
            return true;
    }
    return false;
}

bool GestFrames::reevaluateFrameSets(eFrameReevaluate mode)
{
    bool changed = false;
    // The loop walks a copy, so a change to the list during a re-evaluation doesn't upset the
    // iteration. The call stands left of ||, so each set is re-evaluated even once changed is
    // true.
    for (FrameSet* set : QListEx<FrameSet*>(m_frameSets))
        changed = set->reevaluate(mode) || changed;
    return changed;
}

RelayBaton GestFrames::setGroupMapping(const std::map<CDbGroupObject*, CDbGroupObject*>& mapping)
{
    m_mapping.clear();
    for (const auto& pair : mapping)
        m_mapping[pair.first] = MappingEntry{pair.second, false};
    if (m_mapping.empty())
        return RelayBaton();
    // The callback calls this method with an empty mapping; that call returns at the test above,
    // so no further callback is made. It captures this, so the manager must still exist when it
    // runs.
    return RelayBaton(boost::function<void()>([this] { setGroupMapping({}); }));
}

CDbGroupObject* GestFrames::getMappedGroup(CDbGroupObject* piece) const
{
    // An unmapped piece gives null, not the piece itself.
    const auto it = m_mapping.find(piece);
    return it == m_mapping.end() ? nullptr : it->second.piece;
}

void GestFrames::notifyGroupChanged(CDbGroupObject* piece)
{
    // The piece may be either side of a pair. Keys are tried first, then the mapped pieces one by
    // one, and only the first match is marked: with A mapped to B, notifying A or B marks the
    // entry of A.
    const auto it = m_mapping.find(piece);
    if (it != m_mapping.end()) {
        it->second.changed = true;
        return;
    }
    for (auto& entry : m_mapping) {
        if (entry.second.piece == piece) {
            entry.second.changed = true;
            return;
        }
    }
}

bool GestFrames::groupHasChanged(CDbGroupObject* piece) const
{
    // Only keys are looked up, so with A mapped to B a change notified for B is seen by asking
    // about A.
    const auto it = m_mapping.find(piece);
    return it != m_mapping.end() && it->second.changed;
}

GestFrames* GestFrames::managerFramesDocument(Document* document)
{
    return document ? document->framesManager() : nullptr;
}

void GestFrames::CopyFrameSetsInManager(GestFrames* target, boost::function<bool(CDbGroupObject*)> filter,
                                        bool withValues, EquivalenceSets& equivalences)
{
    FRAMES_CHECK(target && target != this, FramesSource::kFrames);
    for (FrameSet* set : QListEx<FrameSet*>(m_frameSets))
        set->copyElements(target, filter, withValues, equivalences);
}

void GestFrames::MergeFrameSetsInManager(GestFrames* target, boost::function<bool(CDbGroupObject*)> filter,
                                         bool withValues, EquivalenceSets& equivalences, bool rename)
{
    FRAMES_CHECK(target && target != this, FramesSource::kFrames);
    for (FrameSet* set : QListEx<FrameSet*>(m_frameSets))
        set->mergeElements(target, filter, withValues, equivalences, rename);
}

} // namespace ZanSystem
