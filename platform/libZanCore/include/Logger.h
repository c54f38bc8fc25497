#pragma once

#include "TextLineComposer.h"
#include "ZanTypes.h"

namespace ZanSystem {

// A narrow line composer that knows the level of the lines it writes.
class Logger : public TextLineComposer<char>
{
public:
    explicit Logger(LogLevel level = LogInfo) : m_level(level) {}
    ~Logger() override = default;

    virtual Logger& setLevel(LogLevel level)
    {
        m_level = level;
        return *this;
    }
    LogLevel level() const { return m_level; }

protected:
    LogLevel m_level;
};

} // namespace ZanSystem
