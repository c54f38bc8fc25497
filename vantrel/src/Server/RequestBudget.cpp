/*
 * Keeps one running total of request memory, guarded by the budget's mutex. A Share enters the
 * age-ordered map on its first grow, adds to the total there, and returns its whole amount in its
 * destructor, which wakes the waiting shares. The budget must therefore outlive its shares.
 */
#include "RequestBudget.h"

#include "Server/ServerLimits.h"

#include <chrono>

namespace ZanSystem {
namespace Vantrel {

RequestBudget::RequestBudget(qint64 budget)
    : m_budget(budget)
{
}

// Lowering the limit takes nothing back; only later growth is measured against it. Waiters are
// woken because a raised limit may let them in.
void RequestBudget::setBudget(qint64 bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_budget = bytes;
    m_changed.notify_all();
}

qint64 RequestBudget::budget() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_budget;
}

qint64 RequestBudget::used() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_used;
}

qint64 RequestBudget::peak() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_peak;
}

void RequestBudget::resetPeak()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_peak = m_used;
}

RequestBudget::Share::Share(RequestBudget& budget)
    : m_budget(budget)
{
}

RequestBudget::Share::~Share()
{
    if (m_ticket == 0)
        return;
    std::lock_guard<std::mutex> lock(m_budget.m_mutex);
    m_budget.m_used -= m_memory;
    m_budget.m_shares.erase(m_ticket);
    m_budget.m_changed.notify_all();
}

bool RequestBudget::Share::grow(qint64 bytes, const std::atomic<bool>& stop)
{
    // A chunk of 65536 bytes counts as 65536 * 50 = 3276800.
    const qint64 memory = bytes * ServerLimits::kRequestMemoryFactor;
    std::unique_lock<std::mutex> lock(m_budget.m_mutex);
    if (m_ticket == 0) {
        m_ticket = m_budget.m_nextTicket++;
        m_budget.m_shares.emplace(m_ticket, this);
    }
    for (;;) {
        if (m_giveWay || stop)
            return false;
        if (m_budget.m_used + memory <= m_budget.m_budget) {
            m_budget.m_used += memory;
            m_memory += memory;
            m_budget.m_peak = std::max(m_budget.m_peak, m_budget.m_used);
            return true;
        }
        // The youngest request still arriving after this one makes room.
        Share* youngest = nullptr;
        qint64 coming = 0; // what shares about to end hold
        // Runs from the highest ticket down, so the first match is the youngest.
        for (auto it = m_budget.m_shares.rbegin(); it != m_budget.m_shares.rend(); ++it) {
            Share* other = it->second;
            if (other->m_complete || other->m_giveWay)
                coming += other->m_memory;
            else if (!youngest && other->m_ticket > m_ticket && other->m_memory > 0)
                youngest = other;
        }
        // With no younger share to end, a budget of 100, 100 used and 30 coming free, a growth of
        // 30 waits, while one of 40 would reach 110 and fails.
        if (youngest) {
            youngest->m_giveWay = true;
            m_budget.m_changed.notify_all();
        } else if (m_budget.m_used - coming + memory > m_budget.m_budget) {
            // Only older requests hold the rest: this one gives way.
            return false;
        }
        // Releases the mutex while waiting. The time limit matters because complete() sends no
        // notification and `stop` is not tied to m_changed.
        m_budget.m_changed.wait_for(lock, std::chrono::milliseconds(ServerLimits::kWaitSliceMs));
    }
}

void RequestBudget::Share::complete()
{
    std::lock_guard<std::mutex> lock(m_budget.m_mutex);
    m_complete = true;
}

bool RequestBudget::Share::mustGiveWay() const
{
    return m_giveWay;
}

} // namespace Vantrel
} // namespace ZanSystem
