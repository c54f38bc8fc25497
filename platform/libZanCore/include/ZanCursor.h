#pragma once

namespace ZanSystem {

// The suite's cursors; light ones over a dark scene background.
class ZanCursor
{
public:
    static void setInverted(bool inverted);
    static bool isInverted();
};

} // namespace ZanSystem
