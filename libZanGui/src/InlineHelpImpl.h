#pragma once

#include "InlineHelp.h"

namespace ZanSystem {

// The suite's inline help: shows each line in the main window's help label,
// for a few seconds or until the next line.
class InlineHelpImpl : public InlineHelp
{
public:
    InlineHelpImpl() = default;

    void printLine(const std::wstring& line) override;
    // How long a line of that duration stays shown (ms); 0 until replaced.
    static int shownFor(int duration);
};

} // namespace ZanSystem
