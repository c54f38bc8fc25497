#pragma once

#include <QCursor>

namespace ZanSystem {

// The suite's cursors; light ones over a dark scene background.
class ZanCursor
{
public:
    static void setInverted(bool inverted);
    static bool isInverted();
    // The cursor of an optional action (Alt held over a ruler).
    static QCursor option();
};

} // namespace ZanSystem
