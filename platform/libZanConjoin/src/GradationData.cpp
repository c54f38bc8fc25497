/*
 * Counts sizes as the smaller ones, the larger ones and the medium, so 2 and 3 give 6; negative
 * counts are taken as 0, and without a defined nest there is one size.
 */
#include "GradationData.h"

namespace ZanSystem {

GradationData::GradationData(short smallCount, short largeCount)
    : m_nestDefined(true), m_small(smallCount < 0 ? short(0) : smallCount),
      m_large(largeCount < 0 ? short(0) : largeCount)
{
}

short GradationData::gradationNum() const
{
    return m_nestDefined ? short(m_small + m_large + 1) : short(1);
}

} // namespace ZanSystem
