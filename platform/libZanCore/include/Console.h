#pragma once

#include "Logger.h"

#include <QString>

namespace ZanSystem {

// A logger whose lines go to a program's console panel.
class Console : public Logger
{
public:
    ~Console() override = default;

    // Hands the composed line on to print(), ending it.
    void printLine(const std::string& line) override;
    Logger& setLevel(LogLevel level) override { return Logger::setLevel(level); }
    virtual void print(const QString& text, bool newline) = 0;
};

} // namespace ZanSystem
