#pragma once

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

namespace ZanSystem {
namespace Vantrel {

// The memory that the requests being read and interpreted take, over every
// connection together, against one budget. A request's share grows with
// each part that arrives, by what the part will take once interpreted
// (ServerLimits::kRequestMemoryFactor per byte). At the budget's edge the
// oldest requests go first: the youngest one still arriving gives way.
// Any thread.
class RequestBudget
{
public:
    class Share;

    explicit RequestBudget(qint64 budget);

    void setBudget(qint64 bytes);
    qint64 budget() const;
    // Memory counted just now, and the most ever counted at once since the
    // last reset.
    qint64 used() const;
    qint64 peak() const;
    void resetPeak();

private:
    friend class Share;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_budget;
    qint64 m_used = 0;
    qint64 m_peak = 0;
    quint64 m_nextTicket = 1;
    // The shares that count memory, by age (their first part's ticket).
    std::map<quint64, Share*> m_shares;
};

// One request's part of the budget, from its first byte until it is handled.
class RequestBudget::Share
{
public:
    explicit Share(RequestBudget& budget);
    ~Share();
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // Counts `bytes` more of the request. Waits while room is being made
    // (a younger request gives way, or one being handled ends); false when
    // this request must give way itself, or `stop` is set meanwhile.
    bool grow(qint64 bytes, const std::atomic<bool>& stop);
    // The request has arrived whole: it is handled and gives way no more.
    void complete();
    // An older request needs the room: this one is to end.
    bool mustGiveWay() const;

private:
    RequestBudget& m_budget;
    quint64 m_ticket = 0;
    qint64 m_memory = 0;
    bool m_complete = false;
    std::atomic<bool> m_giveWay{false};
};

} // namespace Vantrel
} // namespace ZanSystem
