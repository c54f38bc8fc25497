#include "Performance.h"

namespace ZanSystem {

Performance* Performance::instance()
{
    static Performance performance;
    return &performance;
}

bool Performance::startUpMarked() const
{
    return m_startUpMarked;
}

void Performance::markStartUp()
{
    m_startUpMarked = true;
}

void Performance::clearStartUpMarkForTests()
{
    m_startUpMarked = false;
}

} // namespace ZanSystem
