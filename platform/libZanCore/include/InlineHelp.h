#pragma once

#include "TextLineComposer.h"

namespace ZanSystem {

// The wide sink of short hints for the user.
class InlineHelp : public TextLineComposer<wchar_t>
{
public:
    enum Duration {
        TwoSeconds = 0,
        FiveSeconds = 1,
        TenSeconds = 2,
        UntilReplaced = 3
    };

    ~InlineHelp() override = default;

    // Level of the latest request (an InfoLevel).
    int m_infoLevel = 2;
    // How long a line stays shown; a Duration, any other value as UntilReplaced.
    int m_duration = FiveSeconds;
};

} // namespace ZanSystem
