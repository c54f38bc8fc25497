/*
 * Keeps callbacks sorted by stage and order, and runs each at most once.
 */
#include "ZanInit.h"

namespace ZanSystem {

ZanInit* ZanInit::instance()
{
    static ZanInit registry;
    return &registry;
}

void ZanInit::registerRunOnce(std::function<void()> function, int stage, int order)
{
    if (function)
        m_functions[stage].emplace(order, std::move(function));
}

void ZanInit::runStage(int stage)
{
    auto found = m_functions.find(stage);
    if (found == m_functions.end())
        return;
    // Taken out of the map before running, so a callback may register more for this stage; those
    // wait for the next runStage() call.
    std::multimap<int, std::function<void()>> due;
    due.swap(found->second);
    m_functions.erase(found);
    for (auto& entry : due)
        entry.second();
}

} // namespace ZanSystem
