#pragma once

namespace ZanSystem {

// The suite's help viewer; a main window keeps one for its lifetime.
class HelpAssistant
{
public:
    HelpAssistant() = default;
};

} // namespace ZanSystem
