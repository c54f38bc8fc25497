#pragma once

namespace ZanSystem {

// Process-wide performance record; holds the mark that start-up is done.
class Performance
{
public:
    // The one record of the process; never null in this core.
    static Performance* instance();

    bool startUpMarked() const;
    // Once set, the mark stays set for the rest of the process.
    void markStartUp();
    // Only for test harnesses that run several start-ups in one process.
    void clearStartUpMarkForTests();

private:
    Performance() = default;
    bool m_startUpMarked = false;
};

} // namespace ZanSystem
