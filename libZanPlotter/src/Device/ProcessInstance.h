#pragma once

#include <mutex>

namespace ZanSystem {
namespace Plot {

// The one object of a process-wide manager, built on first use. Test
// programs that run several first uses in one process take it out and end
// it, so that the next use builds it again.
template <typename T>
class ProcessInstance
{
public:
    // The object, built by `make` under the lock when there is none; a
    // `make` that throws leaves none, and the next call tries again.
    template <typename Make>
    T* get(Make make)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_object)
            m_object = make();
        return m_object;
    }

    // The object, no longer the process's, for the caller to end; null
    // when none is built.
    T* take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        T* const object = m_object;
        m_object = nullptr;
        return object;
    }

private:
    std::mutex m_mutex;
    T* m_object = nullptr;
};

} // namespace Plot
} // namespace ZanSystem
