#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace ZanSystem {

// The core's run-once registry: functions run once when the core reaches
// their stage, then forgotten.
class ZanInit
{
public:
    static ZanInit* instance();

    // `order` sorts the functions of one stage (lower first, ties in the
    // order of registration).
    void registerRunOnce(std::function<void()> function, int stage, int order);
    // Runs and forgets the functions of `stage`; those registered while it
    // runs wait for the next run of that stage.
    void runStage(int stage);

private:
    std::map<int, std::multimap<int, std::function<void()>>> m_functions;
};

} // namespace ZanSystem
