#pragma once

#include <boost/function.hpp>

namespace ZanSystem {

// An action handed to the caller, who runs it later (an undo step).
class RelayBaton
{
public:
    RelayBaton() = default;
    explicit RelayBaton(boost::function<void()> action) : m_action(std::move(action)) {}

    bool isEmpty() const { return m_action.empty(); }
    void run() const
    {
        if (!m_action.empty())
            m_action();
    }

private:
    boost::function<void()> m_action;
};

} // namespace ZanSystem
