#pragma once

// A baseline of the same work by Qt, run earlier in the same binary on the
// same data, so that a later benchmark prints its time over the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>

namespace BenchRatio {

inline std::map<std::pair<std::string, long>, double>& baselines()
{
    static std::map<std::pair<std::string, long>, double> seconds;
    return seconds;
}

// Wall time of a benchmark's loop, per iteration.
class LoopClock
{
public:
    LoopClock() : m_start(std::chrono::steady_clock::now()) {}
    double perIteration(const benchmark::State& state) const
    {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - m_start;
        return state.iterations() ? elapsed.count() / double(state.iterations()) : 0.0;
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

inline void recordBaseline(const std::string& name, long arg, double secondsPerIteration)
{
    baselines()[{name, arg}] = secondsPerIteration;
}

// Sets `counter` to this run's time over the baseline's; nothing when the
// baseline did not run (filtered out).
inline void reportRatio(benchmark::State& state, const std::string& name, long arg, double secondsPerIteration,
                        const char* counter)
{
    const auto it = baselines().find({name, arg});
    if (it != baselines().end() && it->second > 0.0)
        state.counters[counter] = secondsPerIteration / it->second;
}

} // namespace BenchRatio
