#pragma once

#include <map>

namespace ZanSystem {

class FrameSet;

// The caller's record of which set received the elements of which source
// set, across copies and merges.
class EquivalenceSets
{
public:
    typedef std::map<FrameSet*, FrameSet*> Map;

    // Null when the source set is not recorded.
    FrameSet* receiving(FrameSet* source) const
    {
        const auto it = m_sets.find(source);
        return it == m_sets.end() ? nullptr : it->second;
    }
    void record(FrameSet* source, FrameSet* receiving) { m_sets[source] = receiving; }
    void forget(FrameSet* source) { m_sets.erase(source); }
    const Map& sets() const { return m_sets; }

private:
    Map m_sets;
};

} // namespace ZanSystem
