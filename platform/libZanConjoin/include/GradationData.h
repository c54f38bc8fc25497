#pragma once

namespace ZanSystem {

// A document's size range. Sizes are numbered from 1 here; the medium is
// the size after the small ones.
class GradationData
{
public:
    // No size nest: the document has its medium size only.
    GradationData() = default;
    GradationData(short smallCount, short largeCount);

    bool isGradationNestDefined() const { return m_nestDefined; }
    short gradationNum() const;
    short getSmallGradationNum() const { return m_small; }
    short getLargeGradationNum() const { return m_large; }
    short getMediumSizeNum() const { return short(m_small + 1); }

private:
    bool m_nestDefined = false;
    short m_small = 0;
    short m_large = 0;
};

} // namespace ZanSystem
