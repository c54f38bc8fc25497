#pragma once

#include "Device/PlotDevice.h"
#include "PlotJobImpl.h"
#include "PlotJobQueue.h"

#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ZanTest {

// A counting semaphore on standard primitives, which thread checkers see
// (Qt's own are invisible to them in an uninstrumented Qt).
class Semaphore
{
public:
    void release(int count = 1)
    {
        // Notified under the lock: a waiter may destroy the semaphore as
        // soon as it has what it waited for.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_count += count;
        m_changed.notify_all();
    }
    bool tryAcquire(int count, int timeoutMs)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_count >= count; }))
            return false;
        m_count -= count;
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count = 0;
};

// A device whose process() blocks until the test opens its gate (or the
// job's cancel is requested). What it returns follows the job's name:
// "fail" sets a text and fails, "fail-silent" fails without one, "odd"
// answers processing, "throw" and "throw-empty" throw, anything else
// reports half progress and finishes.
class GateDevice : public ZanSystem::Plot::PlotDevice
{
public:
    GateDevice(const QString& name, const boost::shared_ptr<ZanSystem::Plot::PlotJobQueue>& queue);

    ZanSystem::PlotJobStatus process(ZanSystem::Plot::PlotJobImplPtr job) override;

    // Lets `count` blocked or future process() calls go on.
    void open(int count = 1) { m_gate.release(count); }
    // Waits until process() has been entered `count` more times.
    bool waitEntered(int count = 1, int timeoutMs = 5000) { return m_entered.tryAcquire(count, timeoutMs); }
    QStringList started() const;

private:
    Semaphore m_gate;
    Semaphore m_entered;
    mutable std::mutex m_mutex;
    QStringList m_started;
};

} // namespace ZanTest
